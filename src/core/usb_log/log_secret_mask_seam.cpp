#include "core/usb_log/log_secret_mask_seam.h"

#include <QStringList>

namespace {
// Commands whose fields after the prefix are secrets (";"-separated).
constexpr const char* kSecretPrefixes[] = {"cfgpsw:", "iButton:", "EnterPin:"};
} // namespace

QString maskSecretsForUsbLog(const QString& line) {
    QString out = line;
    for (const char* prefix : kSecretPrefixes) {
        qsizetype from = 0;
        while ((from = out.indexOf(QLatin1String(prefix), from)) >= 0) {
            const qsizetype start = from + qsizetype(qstrlen(prefix));
            qsizetype end = start;
            while (end < out.size() && !out[end].isSpace()) ++end;
            const QString value = out.mid(start, end - start);
            // Answers ("cfgpsw:ok", "cfgpsw:error;...") carry no secret.
            if (value.startsWith("ok") || value.startsWith("error") || value.startsWith("OK")) {
                from = end;
                continue;
            }
            QStringList fields = value.split(';');
            for (QString& f : fields)
                if (!f.isEmpty()) f = "****";
            const QString masked = fields.join(';');
            out.replace(start, end - start, masked);
            from = start + masked.size();
        }
    }
    return out;
}
