/*
 * Keeps a sparse voice-message flash and serves it over two protocols, hex text lines on the local
 * line and raw bytes on the remote link. Both parse and check a request, then go through the same
 * read and write, so data stored one way can be read back the other. Bad read requests stay
 * unanswered, while bad writes get an error reply.
 */
#include "devsim/models/voice_flash.h"

#include "devsim/sim_device.h"

namespace devsim {

QByteArray VoiceFlash::read(int address, int count) const {
    QByteArray out(count, char(0xFF));
    // Starts at the first written byte in the range and lays the written bytes over the 0xFF fill,
    // so gaps read as erased.
    for (auto it = bytes_.lowerBound(address); it != bytes_.end() && it.key() < address + count; ++it)
        out[it.key() - address] = it.value();
    return out;
}

// Checks no bounds itself; the command handlers do that before they call it.
void VoiceFlash::write(int address, const QByteArray& bytes) {
    for (int i = 0; i < bytes.size(); ++i) bytes_.insert(address + i, bytes[i]);
}

bool VoiceFlash::handle(SimDevice& device, const QByteArray& command) {
    if (command.startsWith("getflash:")) return getflash(device, command.mid(9));
    if (command.startsWith("datawr:")) return datawr(device, command.mid(7));
    return false;
}

bool VoiceFlash::getflash(SimDevice& device, const QByteArray& args) {
    const QList<QByteArray> f = args.split(',');
    bool okA = false, okN = false;
    const int address = f.value(0).toInt(&okA);
    const int count = f.value(1).toInt(&okN);
    // Comparing with flashSize - count avoids the overflow that address + count could cause for
    // large numbers.
    if (silentAddresses.contains(address) || f.size() != 2 || !okA || !okN || address < 0 || count <= 0 || address > flashSize - count) return true;
    const QByteArray data = read(address, count);
    // With 64-byte chunks, 150 bytes go out as "frd:0:64:", "frd:64:64:" and "fre:128:22:".
    for (int off = 0; off < count; off += chunkBytes) {
        const int n = std::min(chunkBytes, count - off);
        const bool last = off + n >= count;
        device.answer((last ? "fre:" : "frd:") + QByteArray::number(off) + ':' + QByteArray::number(n) + ':' +
                      data.mid(off, n).toHex().toUpper() + '\r');
    }
    return true;
}

bool VoiceFlash::datawr(SimDevice& device, const QByteArray& args) {
    const QList<QByteArray> f = args.split(',');
    bool ok[4] = {};
    const int size = f.value(0).toInt(&ok[0]);
    const int address = f.value(1).toInt(&ok[1]);
    const int offset = f.value(2).toInt(&ok[2]);
    const int count = f.value(3).toInt(&ok[3]);
    const QByteArray bytes = QByteArray::fromHex(f.value(4));
    // The whole file must fit the flash, not just this line. The digit count is checked as well
    // because fromHex() skips characters that are not hex.
    const bool valid = f.size() == 5 && ok[0] && ok[1] && ok[2] && ok[3] && size > 0 && address >= 0 && offset >= 0 &&
                       count > 0 && offset + count <= size && address <= flashSize - size && bytes.size() == count &&
                       f.value(4).size() == 2 * count;
    if (!valid || refuseWrites) {
        device.answer("datawr:" + QByteArray::number(size) + ",ERROR");
        return true;
    }
    write(address + offset, bytes);
    // Completion is judged by where this line ends, not by counting bytes, so the sender must send
    // the final piece last.
    if (offset + count == size) {
        completedWrites.append({address, size});
        device.answer("datawr:" + QByteArray::number(size) + ",OK");
    }
    return true;
}

void VoiceFlash::useTalvaneSlots() {
    slotAddresses.clear();
    // The pass with k = 16 adds the intro: 32768 + 6004 x 16 = 128832.
    for (int k = 0; k <= 16; ++k) slotAddresses.append(32768 + 6004 * k);
    headerSize = 4;
}

void VoiceFlash::useLorvikSlots() {
    slotAddresses.clear();
    for (int k = 0; k < 10; ++k) slotAddresses.append(0x40000 + 15000 * k);
    slotAddresses.append(32768 + 6002 * 10);
    headerSize = 2;
}

bool VoiceFlash::remote(const QByteArray& request, int chunk, QList<QByteArray>& replies) {
    // One trailing zero is dropped for the text requests only. "flashwrite:" below works on the
    // untouched request, since its last data byte may itself be zero.
    const QByteArray text = request.endsWith('\0') ? request.chopped(1) : request;
    if (text == "getfile") {
        QByteArray headers;
        // A slot never written contributes 0xFF bytes, so each header keeps its place in the
        // reply.
        for (int a : slotAddresses) headers += read(a, headerSize);
        replies.append("getfile:" + headers);
        return true;
    }
    if (text.startsWith("getflash:")) {
        const QList<QByteArray> f = text.mid(9).split(':');
        bool okA = false, okN = false;
        const int address = f.value(0).toInt(&okA);
        // A chunk size of 0 or less is turned away too, as the loop below would never advance.
        const int count = f.value(1).toInt(&okN);
        if (silentAddresses.contains(address) || f.size() != 2 || !okA || !okN || !valid(address, count) || chunk <= 0)
            return true;
        const QByteArray data = read(address, count);
        for (int off = 0; off < count; off += chunk) {
            const QByteArray bytes = data.mid(off, chunk);
            replies.append("getflash:" + QByteArray::number(off) + ':' + QByteArray::number(bytes.size()) + ':' + bytes);
        }
        return true;
    }
    if (!request.startsWith("flashwrite:")) return false;
    // "flashwrite:" address ":" L ":" and L raw bytes.
    const qsizetype c1 = request.indexOf(':');
    const qsizetype c2 = request.indexOf(':', c1 + 1);
    const qsizetype c3 = c2 < 0 ? -1 : request.indexOf(':', c2 + 1);
    bool okA = false, okL = false;
    const int address = c2 < 0 ? 0 : request.mid(c1 + 1, c2 - c1 - 1).toInt(&okA);
    const int length = c3 < 0 ? 0 : request.mid(c2 + 1, c3 - c2 - 1).toInt(&okL);
    // The data is found by the third colon and the length, so it may contain colons: in
    // "flashwrite:32768:3:abc" the colons are at 10, 16 and 18 and the data starts at 19.
    const QByteArray bytes = c3 < 0 ? QByteArray() : request.mid(c3 + 1, length);
    if (!okA || !okL || !valid(address, length) || bytes.size() != length || refuseWrites) {
        replies.append("flashwrite:ERROR");
        return true;
    }
    // Unlike "datawr:", this path adds nothing to completedWrites.
    write(address, bytes);
    replies.append("flashwrite:OK");
    return true;
}

} // namespace devsim
