/*
 * Stores and reads the files of a simulated disk folder, and builds configured images for three
 * device families. The builders start from zeroed bytes, write fields at fixed offsets and return
 * an empty array for a layout out of range. The Gandor and Holmira images are little-endian and
 * close with a marker, while the Quenta image is big-endian and carries a length header and a sum.
 * Building an image does not touch the folder; the caller passes the bytes to writeLegacyDisk.
 */
#include "devsim/models/legacy_disk_model.h"

#include <QDir>
#include <QFile>

namespace devsim {

namespace {

bool put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // A short write counts as a failure, not just a file that cannot be opened.
    return f.write(bytes) == bytes.size();
}

void at(QByteArray& image, int offset, const QByteArray& bytes) { image.replace(offset, bytes.size(), bytes); }

void marker(QByteArray& image) { at(image, int(image.size()) - 4, QByteArray("\x22\x33\x55\xAA", 4)); }

QByteArray le32(std::uint32_t v) {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i) b[i] = char(v >> (8 * i));
    return b;
}

} // namespace

bool writeLegacyDisk(const QString& folder, const LegacyDiskFiles& files) {
    QDir().mkpath(folder);
    bool ok = true;
    // Empty content skips the file, so one already in the folder stays as it was. The results are
    // gathered with &=, so a failure does not keep the later files from being written.
    if (!files.versionIni.isEmpty()) ok &= put(folder + "/version.ini", files.versionIni);
    if (!files.sysCfg.isEmpty()) ok &= put(folder + "/sys.cfg", files.sysCfg);
    if (!files.telnum.isEmpty()) ok &= put(folder + "/telnum.dbm", files.telnum);
    return ok;
}

QByteArray legacyDiskFile(const QString& folder, const QString& name) {
    QFile f(folder + "/" + name);
    // A missing file and an empty one give the same result.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray gandorDiskImage(int layout) {
    static const int kSizes[] = {528, 536, 540, 548};
    if (layout < 0 || layout > 3) return {};
    QByteArray image(kSizes[layout], '\0');
    at(image, 0, "Door open");
    at(image, 125, "Door closed");
    for (int z = 0; z < 5; ++z) {
        // Five four-byte values fill 252 to 271, and the one-byte settings follow directly at 272.
        at(image, 252 + 4 * z, le32(10));  // 1,000 ms
        image[272 + z] = 1;
    }
    at(image, 277, "Gate");
    image[289] = 8;                       // OFF at start-up
    image[290] = 0, image[291] = 12;      // every 12 hours
    image[292] = 3;
    at(image, 293, "37060000001");
    // The numbers sit in slots of 20 bytes, so users 2 to 5 start at 313, 333, 353 and 373.
    for (int u = 1; u < 5; ++u) image[293 + 20 * u] = '#';
    at(image, 396, "5678");
    image[401] = 2;                       // English
    const int alarmCall = layout == 0 ? 414 : 419;
    image[alarmCall] = 1;                 // input 1 calls user 1
    // The length is passed because the value contains a zero byte, at which a plain C string would
    // end.
    at(image, layout == 0 ? 512 : 516, QByteArray("\x1e\x00", 2));  // SMS acknowledge time-out 30
    marker(image);
    return image;
}

QByteArray holmiraDiskImage(int layout) {
    static const int kSizes[] = {212, 360, 440};
    if (layout < 0 || layout > 2) return {};
    QByteArray image(kSizes[layout], '\0');
    at(image, 0, "Door");
    for (int z = 0; z < 3; ++z) {
        at(image, 48 + 4 * z, le32(5));  // 500 ms
        image[68 + z] = 1;
    }
    at(image, 73, "Gate");
    image[85] = 8;
    image[86] = 0, image[87] = 12;
    image[88] = 3;
    at(image, 89, "37060000001");
    for (int a = 1; a < 5; ++a) image[89 + 20 * a] = '#';
    at(image, 192, "5678");
    image[197] = 2;
    at(image, 200, le32(3));
    if (layout >= 1) {
        at(image, 208, "gprs");
        at(image, 217, "10.0.0.1");
        // Layout 2 leaves 96 bytes after offset 217 where layout 1 leaves 16, so this text moves
        // from 233 to 313.
        at(image, layout == 1 ? 233 : 313, "internet");
    }
    marker(image);
    return image;
}

QByteArray quentaDiskImage(int layout) {
    static const int kEnds[] = {344, 345, 268};
    if (layout < 0 || layout > 2) return {};
    const int end = kEnds[layout];
    // The buffer is 512 bytes for each layout; the length header tells where the data ends.
    QByteArray image(512, '\0');
    // High byte first, unlike le32 above: the entry delay of 30 becomes 00 00 00 1E.
    auto be32 = [&](int at_, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) image[at_ + i] = char(v >> (24 - 8 * i));
    };
    be32(2, 0xAA553322u);
    be32(6, 30);                  // entry delay
    be32(10, 300);                // exit delay 30 s
    at(image, 14, "Front door");
    at(image, 47, "Back door");
    image[80] = 3, image[81] = 4; // carried
    be32(82, 0x01020304), be32(86, 0x05060708);
    image[90] = 9, image[91] = 10;
    image[92] = 1;                // zone 1 enabled
    at(image, 94, "Out1"), at(image, 105, "Out2");
    image[116] = 8, image[117] = 0;
    image[118] = 3;               // alarm duration
    image[119] = 0x11;
    image[120] = 0, image[121] = 12;
    image[122] = 3;
    image[123] = 0;
    be32(124, 30);
    at(image, 128, "5678");
    at(image, 133, "37060000001");
    for (int u = 1; u < 5; ++u) image[133 + 20 * u] = '#';
    image[233] = 0x22, image[234] = 1, image[235] = 0x33, image[236] = 1, image[237] = 0;
    be32(238, 55);                // PIR level
    be32(242, 120);               // GSM time-out
    be32(246, 0x3FC00000u);       // Idetect 1.5
    be32(250, 0x40200000u);       // IdetectBat 2.5
    image[254] = 2, image[255] = 1, image[256] = 1;
    be32(257, 0x3F800000u);       // carried gain
    image[261] = 0x44, image[262] = 0x55, image[263] = 0x66;
    be32(264, 0x0A0B0C0D);
    // The data of layout 2 ends at 268, where its sum is stored, so this block belongs to layouts
    // 0 and 1 only.
    if (layout != 2) {
        at(image, 268, "37060000009");
        image[288] = '#', image[308] = '#';
        at(image, 328, "1234");
        image[333] = 1;
        be32(334, 0x25), be32(338, 0x41);
        image[342] = 3, image[343] = 1;
        // Byte 344 is data in layout 1 only; in layout 0 the sum starts there.
        if (layout == 1) image[344] = 1;
    }
    // The header comes before the sum, which covers it. For layout 1 the end 345 is stored as 01
    // 59, and the sum goes to bytes 345 and 346.
    image[0] = char(end >> 8), image[1] = char(end);
    std::uint32_t sum = 0;
    for (int i = 0; i < end; ++i) sum += std::uint8_t(image[i]);
    image[end] = char(sum >> 8), image[end + 1] = char(sum);
    return image;
}

} // namespace devsim
