/*
 * Converts between the text of a settings box and the value stored for it, without touching any
 * page or record. The show functions build the text and the store functions parse it back; an
 * empty optional tells the caller to refuse the input. Numeric parsing goes through one
 * whole-number helper, so blanks around a number are accepted, while an empty or non-numeric text
 * is not a number.
 */
#include "pages/communicators/yarlo_conversions.h"

#include <QStringList>

#include <algorithm>
#include <cctype>

namespace yarlo_conv {

namespace {

std::optional<std::int64_t> wholeNumber(const QString& text) {
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return v;
}

} // namespace

// Integer division drops a partial unit: 5400 seconds with unit 3600 shows as 1.
QString showScaled(std::int64_t seconds, int unit) { return QString::number(seconds / unit); }

// A maxUnits of 0 sets no limit of its own, but the result must still fit a signed 32-bit value:
// with unit 3600, 596523 is stored as 2147482800 and 596524 is refused.
std::optional<std::int64_t> storeScaled(const QString& text, int unit, std::int64_t maxUnits) {
    const auto v = wholeNumber(text);
    if (!v || *v < 0 || (maxUnits > 0 && *v > maxUnits)) return std::nullopt;
    const std::int64_t seconds = *v * unit;
    if (seconds > 2147483647) return std::nullopt;
    return seconds;
}

QString showHandshake(int stored, const HandshakeRule& rule) {
    return QString::number(stored * rule.stepNumerator / rule.stepDenominator);
}

// Division rounds down to a whole step before the bounds are checked. With kTone20ms, 170 ms
// becomes 8 and is kept, while 180 ms becomes 9 and stores the fallback 2. With kSymbol16th, 50 ms
// becomes 800.
int storeHandshake(const QString& text, const HandshakeRule& rule, bool bounded) {
    const auto v = wholeNumber(text);
    if (!v) return bounded ? rule.fallback : 0;
    const std::int64_t stored = *v * rule.stepDenominator / rule.stepNumerator;
    if (!bounded) return int(std::clamp<std::int64_t>(stored, 0, 65535));
    return stored < rule.low || stored > rule.high ? rule.fallback : int(stored);
}

std::optional<int> storeBounded(const QString& text, int low, int high) {
    const auto v = wholeNumber(text);
    if (!v || *v < low || *v > high) return std::nullopt;
    return int(*v);
}

QString showAddress(const std::array<std::uint8_t, 4>& b) {
    return QStringLiteral("%1.%2.%3.%4").arg(b[0]).arg(b[1]).arg(b[2]).arg(b[3]);
}

std::optional<std::array<std::uint8_t, 4>> storeAddress(const QString& text) {
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    // Parts after the fourth are ignored, so "10.0.0.1.7" stores 10.0.0.1.
    if (parts.size() < 4) return std::nullopt;
    std::array<std::uint8_t, 4> out{};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const int v = parts[i].trimmed().toInt(&ok);
        if (!ok || v < 0 || v > 255) return std::nullopt;
        out[std::size_t(i)] = std::uint8_t(v);
    }
    return out;
}

// Exactly 16 bytes are read, so no terminator is needed. The hex form shows all of them; the text
// form stops at the first zero byte.
QString showKey(const char* key17, bool hex) {
    const QByteArray key(key17, 16);
    if (hex) return QString::fromLatin1(key.toHex().toUpper());
    return QString::fromLatin1(key.constData(), qsizetype(qstrnlen(key.constData(), 16)));
}

KeyView toggleKeyView(const QString& text, bool toHex, const QByteArray& defaultKey) {
    if (toHex) {
        const QByteArray chars = text.isEmpty() ? defaultKey : text.toLatin1().left(16);
        return {QString::fromLatin1(chars.toHex().toUpper()), false};
    }
    static const QString kHex = QStringLiteral("0123456789abcdefABCDEF");
    // An odd number of digits cannot form whole bytes, so it counts as not hex, like a foreign
    // character.
    bool hex = text.size() % 2 == 0;
    for (const QChar c : text) hex = hex && kHex.contains(c);
    if (text.isEmpty() || !hex) return {QString::fromLatin1(defaultKey), !text.isEmpty()};
    const QByteArray bytes = QByteArray::fromHex(text.toLatin1()).left(16);
    // As in showKey, the text ends at the first zero byte, so a key holding one shows shortened.
    return {QString::fromLatin1(bytes.constData(), qsizetype(qstrnlen(bytes.constData(), std::size_t(bytes.size())))), false};
}

std::optional<QByteArray> storeKey(const QString& text, bool hex) {
    // An empty box yields an engaged but empty array, which the caller can tell apart from a
    // refusal.
    if (text.isEmpty()) return QByteArray();
    if (hex) {
        static const QString kHex = QStringLiteral("0123456789abcdefABCDEF");
        if (text.size() != 32) return std::nullopt;
        for (QChar c : text)
            if (!kHex.contains(c)) return std::nullopt;
        return QByteArray::fromHex(text.toLatin1());
    }
    if (text.size() != 16) return std::nullopt;
    return text.toLatin1();
}

// The remainder keeps each byte to one character, so the text always has three digits.
QString showDigits(const std::uint8_t digits[3]) {
    QString s;
    for (int i = 0; i < 3; ++i) s += QString::number(digits[i] % 10);
    return s;
}

std::array<std::uint8_t, 3> storeDigits(const QString& text) {
    std::array<std::uint8_t, 3> out{};
    for (int i = 0; i < 3 && i < text.size(); ++i)
        out[std::size_t(i)] = text[i].isDigit() && text[i].unicode() < 128 ? std::uint8_t(text[i].unicode() - '0') : 0;
    return out;
}

std::optional<QString> storeHexCode(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    for (QChar c : text)
        if (!(c.unicode() < 128 && std::isxdigit(c.unicode()))) return std::nullopt;
    return text.toUpper();
}

// Within 16 bits a value is pulled to the nearest limit, not refused: 5 stores 10 and 400 stores
// 300, but 70000 is refused.
std::optional<int> storePstnTimeout(const QString& text) {
    const auto v = wholeNumber(text);
    if (!v || *v < 0 || *v > 65535) return std::nullopt;
    return int(std::clamp<std::int64_t>(*v, 10, 300));
}

std::optional<std::int64_t> storeDataLinkMinutes(const QString& text) {
    const auto v = wholeNumber(text);
    if (!v || *v < 1 || *v > 2879) return std::nullopt;
    // Minutes become seconds, at most 2879 x 60 = 172740.
    return *v * 60;
}

std::optional<int> storeGain(const QString& text, bool signedGain) { return storeBounded(text, signedGain ? -8 : 0, 15); }

std::optional<int> storeSpeaker(const QString& text) { return storeBounded(text, 0, 100); }

// "12" becomes "0012"; a longer account is kept uncut.
QString padAccount(const QString& text) {
    if (text.isEmpty()) return text;
    return text.size() >= 4 ? text : QString(4 - text.size(), QLatin1Char('0')) + text;
}

// Unlike an account, an empty code is padded too and becomes "000".
QString padCode(const QString& text) {
    return text.size() >= 3 ? text : QString(3 - text.size(), QLatin1Char('0')) + text;
}

QString outputText(const QString& text) {
    QString t = text;
    t.remove(QLatin1Char(' '));
    return t.toUpper();
}

} // namespace yarlo_conv
