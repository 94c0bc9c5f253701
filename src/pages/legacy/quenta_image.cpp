/*
 * Packs the settings struct into the image and unpacks it again, driven by one table of fields
 * that both directions walk in the same order. An index starts at 2, behind the length, and moves
 * on field by field to the layout's data end, so a layout is a shorter or longer run of the same
 * table. A change to the table's order or lengths alters both directions and must agree with
 * kDataEnds.
 */
#include "pages/legacy/quenta_image.h"

#include "link/usb/legacy/be_image.h"

#include <QByteArray>

#include <cstring>

namespace {

using S = QuentaSettings;

// U32 fields pass through the big-endian conversion, and signed and float members travel this way
// too, by their bit pattern. Bytes fields are copied as they are.
enum class Kind { U32, Bytes };
struct Field {
    Kind kind;
    std::size_t offset;  // in QuentaSettings
    int length;          // bytes (4 for U32)
};

#define U32(f) Field{Kind::U32, offsetof(S, f), 4}
#define BYTES(f, n) Field{Kind::Bytes, offsetof(S, f), n}

// The fields in the order the image holds them.
const Field kFields[] = {
    U32(Preamble), U32(Z1_TimeIn), U32(Z1_Timeout), BYTES(Z, 66), BYTES(Z24, 2),
    Field{Kind::U32, offsetof(S, Ztimout), 4}, Field{Kind::U32, offsetof(S, Ztimout) + 4, 4},
    BYTES(Z_G, 2), BYTES(Z_Status, 2), BYTES(C, 22), BYTES(OutB, 2), BYTES(SirenaTime, 1), BYTES(SirenaStatus, 1),
    BYTES(InfoPP, 1), BYTES(InfoVV, 1), BYTES(Mode, 1), BYTES(AkumStatus, 1), U32(Z1_TimeIn2), BYTES(Pasword, 5),
    BYTES(PhoneNum, 100), BYTES(EX_powerStatus, 1), BYTES(SvEnable, 1), BYTES(DebugEnable, 1), BYTES(SmsEnableAll, 1),
    BYTES(Sms_security, 1), U32(PIR_speed_evt_high), U32(PIR_mask_timeout_), U32(Idetect), U32(Idetect_bat),
    BYTES(LangIdx, 1), BYTES(Calls_Enable, 1), BYTES(SMS_Enable, 1), U32(PirGain), BYTES(TIME_WINDOW_PARAM, 1),
    BYTES(PirCountValue, 1), BYTES(PirDetectionType, 1), U32(PirEventInterval),
    // layout 2 ends here
    BYTES(Scn, 60), BYTES(CidAcount, 5), BYTES(SC_Enable, 1), U32(CID_Events), U32(USER_Events), BYTES(AtemtsToSc, 1),
    BYTES(LedIndicationFlag, 1),
    // layout 0 ends here
    BYTES(SmsAckEnable, 1),
};
#undef U32
#undef BYTES

// Offset 2 plus the field lengths: 2 + 266 = 268 for layout 2, 76 bytes more for layout 0, one
// more for layout 1. Each end must fall between two fields, because the loops test the index only
// there.
constexpr int kDataEnds[] = {344, 345, 268};

// Keeps the index into kDataEnds in range, where quentaDataEnd answers empty instead.
int normalised(int layout) { return layout == 0 || layout == 2 ? layout : 1; }

} // namespace

std::optional<int> quentaDataEnd(int layout) {
    if (layout < 0 || layout > 2) return std::nullopt;
    return kDataEnds[layout];
}

const char* quentaRangeText(int layout) {
    static const char* kTexts[] = {"V4.01 - V4.02", "V4.03 - V4.07", "V3.01 - V3.05"};
    return layout >= 0 && layout <= 2 ? kTexts[layout] : "";
}

std::uint32_t quentaFileCode(int layout) {
    // Layout 0 gives 48205713, as its leading zero has no weight; layout 2 gives 248205713.
    return std::uint32_t(QByteArray::number(layout).append("48205713").toULongLong());
}

int quentaWriteImage(const S& settings, int layout, std::span<std::uint8_t> area) {
    const int end = kDataEnds[normalised(layout)];
    legacy::BeImageWriter w(area.data(), area.size());
    // The entry delay is written a second time.
    S s = settings;
    s.Z1_TimeIn2 = s.Z1_TimeIn;
    const auto* base = reinterpret_cast<const std::uint8_t*>(&s);
    int index = 2;
    for (const Field& f : kFields) {
        if (index >= end) break;
        if (f.kind == Kind::U32) {
            std::uint32_t v;
            std::memcpy(&v, base + f.offset, 4);
            w.AddToBuffer(index, v);
        } else {
            w.AddToBufferChar(index, base + f.offset, f.length);
        }
    }
    return index;
}

bool quentaReadImage(std::span<const std::uint8_t> area, int layout, S& s) {
    const int end = kDataEnds[normalised(layout)];
    if (area.size() < std::size_t(end) + 2) return false;
    legacy::BeImageReader r(area.data(), area.size());
    auto* base = reinterpret_cast<std::uint8_t*>(&s);
    int index = 2;
    for (const Field& f : kFields) {
        // Fields behind the end keep their values in `s`: layout 2 leaves Scn to SmsAckEnable
        // alone.
        if (index >= end) break;
        if (f.kind == Kind::U32) {
            std::uint32_t v = 0;
            r.GetFromBuffer(index, v);
            std::memcpy(base + f.offset, &v, 4);
        } else {
            r.GetFromBufferChar(index, base + f.offset, f.length);
        }
    }
    return true;
}

bool quentaImageIntact(std::span<const std::uint8_t> area, int layout) {
    const legacy::BeImageReader r(area.data(), area.size());
    // Layouts 0 and 1 differ by one byte, so an image of length 344 is refused for layout 1 even
    // when its sum matches.
    return r.length() == kDataEnds[normalised(layout)] && r.sumMatches();
}
