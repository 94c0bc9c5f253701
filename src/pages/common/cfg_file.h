#pragma once
// Configuration files (.CFG): "dev=" code ";" LF "ver=" index ";" LF "verFw=" text ";" LF "con="
// then the raw image. One reader and writer for every family; each family brings its rules as data.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

inline constexpr std::size_t kCfgMaxRead = 20480;
inline constexpr const char* kCfgFileFilter = "Config Files (*.CFG)|*.CFG|All Files (*.*)|*.*";

// The header text for a saved file; CR and LF are dropped from the firmware text.
QByteArray buildCfgHeader(int deviceCode, int layoutIndex, std::string_view fwText);

struct CfgContents {
    bool hasHeader = false;             // the three keys were found
    std::optional<int> deviceCode;      // "dev=" when it parsed
    std::optional<int> layoutIndex;     // "ver=" when it parsed
    QByteArray fwText;                  // "verFw=" value, when present
    QByteArray image;                   // bytes after "con=" (or the whole file for a bare image)
    qsizetype imageOffset = 0;          // where the image starts in the file
};

// Splits a file's bytes (at most kCfgMaxRead are looked at) into header fields and image.
CfgContents parseCfgFile(const QByteArray& bytes);

// Per-family rules for finding the layout of a loaded image.
struct CfgFamilyRules {
    int deviceCode;
    std::uint32_t marker;
    int layoutCount;                                  // valid "ver=" values are 0..layoutCount-1
    std::span<const int> probeOrder;                  // table layouts tried for a bare image
    std::optional<std::size_t> (*layoutSize)(int tableLayout);
    // Table layouts that a "ver=" index may name (the audio form beside its plain layout).
    std::span<const int> (*layoutsForIndex)(int layoutIndex);
};

// The table layout whose size-4 holds the marker: only the named index's layouts when "ver="
// gave one (range-checked), else the probe order. The image must be at least the layout's size.
std::optional<int> findCfgLayout(const CfgFamilyRules& rules, const CfgContents& file);

// The largest image any layout of the family holds.
std::size_t largestCfgLayout(const CfgFamilyRules& rules);

// A file longer than its header and the family's largest layout is not a configuration file:
// true when `fileSize` says so for the parsed start of the file.
bool cfgFileTooLong(const CfgFamilyRules& rules, const CfgContents& file, qint64 fileSize);

// Writes header + image atomically (temporary file, then rename), created with mode 0600.
// On failure returns false and puts the reason in `error`.
bool writeCfgFile(const QString& path, const QByteArray& header, std::span<const std::uint8_t> image,
                  QString* error);

// Reads at most kCfgMaxRead bytes of a file; empty optional on failure (reason in `error`).
// `fileSize`, when given, receives the whole file's size.
std::optional<QByteArray> readCfgFile(const QString& path, QString* error, qint64* fileSize = nullptr);
