#pragma once
// Masks passwords, PINs and codes in a connection-log line before it is shown or stored; the
// bytes on the wire are not touched. Stands in until the USB link's own masking is used here.
#include <QString>

QString maskSecretsForUsbLog(const QString& line);
