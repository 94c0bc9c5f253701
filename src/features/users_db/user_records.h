#pragma once
// The users-database record of the controllers (52 bytes) and its transfers: the CRC-8 of a
// record as last read, the upper-case hex of "dwrite:", the pieces of "rfn:" and "rfc:" answers,
// and the TCP entries (16-bit index, then the record; the last byte a CRC of the first 51).
// 32-bit fields are little-endian.
#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace users_db {

inline constexpr int kRecordSize = 52;
inline constexpr int kEntrySize = kRecordSize + 2;
// Entries of one TCP write packet: 512 / (record length + 2).
inline constexpr int kEntriesPerPacket = 512 / kEntrySize;
// The shared buffer's users-database area.
inline constexpr int kAreaBytes = 122880;
inline constexpr int kMaxRecords = kAreaBytes / kRecordSize;

struct UserRecord {
    QByteArray phone;            // ASCII digits (at most 14); empty or "#": an empty record
    QByteArray name;             // at most 15 bytes
    std::uint8_t relay = 1;      // 1, 2, or 3 for both
    std::uint32_t schedulers = 0;  // bit 0 = scheduler 1 ... bit 7 = scheduler 8
    std::int32_t validUntil = -1;  // UTC seconds; -1 none
    std::uint32_t ringCounter = 0xFFFFFFFFu;  // -1 none
    std::uint32_t ringStatus = 0xFFFFFFFFu;   // -1 none; never above the counter
    bool operator==(const UserRecord&) const = default;
    bool empty() const { return phone.isEmpty() || phone == "#"; }
};

using RecordBytes = std::array<std::uint8_t, kRecordSize>;

RecordBytes encode(const UserRecord& r);
// A record of 52 bytes; a ring status above the ring counter is taken as the counter.
UserRecord decode(const std::uint8_t* bytes);
// CRC-8 over bytes 0..47, the check value "dwrite:" carries.
std::uint8_t recordCrc(const RecordBytes& bytes);
// CRC-8 over bytes 0..50, the last byte of a TCP entry.
std::uint8_t tcpCrc(const RecordBytes& bytes);
// "dwrite:" index ":" CRC of the device copy ":" the whole record in upper-case hex "\r".
QByteArray dwriteLine(int index, std::uint8_t deviceCrc, const UserRecord& record);

// The pieces of one record ("rfn:" or "rfc:" index ":" offset ":" hex, 16 bytes at most each).
class RecordAssembler {
public:
    enum class Result { Refused, Partial, Complete };
    // Refused: index not below `maxRecords`, offset + piece past the record, bad or odd hex.
    Result add(const QByteArray& answer, int maxRecords, int recordLength = kRecordSize);
    int index() const { return index_; }
    const QByteArray& bytes() const { return bytes_; }
    void reset();

private:
    int index_ = -1;
    QByteArray bytes_;
    QByteArray held_;  // 1 per byte held
};

// The whole users file of mode 0: records of 56 bytes (the 52 above with valid-from at 48 and a
// CRC-8 of bytes 0..54 at 55) or of 16 bytes (the number alone). Empty records are left out.
inline constexpr int kRecordSizeV3 = 56;
inline constexpr int kNumberRecordSize = 16;
struct WholeFileEntry {
    int index = 0;
    UserRecord record;
    std::int32_t validFrom = -1;
};
QList<WholeFileEntry> decodeWholeFile(const std::uint8_t* bytes, std::size_t size, int recordSize);
QByteArray encodeWholeRecord(const UserRecord& r, std::int32_t validFrom, int recordSize);

// TCP entries: index (16 bits, little-endian) + record, ring status set to the counter when it
// is -1, the last byte the CRC of the first 51. Packets hold at most kEntriesPerPacket entries.
QByteArray tcpEntry(int index, const UserRecord& r);
QList<QByteArray> tcpPackets(const QList<std::pair<int, UserRecord>>& records);
// The entries of a read chunk; nullopt when its length is not whole entries or an index is past
// `maxRecords`.
std::optional<QList<std::pair<int, UserRecord>>> parseTcpEntries(const QByteArray& bytes, int maxRecords);

} // namespace users_db
