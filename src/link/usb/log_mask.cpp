#include "link/usb/log_mask.h"

namespace usb {
namespace {

// Commands whose value is a password, a PIN or a code.
constexpr const char* kSecretPrefixes[] = {
    "cfgpsw:", "EnterPin:", "tampclear:", "disarm:", "iButton:", "usernst:", "SMSPassword:",
};

// Values that are a device's result, not a secret.
constexpr const char* kResultWords[] = {"ok", "OK", "error", "ERROR", "Err", "new"};

bool isResult(const QString& s, int at) {
    for (const char* w : kResultWords)
        if (s.mid(at).startsWith(QLatin1String(w))) return true;
    return false;
}

} // namespace

QString maskSecrets(const QString& text) {
    QString out = text;
    for (const char* prefix : kSecretPrefixes) {
        const QLatin1String p(prefix);
        int from = 0;
        while ((from = out.indexOf(p, from)) >= 0) {
            const int start = from + p.size();
            int end = start;
            while (end < out.size() && out[end] != '\r' && out[end] != '\n' && out[end] != QChar(0)) ++end;
            if (end > start && !isResult(out, start)) out.replace(start, end - start, QStringLiteral("***"));
            from = start;
        }
    }
    return out;
}

QByteArray maskSecrets(const QByteArray& text) {
    return maskSecrets(QString::fromLatin1(text)).toLatin1();
}

} // namespace usb
