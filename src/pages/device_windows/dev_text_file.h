#pragma once
// The device windows' text configuration files: "DeviceId:" code, "VertionId:" layout index,
// then one "key:value" line per setting. Written whole through a temporary file, mode 0600 (the
// file holds the device's settings), UTF-8 with LF line ends; read as UTF-8 with LF or CR LF.
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Writes the file; false (with the reason) leaves an existing file as it was.
bool SaveDevConfigFile(const QString& path, int deviceCode, int layoutIndex, const QStringList& lines,
                       QString* error);

enum class DevFileStatus {
    Ok,
    Unreadable,     // the file could not be read
    Empty,          // no line at all
    NotDeviceFile,  // the first line is not "DeviceId:"
    OtherDevice,    // "DeviceId:" of another device code
};

struct DevFileContent {
    DevFileStatus status = DevFileStatus::Unreadable;
    QStringList lines;  // every line of the file, "DeviceId:" included
};

// Reads at most kMaxDevFileBytes; checks the "DeviceId:" line against `deviceCode`.
DevFileContent LoadDevConfigFile(const QString& path, int deviceCode);
inline constexpr qint64 kMaxDevFileBytes = 1 << 20;

// The value of the "VertionId:" line, if there is one with a number.
std::optional<int> devFileVersionId(const QStringList& lines);

// Shows why a file that is not Ok is refused (through `error`, texts through `tr`; `emptyText` is
// the window's own text for an empty file) and writes the error log for an unreadable one; true
// when the file is Ok.
bool reportDevFileStatus(DevFileStatus status, const QString& path, const std::function<void(const QString&)>& error,
                         const std::function<QString(const char*)>& tr, const char* emptyText);
