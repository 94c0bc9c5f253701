#include "core/services/event_log/log_management.h"

#include "core/error_log.h"
#include "core/pump/pump_texts.h"
#include "core/helpers/hex.h"
#include "core/paths.h"
#include "core/services/event_log/log_file.h"

#include <QFile>

#include <exception>

LogManagement::LogManagement(QString softwareInfo, QString deviceInfo, LogUi& ui)
    : softwareInfo_(std::move(softwareInfo)), deviceInfo_(std::move(deviceInfo)), ui_(ui) {}

bool LogManagement::FileSize(int size) {
    if (size < 0 || size > kMaxDeviceFileSize) return false;
    recordsData_.assign(static_cast<std::size_t>(size), 0);
    return true;
}

bool LogManagement::UploadData(bool isEnd, int offset, int count, std::string_view hex) {
    try {
        if (offset < 0 || count < 0 || hex.size() / 2 < static_cast<std::size_t>(count)) {
            ErrorToFile(QStringLiteral("UploadData: bad chunk (offset %1, count %2, %3 hex digits)")
                            .arg(offset).arg(count).arg(hex.size()));
            return false;
        }
        for (int i = 0; i < count; ++i) {
            const auto b = tryHexByte(hex[2 * static_cast<std::size_t>(i)], hex[2 * static_cast<std::size_t>(i) + 1]);
            if (!b) {
                ErrorToFile(QStringLiteral("UploadData: bad hex digit in chunk at offset %1").arg(offset));
                return false;
            }
            const long long at = static_cast<long long>(offset) + i;
            if (at < static_cast<long long>(recordsData_.size())) recordsData_[static_cast<std::size_t>(at)] = *b;
        }
        if (isEnd) finish();
        return true;
    } catch (const std::exception& e) {
        ErrorToFile(QStringLiteral("UploadData: ") + QString::fromLocal8Bit(e.what()));
        return false;
    }
}

bool LogManagement::TCPUploadData(bool isEnd, int packetNumber, std::span<const std::uint8_t> bytes) {
    try {
        remote_ = true;
        const long long at = static_cast<long long>(packetNumber) * packetSize_;
        if (packetNumber < 0 || at < 0 || at + static_cast<long long>(bytes.size()) > static_cast<long long>(recordsData_.size())) {
            ErrorToFile(QStringLiteral("TCPUploadData: packet %1 of %2 bytes does not fit the file of %3 bytes")
                            .arg(packetNumber).arg(bytes.size()).arg(recordsData_.size()));
            return false;
        }
        std::copy(bytes.begin(), bytes.end(), recordsData_.begin() + at);
        if (isEnd) finish();
        return true;
    } catch (const std::exception& e) {
        ErrorToFile(QStringLiteral("TCPUploadData: ") + QString::fromLocal8Bit(e.what()));
        return false;
    }
}

void LogManagement::finish() {
    if (recordsData_.empty()) return;
    if (isDatabaseFile_) {
        if (ProvideRecords) ProvideRecords(recordsData_);
    } else if (isImageFile_) {
        SaveLogToFile({});
    } else {
        SaveLogToFile(buildLines());
    }
}

void LogManagement::PrepareLogStruct() { PrepareLogStruct(paths::resourcePath(QStringLiteral("log_config.dat"))); }

void LogManagement::PrepareLogStruct(const QString& path) {
    QFile file(path);
    if (!file.exists()) return;
    if (!file.open(QIODevice::ReadOnly)) {
        ErrorToFile(QStringLiteral("PrepareLogStruct: ") + file.errorString());
        return;
    }
    isUsingLogStruct_ = true;
    LogConfigResult parsed = parseLogConfig(QString::fromUtf8(file.readAll()));
    logStructList_ = std::move(parsed.events);
    if (!parsed.error.isEmpty()) ErrorToFile(QStringLiteral("PrepareLogStruct: ") + parsed.error);
}

QStringList LogManagement::buildLines() const {
    if (isUsingLogStruct_) return GenerateRecordsUsingStruct(recordsData_, logStructList_, GetRFID);
    return generateTextRecords(recordsData_, recordSize_, recordsCount_,
                               remote_ ? TextRecordForm::Remote : TextRecordForm::Usb);
}

void LogManagement::SaveLogToFile(const QStringList& lines) {
    const LogFileKind kind = isImageFile_ ? LogFileKind::Image : LogFileKind::Text;
    if (kind == LogFileKind::Text && lines.isEmpty()) {
        ui_.message(pumpText("Information"), pumpText("File is empty."), MsgIcon::Information);
        return;
    }
    QString path = ui_.chooseSavePath(kind);
    if (path.isEmpty()) return;
    path = withOwnExtension(path, kind);

    if (kind == LogFileKind::Image) {
        const QByteArray bytes(reinterpret_cast<const char*>(recordsData_.data()),
                               static_cast<qsizetype>(recordsData_.size()));
        const QString error = writeWholeFile(path, bytes);
        if (!error.isEmpty()) {
            ErrorToFile(QStringLiteral("SaveLogToFile: ") + error);
            ui_.message(pumpText("Error"), pumpText("Error: ") + error, MsgIcon::Error);
            return;
        }
    } else {
        const QString error = writeWholeFile(path, logFileText(softwareInfo_, deviceInfo_, lines));
        if (!error.isEmpty()) {
            ErrorToFile(QStringLiteral("SaveLogToFile: ") + error);
            ui_.message(pumpText("Error"), pumpText("Failed to save log to file"), MsgIcon::Warning);
            return;
        }
    }
    const QString openError = ui_.openWithDefaultProgram(path);
    if (!openError.isEmpty()) {
        ErrorToFile(QStringLiteral("SaveLogToFile: ") + openError);
        ui_.message(pumpText("Error"), openError, MsgIcon::Error);
    }
}
