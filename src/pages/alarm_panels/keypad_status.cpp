#include "pages/alarm_panels/keypad_status.h"


namespace {

// Two decimal digits, or -1.
int twoDigits(const QByteArray& s, qsizetype at) {
    if (at + 2 > s.size()) return -1;
    const char a = s[at], b = s[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
    return (a - '0') * 10 + (b - '0');
}

} // namespace

bool keypadRevisionAtLeastHalf(const QString& revision) {
    const qsizetype dot = revision.indexOf('.');
    bool okMajor = false, okMinor = false;
    const int major = revision.left(dot < 0 ? revision.size() : dot).trimmed().toInt(&okMajor);
    const int minor = dot < 0 ? 0 : revision.mid(dot + 1).trimmed().toInt(&okMinor);
    if (!okMajor) return false;
    return major > 0 || (okMinor && minor >= 5);
}

unsigned KeypadStatus::apply(const QByteArray& line, bool newerKind, const KeypadStatusContext& ctx) {
    const qsizetype colon = line.indexOf(':');
    if (colon < 0) return 0;
    QByteArray body = line.mid(colon + 1);
    while (!body.isEmpty() && (body.back() == '\r' || body.back() == '\n' || body.back() == ' ')) body.chop(1);
    const std::uint8_t kindNow = newerKind ? kKeypadNewer : kKeypadOlder;
    unsigned changed = 0;
    for (qsizetype g = 0; g + 4 <= body.size() && g < 4 * kKeypadCount; g += 4) {
        const int number = twoDigits(body, g);
        const int state = twoDigits(body, g + 2);
        if (number < 1 || number > kKeypadCount || (state != 0 && state != 1)) continue;
        const int k = number - 1;
        auto& remembered = kinds_[static_cast<std::size_t>(k)];
        KeypadView& v = views_[static_cast<std::size_t>(k)];
        if (state == 1) {
            remembered = kindNow;
            v = KeypadView{};
            v.known = true;
            v.connected = true;
            v.kind = kindNow;
            v.statusText = QStringLiteral("CONNECTED");
            const QString rev = ctx.revision ? ctx.revision(k, newerKind) : QString();
            v.versionText = (ctx.displayName ? ctx.displayName(newerKind) : QString()) + QStringLiteral("  v") + rev;
            v.dipEnabled = false;
            if (newerKind) {
                const bool half = keypadRevisionAtLeastHalf(rev);
                v.dipIndex = half ? 1 : 0;
                const bool four = half && ctx.talvane && ctx.layoutIndex >= 3
                                  && (ctx.layoutIndex < 9 || ctx.keypadOptionBit2);
                v.partitionCount = four ? 4 : 2;
                int p = ctx.mainPartition ? ctx.mainPartition(k) : 0;
                if (p < 0 || p >= v.partitionCount) p = 0;
                v.partition = p;
            }
        } else {
            // A "not connected" of one kind leaves a keypad remembered as the other kind shown.
            if (remembered != kKeypadUnseen && remembered != kindNow) continue;
            v = KeypadView{};
            v.known = true;
            v.statusText = QStringLiteral("NOT CONNECTED");
            v.versionText = QStringLiteral("--");
            v.dipEnabled = true;
        }
        changed |= 1u << k;
    }
    return changed;
}

