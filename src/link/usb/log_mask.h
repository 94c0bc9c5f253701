#pragma once
// The one masking rule for every log line (connection log, error log, remote log): the values of
// commands and answers that carry passwords, PINs or codes are replaced by "***". Results the
// device reports ("ok", "error...", "new") stay readable. The bytes sent on the wire never pass
// through here.
#include <QByteArray>
#include <QString>

#include <string_view>

namespace usb {

QString maskSecrets(const QString& text);
QByteArray maskSecrets(const QByteArray& text);

// A line of device data as the error log writes it: masked first, then trimmed and cut to at most
// maxChars characters (all of it when negative).
QString loggedLine(std::string_view line, int maxChars = -1);

} // namespace usb
