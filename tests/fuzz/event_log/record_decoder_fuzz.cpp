// Decodes arbitrary stores as structured log records and as text records. The input is a
// description line, a NUL, then the store; the description is given to every event id seen.
#include "core/services/event_log/log_record.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto* nul = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
    const std::size_t descLen = nul ? static_cast<std::size_t>(nul - data) : 0;
    const std::span<const std::uint8_t> store(data + (nul ? descLen + 1 : 0), size - (nul ? descLen + 1 : 0));

    LogStructList events = parseLogConfig(QString::fromUtf8(reinterpret_cast<const char*>(data),
                                                            static_cast<qsizetype>(descLen))).events;
    const QString description = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(descLen));
    for (std::size_t at = 0; at + kLogRecordSize <= store.size(); at += kLogRecordSize) {
        const logMsg_s r = logMsg_s::fromBytes(store.subspan(at).first<kLogRecordSize>());
        events.insert(r.eventId, description);
    }
    const RfidLookup rf = [](int index) { return index % 2 ? std::optional<QString>(QStringLiteral("ID")) : std::nullopt; };
    (void)GenerateRecordsUsingStruct(store, events, rf);
    const int recordSize = store.empty() ? 0 : store[0] % 70;
    (void)generateTextRecords(store, recordSize, static_cast<int>(store.size()), TextRecordForm::Usb);
    (void)generateTextRecords(store, recordSize, 0, TextRecordForm::Remote);
    return 0;
}
