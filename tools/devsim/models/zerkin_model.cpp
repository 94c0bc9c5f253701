/*
 * Plays the device side of a parameter-list protocol, and supplies plain whole images for the
 * other units. A list model fills its items from one table at construction, packs them with a tag,
 * a length and a CRC, and sends them in escaped chunks. A write travels the other way: the bytes
 * gathered in the device's pendingImage are unescaped, checked as a whole and only then copied
 * into the items, after which the tag moves on. In the Image form the item list stays empty and
 * handle declines each command.
 */
#include "devsim/models/zerkin_model.h"

#include <array>

namespace devsim {

namespace {

constexpr std::uint32_t kMarker = 0x1A158804u;

QByteArray le(std::uint32_t v, int width) {
    QByteArray b;
    for (int k = 0; k < width; ++k) b += char((v >> (8 * k)) & 0xFF);
    return b;
}
// Little-endian, the inverse of le; the caller makes sure that at + width stays inside the array.
// The cast through uint8_t keeps a byte such as 0xF5 from being sign-extended over the higher
// ones.
std::uint32_t rd(const QByteArray& b, int at, int width) {
    std::uint32_t v = 0;
    for (int k = 0; k < width; ++k) v |= std::uint32_t(std::uint8_t(b[at + k])) << (8 * k);
    return v;
}
// Pads with zeros up to the field width and cuts longer text.
QByteArray text(const char* s, int width) {
    QByteArray b(s);
    b.resize(width, '\0');
    return b;
}
// The low 12 bits hold the data size, which applyWrite takes back with id & 0xFFF because
// new-format entries have no separate length field. key(1, 2, 4) is 0x10002004.
constexpr std::uint32_t key(std::uint32_t group, std::uint32_t index, std::uint32_t size) {
    return group << 28 | index << 12 | size;
}

// One configured unit, as (new key, old id, data); old id 0: the new format only.
struct Item {
    std::uint32_t newKey;
    std::uint32_t oldId;
    QByteArray data;
};
// The size inside a new key must equal the length of its data, or a reader of the blob would lose
// its place after that entry. A new key of 0 keeps an item out of the new list.
QList<Item> unitItems() {
    return {
        {key(2, 1, 5), 1, text("1130", 5)},
        {key(2, 2, 24), 2, text("Burglary", 24)},
        {key(2, 97, 4), 97, text("1", 4)},
        {key(2, 98, 24), 98, text("Front", 24)},
        {key(1, 2, 4), 210, le(2000, 4)},
        {key(1, 1, 4), 209, le(1000, 4)},
        {key(1, 3, 4), 211, le(0x000A00F5, 4)},  // a 0A and an F5 to escape
        {key(1, 9, 16), 217, text("37060000001", 16)},
        {key(1, 14, 1), 222, le(7, 1)},
        {key(1, 15, 1), 223, le(50, 1)},
        {key(1, 20, 32), 231, text("internet", 32)},
        {key(1, 29, 4), 240, QByteArray("\x0B\x02\x0A\x01", 4)},
        {key(1, 30, 5), 241, text("5678", 5)},
        {key(1, 31, 4), 242, le(3600, 4)},
        {key(1, 36, 5), 247, text("1234", 5)},
        {key(1, 85, 1), 639, le(1, 1)},
        {key(1, 103, 64), 332, text("recv.example.invalid", 64)},
        {key(1, 104, 4), 333, le(5000, 4)},
        {key(1, 385, 1), 615, le(1, 1)},
        {key(1, 386, 32), 616, text("Tamper", 32)},
        {key(1, 393, 1), 640, le(0, 1)},
        {key(1, 394, 2), 641, le(30, 2)},
        {key(1, 395, 1), 642, le(5, 1)},
        {0, 224, le(0x11223344, 4)},
        {key(1, 397, 4), 0, le(kMarker, 4)},
        {key(1, 0xFFF, 4), 9999, le(7, 4)},  // an item the tool does not know
    };
}

// Device to tool: 0A -> F5 F6, F5 -> F5 F5.
QByteArray escapeForTool(const QByteArray& raw) {
    // The value F5 00 0A 00 leaves as F5 F5 00 F5 F6 00, so the result can be up to twice as long
    // as the input.
    QByteArray out;
    for (char c : raw) {
        if (std::uint8_t(c) == 0x0A) out += "\xF5\xF6";
        else if (std::uint8_t(c) == 0xF5) out += "\xF5\xF5";
        else out += c;
    }
    return out;
}
// Tool to device: F5 F6 -> 0D, F5 F5 -> F5.
QByteArray unescapeFromTool(const QByteArray& sent) {
    QByteArray out;
    for (int i = 0; i < sent.size(); ++i) {
        if (std::uint8_t(sent[i]) == 0xF5 && i + 1 < sent.size()) {
            const std::uint8_t next = std::uint8_t(sent[i + 1]);
            if (next == 0xF6 || next == 0xF5) {
                out += next == 0xF6 ? '\x0D' : '\xF5';
                // Steps over the second byte of the pair, so that F5 F5 F6 becomes F5 F6 and the
                // second F5 does not open another pair. An F5 before some other byte, or at the
                // very end, is kept as it is.
                ++i;
                continue;
            }
        }
        out += sent[i];
    }
    return out;
}

// The whole images of the configured unit: a few fields at their offsets in v1/v2 and v3.
QByteArray unitImage(int size) {
    QByteArray img(size, '\0');
    const bool v3 = size == 5192;
    // Replaces as many bytes as it writes, so the image keeps its size and the later offsets hold.
    auto put = [&](int at, const QByteArray& b) { img.replace(at, b.size(), b); };
    put(0, "1130");
    put(5, "Burglary");
    put(1152, "1");
    put(1156, "Front");
    const int timings = v3 ? 3240 : 2776;
    put(timings, le(1000, 4));
    put(timings + 4, le(2000, 4));
    put(timings + 32, "37060000001");
    put(timings + 112, QByteArray("\x07\x32", 2));
    const int ip = v3 ? 3576 : 3124;  // IP settings present, unit ID, account
    put(ip, QByteArray("\x01\x0B\x02\x0A\x01", 5));
    put(ip + 5, "5678");
    put(v3 ? 3588 : 3136, le(3600, 4));
    put((v3 ? 3592 : 3140) + 49, "1234");
    put(v3 ? 3759 : 3581, QByteArray("\x02\x06\xFF", 3));  // channels: IP 1, CSD, none
    // The receivers lie 84 bytes apart with the protocol byte at offset 69, which in v3 gives
    // 4013, 4097 and 4181.
    const int receivers = v3 ? 3944 : 3776;
    put(receivers, "recv.example.invalid");
    put(receivers + 64, le(5000, 4));
    put(receivers + 69, QByteArray(1, 2));                    // IP 1 protocol "Drumel"
    put(receivers + 84 + 69, QByteArray(1, char(0xFF)));      // IP 2, IP 3: none
    put(receivers + 168 + 69, QByteArray(1, char(0xFF)));
    put(v3 ? 4724 : 4780, le(60, 2));                         // direct PSTN time-out
    // The marker is placed from the end: at 5188 in an image of 5192 bytes, at 5236 in one of
    // 5240.
    put(size - 4, le(kMarker, 4));
    return img;
}

} // namespace

std::uint32_t simCrc32(const QByteArray& bytes) {
    // Built on the first call and shared by the later ones.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (char ch : bytes) crc = table[(crc ^ std::uint8_t(ch)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// The form decides which id an item goes by, and items without an id in that form are left out.
// List models keep imageSize_ too, since initialImage serves every form.
ZerkinModel::ZerkinModel(QByteArray version, Form form, int imageSize)
    : version_(std::move(version)), form_(form), imageSize_(imageSize) {
    if (form_ == Form::Image) return;
    for (const Item& i : unitItems()) {
        const std::uint32_t id = form_ == Form::NewList ? i.newKey : i.oldId;
        if (id != 0) items.append({id, i.data});
    }
}

QByteArray ZerkinModel::initialImage() const { return unitImage(imageSize_); }

// An unknown id gives an empty array, which makes applyWrite's size comparison refuse an entry
// that brings data for it.
QByteArray ZerkinModel::item(std::uint32_t id) const {
    for (const auto& [i, data] : items)
        if (i == id) return data;
    return {};
}

// Both forms begin with tag, CRC and covered length, 4 bytes each. The new form puts a 4-byte
// count before the covered part, so entries start at 16; the old form puts a 2-byte count inside
// it, so the CRC covers the count and entries start at 14.
QByteArray ZerkinModel::blob() const {
    const bool isNew = form_ == Form::NewList;
    QByteArray body;
    for (const auto& [id, data] : items)
        body += isNew ? le(id, 4) + data : le(id, 2) + le(std::uint32_t(data.size()), 2) + data;
    const QByteArray covered = isNew ? body : le(std::uint32_t(items.size()), 2) + body;
    QByteArray out = le(tag, 4) + le(simCrc32(covered), 4) + le(std::uint32_t(covered.size()), 4);
    if (isNew) out += le(std::uint32_t(items.size()), 4);
    return out + covered;
}

void ZerkinModel::sendList(SimDevice& device) {
    const bool isNew = form_ == Form::NewList;
    const QByteArray raw = blob();
    device.answer("Max index=" + QByteArray::number(raw.size()));
    // The raw blob is cut before escaping, so an escape pair is never split between two chunks.
    // The announced total counts raw bytes, while each chunk's number counts escaped ones.
    // rawChunkBytes must be positive for the loop to advance. A blob of 40 bytes goes out from 0,
    // 16 and 32, the last one under the closing prefix.
    for (int at = 0; at < raw.size(); at += rawChunkBytes) {
        const QByteArray chunk = escapeForTool(raw.mid(at, rawChunkBytes));
        const bool last = at + rawChunkBytes >= raw.size();
        const char* prefix = last ? (isNew ? "icfgre:" : "hidec:") : (isNew ? "icfgrn:" : "hidic:");
        device.answer(prefix + QByteArray::number(chunk.size()) + ":" + chunk);
    }
}

bool ZerkinModel::applyWrite(const QByteArray& escaped) {
    const bool isNew = form_ == Form::NewList;
    const QByteArray b = unescapeFromTool(escaped);
    // Kept before the checks, so a refused blob can be examined as well.
    receivedBlobs.append(b);
    const int start = isNew ? 16 : 12;
    if (b.size() < 16) return false;
    const int length = int(rd(b, 8, 4));
    if (start + length > b.size() || simCrc32(b.mid(start, length)) != rd(b, 4, 4)) return false;
    // Recorded before the comparison, so a stale tag is visible after the refusal. The old form
    // does not compare tags.
    lastTagReceived = rd(b, 0, 4);
    if (isNew && lastTagReceived != tag) return false;
    const int count = int(isNew ? rd(b, 12, 4) : rd(b, 12, 2));
    int at = isNew ? 16 : 14;
    // Updates are collected first and applied after the last check, so a bad entry at the end
    // leaves the items untouched.
    QList<std::pair<std::uint32_t, QByteArray>> updates;
    QList<std::uint32_t> ids;
    for (int n = 0; n < count; ++n) {
        if (at + 4 > start + length) return false;
        const std::uint32_t id = isNew ? rd(b, at, 4) : rd(b, at, 2);
        const int size = isNew ? int(id & 0xFFF) : int(rd(b, at + 2, 2));
        at += 4;
        // A write may change an item's value but not its length.
        if (at + size > start + length || item(id).size() != size) return false;
        updates.append({id, b.mid(at, size)});
        ids.append(id);
        at += size;
    }
    // The count and the covered length have to agree; bytes left over after the last entry refuse
    // the write.
    if (at != start + length) return false;
    // Applied in blob order, so if an id occurs twice the later data stays.
    for (const auto& [id, data] : updates)
        for (auto& [i, d] : items)
            if (i == id) d = data;
    writtenIds.append(ids);
    ++tag;  // the next read sends the new configuration under a new tag
    return true;
}

bool ZerkinModel::handle(SimDevice& device, const QByteArray& command) {
    if (form_ == Form::Image) return false;
    if (command == "getdatadump") {
        if (device.requirePassword && !device.authorised) return false;  // the shared refusal
        sendList(device);
        return true;
    }
    // The blob is parsed by form_, whichever of the two commands came; the command only picks the
    // wording of the answer.
    if (command == "icfgwe" || command == "writeiapbuf") {
        if (device.requirePassword && !device.authorised) return false;
        const bool ok = applyWrite(device.pendingImage);
        // Cleared after a refusal too, so the next write does not start with old bytes.
        device.pendingImage.clear();
        if (ok) ++device.writesCommitted;
        const bool isNew = command == "icfgwe";
        device.answer(ok ? (isNew ? "icfgwe:ok" : "Irasem Sekmingai") : (isNew ? "icfgwe:error" : "writeiapbuf:error"));
        return true;
    }
    return false;
}

// Each factory call builds a new model, so written items and tags are not shared between devices.
// The sizes 5240 and 5248 select the v1/v2 offsets in unitImage, 5192 those of v3.
void addZerkinModels(QMap<QByteArray, SimModelFactory>& registry) {
    using F = ZerkinModel::Form;
    registry.insert("zerkin", [] { return std::make_unique<ZerkinModel>("Zerkin V1.5.2", F::NewList, 5192); });
    registry.insert("zerkin-old", [] { return std::make_unique<ZerkinModel>("Zerkin V1.4.5", F::OldList, 5192); });
    registry.insert("zerkin-1.0", [] { return std::make_unique<ZerkinModel>("Zerkin V1.0.2", F::Image, 5240); });
    registry.insert("zerkin-1.2", [] { return std::make_unique<ZerkinModel>("Zerkin V1.2.1", F::Image, 5248); });
    registry.insert("zerkin-1.3", [] { return std::make_unique<ZerkinModel>("Zerkin V1.3.1", F::Image, 5192); });
}

} // namespace devsim
