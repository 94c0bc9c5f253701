#include "devsim/models/voice_flash.h"

#include "devsim/sim_device.h"

namespace devsim {

QByteArray VoiceFlash::read(int address, int count) const {
    QByteArray out(count, char(0xFF));
    for (auto it = bytes_.lowerBound(address); it != bytes_.end() && it.key() < address + count; ++it)
        out[it.key() - address] = it.value();
    return out;
}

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
    if (silentAddresses.contains(address) || f.size() != 2 || !okA || !okN || address < 0 || count <= 0 || address > flashSize - count) return true;
    const QByteArray data = read(address, count);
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
    const bool valid = f.size() == 5 && ok[0] && ok[1] && ok[2] && ok[3] && size > 0 && address >= 0 && offset >= 0 &&
                       count > 0 && offset + count <= size && address <= flashSize - size && bytes.size() == count &&
                       f.value(4).size() == 2 * count;
    if (!valid || refuseWrites) {
        device.answer("datawr:" + QByteArray::number(size) + ",ERROR");
        return true;
    }
    write(address + offset, bytes);
    if (offset + count == size) {
        completedWrites.append({address, size});
        device.answer("datawr:" + QByteArray::number(size) + ",OK");
    }
    return true;
}

} // namespace devsim
