/*
 * Builds Morvik configuration images with known values for three firmware layouts, told apart by
 * image size alone. morvikConfiguredImage finds the row of that size, lets fill write every run
 * through a Writer, and puts the caller's marker in the last four bytes; no checksum is written
 * here. A run the layout lacks has offset -1 and is left out, so one fill serves all rows.
 * morvikWirelessLayout reads the same table to tell other code where the wireless slots start and
 * how long a zone record is.
 */
#include "devsim/models/morvik_image.h"

#include <cstdint>
#include <cstring>

namespace devsim {

namespace {

// Offsets of the runs of one firmware layout; -1 where the layout lacks the run.
struct MorvikImageOffsets {
    // The rows of kLayouts set these members by position, so their order must match. The size must
    // be unique, because both lookups stop at the first row that has it.
    int size;
    int zoneStride;        // 60 or 64 (with the alarm count)
    int exitDelay, settings, userCodes, userCodeCount, configPassword, users, allowKeys, keys;
    int item10, item11, carried8, gprs, commMode, audio, wirelessOutputs, rules, schedulers;
    int tempDeviation, keypadPartitions, ipAttempts, delayAfter, powerDelays, item24, item25;
    int csd, csdCount, channels, cloud, timeZone, ipProtocol, moduleZone;
    bool audioBytes;       // five GSM audio bytes
};

constexpr MorvikImageOffsets kLayouts[] = {
    // 7.16 (layout 18)
    {6432, 64, 2816, 2820, 2831, 30, 3011, 3016, 3131, 3132, 3172, 3266, 3274, 3284, -1, 3512, 3516, 4996, 5636,
     -1, 5748, 5752, 5756, 5760, 5768, 6043, 6340, 5, 6420, -1, -1, 6426, 3272, false},
    // 17.11, second form (layout 14)
    {6156, 60, 2640, 2644, 2655, 10, 2715, 2720, 2835, 2836, 2876, 2970, 2976, 2984, -1, 3212, 3216, 4696, 5336,
     5448, 5449, 5453, 5456, 5460, 5468, 5743, 6040, 1, 6056, 6062, 6148, -1, -1, false},
    // 7.9 audio variant
    {5752, 60, 2640, 2644, 2655, 10, 2715, 2720, 2835, 2836, 2876, 2970, 2976, 2984, 3212, 3213, 3220, 4700, 5340,
     5452, 5453, 5457, 5460, 5464, 5472, -1, -1, 0, -1, -1, -1, -1, -1, true},
};

// Writes little-endian values into an image it only refers to, so the array must outlive it.
class Writer {
public:
    explicit Writer(QByteArray& img) : img_(img) {}
    // Skips absent runs, but sees only the final offset: -1 plus an inner offset would land at the
    // start of zone 1. Code that adds to an offset that may be -1 needs a check first.
    void u8(int at, int v) { if (at >= 0) img_[at] = char(v & 0xFF); }
    // Not for absent runs: at -1 the low byte is skipped but the high byte goes to offset 0. i32
    // behaves alike.
    void u16(int at, int v) { u8(at, v); u8(at + 1, v >> 8); }
    void i32(int at, std::int32_t v) { for (int k = 0; k < 4; ++k) u8(at + k, int(std::uint32_t(v) >> (8 * k))); }
    // Adds no terminator and checks no length; the zero-filled image ends the text.
    void text(int at, const char* s) {
        if (at < 0) return;
        for (int i = 0; s[i]; ++i) img_[at + i] = s[i];
    }
    // Bytes no page shows: a pattern, so a test sees that they are carried unchanged.
    void pattern(int at, int n) {
        if (at < 0) return;
        // The value depends on the absolute position, so bytes moved to another place also show.
        // At 3274 it is 3274 * 7 + 3 = 22921, low byte 0x89, and each next byte is 7 higher.
        for (int i = 0; i < n; ++i) img_[at + i] = char(((at + i) * 7 + 3) & 0xFF);
    }

private:
    QByteArray& img_;
};

void fill(QByteArray& img, const MorvikImageOffsets& o) {
    Writer w(img);
    // 44 records take 2816 bytes at stride 64 and 2640 at stride 60, which is where exitDelay
    // starts.
    for (int z = 0; z < 44; ++z) {
        const int r = z * o.zoneStride;
        const bool onBoard = z < 12;
        w.text(r, QByteArray("Zone " + QByteArray::number(z + 1)).constData());
        // Only every third zone gets the second text, so empty ones occur as well.
        if (z % 3 == 0) w.text(r + 25, QByteArray("Tamper " + QByteArray::number(z + 1)).constData());
        w.u8(r + 42, onBoard ? 1 : 0);
        w.u8(r + 43, z % 6);         // every zone type
        w.i32(r + 44, 10 + z);       // entry delay, s
        w.i32(r + 48, 5);            // delay, 100 ms units
        w.u8(r + 52, z % 2);
        // Zones 13-14 belong to keypad 1, 15 is a virtual zone, 16-17 are inputs 1-2 of the
        // expansion module, the rest from 13 are free.
        const bool module = z == 15 || z == 16;
        const int kind = z == 12 || z == 13 ? 4 : z == 14 ? 5 : module ? 3 : onBoard ? 0 : 255;
        // The input number within the source: z 15 and 16 become 1 and 2, free zones get 255, and
        // the rest 0, even both keypad zones.
        w.u8(r + 53, kind == 255 ? 255 : module ? z - 14 : 0);
        if (module) w.u8(r + 54, 6);
        w.u8(r + 55, kind);
        w.u8(r + 56, z % 2);         // partition
        // With stride 60 this offset is already the name of the next zone.
        if (o.zoneStride == 64) w.i32(r + 60, z % 4);
    }
    w.i32(o.exitDelay, 30);
    const int s = o.settings;
    w.u8(s, 3);                      // alarm duration
    w.u8(s + 1, 1);                  // periodic test every day ...
    w.u8(s + 2, 12);                 // ... at 12:00
    w.u8(s + 3, 0);
    w.u8(s + 4, 3);                  // setup state: first user number present
    w.u8(s + 5, 0);                  // power-loss SMS sent
    w.text(s + 6, "1357");           // SMS password
    // Records of 6 bytes: four digits, a zero, a flag. The codes run 1000, 1111, up to 1999 for
    // ten users or 4219 for thirty, so they are all different and always four digits long.
    for (int i = 0; i < o.userCodeCount; ++i) {
        const QByteArray code = QByteArray::number(1000 + 111 * i).right(4);
        w.text(o.userCodes + 6 * i, code.constData());
        w.u8(o.userCodes + 6 * i + 5, i % 2);
    }
    w.text(o.configPassword, "2468");
    for (int u = 0; u < 5; ++u) {
        const int r = o.users + 23 * u;
        // The first three slots get numbers ending in 1 to 3, the last two "#".
        w.text(r, u < 3 ? QByteArray("3706000000" + QByteArray::number(u + 1)).constData() : "#");
        w.u8(r + 20, u % 2);
        w.u8(r + 21, u == 0 ? 1 : 0);
        w.u8(r + 22, u == 1 ? 1 : 0);
    }
    w.u8(o.allowKeys, 0);
    w.u8(o.keys, 1);                 // one iButton key
    for (int k = 0; k < 6; ++k) w.u8(o.keys + 1 + k, 0x11 * (k + 1));
    w.u8(o.keys + 7, 1);
    // A block of 94 bytes, with three number slots of 21 bytes from + 20.
    const int t = o.item10;
    w.i32(t, 5);
    w.i32(t + 4, 35);
    w.u8(t + 8, 0x01);               // siren options
    w.u8(t + 9, 1);
    w.u8(t + 10, 0);
    w.u8(t + 11, 0);                 // monitoring-station mode off
    w.i32(t + 12, 0x2A);
    w.i32(t + 16, 0x55);
    w.text(t + 20, "37069999991");
    w.text(t + 41, "#");
    w.text(t + 62, "#");
    w.text(t + 83, "1A2B");
    w.u8(t + 88, 1);                 // ATZ off
    w.u8(t + 89, 1);
    w.u8(t + 90, 0);
    w.u8(t + 91, 0);
    w.u8(t + 92, 1);
    w.u8(t + 93, 4);                 // four on-board outputs
    const int e = o.item11;
    w.u8(e, 255);
    w.u8(e + 1, 2);
    w.u8(e + 2, 1);
    w.u8(e + 3, 3);
    w.u8(e + 4, 0);
    w.u8(e + 5, 1);
    w.pattern(o.carried8, 8);
    const int g = o.gprs;
    w.pattern(g, 9);
    w.text(g + 9, "srv.example.net");
    w.text(g + 73, "8.8.8.8");
    w.text(g + 89, "8.8.4.4");
    w.text(g + 105, "internet");
    w.text(g + 137, "user");
    w.text(g + 169, "pass");
    w.u8(g + 201, 0);
    w.pattern(g + 202, 2);
    w.i32(g + 204, 5000);
    w.i32(g + 208, 5001);
    w.pattern(g + 212, 8);
    w.i32(g + 220, 3600);
    for (int k = 0; k < 4; ++k) w.u8(g + 224 + k, k + 1);
    // Absent in the 6432-byte layout, where u8 skips it.
    w.u8(o.commMode, 1);
    w.u8(o.audio, 8);
    w.u8(o.audio + 1, 60);
    // A flag is needed since audio has an offset in every layout. In the other two, audio + 4 is
    // the first byte of the wireless slots (3512 + 4 = 3516).
    if (o.audioBytes) {
        w.u8(o.audio + 2, 10);
        w.u8(o.audio + 3, 20);
        w.u8(o.audio + 4, 1);
    }
    // Wireless slots empty; outputs 1-4 on board, 13-14 inputs 1-2 of the expansion module,
    // the others free.
    for (int i = 0; i < 44; ++i) {
        // The 512 bytes before the outputs are the wireless slots, left zero. 44 records of 22
        // bytes then reach exactly to the rules.
        const int r = o.wirelessOutputs + 512 + 22 * i;
        const bool module = i == 12 || i == 13;
        w.text(r, QByteArray("Out " + QByteArray::number(i + 1)).constData());
        w.u8(r + 18, i % 2 ? 8 : 0);
        // Output 13 (i = 12) gets input number 1 and output 14 gets 2.
        w.u8(r + 19, i < 4 ? 0 : module ? i - 11 : 255);
        if (module) w.u8(r + 20, 6);
        w.u8(r + 21, i < 4 ? 0 : module ? 1 : 255);
    }
    // Only the first two of the 16 rules have their first byte set, and the second differs in type
    // and value. The remainders run through every value of their ranges at least twice.
    for (int i = 0; i < 16; ++i) {
        const int r = o.rules + 40 * i;
        w.u8(r, i < 2 ? 1 : 0);
        w.u8(r + 1, i == 1 ? 3 : 0);
        w.u8(r + 2, i % 4);
        w.i32(r + 4, i == 1 ? 7 : 0);
        w.i32(r + 8, i % 8);
        w.u8(r + 12, i);
        if (i == 0) w.text(r + 13, "Heating on");
        w.u8(r + 37, i % 8 == 4 || i % 8 == 5 ? 2 : 0);
        w.u8(r + 38, 255);
    }
    for (int i = 0; i < 16; ++i) {
        const int r = o.schedulers + 7 * i;
        w.u8(r, 8);
        w.u8(r + 3, 17);
        w.u8(r + 4, 30);
        w.u8(r + 6, i == 0 ? 0x80 : 0x1F);
    }
    w.u8(o.tempDeviation, 1);
    w.u8(o.keypadPartitions + 1, 1);
    w.u8(o.ipAttempts, 3);
    w.u8(o.ipAttempts + 1, 0);
    w.i32(o.delayAfter, 60);
    w.i32(o.powerDelays, 10);
    w.i32(o.powerDelays + 4, 20);
    // Keyfob tables without bindings: events and actions unused (type 0, parameters 255), links
    // 255/255.
    for (int i = 0; i < 240; ++i) w.u8(o.item24 + i, i < 200 && i % 5 == 0 ? 0 : 255);
    w.text(o.item24 + 240, "Home");
    w.text(o.item24 + 256, "Garage");
    w.u8(o.item24 + 272, 2);          // RF channel
    w.u8(o.item24 + 273, 1);
    w.u8(o.item24 + 274, 0);
    // The 5752-byte layout lacks this 297-byte run. The check is needed because every write below
    // adds to c.
    if (o.item25 >= 0) {
        const int c = o.item25;
        w.pattern(c, 196);
        w.u8(c + 196, 1);
        w.pattern(c + 197, 66);
        w.u8(c + 263, 1);
        // Four records of five bytes; the fifth byte of each stays zero.
        for (int k = 0; k < 4; ++k) {
            w.u8(c + 264 + 5 * k, 255);
            w.u8(c + 264 + 5 * k + 1, 0);
            w.u8(c + 264 + 5 * k + 2, 255);
            w.u8(c + 264 + 5 * k + 3, 255);
        }
        w.u8(c + 284, 0x05);
        w.i32(c + 285, 0x3);
        w.u8(c + 293, 0);
        w.pattern(c + 294, 1);
        w.u16(c + 295, 60);
    }
    // A count of 0 goes with an absent csd, so the loop never uses the -1.
    for (int i = 0; i < o.csdCount; ++i) w.text(o.csd + 16 * i, i == 0 ? "37061111111" : "#");
    if (o.channels >= 0) {
        // The value for an unused place depends on the layout: with five csd numbers the order is
        // 0, 1, 5, 5, 5, with one it is 0, 1, 4, 4, 4.
        const int none = o.csdCount == 5 ? 5 : 4;
        const int order[5] = {0, 1, none, none, none};
        for (int i = 0; i < 5; ++i) w.u8(o.channels + i, order[i]);
        w.u8(o.channels + 5, 3);
    }
    // timeZone is present in the same single layout as cloud, so this check covers it too.
    if (o.cloud >= 0) {
        w.text(o.cloud, "cloud.example.net");
        w.u16(o.cloud + 64, 8080);
        w.u8(o.cloud + 66, 1);
        w.text(o.cloud + 67, "ID-0042");
        w.pattern(o.cloud + 83, 1);
        w.u16(o.cloud + 84, 60);
        w.u8(o.timeZone, 2);
    }
    w.u8(o.ipProtocol, 1);
    w.u8(o.moduleZone, 1);
}

} // namespace

QByteArray morvikConfiguredImage(int size, std::uint32_t marker) {
    for (const MorvikImageOffsets& o : kLayouts) {
        if (o.size != size) continue;
        QByteArray img(size, '\0');
        fill(img, o);
        // The marker takes four bytes that no run reaches; in the 6432-byte image the last run
        // ends at 6426 and the marker starts at 6428.
        for (int k = 0; k < 4; ++k) img[size - 4 + k] = char((marker >> (8 * k)) & 0xFF);
        return img;
    }
    return {};
}

// For 6432 it gives 3516 and 64. With an unknown size it returns false and leaves both outputs as
// they were, so the caller must test the result before using them.
bool morvikWirelessLayout(int size, int& slotTable, int& zoneStride) {
    for (const MorvikImageOffsets& o : kLayouts)
        if (o.size == size) {
            slotTable = o.wirelessOutputs;
            zoneStride = o.zoneStride;
            return true;
        }
    return false;
}

} // namespace devsim
