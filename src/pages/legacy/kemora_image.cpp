/*
 * Turns the Kemora settings into the big-endian image of one of ten layouts and back. Both
 * directions walk the same field list from fieldsOf, so an image offset is never stored: it
 * follows from the order and lengths of the fields before it. The table of data ends repeats the
 * resulting totals and serves to check lengths. A configuration file is told apart by a file code
 * that stands in the preamble field.
 */
#include "pages/legacy/kemora_image.h"

#include "link/usb/legacy/be_image.h"

#include <QByteArray>

#include <cstring>
#include <vector>

namespace {

using S = KemoraSettings;

// U32 values change byte order on the way and so go one at a time, while Bytes are copied as they
// stand, which lets whole arrays travel as one field.
enum class Kind { U32, Bytes };
struct Field {
    Kind kind;
    std::size_t offset;  // in KemoraSettings
    int length;          // bytes in the image (4 for U32)
    int slot;            // bytes the settings hold for it (the rest is cleared on reading)
};

Field u32(std::size_t o) { return {Kind::U32, o, 4, 4}; }
// Without a slot the field fills its place in the settings; a larger slot marks a text that the
// layout stores shortened.
Field bytes(std::size_t o, int n, int slot = 0) { return {Kind::Bytes, o, n, slot ? slot : n}; }

#define AT(f) offsetof(S, f)

// The fields of a layout in the order the image holds them. Each group of layouts extends the
// one before; layout 7 has exactly layout 6's fields.
std::vector<Field> fieldsOf(int layout) {
    const bool twelveZones = layout >= 4;
    const bool tenOutputs = layout >= 5;
    const int zones = twelveZones ? 12 : 6;
    std::vector<Field> f;
    f.push_back(u32(AT(Preamble_Kemora)));
    f.push_back(u32(AT(Z1_TimeIn_Kemora)));
    f.push_back(u32(AT(Z1_Timeout_Kemora)));
    // Below layout 4 a name has 9 bytes in the image but still starts every 25 bytes in the
    // settings.
    for (int z = 0; z < zones; ++z) f.push_back(bytes(AT(Z) + 25 * std::size_t(z), twelveZones ? 25 : 9, 25));
    f.push_back(bytes(AT(Z24_Kemora), zones));
    for (int z = 0; z < zones; ++z) f.push_back(u32(AT(Ztimout_Kemora) + 4 * std::size_t(z)));
    f.push_back(bytes(AT(Z_G_Kemora), zones));
    f.push_back(bytes(AT(Z_Status_Kemora), zones));
    for (int c = 0; c < (tenOutputs ? 10 : 2); ++c) f.push_back(bytes(AT(C) + 12 * std::size_t(c), tenOutputs ? 12 : 11, 12));
    f.push_back(bytes(AT(OutB_Kemora), tenOutputs ? 10 : 2));
    for (std::size_t o : {AT(SirenaTime_Kemora), AT(SirenaStatus_Kemora), AT(InfoPP_Kemora), AT(InfoVV_Kemora),
                          AT(Mode_Kemora), AT(AkumStatus_Kemora)})
        f.push_back(bytes(o, 1));
    f.push_back(u32(AT(Z1_TimeIn2_Kemora)));
    f.push_back(bytes(AT(Pasword_Kemora), 5));
    f.push_back(bytes(AT(PhoneNum_Kemora), 100));
    for (std::size_t o : {AT(EX_powerStatus_Kemora), AT(SvEnable_Kemora), AT(IbLockFlag)}) f.push_back(bytes(o, 1));
    f.push_back(bytes(AT(DallKey), 35));
    f.push_back(bytes(AT(TempDir), 1));
    f.push_back(u32(AT(TempControlVariableMin)));
    f.push_back(u32(AT(TempControlVariableMax)));
    f.push_back(bytes(AT(Code), 5));
    f.push_back(bytes(AT(DebugEnable_Kemora), 1));
    if (layout == 0) return f;
    f.push_back(bytes(AT(SmsEnableAll_Kemora), 1));
    // The index does not follow the length: layout 2 ends at 301, before layout 1 at 308, so these
    // returns must keep their order.
    if (layout == 2) return f;
    f.push_back(bytes(AT(Z_NGH), zones));
    f.push_back(bytes(AT(Sms_security_Kemora), 1));
    if (layout == 1) return f;
    f.push_back(bytes(AT(CodeProgMode), 5));
    f.push_back(bytes(AT(OutputPgm), 2));
    f.push_back(bytes(AT(ZoneOnOffControl), 1));
    if (layout == 3) return f;
    for (std::size_t o : {AT(AtzMode), AT(NotifArming), AT(DisableCall), AT(DisableSms)}) f.push_back(bytes(o, 1));
    if (layout == 4) return f;
    f.push_back(bytes(AT(BellEnable), 1));
    f.push_back(bytes(AT(Outputs), 1));
    if (layout == 5) return f;
    f.push_back(bytes(AT(LangIdx_Kemora), 1));
    if (layout == 6 || layout == 7) return f;
    f.push_back(bytes(AT(LogFlag_Kemora), 1));
    // Layout 9 likewise stops before layout 8, which adds 1 + 1 + 150 bytes: 726 becomes 878.
    if (layout == 9) return f;
    f.push_back(bytes(AT(ZoneTypeNOATZ), 1));
    f.push_back(bytes(AT(ZoneTypeForATZ), 1));
    f.push_back(bytes(AT(tZ), 150));
    return f;
}

#undef AT

// These must equal the sums of the field lists, start offset included: layout 6 ends at 723, and
// layout 7 with the same fields ends at 725 because it starts at 2. All ten values differ, so an
// intact image fits one layout only.
constexpr int kDataEnds[kKemoraLayouts] = {300, 308, 301, 316, 614, 722, 723, 725, 878, 726};

bool known(int layout) { return layout >= 0 && layout < kKemoraLayouts; }

std::uint32_t be32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

} // namespace

