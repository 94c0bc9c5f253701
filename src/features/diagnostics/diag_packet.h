#pragma once
// The diagnostic packet: a frame [L u16 BE][content][CRC-16/ARC high byte first] of typed items
// (tag byte then value, numbers big-endian except REAL). Requests are built into a caller's area;
// answers are read through bounds-checked readers that never look past the frame.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace diag {

inline constexpr int kMaxContent = 252;    // L of a frame at most
inline constexpr int kRequestArea = 256;   // a request frame fits here
inline constexpr int kItemsOffset = 12;    // request items start 12 bytes into the content

enum class DiagReqType_e : std::uint32_t { Read = 0, MethodWithArgs = 1, MethodNoArgs = 2 };

// Answer types: 0-2 carry items (2 also offers the object's method), 1 tells the device is busy.
enum class DiagAnsType_e : std::uint32_t { Values = 0, Busy = 1, ValuesWithMethod = 2, Failed4 = 4, Failed5 = 5 };

// The error detail of answer types other than 0-2; it is read but never shown.
enum class DiagAnsErrorType_e : std::uint32_t {};

enum ItemTag : std::uint8_t { TagBoolean = 1, TagInteger = 2, TagOctetString = 4, TagReal = 9 };

// The request being built: its items go kItemsOffset bytes after the content start.
struct DiagnosticRequest_t {
    std::uint32_t itemCount = 0;
    DiagReqType_e type = DiagReqType_e::Read;
    std::uint32_t code = 0;
    std::uint8_t* items = nullptr;
    int dataIndex = 0;  // GetDataIndex: the bytes of the items so far
};

// ---- one item written at `at` (the tag's place); each returns the bytes written
int ConstructInt32(std::uint8_t* at, std::uint32_t value);
int ConstructBoolean(std::uint8_t* at, bool value);
int ConstructFloat(std::uint8_t* at, float value);
int ConstructOctetString(std::uint8_t* at, std::span<const std::uint8_t> bytes);
int ConstructLen(std::uint8_t* at, std::uint16_t value);  // a bare u16, no tag

// ---- one value read at `at` (the value's place, behind the tag); the caller bounds the position
std::uint32_t ParseInt(const std::uint8_t* at);
bool ParseBoolean(const std::uint8_t* at);
float ParseFloat(const std::uint8_t* at);
std::uint16_t ParseLen(const std::uint8_t* at);
// Copies the string's bytes (behind its u16 length) into `out` and returns the length.
int ParseOctetString(const std::uint8_t* at, std::vector<std::uint8_t>& out);

// ---- requests
DiagnosticRequest_t NewDiagnosticRequest(std::uint8_t* content, DiagReqType_e type, std::uint32_t code);
int GetDataIndex(const DiagnosticRequest_t& req);
DiagnosticRequest_t& AddIntToRequest(DiagnosticRequest_t& req, std::uint32_t value);
DiagnosticRequest_t& AddBoolToRequest(DiagnosticRequest_t& req, bool value);
// Writes the count (items + 2) and the two INTEGERs; returns the content length (12 + items).
int ConstructDiagnosticRequest(std::uint8_t* content, const DiagnosticRequest_t& req);
// Writes L at the start of the frame; returns 2.
int AddLenTobuffer(std::uint8_t* frame, int contentLength);
// Appends the CRC of the first n bytes, high byte first.
void AddCRC16(std::uint8_t* frame, int n);

// One whole request frame (L, content, CRC: L + 4 bytes) with the given argument items.
struct RequestArg { bool isBool = false; std::uint32_t value = 0; };
std::vector<std::uint8_t> buildRequestFrame(DiagReqType_e type, std::uint32_t code,
                                            std::span<const RequestArg> args = {});

// ---- answers
// L at most 252, the frame holds L + 4 bytes, and the CRC over 0 .. L+1 matches bytes L+2, L+3.
bool IsDiagnosticRequest(std::span<const std::uint8_t> frame);

struct DiagnosticAnsHeader_t {
    std::uint32_t code = 0;
    DiagAnsType_e type = DiagAnsType_e::Values;
    std::uint32_t errorDetail = 0;  // answer types other than 0-2
    std::uint16_t itemCount = 0;    // answer types 0-2
};
inline bool carriesItems(DiagAnsType_e t) { return std::uint32_t(t) <= 2; }

// The answer head of a checked frame; nullopt when the content is too short to hold it.
std::optional<DiagnosticAnsHeader_t> parseDiagnosticAnswerHeader(std::span<const std::uint8_t> frame);

// One item read from an answer.
struct DiagItem {
    ItemTag tag = TagInteger;
    std::uint32_t integer = 0;
    bool boolean = false;
    float real = 0;
    std::vector<std::uint8_t> octets;
};

// Reads the items of a checked answer frame one by one, never past the content (bytes 2 .. L+1).
// next() gives nullopt at the end of the content, on an unknown tag or a value that would cross
// the end; the reader stays at its end afterwards.
class DiagItemReader {
public:
    // Starts at the items of the answer (14 bytes into the frame); the frame must outlive the reader.
    explicit DiagItemReader(std::span<const std::uint8_t> frame);
    std::optional<DiagItem> next();
    bool atEnd() const { return pos_ >= end_; }
    // Every item left, at most `limit` of them; stops at the first unreadable one.
    std::vector<DiagItem> take(int limit);

private:
    std::span<const std::uint8_t> frame_;
    std::size_t pos_ = 0, end_ = 0;
};

} // namespace diag
