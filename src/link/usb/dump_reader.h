#pragma once
// The configuration read dump: "Max index=" N, then hex chunks "hidcf:" i ":" hex (18 bytes each)
// and a last "hiden:" i ":" hex. Everything the device sends is bounded before use: N must fit the
// receive area, a chunk index must name a chunk of the announced image, a chunk holds only hex
// digits of exactly its expected length, and completeness is a bitmap of received chunks (a
// repeated chunk counts once, a lost one is noticed wherever it was).
#include <QByteArray>

#include <cstdint>
#include <string_view>
#include <vector>

namespace usb {

// Per family: where the prefixes may stand, the watchdog per message, the end marker's hex.
struct DumpFamily {
    bool prefixAnywhere;        // Morvik/Talvane: anywhere in the line; others: at its start
    int watchdogMs;             // read watchdog re-armed after each dump message
    const char* markerHex;      // the last eight hex digits of a complete dump
    bool logRepeats;            // "Repeating read:" lines in the error log
    bool resetsWriteProtocol;   // "Max index=" sets WriteProtocol := -1 (communicators)
    bool closesOpenConfiguration; // "Max index=" makes "Open Configuration" unavailable
    bool infoIconOnFailure;     // the corruption message after the last re-read uses the information icon
    // An incomplete dump is read again ("getdatadump\r", up to three tries); without, it fails at
    // once with "Failed to read data. Please try again." (the controllers read with "getdata:<pw>").
    bool rereadsWhenIncomplete = true;
    const char* failureJoin = " "; // between "Failed to read data. Please try again." and the corruption text
    bool smallImageIgnored = false; // a complete image of 256 bytes or less: nothing decoded, nothing posted
};

// Morvik, Talvane.
inline constexpr DumpFamily kAlarmPanelDump{true, 3000, "223355AA", true, false, true, true};
// Velmora, Sokira, Tundel.
inline constexpr DumpFamily kPanelDump{false, 5000, "223355AA", false, false, false, false};
// Vitrol; Sarnet/Pemalo, Jastel: no automatic re-read.
inline constexpr DumpFamily kControllerDump{false, 5000, "223355AA", false, false, false, false, false};
// Velmora, Sokira, Tundel as their answer parser reads them.
inline constexpr DumpFamily kWirelessPanelDump{false, 5000, "223355AA", false, false, false, false, true, "", true};
// Lorvik, Dustan: the controllers' rule, no automatic re-read of an incomplete dump.
inline constexpr DumpFamily kLorvikDump{false, 5000, "023355AA", false, false, false, false, false};
// Wendar, Yarlo, Zerkin.
inline constexpr DumpFamily kCommunicatorDump{false, 5000, "0488151A", false, true, false, false};

inline constexpr int kDumpChunkBytes = 18;
inline constexpr int kMaxDumpBytes = 20480;  // the receive area
inline constexpr int kMinDecodedDump = 257;  // smaller images are no configuration

class DumpReader {
public:
    enum class Kind { NotDump, Announce, Chunk, Last };
    enum class Status {
        Ok,           // accepted
        BadAnnounce,  // N <= 0, N above the receive area, or not a number
        BadChunk,     // index or hex out of bounds: ignored (the bitmap stays incomplete)
        NoAnnounce,   // a chunk without a valid "Max index=" before it: ignored
        Complete,     // "hiden:" and every chunk present, marker right
        Incomplete,   // "hiden:" with chunks missing
        BadMarker,    // "hiden:" complete but the image ends in another marker
    };
    struct Step {
        Kind kind = Kind::NotDump;
        Status status = Status::Ok;
    };

    // Feeds one received line (as the dispatcher hands it: NUL-free text, LF included).
    Step feed(std::string_view line, const DumpFamily& family);

    int announced() const { return announced_; }
    // Hex digits received so far (distinct chunks), for the progress bar (maximum 2N).
    int hexCount() const { return hexCount_; }
    int missingChunks() const;
    // The image decoded (valid only after Complete): N bytes.
    QByteArray image() const;
    // Decodes the image into out (at most capacity bytes; the rest of out is zeroed).
    void decodeInto(std::uint8_t* out, std::size_t capacity) const;
    void reset();

private:
    Step announce(std::string_view value);
    Step chunk(std::string_view rest, bool last, const DumpFamily& family);
    int chunkCount() const { return (announced_ + kDumpChunkBytes - 1) / kDumpChunkBytes; }

    int announced_ = 0;          // 0: no valid announcement
    int hexCount_ = 0;
    std::vector<bool> received_; // one flag per chunk
    QByteArray hex_;             // 2N hex digits, chunk i at 36 x i
};

} // namespace usb
