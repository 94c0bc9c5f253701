#pragma once
// The Kemora's serial text protocol: the commands, the version answer, the "PFW:" write lines and
// the dump reader (WaitDataKemora's rule: "=N" and a line feed, then 2N hexadecimal digits).
#include <QByteArray>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kemora {

inline constexpr char kVersionCommand[] = "getvertion\r";
inline constexpr char kDumpCommand[] = "getdatadump\r";
inline constexpr char kCommitCommand[] = "writeiapbuf\r";
inline constexpr int kLineBytes = 16;  // bytes per "PFW:" line
inline constexpr int kRingSize = 4096;

// "setclock%s.%s.%s %s:%s\r" of year, month, day, hour and minute.
QByteArray clockCommand(const QStringList& yearMonthDayHourMinute);

// The answer text of a version line: an echo ("getvertion" and its CR) is skipped (the line is
// looked at from its 12th character), the rest must begin with "Ostrel "; the text without its
// line end. Empty for any other line.
std::optional<QByteArray> versionAnswer(const QByteArray& line);

// "PFW:%d>%d<%s\r" lines for bytes [0, count): start offset, byte count (16, the last line
// fewer) and two upper-case hexadecimal digits a byte.
std::vector<QByteArray> writeLines(std::span<const std::uint8_t> bytes, int count);

// WaitDataKemora's byte rule. Bytes are stored until a line feed arrives while the stored bytes
// hold "="; the number after it is N (digits only, minBytes <= N <= 1,024, else the dump is
// refused); storing starts again and goes on until 2N characters arrived or a line feed came.
class DumpReader {
public:
    enum class State { Header, Data, Complete, BadCount };
    // `minBytes`: the smallest N taken (the layout's data end).
    explicit DumpReader(int minBytes) : minBytes_(minBytes) {}
    // One arriving byte; true when the reading ended (Complete or BadCount).
    bool take(char byte);
    State state() const { return state_; }
    int count() const { return n_; }            // N
    const QByteArray& stored() const { return stored_; }

private:
    int minBytes_;
    State state_ = State::Header;
    int n_ = 0;
    QByteArray stored_;
};

// The dump's text into the 1,024-byte area: it must begin with "AA553322"; two hexadecimal digits
// a byte from its first character, at most 1,024 bytes; the rest of the area is cleared. False
// (area unchanged) when the text does not begin so or holds a character that is no hexadecimal
// digit (a trailing CR is taken off first).
bool dumpImage(const QByteArray& text, std::span<std::uint8_t> area);

} // namespace kemora
