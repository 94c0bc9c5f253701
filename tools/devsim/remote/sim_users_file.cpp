/*
 * Serves one map of user records in two forms: text lines with hex through answer(), and binary
 * chunks through the remote functions. Records are held decoded and encoded anew for each reply,
 * and both ways of reading list them by rising index, as the map is sorted. A written record that
 * decodes as empty removes its index instead of being stored.
 */
#include "devsim/remote/sim_users_file.h"

using namespace users_db;

namespace devsim {

QList<QByteArray> SimUsersFile::pieces(const char* marker, int index) const {
    const RecordBytes b = encode(records.value(index));
    const QByteArray hex = QByteArray(reinterpret_cast<const char*>(b.data()), kRecordSize).toHex().toUpper();
    QList<QByteArray> out;
    // The offset counts bytes while the hex text has two digits for each, hence the doubling. A
    // 52-byte record gives offsets 0, 16, 32 and 48, the last with 4 bytes.
    for (int offset = 0; offset < kRecordSize; offset += 16)
        out << QByteArray(marker) + QByteArray::number(index) + ':' + QByteArray::number(offset) + ':' +
                   hex.mid(offset * 2, 32);
    return out;
}

QList<QByteArray> SimUsersFile::answer(const QByteArray& raw) {
    const QByteArray line = raw.trimmed();
    if (line.startsWith("ropen:") && line.endsWith(",telnum.dbm")) {
        if (busy) return {"ropen:busy"};
        // The announced size is that of a full file, maxRecords records, while "used" tells how
        // many there are.
        QList<QByteArray> out = {"FILEInfo->telnum.dbm->rfilesize:" + QByteArray::number(maxRecords * kRecordSize) +
                                 ",used:" + QByteArray::number(records.size()) + ",recsize:52"};
        for (auto it = records.cbegin(); it != records.cend(); ++it) out += pieces("rfn:", it.key());
        return out;
    }
    if (line.startsWith("dmb_wr_start")) return {"dmb_wr_start:ok"};
    if (line.startsWith("dmb_wr_end")) return {};
    if (line.startsWith("writeparam:0,")) {
        records.clear();
        return {"writeparam:delete"};
    }
    if (line.startsWith("dwrite:")) {
        if (busy) return {"dwrite:busy"};
        const QList<QByteArray> f = line.split(':');
        bool okIndex = false, okCrc = false;
        // Fields missing from the line come back empty, fail the conversion or the size test and
        // so end in the format error.
        const int index = f.value(1).toInt(&okIndex);
        const int crc = f.value(2).toInt(&okCrc);
        const QByteArray bytes = QByteArray::fromHex(f.value(3));
        if (!okIndex || !okCrc || bytes.size() != kRecordSize) return {"dwrite:error:format"};
        if (index < 0 || index >= maxRecords) return {"dwrite:error:idx"};
        // The CRC sent is compared with the record held now, not with the new bytes. An index
        // without a record is compared as an encoded default record.
        if (crc != recordCrc(encode(records.value(index)))) {
            QList<QByteArray> out = {"dwrite:error:crc"};
            out += pieces("rfc:", index);
            return out;
        }
        const UserRecord r = decode(reinterpret_cast<const std::uint8_t*>(bytes.constData()));
        if (r.empty()) records.remove(index);
        else records[index] = r;
        ++writes;
        return {"dwrite:ok:" + QByteArray::number(index)};
    }
    return {};
}

int SimUsersFile::chunkCount() const {
    // Rounds up: with 9 entries per chunk, 10 records make 2 chunks and no records make none.
    return int((records.size() + entriesPerChunk - 1) / entriesPerChunk);
}

QByteArray SimUsersFile::remoteChunk(int n) const {
    QByteArray bytes;
    const QList<int> keys = records.keys();
    // Chunks count positions in the sorted keys, not record indexes: chunk 1 with 9 entries holds
    // the tenth to eighteenth records. Past the end the chunk is sent with length 0.
    for (int i = n * entriesPerChunk; i < keys.size() && i < (n + 1) * entriesPerChunk; ++i) {
        const RecordBytes b = encode(records.value(keys[i]));
        // The index goes low byte first: 300 becomes 0x2C, 0x01.
        bytes.append(char(keys[i] & 0xFF)).append(char((keys[i] >> 8) & 0xFF));
        bytes.append(reinterpret_cast<const char*>(b.data()), kRecordSize);
    }
    return "GETDATABASE:" + QByteArray::number(n) + ':' + QByteArray::number(bytes.size()) + ':' + bytes;
}

QList<QByteArray> SimUsersFile::remoteRead() const {
    if (busy) return {"GETDATABASE:BUSY"};
    QList<QByteArray> out = {"DATABASEINFO:" + QByteArray::number(chunkCount()) + ":52:" + QByteArray::number(maxRecords)};
    // The announcement still counts the dropped chunk, so the gap can be noticed and the chunk
    // asked for by number.
    for (int n = 0; n < chunkCount(); ++n)
        if (n != dropChunk) out << remoteChunk(n);
    return out;
}

QByteArray SimUsersFile::remoteWrite(const QByteArray& request) {
    const qsizetype c1 = request.indexOf(':');
    // Only the first two colons separate fields; the binary entries may contain the same byte.
    const qsizetype c2 = request.indexOf(':', c1 + 1);
    if (c2 < 0) return "WRITEDATABASE:ERROR";
    bool ok = false;
    const int length = request.mid(c1 + 1, c2 - c1 - 1).toInt(&ok);
    const QByteArray entries = request.mid(c2 + 1);
    if (!ok || length != entries.size() || entries.size() % kEntrySize) return "WRITEDATABASE:ERROR";
    const auto* p = reinterpret_cast<const std::uint8_t*>(entries.constData());
    // Every entry is checked before the first is stored, so a bad checksum in a later entry leaves
    // the records unchanged.
    for (qsizetype at = 0; at < entries.size(); at += kEntrySize) {
        RecordBytes b{};
        std::copy_n(p + at + 2, kRecordSize, b.begin());
        if (b[51] != tcpCrc(b)) return "WRITEDATABASE:ERROR";
    }
    for (qsizetype at = 0; at < entries.size(); at += kEntrySize) {
        const int index = p[at] | (p[at + 1] << 8);
        const UserRecord r = decode(p + at + 2);
        if (r.empty()) records.remove(index);
        else records[index] = r;
    }
    ++writes;
    return "WRITEDATABASE:OK";
}

} // namespace devsim