std::optional<int> kemoraDataEnd(int layout) {
    if (!known(layout)) return std::nullopt;
    return kDataEnds[layout];
}

int kemoraImageStart(int layout) { return layout >= 7 ? 2 : 0; }

const char* kemoraRangeText(int layout) {
    static const char* kTexts[kKemoraLayouts] = {"V5.00 - V5.06", "V5.23 - V5.25", "V5.07 - V5.22", "5.26",
                                                 "V5.27",         "V5.28 - V5.29", "V5.30",         "V6.01 - V6.11",
                                                 "V7.01 - V7.02", "V6.14"};
    return known(layout) ? kTexts[layout] : "";
}

std::uint32_t kemoraFileCode(int layout) {
    // The leading zero of layout 0 drops out, giving 73915802; layout 7 gives 773915802, and even
    // layout 9 stays within 32 bits.
    return std::uint32_t(QByteArray::number(layout).append("73915802").toULongLong());
}

int kemoraWriteImage(const S& settings, int layout, std::uint32_t preamble, std::span<std::uint8_t> area) {
    if (!known(layout) || area.size() < kKemoraImageSize) return 0;
    // Works on a copy, so the caller's preamble and second entry delay stay as they are.
    S s = settings;
    s.Preamble_Kemora = preamble;
    s.Z1_TimeIn2_Kemora = s.Z1_TimeIn_Kemora;  // the entry delay is written a second time
    const auto* base = reinterpret_cast<const std::uint8_t*>(&s);
    legacy::BeImageWriter w(area.data(), area.size());
    int index = kemoraImageStart(layout);
    for (const Field& f : fieldsOf(layout)) {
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

bool kemoraReadImage(std::span<const std::uint8_t> area, int layout, S& s) {
    // Tested before the first field is stored, so a refused area cannot leave the settings half
    // read. Fields the layout lacks, such as zones 7 to 12 below layout 4, keep their former
    // values.
    if (!known(layout) || area.size() < std::size_t(kDataEnds[layout])) return false;
    legacy::BeImageReader r(area.data(), area.size());
    auto* base = reinterpret_cast<std::uint8_t*>(&s);
    int index = kemoraImageStart(layout);
    for (const Field& f : fieldsOf(layout)) {
        if (f.kind == Kind::U32) {
            std::uint32_t v = 0;
            r.GetFromBuffer(index, v);
            std::memcpy(base + f.offset, &v, 4);
        } else {
            r.GetFromBufferChar(index, base + f.offset, f.length);
            // Clears the 16 bytes behind a 9-byte zone name, or the tail of a longer earlier name
            // would show after it.
            if (f.slot > f.length) std::memset(base + f.offset + f.length, 0, std::size_t(f.slot - f.length));
        }
    }
    return true;
}

bool kemoraImageIntact(std::span<const std::uint8_t> area, int layout) {
    if (!known(layout)) return false;
    const legacy::BeImageReader r(area.data(), area.size());
    return r.length() == kDataEnds[layout] && r.sumMatches();
}

std::optional<int> kemoraFileLayout(std::span<const std::uint8_t> file) {
    // The four bytes read at offset 2 reach up to offset 5.
    if (file.size() < 6) return std::nullopt;
    for (int l = 7; l < kKemoraLayouts; ++l)
        if (be32(&file[2]) == kemoraFileCode(l)) return l;
    for (int l = 0; l < 7; ++l)
        if (be32(&file[0]) == kemoraFileCode(l)) return l;
    // The low halves of the seven codes differ (56730 for layout 0, 48794 for layout 1), so two
    // bytes are enough to name the layout.
    const std::uint16_t low = std::uint16_t(file[2] << 8 | file[3]);
    for (int l = 0; l < 7; ++l)
        if (low == (kemoraFileCode(l) & 0xFFFFu)) return l;
    return std::nullopt;
}
