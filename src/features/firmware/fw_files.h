#pragma once
// The firmware server's folder as data: version texts, file names and the listing walk that
// picks the candidate, the "updates.txt" rule, the signed manifest and the packets the panel takes.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace fw {

// A firmware version: major, middle, minor and the language number.
struct FwVersionNumbers {
    int major = 0;
    int middle = 0;
    int minor = 0;
    int lang = 0;
    bool operator==(const FwVersionNumbers&) const = default;
};

// ".bin" removed, split at "."; at least four parts; the first two whole numbers, the third and
// fourth cut to their first two characters and whole numbers. Anything else: none.
std::optional<FwVersionNumbers> ParseVersionString(const QString& text);

// A name the walk may look at: letters, digits, ".", "_", "-", ending ".bin".
bool isSafeFirmwareName(const QString& name);

// The version of a firmware file name: after "_V", else after ".V"; none for other names.
std::optional<FwVersionNumbers> versionOfFileName(const QString& name);

// The outcome of walking a folder listing for a device.
struct ListingChoice {
    bool newer = false;             // the candidate is newer than the device
    bool configNewStructure = false; // its major or middle is greater: rewrite after the reflash
    bool hasUpdatesFile = false;    // "updates.txt" is listed
    QString fileName;               // the candidate (empty when none)
    FwVersionNumbers version;       // the candidate's numbers (its language number is the device's)
};

// Names that are not safe firmware names are skipped; of the files of the device's language
// number the newest is the candidate, whatever the listing order.
ListingChoice chooseCandidate(const QStringList& names, const FwVersionNumbers& device);

// The line "updates.txt" holds for a version that must be upgraded: ".V2.05.03.01.bin".
QString updatesLineFor(const FwVersionNumbers& device);

// The largest file the 16-bit packet number can carry.
inline constexpr qint64 kMaxFirmwareBytes = 65536LL * 128;
inline constexpr int kPacketDataBytes = 128;

// One line of "manifest.txt": name, size in bytes and SHA-256 (64 hex digits), blank separated.
struct ManifestEntry {
    QString name;
    qint64 size = 0;
    QByteArray sha256;  // 32 bytes
};

// Parses the manifest text; any line that is not a valid entry refuses the whole manifest.
std::optional<QList<ManifestEntry>> parseManifest(const QByteArray& text, QString* error = nullptr);

// The entry of `name`, when the manifest has one.
std::optional<ManifestEntry> manifestEntryFor(const QList<ManifestEntry>& entries, const QString& name);

// The packets of a firmware file as they go on the wire: 0xAA, the escaped packet number, data
// length and data (128 bytes, the last the rest), then 0x0D. Empty for an empty or oversize file.
std::vector<QByteArray> buildFwPackets(const QByteArray& file);

} // namespace fw
