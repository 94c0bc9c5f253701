#pragma once
// Joins received payloads into lines: a line is every byte up to and including the payload that
// holds an LF (bytes after that LF in the same payload stay with the line). A line that never ends
// is bounded: once the bytes gathered pass kMaxLineBytes they are dropped (the caller logs it),
// and so is the rest of that line up to the payload with its LF.
#include <QByteArray>

#include <optional>

namespace usb {

class LineAssembler {
public:
    static constexpr int kMaxLineBytes = 8192;

    enum class Result { Pending, Line, Dropped };

    // Appends one payload. Line: `line` holds the finished line. Dropped: the unfinished line
    // grew past the bound and was thrown away.
    Result feed(const QByteArray& payload, QByteArray& line);

    int pendingBytes() const { return int(buffer_.size()); }
    void clear() {
        buffer_.clear();
        discarding_ = false;
    }

private:
    QByteArray buffer_;
    bool discarding_ = false;
};

} // namespace usb
