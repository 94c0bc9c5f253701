#pragma once
// The files on the small USB disk of the legacy models: the first line of "version.ini", the
// configuration image "sys.cfg", the clock request "clock.cfg" and the Holmira number list
// "telnum.dbm". Names are matched without regard to letter case (the disks are FAT).
//
// Writes go straight into the file and are flushed to the disk before they count as done: the
// tiny FAT of these devices may have no room for the extra directory entry a write-and-rename
// needs, so "sys.cfg" is truncated and rewritten in place (never created) and "clock.cfg" is
// created or replaced in place.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace legacy_disk {

// The first line of "version.ini".
enum class LineResult { Ok, Missing, Corrupted };
struct VersionLine {
    LineResult result = LineResult::Missing;
    QByteArray text;  // without its line end
    bool crEnd = false;  // the line ends with a carriage return (alone or before a line feed)
};
// At most this many characters before the line end.
inline constexpr int kMaxVersionLine = 31;
// The line of a file's first bytes: it must end (CR, LF or CR LF) within kMaxVersionLine
// characters, else it is corrupted.
VersionLine versionLineOf(const QByteArray& head);
VersionLine readVersionLine(const QString& root);

// Major and minor of a version line: the number after the first "V" and the number after the
// first "." that follows it (no digits read as 0). False without "V" or the ".".
bool parseVersionNumbers(const QByteArray& line, std::uint32_t& major, std::uint32_t& minor);

// Reads at most `n` bytes of "sys.cfg" into `area` (the rest of the n bytes is left as it was);
// false when the file is missing or cannot be read.
bool readSysCfg(const QString& root, std::uint8_t* area, std::size_t n);
bool sysCfgExists(const QString& root);

enum class WriteResult { Ok, Missing, Failed };
// Replaces the content of the existing "sys.cfg" by the bytes; Missing (nothing created) when
// there is none.
WriteResult replaceSysCfg(const QString& root, const QByteArray& bytes, QString* error = nullptr);

// "%s.%s.%s %s:%s" of year, month, day, hour and minute, and one NUL byte.
QByteArray clockText(const QStringList& yearMonthDayHourMinute);
// Writes clockText into "clock.cfg" (created when missing).
bool writeClockCfg(const QString& root, const QStringList& yearMonthDayHourMinute, QString* error = nullptr);

// "telnum.dbm": 16-byte records, a number (without "+") NUL-padded in each.
inline constexpr int kTelnumRecord = 16;
// The numbers of the records (an empty record gives an empty number); false when the file is
// missing or cannot be read.
bool readTelnum(const QString& root, std::vector<QByteArray>& numbers);
// The records of the numbers ("+" taken off, cut to 15 characters).
QByteArray telnumBytes(const std::vector<QByteArray>& numbers);
std::vector<QByteArray> telnumNumbers(const QByteArray& bytes);
// Replaces "telnum.dbm" in place (created when missing).
bool writeTelnum(const QString& root, const std::vector<QByteArray>& numbers, QString* error = nullptr);

} // namespace legacy_disk
