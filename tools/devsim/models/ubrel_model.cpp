/*
 * Simulates a serial communicator whose EEPROM image is read and written by text commands. One
 * half lays out a configured image at fixed offsets, the other runs the commands against the
 * device's image. Writes collect in a pending copy and reach the image only at "refreshobj", so a
 * read before that still returns the old bytes. A read or write request that is malformed or out
 * of range is taken without an answer.
 */
#include "devsim/models/ubrel_model.h"

namespace devsim {

namespace {

void put(QByteArray& img, int at, const QByteArray& text) { img.replace(at, text.size(), text); }
void putLe32(QByteArray& img, int at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) img[at + k] = char((v >> (8 * k)) & 0xFF);
}

bool number(const QByteArray& text, int& out) {
    bool ok = false;
    out = text.toInt(&ok);
    return ok && out >= 0;
}

} // namespace

QByteArray ubrelFactoryImage() { return QByteArray(kUbrelImageSize, '\0'); }

QByteArray ubrelImage() {
    QByteArray img = ubrelFactoryImage();
    const char* qualifiers[4] = {"E", "R", "P", "X"};
    const char* qualifierTexts[4] = {"Alarm", "Restore", "Repeat", "Test"};
    for (int i = 0; i < 4; ++i) {
        // No text fills its record, so a zero byte of the blank image ends it: "Restore" takes
        // bytes 2 to 8 of its 10-byte record and byte 9 stays zero.
        put(img, 10 * i, qualifiers[i]);
        put(img, 10 * i + 2, qualifierTexts[i]);
    }
    for (int i = 0; i < 22; ++i) {
        put(img, 40 + 28 * i, QByteArray::number(100 + i));
        put(img, 40 + 28 * i + 4, "Event text " + QByteArray::number(i + 1));
    }
    for (int i = 0; i < 22; ++i) {
        put(img, 656 + 12 * i, QByteArray::number(i + 1).rightJustified(3, '0'));
        put(img, 656 + 12 * i + 4, "Zone " + QByteArray::number(i + 1));
    }
    for (int i = 0; i < 8; ++i) {
        put(img, 920 + 11 * i, QByteArray::number(i + 1).rightJustified(2, '0'));
        put(img, 920 + 11 * i + 3, "Group " + QByteArray::number(i + 1));
    }
    const std::uint32_t timings[8] = {1000, 250, 100, 200, 100, 300, 800, 1500};
    for (int i = 0; i < 8; ++i) putLe32(img, 1012 + 4 * i, timings[i]);
    put(img, 1044, "37060000001");
    put(img, 1060, "37060000002");
    return img;
}

bool UbrelSimModel::handle(SimDevice& d, const QByteArray& command) {
    if (command.startsWith("readeep:")) {
        const QList<QByteArray> p = command.mid(8).split(',');
        int address = 0, count = 0;
        if (p.size() != 2 || !number(p[0], address) || !number(p[1], count)) return true;
        // Commands carry EEPROM addresses while the image counts from 0: "readeep:300,3" gives 40,
        // the first event code "100", answered as 313030.
        const int at = address - kUbrelEepromBase;
        if (at < 0 || at + count > d.image.size()) return true;
        QByteArray hex = d.image.mid(at, count).toHex().toUpper();
        if (shortRead) hex.chop(2);
        d.answer("readeep:" + hex + "\r");
        return true;
    }
    if (command.startsWith("writeeep:")) {
        const QList<QByteArray> p = command.mid(9).split(',');
        int address = 0, count = 0;
        if (p.size() != 3 || !number(p[0], address) || !number(p[1], count)) return true;
        const QByteArray bytes = QByteArray::fromHex(p[2]);
        const int at = address - kUbrelEepromBase;
        if (bytes.size() != count || at < 0 || at + count > d.image.size()) return true;
        // The first write copies the whole image and later ones add to that copy, so the commit
        // keeps the bytes no write touched.
        d.pendingImage = d.pendingImage.isEmpty() ? d.image : d.pendingImage;
        d.pendingImage.replace(at, count, bytes);
        return true;
    }
    if (command == "refreshobj") {
        ++refreshes;
        // Without a pending write the image stays as it is, yet the commit is still counted.
        if (!d.pendingImage.isEmpty()) d.image = d.pendingImage;
        d.pendingImage.clear();
        ++d.writesCommitted;
        return true;
    }
    if (command == "formatrecords") {
        ++formats;
        d.image = ubrelFactoryImage();
        d.pendingImage.clear();
        return true;
    }
    return false;
}

} // namespace devsim
