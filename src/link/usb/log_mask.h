#pragma once
// The one masking rule for every log line (connection log, error log, remote log): the values of
// commands and answers that carry passwords, PINs or codes are replaced by "***". Results the
// device reports ("ok", "error...", "new") stay readable. The bytes sent on the wire never pass
// through here.
#include <QByteArray>
#include <QString>

namespace usb {

QString maskSecrets(const QString& text);
QByteArray maskSecrets(const QByteArray& text);

} // namespace usb
