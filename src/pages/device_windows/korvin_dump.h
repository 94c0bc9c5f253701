#pragma once
// The Korvin's own read dump: "Max index=" N, then "hidcf:" i ":" hex chunks and a last
// "hiden:" i ":" hex, kept in arrival order (the index is not used). The read is complete when
// exactly 2N hex digits arrived and the assembled dump ends in the marker digits "0488151A"
// (so a last chunk shorter than eight digits is completed from the chunk before it). Everything
// is bounded: N in 1..20480, never more than 2N digits, hex digits only.
#include <QByteArray>

#include <string>
#include <string_view>
#include <vector>

class KorvinDump {
public:
    enum class Step {
        Ignored,   // a chunk without an accepted announcement
        Announced, // "Max index=" accepted
        Chunk,     // a "hidcf:" chunk kept
        Complete,  // the image is ready
        Failed,    // the read fails (reason() says why)
    };

    static constexpr int kMaxBytes = 20480;

    // `line` starts at "Max index=", "hidcf:" or "hiden:".
    Step feed(std::string_view line);
    void reset();

    int ConfigDydis = 0;  // the announced byte count
    int HidMsgCount = 0;  // hex digits received since the announcement
    std::vector<std::string> HidBuffer;

    // The N decoded bytes (valid after Complete).
    QByteArray image() const;
    const char* reason() const { return reason_; }

private:
    Step fail(const char* why);
    const char* reason_ = "";
    bool announced_ = false;
};
