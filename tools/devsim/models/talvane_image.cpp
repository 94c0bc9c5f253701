/*
 * Builds the byte images of the simulated panels from constant tables: talvaneImage fills a
 * numeric pattern, zeroes the ranges that talvaneUncoveredBytes lists and adds the trailer, and
 * talvaneConfiguredImage overwrites chosen fields of that image and renews the trailer. Every
 * table is indexed by the layout index, one less than the C number, and an index outside it gives
 * 0, -1 or an empty result. The trailer has to be written last, because from C4 its CRC covers all
 * bytes before it. No state is kept between calls.
 */
#include "devsim/models/talvane_image.h"

#include "core/helpers/crc.h"

#include <algorithm>
#include <cstdint>

namespace devsim {
namespace {

// Whole sizes, trailer included: C4 has 10900 bytes, so its 8-byte trailer starts at 10892. All
// stay below 65536, which the 16-bit length passed to crc_16 relies on.
constexpr int kSizes[kTalvaneLayouts] = {6148,  6148,  9492,  10900, 11092, 11180, 11204, 11280, 11556, 11696,
                                         11700, 12012, 12020, 12976, 13088, 13096, 13128, 13132, 13132};

using GapList = std::vector<std::pair<int, int>>;

// The single gaps of each layout. Besides these, C4-C13 leave bytes +2, +3 and +16..+19 of every
// 20-byte zone record free, C14-C19 bytes +3, +16, +18 and +19, and C1-C2 the last two bytes of
// every 40-byte control rule.
const GapList kGaps[19] = {
    // C1
    {{3122, 3124}, {3137, 3140}, {3146, 3148}, {5385, 5388}, {5675, 5676}, {5682, 5684}, {5838, 5840}, {6126, 6128}},
    // C2
    {{2875, 2876}, {3118, 3120}, {3133, 3136}, {3142, 3144}, {5667, 5668}, {5675, 5676}, {5831, 5832}, {6118, 6120}},
    // C3
    {{4799, 4800}, {5030, 5032}, {5045, 5048}, {5054, 5056}, {8795, 8796}, {8803, 8804}, {8959, 8960}, {9246, 9248}, {9486, 9488}},
    // C4
    {{2835, 2836}, {2879, 2880}, {3090, 3092}, {3105, 3108}, {3114, 3116}, {5599, 5600}, {5607, 5608}, {5763, 5764}, {6050, 6052}, {6407, 6408}},
    // C5
    {{2835, 2836}, {2879, 2880}, {2994, 2996}, {3009, 3012}, {3210, 3212}, {5695, 5696}, {5703, 5704}, {5943, 5944}, {6141, 6142}, {6230, 6232}, {6599, 6600}},
    // C6
    {{2835, 2836}, {2879, 2880}, {2994, 2996}, {3009, 3012}, {3210, 3212}, {5695, 5696}, {5703, 5704}, {5943, 5944}, {6141, 6142}, {6230, 6232}, {6599, 6600}, {6687, 6688}},
    // C7
    {{2835, 2836}, {2879, 2880}, {2994, 2996}, {3009, 3012}, {3210, 3212}, {5695, 5696}, {5703, 5704}, {5943, 5944}, {6141, 6142}, {6230, 6232}, {6607, 6608}, {6695, 6696}, {6709, 6712}},
    // C8
    {{2835, 2836}, {2879, 2880}, {2994, 2996}, {3009, 3012}, {3210, 3212}, {5695, 5696}, {5703, 5704}, {5943, 5944}, {6141, 6142}, {6230, 6232}, {6607, 6608}, {6695, 6696}, {6785, 6788}},
    // C9
    {{3110, 3112}, {3155, 3156}, {3270, 3272}, {3285, 3288}, {3486, 3488}, {5971, 5972}, {5979, 5980}, {6219, 6220}, {6417, 6418}, {6506, 6508}, {6883, 6884}, {6971, 6972}},
    // C10
    {{3242, 3244}, {3257, 3260}, {3458, 3460}, {5943, 5944}, {6191, 6192}, {6389, 6390}, {6478, 6480}, {6987, 6988}},
    // C11
    {{3242, 3244}, {3257, 3260}, {3458, 3460}, {5943, 5944}, {6191, 6192}, {6389, 6390}, {6478, 6480}, {6987, 6988}},
    // C12
    {{3393, 3396}, {3594, 3596}, {6079, 6080}, {6341, 6344}, {6541, 6542}, {6630, 6632}, {7141, 7144}, {7517, 7520}},
    // C13
    {{3393, 3396}, {3602, 3604}, {6087, 6088}, {6349, 6352}, {6549, 6550}, {6638, 6640}, {7149, 7152}, {7525, 7528}},
    // C14
    {{3393, 3396}, {3602, 3604}, {6163, 6164}, {6175, 6176}, {6425, 6428}, {6625, 6626}, {6714, 6716}, {7169, 7170}, {7257, 7260}, {7635, 7636}, {7650, 7652}},
    // C15
    {{3393, 3396}, {3602, 3604}, {6163, 6164}, {6175, 6176}, {6425, 6428}, {6625, 6626}, {6714, 6716}, {7169, 7170}, {7257, 7260}, {7477, 7480}, {7639, 7640}, {7654, 7656}, {7753, 7756}},
    // C16
    {{3393, 3396}, {3602, 3604}, {6163, 6164}, {6173, 6176}, {6425, 6428}, {6625, 6626}, {6714, 6716}, {7175, 7176}, {7263, 7264}, {7481, 7484}, {7643, 7644}, {7658, 7660}, {7757, 7760}, {7770, 7772}},
    // C17
    {{3393, 3396}, {3602, 3604}, {6163, 6164}, {6173, 6176}, {6425, 6428}, {6625, 6626}, {6714, 6716}, {7183, 7184}, {7271, 7272}, {7489, 7492}, {7651, 7652}, {7666, 7668}, {7765, 7768}, {7802, 7804}},
    // C18
    {{3393, 3396}, {3602, 3604}, {6163, 6164}, {6173, 6176}, {6425, 6428}, {6625, 6626}, {6714, 6716}, {7187, 7188}, {7275, 7276}, {7493, 7496}, {7655, 7656}, {7670, 7672}, {7769, 7772}},
    // C19
    {{3393, 3396}, {3602, 3604}, {6163, 6164}, {6173, 6176}, {6425, 6428}, {6625, 6626}, {6714, 6716}, {7187, 7188}, {7275, 7276}, {7493, 7496}, {7655, 7656}, {7670, 7672}, {7769, 7772}},
};

// Four marker bytes, and from C4 (index 3) two CRC bytes and two complement bytes before them. The
// index is not checked here; callers first rule out a size of 0.
int trailerOf(int layoutIndex) { return layoutIndex >= 3 ? 8 : 4; }

} // namespace

// The 0 for an unknown index doubles as the validity test of the other functions, so no real
// layout may have size 0.
int talvaneImageSize(int layoutIndex) {
    return layoutIndex >= 0 && layoutIndex < kTalvaneLayouts ? kSizes[layoutIndex] : 0;
}

// Merges the gaps that repeat per record with the single ones in kGaps. Zone records start at
// offset 0, so in C4 the second zone (r = 20) adds [22, 24) and [36, 40).
std::vector<std::pair<int, int>> talvaneUncoveredBytes(int layoutIndex) {
    if (talvaneImageSize(layoutIndex) == 0) return {};
    GapList out;
    const int c = layoutIndex + 1;
    for (int z = 0; z < 76 && c >= 4; ++z) {
        const int r = z * 20;
        if (c <= 13) {
            out.push_back({r + 2, r + 4});
            out.push_back({r + 16, r + 20});
        } else {
            out.push_back({r + 3, r + 4});
            out.push_back({r + 16, r + 17});
            out.push_back({r + 18, r + 20});
        }
    }
    // The two layouts keep their 16 control rules at different offsets; the first rule of C1 adds
    // [4666, 4668).
    if (c <= 2) {
        const int rules = c == 1 ? 4628 : 4624;
        for (int k = 0; k < 16; ++k) out.push_back({rules + 40 * k + 38, rules + 40 * k + 40});
    }
    for (const auto& g : kGaps[layoutIndex]) out.push_back(g);
    // In C1 and C2 the rule gaps go in before kGaps entries that lie lower, such as 3122 after
    // 4666, so the ascending order comes from this sort.
    std::sort(out.begin(), out.end());
    return out;
}

// Changes nothing unless the image has exactly the layout's size. Only trailer bytes are written
// and the CRC does not cover them, so a second call gives the same result; call it after any edit.
void writeTalvaneTrailer(QByteArray& image, int layoutIndex) {
    const int size = talvaneImageSize(layoutIndex);
    if (size == 0 || image.size() != size) return;
    // data() detaches a shared QByteArray, so other copies of the image keep their old trailer.
    auto* p = reinterpret_cast<std::uint8_t*>(image.data());
    const std::uint32_t marker = 0xAA553322u;
    // Lowest byte first: the image ends in 22 33 55 AA.
    for (int k = 0; k < 4; ++k) p[size - 4 + k] = std::uint8_t(marker >> (8 * k));
    if (trailerOf(layoutIndex) == 8) {
        const std::uint16_t crc = crc_16(p, std::uint16_t(size - 8));
        p[size - 8] = std::uint8_t(crc);
        p[size - 7] = std::uint8_t(crc >> 8);
        // The complement is also stored low byte first: a CRC of 0x1234 gives 34 12 CB ED.
        p[size - 6] = std::uint8_t(~crc);
        p[size - 5] = std::uint8_t(std::uint16_t(~crc) >> 8);
    }
}

// The pattern is a function of offset and layout: byte 300 of C4 is 3900 + 1 + 3 = 3904, cut to
// 0x40. The i / 251 term keeps the pattern from simply repeating every 256 bytes, and layoutIndex
// makes the same offset differ between layouts.
QByteArray talvaneImage(int layoutIndex) {
    const int size = talvaneImageSize(layoutIndex);
    if (size == 0) return {};
    QByteArray img(size, '\0');
    const int end = size - trailerOf(layoutIndex);
    for (int i = 0; i < end; ++i) img[i] = char((i * 13 + i / 251 + layoutIndex) & 0xFF);
    // The gaps are cleared before the trailer is written, since from C4 the CRC covers them too.
    for (const auto& [b, e] : talvaneUncoveredBytes(layoutIndex))
        for (int i = b; i < e; ++i) img[i] = '\0';
    writeTalvaneTrailer(img, layoutIndex);
    return img;
}

// Start of 76 records of 42 bytes, a 25-byte zone name followed by a 17-byte tamper name. C1 to C3
// give -1, which must not be used as an offset.
int talvaneZoneNamesOffset(int layoutIndex) {
    static constexpr int k[] = {-1,   -1,   -1,   6408, 6600, 6688, 6712, 6788, 7064, 7204,
                                7208, 7520, 7528, 7652, 7764, 7772, 7804, 7808, 7808};
    return layoutIndex >= 0 && layoutIndex < kTalvaneLayouts ? k[layoutIndex] : -1;
}

// Start of the wireless records, 32 bytes each, known for C1 to C3 as well.
int talvaneWirelessOffset(int layoutIndex) {
    static constexpr int k[] = {3148, 3144, 5056, 3116, 3212, 3212, 3212, 3212, 3488, 3460,
                                3460, 3596, 3604, 3604, 3604, 3604, 3604, 3604, 3604};
    return layoutIndex >= 0 && layoutIndex < kTalvaneLayouts ? k[layoutIndex] : -1;
}

// stride is set even when the result is -1, so the return value alone tells whether the table
// exists. Records grow from 5 to 6 bytes at C14 (index 13).
int talvaneOutputModuleOffset(int layoutIndex, int& stride) {
    static constexpr int k[] = {-1,   -1,   -1,   4142, 4238, 4238, 4238, 4238, 4514, 4486,
                                4486, 4622, 4630, 4631, 4631, 4631, 4631, 4631, 4631};
    stride = layoutIndex >= 13 ? 6 : 5;
    return layoutIndex >= 0 && layoutIndex < kTalvaneLayouts ? k[layoutIndex] : -1;
}

namespace {

// Zones of every origin, a wireless PIR and a module output (from C4).
void placeZoneOrigins(QByteArray& img, int layoutIndex) {
    // Needs a full image of C4 or later: below that the name and output offsets are -1 and the
    // writes would miss their tables. The value 0xFF in the index and kind bytes marks a record as
    // free.
    constexpr char kFree = char(0xFF);
    const int names = talvaneZoneNamesOffset(layoutIndex);
    for (int z = 0; z < 76; ++z) {
        const int r = z * 20;
        img[r] = 1;                        // enabled
        img[r + 1] = char(z % 6);          // follow .. silent
        // Clears bytes 4 to 11 before the delay goes into the first of them; the other order would
        // wipe the 30. Byte 14, the owner, is not reset here and keeps its pattern value in zones
        // that place does not touch.
        for (int k = 4; k < 12; ++k) img[r + k] = 0;
        img[r + 4] = 30;                   // entry delay 30 s
        img[r + 12] = 1;                   // partition 1
        img[r + 13] = kFree;               // index
        img[r + 15] = kFree;               // kind
        const QByteArray name = "Zone " + QByteArray::number(z + 1);
        // Names are padded with zeros to the full field, so no pattern bytes remain behind "Zone
        // 7".
        for (int k = 0; k < 25; ++k) img[names + z * 42 + k] = k < name.size() ? name[k] : '\0';
        const QByteArray tamper = "Tamper " + QByteArray::number(z + 1);
        for (int k = 0; k < 17; ++k) img[names + z * 42 + 25 + k] = k < tamper.size() ? tamper[k] : '\0';
    }
    // Takes the zone number counted from 1, while index counts from 0: zone 13 is the record at
    // 240. It must run after the loop above, which frees every zone.
    auto place = [&](int zone, int kind, int index, int owner) {
        const int r = (zone - 1) * 20;
        img[r + 13] = char(index);
        img[r + 14] = char(owner);
        img[r + 15] = char(kind);
    };
    // Kind 4 is a keypad, so index 2 means keypad 3. Kind 3 is a module, with owner 6 for module 1
    // and 7 for module 2; kind 5 is virtual, and kind 2 is wireless with the record number as
    // index.
    place(13, 4, 2, 0);
    place(14, 3, 0, 6);
    place(15, 3, 1, 6);
    place(16, 3, 0, 7);
    place(17, 5, 0, 0);
    place(18, 2, 0, 0);
    place(19, 2, 0, 0);
    const int wireless = talvaneWirelessOffset(layoutIndex);
    // A zero first byte frees a record; its other 31 bytes keep the pattern. Record 0 is then
    // filled again for zones 18 and 19.
    for (int slot = 0; slot < 32; ++slot) img[wireless + slot * 32] = 0;
    const char pir[] = {0x02, char(0xC0), char(0xFF), char(0xEE)};
    for (int k = 0; k < 4; ++k) img[wireless + k] = pir[k];
    // 30 minutes in milliseconds, stored low byte first as 40 77 1B 00.
    const std::uint32_t period = 1'800'000;
    for (int k = 0; k < 4; ++k) img[wireless + 4 + k] = char(period >> (8 * k));
    int stride = 0;
    const int outputs = talvaneOutputModuleOffset(layoutIndex, stride);
    // Starts at output 5; the first four keep their pattern bytes.
    for (int o = 4; o < 76; ++o) {
        img[outputs + o * stride] = kFree;
        img[outputs + o * stride + 2] = kFree;
    }
    // Output 13 uses the same coding as the zones: index 0, owner 6, kind 3. It comes after the
    // loop, which would otherwise free it again.
    img[outputs + 12 * stride] = 0;
    img[outputs + 12 * stride + 1] = 6;
    img[outputs + 12 * stride + 2] = 3;
}

} // namespace

namespace {

// Offsets by layout C1..C19 (index 0..18), -1 where the layout lacks the field.
struct ConfiguredOffsets {
    // Sizes include the closing zero that putText leaves, so a field of 5 holds four characters
    // and one of 7 holds six.
    int smsPassword, smsPasswordSize;
    int configPassword, configPasswordSize;
    int userCodes;        // C1-C3: 10 of 6 (code 5 at +0); C4-C19: 30 of 25 (code 7 at +17)
    int accounts;         // C1-C3: one of 5; C4-C19: three of 7
    int codeLength;       // from C9
    int lostTimeout;      // from C11
    int cloudEnabled;     // C6-C19: the cloud block's enable byte
};

// clang-format off
constexpr ConfiguredOffsets kConfigured[kTalvaneLayouts] = {
    {2650, 5, 2715, 5, 2655, 2896, -1, -1, -1},   // C1
    {2649, 5, 2714, 5, 2654, 2892, -1, -1, -1},   // C2
    {4569, 5, 4634, 5, 4574, 4804, -1, -1, -1},   // C3
    {1541, 7, 2298, 7, 1548, 2840, -1, -1, -1},   // C4
    {1541, 7, 2298, 7, 1548, 2840, -1, -1, -1},   // C5
    {1541, 7, 2298, 7, 1548, 2840, -1, -1, 6600 + 66},  // C6
    {1541, 7, 2298, 7, 1548, 2840, -1, -1, 6608 + 66},  // C7
    {1541, 7, 2298, 7, 1548, 2840, -1, -1, 6608 + 66},  // C8
    {1541, 7, 2298, 7, 1548, 3116, 7061, -1, 6884 + 66},  // C9
    {1541, 7, 2298, 7, 1548, 3092, 7077, -1, 6900 + 66},  // C10
    {1541, 7, 2298, 7, 1548, 3092, 7077, 7204, 6900 + 66},  // C11
    {1541, 7, 2298, 7, 1548, 3092, 7233, 7360, 7054 + 66},  // C12
    {1541, 7, 2298, 7, 1548, 3092, 7241, 7368, 7062 + 66},  // C13
    {1541, 7, 2298, 7, 1548, 3092, 7349, 7476, 7170 + 66},  // C14
    {1541, 7, 2298, 7, 1548, 3092, 7349, 7480, 7170 + 66},  // C15
    {1541, 7, 2298, 7, 1548, 3092, 7353, 7484, 7176 + 66},  // C16
    {1541, 7, 2298, 7, 1548, 3092, 7361, 7492, 7184 + 66},  // C17
    {1541, 7, 2298, 7, 1548, 3092, 7365, 7496, 7188 + 66},  // C18
    {1541, 7, 2298, 7, 1548, 3092, 7365, 7496, 7188 + 66},  // C19
};
// clang-format on

// Where each layout keeps the delays before its keyfob tables (events, actions, links follow at +12).
constexpr int kKeyfobRun[kTalvaneLayouts] = {5388, 5380, 8508, 5276, 5372, 5372, 5372, 5372, 5648, 5620,
                                             5620, 5756, 5764, 5840, 5840, 5840, 5840, 5840, 5840};

// Clears the whole field, then copies at most size - 1 characters, so the last byte stays zero and
// longer text is cut. An empty text just clears the field. The caller must make sure that at +
// size lies within the image.
void putText(QByteArray& img, int at, int size, const char* text) {
    for (int i = 0; i < size; ++i) img[at + i] = '\0';
    for (int i = 0; text[i] && i < size - 1; ++i) img[at + i] = text[i];
}

} // namespace

int talvaneLostTimeoutOffset(int layoutIndex) {
    return layoutIndex >= 0 && layoutIndex < kTalvaneLayouts ? kConfigured[layoutIndex].lostTimeout : -1;
}

QByteArray talvaneConfiguredImage(int layoutIndex) {
    QByteArray img = talvaneImage(layoutIndex);
    // Stops an index outside the tables before it reaches kConfigured.
    if (img.isEmpty()) return img;
    const ConfiguredOffsets& o = kConfigured[layoutIndex];
    putText(img, o.smsPassword, o.smsPasswordSize, "1357");
    putText(img, o.configPassword, o.configPasswordSize, "2468");
    const bool records = layoutIndex >= 3;
    // Only the code inside each user record is cleared; the rest keeps the pattern. The counts
    // must match the layout: in C4 the records end at 1548 + 30 * 25 = 2298, exactly where the
    // installer password begins.
    for (int u = 0; u < (records ? 30 : 10); ++u) {
        if (records) putText(img, o.userCodes + 25 * u + 17, 7, "");
        else putText(img, o.userCodes + 6 * u, 5, "");
    }
    // The step of 7 matters from C4 on, as older layouts run this once.
    for (int a = 0; a < (records ? 3 : 1); ++a) putText(img, o.accounts + 7 * a, records ? 7 : 5, "1234");
    if (o.codeLength >= 0) img[o.codeLength] = 4;
    if (o.lostTimeout >= 0) {
        // One hour in milliseconds, stored as 80 EE 36 00.
        const std::uint32_t grade2 = 3'600'000u;
        for (int k = 0; k < 4; ++k) img[o.lostTimeout + k] = char((grade2 >> (8 * k)) & 0xFF);
    }
    if (o.cloudEnabled >= 0) img[o.cloudEnabled] = 0;
    // Keyfob tables without bindings: events and actions unused (type 0, parameters 255), links
    // 255/255.
    for (int i = 0; i < 240; ++i) img[kKeyfobRun[layoutIndex] + 12 + i] = char(i < 200 && i % 5 == 0 ? 0 : 255);
    // placeZoneOrigins also clears the wireless records, so the replacement of device kinds below
    // is needed just for C1 to C3.
    if (layoutIndex >= 3) placeZoneOrigins(img, layoutIndex);
    else {
        // The pattern's records stay, but none is a keyfob or a door sensor: those windows would
        // rewrite their slots on every write.
        for (int slot = 0; slot < (layoutIndex < 2 ? 16 : 32); ++slot) {
            // A reference, so the new kind lands in the image. The compared values are all below
            // 0x80 and match whether char is signed or not.
            char& kind = img[talvaneWirelessOffset(layoutIndex) + 32 * slot];
            if (kind == 0x09 || kind == 0x0C || kind == 0x12 || kind == 0x0E || kind == 0x19) kind = 0x02;
        }
    }
    // The edits above changed bytes under the CRC that talvaneImage computed, so from C4 the old
    // trailer no longer fits.
    writeTalvaneTrailer(img, layoutIndex);
    return img;
}

} // namespace devsim
