/*
 * Converts user records between their in-memory form and the byte layouts of the transfers and the
 * whole users file. encode and decode define the common first 48 bytes; the text line, the TCP
 * entry and the 56-byte file record build on them and add their own index, check value or
 * valid-from time. RecordAssembler is the one stateful part: it gathers a record from the pieces
 * of several answers until no byte is missing.
 */
#include "features/users_db/user_records.h"

#include "core/helpers/crc.h"

#include <cctype>
#include <cstring>

namespace users_db {

namespace {
// Shifting instead of copying memory gives little-endian bytes on a host of either byte order.
void put32(std::uint8_t* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = std::uint8_t(v >> (8 * i));
}
std::uint32_t get32(const std::uint8_t* at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t(at[i]) << (8 * i);
    return v;
}
QByteArray cString(const std::uint8_t* at, int width) {
    int n = 0;
    while (n < width && at[n] != 0) ++n;
    return QByteArray(reinterpret_cast<const char*>(at), n);
}
} // namespace

RecordBytes encode(const UserRecord& r) {
    // The zero fill supplies the terminators: the phone ends by byte 13 and the name by byte 29,
    // so bytes 14 and 30 stay zero, as do 48 to 51.
    RecordBytes b{};
    std::memcpy(b.data(), r.phone.constData(), std::size_t(std::min<qsizetype>(r.phone.size(), 14)));
    std::memcpy(b.data() + 15, r.name.constData(), std::size_t(std::min<qsizetype>(r.name.size(), 15)));
    b[31] = r.relay;
    put32(b.data() + 32, r.schedulers);
    put32(b.data() + 36, std::uint32_t(r.validUntil));
    put32(b.data() + 40, r.ringCounter);
    put32(b.data() + 44, r.ringStatus);
    return b;
}

UserRecord decode(const std::uint8_t* b) {
    UserRecord r;
    r.phone = cString(b, 15);
    r.name = cString(b + 15, 16);
    r.relay = b[31];
    r.schedulers = get32(b + 32);
    r.validUntil = std::int32_t(get32(b + 36));
    r.ringCounter = get32(b + 40);
    r.ringStatus = get32(b + 44);
    if (r.ringCounter != 0xFFFFFFFFu && r.ringStatus != 0xFFFFFFFFu && r.ringStatus > r.ringCounter)
        r.ringStatus = r.ringCounter;
    return r;
}

std::uint8_t recordCrc(const RecordBytes& b) { return crc8(b.data(), 48); }
std::uint8_t tcpCrc(const RecordBytes& b) { return crc8(b.data(), 51); }

QByteArray dwriteLine(int index, std::uint8_t deviceCrc, const UserRecord& record) {
    const RecordBytes b = encode(record);
    const QByteArray hex = QByteArray(reinterpret_cast<const char*>(b.data()), kRecordSize).toHex().toUpper();
    return "dwrite:" + QByteArray::number(index) + ':' + QByteArray::number(deviceCrc) + ':' + hex + '\r';
}

void RecordAssembler::reset() {
    // -1 matches no accepted index, so the next piece starts a blank record even for the index
    // just finished.
    index_ = -1;
    bytes_.clear();
    held_.clear();
}

RecordAssembler::Result RecordAssembler::add(const QByteArray& answer, int maxRecords, int recordLength) {
    const QList<QByteArray> f = answer.trimmed().split(':');
    if (f.size() < 4 || recordLength <= 0) return Result::Refused;
    bool okIndex = false, okOffset = false;
    const int index = f[1].toInt(&okIndex), offset = f[2].toInt(&okOffset);
    const QByteArray hex = f[3];
    if (!okIndex || !okOffset || index < 0 || index >= maxRecords || offset < 0 || hex.isEmpty() || hex.size() % 2 ||
        hex.size() / 2 > 16 || offset + hex.size() / 2 > recordLength)
        return Result::Refused;
    // QByteArray::fromHex skips characters that are not hex digits, which would shorten the piece,
    // so they are refused first.
    for (char c : hex)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return Result::Refused;
    // A piece of another record discards what was gathered so far, so the pieces of two records
    // can't be interleaved.
    if (index != index_) {
        index_ = index;
        bytes_ = QByteArray(recordLength, '\0');
        held_ = QByteArray(recordLength, '\0');
    }
    const QByteArray piece = QByteArray::fromHex(hex);
    bytes_.replace(offset, piece.size(), piece);
    // Received bytes are marked apart from their values, as zero is valid data. A 52-byte record
    // can come at offsets 0, 16, 32 and 48, the last piece holding 4 bytes. If that one arrives
    // before an earlier one, the result stays Partial until the tail is added again.
    held_.replace(offset, piece.size(), QByteArray(piece.size(), '\1'));
    // Complete when this piece reaches the record's end and every byte before it is held.
    if (offset + 16 >= recordLength && !held_.contains('\0')) return Result::Complete;
    return Result::Partial;
}

QList<WholeFileEntry> decodeWholeFile(const std::uint8_t* bytes, std::size_t size, int recordSize) {
    QList<WholeFileEntry> out;
    if (recordSize != kRecordSizeV3 && recordSize != kNumberRecordSize) return out;
    for (std::size_t at = 0; at + std::size_t(recordSize) <= size; at += std::size_t(recordSize)) {
        WholeFileEntry e;
        // The index is the place in the file, not in the result: with 56-byte records, byte 112 is
        // index 2 even if the two records before it were empty.
        e.index = int(at / std::size_t(recordSize));
        if (recordSize == kNumberRecordSize) {
            e.record.phone = cString(bytes + at, kNumberRecordSize);
        } else {
            e.record = decode(bytes + at);
            const std::int32_t from = std::int32_t(get32(bytes + at + 48));
            e.validFrom = from < 0 ? -1 : from;
        }
        if (!e.record.empty()) out << e;
    }
    return out;
}

QByteArray encodeWholeRecord(const UserRecord& r, std::int32_t validFrom, int recordSize) {
    if (recordSize == kNumberRecordSize) {
        QByteArray out(kNumberRecordSize, '\0');
        const QByteArray digits = r.phone.startsWith('+') ? r.phone.mid(1) : r.phone;
        out.replace(0, std::min<qsizetype>(digits.size(), kNumberRecordSize - 1), digits.left(kNumberRecordSize - 1));
        return out;
    }
    const RecordBytes b = encode(r);
    std::uint8_t v3[kRecordSizeV3] = {};
    std::memcpy(v3, b.data(), 48);
    put32(v3 + 48, std::uint32_t(validFrom));
    // Computed last, since it covers valid-from at 48 to 51 and the zero bytes 52 to 54.
    v3[55] = crc8(v3, 55);
    return QByteArray(reinterpret_cast<const char*>(v3), kRecordSizeV3);
}

QByteArray tcpEntry(int index, const UserRecord& r) {
    UserRecord sent = r;
    if (sent.ringStatus == 0xFFFFFFFFu) sent.ringStatus = sent.ringCounter;
    RecordBytes b = encode(sent);
    // The check byte comes after the ring status is replaced, because it covers those bytes too.
    b[51] = tcpCrc(b);
    QByteArray out;
    out.append(char(index & 0xFF)).append(char((index >> 8) & 0xFF));
    out.append(reinterpret_cast<const char*>(b.data()), kRecordSize);
    return out;
}

QList<QByteArray> tcpPackets(const QList<std::pair<int, UserRecord>>& records) {
    QList<QByteArray> out;
    // 512 / 54 gives 9 entries, so 20 records make packets of 9, 9 and 2 entries; an empty list
    // makes no packet.
    for (qsizetype i = 0; i < records.size(); i += kEntriesPerPacket) {
        QByteArray packet;
        for (qsizetype k = i; k < records.size() && k < i + kEntriesPerPacket; ++k)
            packet += tcpEntry(records[k].first, records[k].second);
        out << packet;
    }
    return out;
}

std::optional<QList<std::pair<int, UserRecord>>> parseTcpEntries(const QByteArray& bytes, int maxRecords) {
    // An empty chunk passes and gives an empty list, distinct from nullopt. One index out of range
    // refuses the whole chunk.
    if (bytes.size() % kEntrySize != 0) return std::nullopt;
    QList<std::pair<int, UserRecord>> out;
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    for (qsizetype at = 0; at < bytes.size(); at += kEntrySize) {
        const int index = p[at] | (p[at + 1] << 8);
        if (index >= maxRecords) return std::nullopt;
        out.append({index, decode(p + at + 2)});
    }
    return out;
}

} // namespace users_db
