/*
 * Converts between fixed byte fields, box texts and numbers, and reports refused values. The phone
 * helpers build on the text helpers: phoneOf decides what counts as empty, and setPhone relies on
 * that answer.
 */
#include "pages/device_windows/dev_window_fields.h"

#include <QByteArray>

#include <cstring>

namespace devwin {

QString text8(const std::uint8_t* p, std::size_t size) {
    std::size_t n = 0;
    while (n < size && p[n] != 0) ++n;
    return QString::fromLatin1(reinterpret_cast<const char*>(p), qsizetype(n));
}

void setText8(std::uint8_t* p, std::size_t size, const QString& text) {
    std::memset(p, 0, size);
    const QByteArray b = text.toLatin1().left(qsizetype(size - 1));
    std::memcpy(p, b.constData(), std::size_t(b.size()));
}

long long leadingNumber(const QString& s, bool* hasDigits) {
    const QString t = s.trimmed();
    int i = 0;
    bool neg = false;
    if (i < t.size() && t[i] == QLatin1Char('-')) {
        neg = true;
        ++i;
    }
    long long v = 0;
    bool any = false;
    // Stops once v reaches 100000000, so v stays below 1000000000 and cannot overflow:
    // "1234567890" gives 123456789.
    for (; i < t.size() && t[i].isDigit() && v < 100000000LL; ++i) {
        v = v * 10 + t[i].digitValue();
        any = true;
    }
    if (hasDigits) *hasDigits = any;
    return neg ? -v : v;
}

QString phoneOf(const std::uint8_t (&f)[16]) {
    if (f[0] == '#' || f[0] == 0) return {};
    return text8(f);
}

void setPhone(std::uint8_t (&f)[16], QString number) {
    number.remove(QLatin1Char(' '));
    if (number.isEmpty()) {
        // A field starting with '#' already reads as empty, so its bytes are kept.
        if (!phoneOf(f).isEmpty()) std::memset(f, 0, sizeof(f));
        return;
    }
    // Length 15 leaves the sixteenth byte untouched; up to 14 characters and a NUL fill the rest.
    setText8(f, 15, number.left(14));
}

int Refusal::refuse(const char* tab, const QString& message) const {
    if (selectTab) selectTab(tab);
    if (warn) warn(message);
    return 1;
}

int Refusal::refuse(const char* tab, const char* label, const char* message) const {
    return refuse(tab, text(label) + QStringLiteral(": ") + text(message));
}

} // namespace devwin
