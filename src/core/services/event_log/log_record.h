#pragma once
// The devices' 32-byte structured log record, the event-text descriptions read from
// "Resources/log_config.dat", and turning records (structured or plain text) into log lines.
#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

inline constexpr std::size_t kLogRecordSize = 32;
inline constexpr std::size_t kLogParamBytes = 18;

// One record, numbers least significant byte first.
struct logMsg_s {
    std::uint32_t time = 0;     // seconds since 1970-01-01 00:00 UTC
    std::uint32_t eventId = 0;
    std::uint32_t uptime = 0;   // seconds since the device started
    std::array<std::uint8_t, kLogParamBytes> params{};
    std::uint8_t crc = 0;       // CRC-8/MAXIM of bytes 0-29
    std::uint8_t smsc = 0;      // non-zero adds "[SMSC]"

    static logMsg_s fromBytes(std::span<const std::uint8_t, kLogRecordSize> bytes);
};

// Event id -> description (a text optionally followed by "[type:label]" tags).
using LogStructList = QHash<std::uint32_t, QString>;

struct LogConfigResult {
    LogStructList events;
    QString error;  // set when reading stopped early (a repeated id); the entries before it stay
};

// Parses the description file's text: only lines between "[log events]" and "[/log events]".
LogConfigResult parseLogConfig(const QString& text);

// Wireless-device id lookup for the on-board/RF tags; nullopt when nothing answers.
using RfidLookup = std::function<std::optional<QString>(int index)>;

// The event text of one record.
QString LogEventParser(const logMsg_s& record, const LogStructList& events, const RfidLookup& getRfid = {});

// "1days 1hours 1min. 1sec.": only the non-zero parts, separated by one blank.
QString formatUptime(std::uint32_t seconds);

// The line of one structured record: nullopt for an all-zero record, "-corrupted log record-"
// for a CRC mismatch, else date, event text and uptime.
std::optional<QString> structuredLogLine(std::span<const std::uint8_t, kLogRecordSize> bytes,
                                         const LogStructList& events, const RfidLookup& getRfid = {});

// Every whole 32-byte record of the store as lines (skipped records give none).
QStringList GenerateRecordsUsingStruct(std::span<const std::uint8_t> store, const LogStructList& events,
                                       const RfidLookup& getRfid = {});

// Plain text records of recordSize bytes (UTF-8, CR LF as a blank, the text up to its first
// blank). USB form: recordCount records, stopping at the store's end, records beginning with a
// blank give no line. Remote form: store size / record size records, such a record gives "".
enum class TextRecordForm { Usb, Remote };
QStringList generateTextRecords(std::span<const std::uint8_t> store, int recordSize, int recordCount,
                                TextRecordForm form);
