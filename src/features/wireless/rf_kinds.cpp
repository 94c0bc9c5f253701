/*
 * Holds the fixed table of wireless kinds and answers from it what a device is called, which
 * commands it takes and how its values read. An id is first checked as eight hex digits, then its
 * first two digits pick the row. The command builders all go through known(), so a bad id or a
 * kind outside the table yields no line. The kind predicates and the signal functions work on
 * plain numbers and do not consult the table.
 */
#include "features/wireless/rf_kinds.h"

#include <algorithm>

namespace rf {
namespace {

using N = NameSource;

// kind  type  model      name source  picture test   reset  description
constexpr RfKind kKinds[] = {
    {0x02, 1, "Zolvar", N::Setting, 1, true, false, "Wireless PIR sensor"},
    {0x10, 15, "Merivo", N::Setting, 15, true, false, "Wireless PIR sensor"},
    {0x1B, 24, "Nulvan", N::Fixed, 15, true, false, "Wireless PIR sensor"},
    {0x14, 17, "Ravisk", N::Fixed, 17, false, false, nullptr},
    {0x05, 2, "Pelvok", N::Setting, 2, false, false, "Wireless expansion module"},
    {0x13, 14, "Tramek", N::Setting, 14, false, false, "Wireless expansion module"},
    {0x03, 3, "Tilvor", N::Setting, 3, true, false, "Wireless keypad"},
    {0x1A, 23, "Sulmer", N::Fixed, 3, true, false, "Wireless keypad"},
    {0x18, 21, "Marnok", N::Fixed, 3, true, false, "Wireless keypad"},
    {0x07, 4, "Kelvask", N::Setting, 4, true, false, "Wireless magnetic door/window sensor"},
    {0x0E, 5, "Porvel", N::Setting, 5, false, false, "Wireless magnetic door/shock sensor"},
    {0x19, 22, "Taskor", N::Fixed, 5, true, false, "Wireless magnetic door/shock sensor"},
    {0x0B, 6, "Dramik", N::Setting, 6, true, true, "Wireless smoke detector"},
    {0x15, 18, "Folbrin", N::Setting, 6, true, true, "Wireless smoke detector"},
    {0x09, 7, "Jorvel", N::Setting, 7, false, false, "Wireless keyfob"},
    {0x0C, 8, "Lankor", N::Setting, 8, false, false, "Wireless keyfob"},
    {0x12, 13, "Brivel", N::LankorA, 13, false, false, "Wireless keyfob"},
    {0x06, 9, "Tolmir", N::Setting, 9, true, false, "Wireless indoor siren"},
    {0x0A, 10, "Vesnor", N::Setting, 10, true, false, "Wireless outdoor siren"},
    {0x0D, 11, "Palvek", N::Setting, 11, true, false, "Wireless indoor siren"},
    {0x17, 20, "Kirsol", N::Fixed, 11, true, false, "Wireless indoor siren"},
    {0x0F, 12, "Zenvok", N::Setting, 12, false, false, "Wireless repeater"},
    {0x11, 16, "Hulmek", N::Setting, 12, false, false, "Wireless repeater"},
    {0x16, 19, "Harvosk", N::Fixed, 0, false, false, "Wireless Camera"},
};
// Adding or dropping a row stops the build until this count is changed too; the count is also
// stated in the header.
static_assert(std::size(kKinds) == 24);

// Gives -1 for anything but ASCII hex digits, so callers must test the result or have checked the
// text before doing arithmetic with it.
int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

// The pointer leads into the constant table, so it stays valid for the whole run and nobody has to
// free it.
const RfKind* rowOf(std::uint8_t kind) {
    for (const RfKind& k : kKinds)
        if (k.kind == kind) return &k;
    return nullptr;
}

// The id checked and upper-cased, and its row; nothing unless both exist.
struct Known {
    QString id;
    const RfKind* row;
};
std::optional<Known> known(const QString& id) {
    const auto n = normalizeRfId(id);
    if (!n) return std::nullopt;
    const RfKind* row = rfKindOf(*n);
    if (!row) return std::nullopt;
    return Known{*n, row};
}

// The id has already passed the hex check in known(), so the Latin-1 conversion loses nothing. The
// result always holds a value; the optional only matches the callers' return type.
std::optional<QByteArray> line(const char* prefix, const QString& id, const char* suffix) {
    return QByteArray(prefix) + id.toLatin1() + suffix;
}

} // namespace

std::span<const RfKind> rfKindTable() { return kKinds; }

// Surrounding spaces count towards the length and fail the check, so typed text has to be trimmed
// by the caller.
std::optional<QString> normalizeRfId(const QString& text) {
    if (text.size() != 8) return std::nullopt;
    for (QChar c : text)
        if (hexDigit(c) < 0) return std::nullopt;
    return text.toUpper();
}

std::optional<std::uint8_t> rfKindByte(const QString& id) {
    if (!normalizeRfId(id)) return std::nullopt;
    // The check above guarantees both characters exist and are hex digits. "1B" gives 1 * 16 + 11
    // = 27, which is 0x1B.
    return std::uint8_t(hexDigit(id[0]) * 16 + hexDigit(id[1]));
}

const RfKind* rfKindOf(const QString& id) {
    const auto kind = rfKindByte(id);
    return kind ? rowOf(*kind) : nullptr;
}

QString GetRfNameByRfid(const QString& id, const DeviceNames& names) {
    const RfKind* k = rfKindOf(id);
    if (!k) return QStringLiteral("-Unknown-");
    // An empty std::function would throw when called, hence the test. A name that comes back empty
    // falls back to the model name.
    const auto setting = [&](const char* model) {
        const QString m = QString::fromLatin1(model);
        const QString n = names ? names(m) : QString();
        return n.isEmpty() ? m : n;
    };
    switch (k->name) {
    case NameSource::Fixed: return QString::fromLatin1(k->model);
    case NameSource::Setting: return setting(k->model);
    // The lookup goes by "Lankor" and not by the row's own model: a setting of "Key" shows as
    // "KeyA", and with none set the name is "LankorA".
    case NameSource::LankorA: return setting("Lankor") + QLatin1Char('A');
    }
    return QStringLiteral("-Unknown-");
}

bool IsRFIDApproved(const QString& id) { return rfKindOf(id) != nullptr; }

bool IsNSTtimeValid(const QString& id, int value) {
    const auto kind = rfKindByte(id);
    if (!kind) return false;
    const int low = *kind == 0x07 ? 60 : 5;
    return value >= low && value <= 600;
}

bool isKeypadKind(std::uint8_t kind) { return kind == 0x03 || kind == 0x18 || kind == 0x1A; }
bool isRepeaterKind(std::uint8_t kind) { return kind == 0x11; }
bool isFixedEnrolmentKind(std::uint8_t kind) { return kind == 0x0F; }
bool isSupervisedKind(std::uint8_t kind) { return kind != 0x09 && kind != 0x0C && kind != 0x12; }
bool isBatteryShownKind(std::uint8_t kind) { return kind != 0x0F; }

// The list is kept by hand apart from the table, so a new kind has no status line until it is
// added here as well. The order of its entries does not matter.
bool hasKeypadStatusLine(std::uint8_t kind) {
    static constexpr std::uint8_t k[] = {0x05, 0x13, 0x02, 0x10, 0x1B, 0x07, 0x0E, 0x19, 0x0B, 0x15, 0x03, 0x1A, 0x18};
    return std::find(std::begin(k), std::end(k), kind) != std::end(k);
}

// The row's test flag decides first, and the kind lists only choose the form of the command. A new
// siren or smoke kind therefore needs both its flag and its place here, or it falls through to
// Other.
TestCommand testCommandOf(std::uint8_t kind) {
    const RfKind* row = rowOf(kind);
    if (!row || !row->test) return TestCommand::None;
    if (kind == 0x06 || kind == 0x0A || kind == 0x0D || kind == 0x17) return TestCommand::Siren;
    if (kind == 0x0B || kind == 0x15) return TestCommand::Smoke;
    return TestCommand::Other;
}

// The minor part is not padded with zeros: for kind 18, 205 reads "2.5" and 210 reads "2.10". A
// negative value is shown as the plain number.
QString versionText(std::uint8_t kind, int value) {
    if (kind == 0x18 && value >= 0) return QStringLiteral("%1.%2").arg(value / 100).arg(value % 100);
    return QString::number(value);
}

// The ending differs by command: the smoke test closes with a semicolon before the CR, the others
// with the CR alone.
std::optional<QByteArray> testCommandLine(const QString& id, bool olderSiren) {
    const auto k = known(id);
    if (!k) return std::nullopt;
    switch (testCommandOf(k->row->kind)) {
    case TestCommand::Siren: return line(olderSiren ? "Bell_Tolmir:" : "Gravik_CTRL:", k->id, "\r");
    case TestCommand::Smoke: return line("Dramik_Test:", k->id, ";\r");
    case TestCommand::Other: return line("rftest:", k->id, "\r");
    case TestCommand::None: break;
    }
    return std::nullopt;
}

std::optional<QByteArray> resetCommandLine(const QString& id) {
    const auto k = known(id);
    if (!k || !k->row->reset) return std::nullopt;
    return line("Dramik_Reset:", k->id, "\r");
}

// Refuses the fixed kind by itself, so a caller that has not run checkEnrolment still gets no line
// for it.
std::optional<QByteArray> enrolCommandLine(const QString& id, bool custom) {
    const auto k = known(id);
    if (!k || isFixedEnrolmentKind(k->row->kind)) return std::nullopt;
    return line(custom ? "addcustomnode:" : "addrfnode:", k->id, "\r");
}

std::optional<QByteArray> removeCommandLine(const QString& id) {
    const auto k = known(id);
    if (!k || isFixedEnrolmentKind(k->row->kind)) return std::nullopt;
    return line("deleterfnode:", k->id, "\r");
}

std::optional<QByteArray> nodeInfoCommandLine(const QString& id) {
    const auto k = known(id);
    if (!k) return std::nullopt;
    return line("GetNodeinfo:", k->id, ";\r");
}

// Multiplying before dividing keeps the precision in whole numbers: 200 gives 222 * 39 / 100 = 86.
// Bytes 1 to 160 come out negative, which the functions below treat as not known, and 255 gives
// 208, above the 100 that is shown.
int rfSignalLevel(int byte) {
    if (byte == 0) return 0;
    return (222 * (byte - 161)) / 100;
}

std::optional<int> rfSignalFromHex(QStringView two) {
    if (two.size() != 2) return std::nullopt;
    const int hi = hexDigit(two[0]), lo = hexDigit(two[1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    return rfSignalLevel(hi * 16 + lo);
}

// The limits are tested in rising order, so each test relies on the ones before it. A radio byte
// of 0 gives level 0 and lands in TooLow, not in NotKnown.
SignalBand signalBand(int level) {
    if (level < 0) return SignalBand::NotKnown;
    if (level < 25) return SignalBand::TooLow;
    if (level < 35) return SignalBand::Low;
    if (level < 55) return SignalBand::MediumLow;
    if (level < 75) return SignalBand::Medium;
    return SignalBand::High;
}

QString signalText(int level) {
    if (level < 0) return QStringLiteral("N/A");
    return QString::number(std::min(level, 100));
}

} // namespace rf
