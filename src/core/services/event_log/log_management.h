#pragma once
// The transfer object of one device file (system log, diagnostic log, wireless list, users
// database, camera picture): collects the announced file from hex (USB) or byte (remote) chunks
// and, at the end chunk, hands it on or writes it out.
#include "core/services/event_log/log_record.h"
#include "core/services/event_log/log_ui.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

// No device file is larger; an announcement above this is refused rather than allocated.
inline constexpr int kMaxDeviceFileSize = 16 * 1024 * 1024;

class LogManagement {
public:
    LogManagement(QString softwareInfo, QString deviceInfo, LogUi& ui);

    void SoftInfo(const QString& text) { softwareInfo_ = text; }
    void DevInfo(const QString& text) { deviceInfo_ = text; }
    // Sizes the byte store (zeroed). False, and nothing changed, below 0 or above the cap.
    bool FileSize(int size);
    int FileSize() const { return static_cast<int>(recordsData_.size()); }
    void PacketSize(int size) { packetSize_ = size; }
    int PacketSize() const { return packetSize_; }
    void RecordSize(int size) { recordSize_ = size; }
    int RecordSize() const { return recordSize_; }
    void RecordsCount(int count) { recordsCount_ = count; }
    int RecordsCount() const { return recordsCount_; }
    void IsDatabaseFile(bool on) { isDatabaseFile_ = on; }
    bool IsDatabaseFile() const { return isDatabaseFile_; }
    void IsImageFile(bool on) { isImageFile_ = on; }
    bool IsImageFile() const { return isImageFile_; }
    bool IsUsingLogStruct() const { return isUsingLogStruct_; }
    const std::vector<std::uint8_t>& recordsData() const { return recordsData_; }
    const LogStructList& logStructList() const { return logStructList_; }

    // USB chunk: count bytes of hex stored from offset on; bytes past the file size are dropped.
    // False (written to the error log) on a negative number, a short or bad hex text.
    bool UploadData(bool isEnd, int offset, int count, std::string_view hex);
    // Remote chunk n, stored at n x packet size; false when it does not fit the file size.
    bool TCPUploadData(bool isEnd, int packetNumber, std::span<const std::uint8_t> bytes);

    // Reads "Resources/log_config.dat"; when the file exists, records are decoded as structured.
    void PrepareLogStruct();
    void PrepareLogStruct(const QString& path);

    // The lines of the collected store (structured or text records).
    QStringList buildLines() const;
    // The save prompt, writing and opening (see the log file helpers).
    void SaveLogToFile(const QStringList& lines);

    // The whole store, for the users database.
    std::function<void(std::span<const std::uint8_t>)> ProvideRecords;
    // Wireless-device id lookup; unset gives "-n/a-".
    RfidLookup GetRFID;

private:
    void finish();

    QString softwareInfo_;
    QString deviceInfo_;
    LogUi& ui_;
    std::vector<std::uint8_t> recordsData_;
    int packetSize_ = 0;
    int recordSize_ = 0;
    int recordsCount_ = 0;
    bool isDatabaseFile_ = false;
    bool isImageFile_ = false;
    bool isUsingLogStruct_ = false;
    bool remote_ = false;
    LogStructList logStructList_;
};
