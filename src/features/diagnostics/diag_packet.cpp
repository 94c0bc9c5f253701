/*
 * Builds diagnostic request frames and takes answer frames apart by fixed byte positions. A
 * request goes through NewDiagnosticRequest, the Add functions, ConstructDiagnosticRequest,
 * AddLenTobuffer and AddCRC16 in that order, because the count and L depend on the items and the
 * CRC covers both. For an answer, IsDiagnosticRequest checks length and CRC,
 * parseDiagnosticAnswerHeader reads the fixed head, and DiagItemReader walks the items behind it.
 * The Parse functions check no bounds themselves, so the callers here compare lengths first.
 */
#include "features/diagnostics/diag_packet.h"

#include "core/helpers/crc.h"

#include <bit>
#include <cstring>

namespace diag {

namespace {

void putU32(std::uint8_t* at, std::uint32_t v) {
    at[0] = std::uint8_t(v >> 24);
    at[1] = std::uint8_t(v >> 16);
    at[2] = std::uint8_t(v >> 8);
    at[3] = std::uint8_t(v);
}

void putU16(std::uint8_t* at, std::uint16_t v) {
    at[0] = std::uint8_t(v >> 8);
    at[1] = std::uint8_t(v);
}

} // namespace

int ConstructInt32(std::uint8_t* at, std::uint32_t value) {
    at[0] = TagInteger;
    putU32(at + 1, value);
    return 5;
}

int ConstructBoolean(std::uint8_t* at, bool value) {
    at[0] = TagBoolean;
    at[1] = value ? 0xFF : 0x00;
    return 2;
}

// Least significant byte first, the reverse of putU32: 1.0f is 0x3F800000 and is written as 09 00
// 00 80 3F. ParseFloat relies on the same order.
int ConstructFloat(std::uint8_t* at, float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    at[0] = TagReal;
    for (int i = 0; i < 4; ++i) at[1 + i] = std::uint8_t(bits >> (8 * i));
    return 5;
}

int ConstructOctetString(std::uint8_t* at, std::span<const std::uint8_t> bytes) {
    at[0] = TagOctetString;
    putU16(at + 1, std::uint16_t(bytes.size()));
    // An empty span may carry a null pointer, which memcpy must not be given even for zero bytes.
    if (!bytes.empty()) std::memcpy(at + 3, bytes.data(), bytes.size());
    return 3 + int(bytes.size());
}

int ConstructLen(std::uint8_t* at, std::uint16_t value) {
    putU16(at, value);
    return 2;
}

std::uint32_t ParseInt(const std::uint8_t* at) {
    return std::uint32_t(at[0]) << 24 | std::uint32_t(at[1]) << 16 | std::uint32_t(at[2]) << 8 | at[3];
}

bool ParseBoolean(const std::uint8_t* at) { return at[0] != 0; }

float ParseFloat(const std::uint8_t* at) {
    const std::uint32_t bits = std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 |
                               std::uint32_t(at[3]) << 24;
    return std::bit_cast<float>(bits);
}

std::uint16_t ParseLen(const std::uint8_t* at) { return std::uint16_t(at[0] << 8 | at[1]); }

int ParseOctetString(const std::uint8_t* at, std::vector<std::uint8_t>& out) {
    const int n = ParseLen(at);
    out.assign(at + 2, at + 2 + n);
    return n;
}

DiagnosticRequest_t NewDiagnosticRequest(std::uint8_t* content, DiagReqType_e type, std::uint32_t code) {
    // The request only points into the caller's buffer, so that buffer must not move while items
    // are being added.
    return DiagnosticRequest_t{.itemCount = 0, .type = type, .code = code, .items = content + kItemsOffset, .dataIndex = 0};
}

int GetDataIndex(const DiagnosticRequest_t& req) { return req.dataIndex; }

DiagnosticRequest_t& AddIntToRequest(DiagnosticRequest_t& req, std::uint32_t value) {
    req.dataIndex += ConstructInt32(req.items + GetDataIndex(req), value);
    ++req.itemCount;
    return req;
}

DiagnosticRequest_t& AddBoolToRequest(DiagnosticRequest_t& req, bool value) {
    req.dataIndex += ConstructBoolean(req.items + GetDataIndex(req), value);
    ++req.itemCount;
    return req;
}

int ConstructDiagnosticRequest(std::uint8_t* content, const DiagnosticRequest_t& req) {
    // The two INTEGERs of the head count as items too, so one argument gives a count of 3. They
    // fill content bytes 2-6 and 7-11, ending just before kItemsOffset, so writing them last
    // leaves the arguments intact.
    ConstructLen(content, std::uint16_t(req.itemCount + 2));
    ConstructInt32(content + 2, std::uint32_t(req.type));
    ConstructInt32(content + 7, req.code);
    return kItemsOffset + req.dataIndex;
}

int AddLenTobuffer(std::uint8_t* frame, int contentLength) { return ConstructLen(frame, std::uint16_t(contentLength)); }

void AddCRC16(std::uint8_t* frame, int n) {
    putU16(frame + n, crc_16(frame, std::uint16_t(n)));
}

std::vector<std::uint8_t> buildRequestFrame(DiagReqType_e type, std::uint32_t code, std::span<const RequestArg> args) {
    std::vector<std::uint8_t> area(kRequestArea, 0);
    std::uint8_t* content = area.data() + 2;
    DiagnosticRequest_t req = NewDiagnosticRequest(content, type, code);
    // Every argument item is at most 5 bytes: keep the frame inside the area.
    for (const RequestArg& a : args) {
        // Five bytes are reserved even for a 2-byte BOOLEAN. At dataIndex 235 (47 INTEGERs) the
        // sum is exactly 256 and a 48th still fits, giving L = 252; after that the loop ends and
        // itemCount covers only what was added.
        if (2 + kItemsOffset + req.dataIndex + 5 + 2 > kRequestArea) break;
        if (a.isBool) AddBoolToRequest(req, a.value != 0);
        else AddIntToRequest(req, a.value);
    }
    const int n = ConstructDiagnosticRequest(content, req);
    const int head = AddLenTobuffer(area.data(), n);
    // L has to be in place by now, since the CRC runs over it. Without arguments n is 12 and head
    // is 2, so the frame ends up 16 bytes long.
    AddCRC16(area.data(), head + n);
    area.resize(std::size_t(head + n + 2));
    return area;
}

bool IsDiagnosticRequest(std::span<const std::uint8_t> frame) {
    if (frame.size() < 4) return false;
    const int l = ParseLen(frame.data());
    // Bytes behind the frame are accepted, so a caller that needs the exact frame must cut it to L
    // + 4.
    if (l > kMaxContent || std::size_t(l) + 4 > frame.size()) return false;
    return crc_16(frame.data(), std::uint16_t(l + 2)) == ParseLen(frame.data() + l + 2);
}

std::optional<DiagnosticAnsHeader_t> parseDiagnosticAnswerHeader(std::span<const std::uint8_t> frame) {
    if (frame.size() < 2) return std::nullopt;
    // The content ends at L + 2 or at the end of the data, whichever comes first, which keeps the
    // CRC bytes out of the fields.
    const std::size_t end = std::min<std::size_t>(frame.size(), std::size_t(ParseLen(frame.data())) + 2);
    if (end < 12) return std::nullopt;
    DiagnosticAnsHeader_t h;
    h.code = ParseInt(frame.data() + 3);
    h.type = DiagAnsType_e(ParseInt(frame.data() + 8));
    if (carriesItems(h.type)) {
        if (end < 14) return std::nullopt;
        h.itemCount = ParseLen(frame.data() + 12);
    } else {
        // An error answer has a tag at byte 12 and its value in bytes 13-16, where the other types
        // have a u16 item count at 12.
        if (end < 17) return std::nullopt;
        h.errorDetail = ParseInt(frame.data() + 13);
    }
    return h;
}

DiagItemReader::DiagItemReader(std::span<const std::uint8_t> frame) : frame_(frame) {
    end_ = frame.size() < 2 ? 0 : std::min<std::size_t>(frame.size(), std::size_t(ParseLen(frame.data())) + 2);
    pos_ = 14;
}

std::optional<DiagItem> DiagItemReader::next() {
    if (pos_ >= end_) return std::nullopt;
    const std::uint8_t* p = frame_.data() + pos_;
    // Cannot wrap around, because pos_ < end_ was checked above.
    const std::size_t left = end_ - pos_ - 1;  // bytes behind the tag
    DiagItem item;
    std::size_t size = 0;
    switch (p[0]) {
    case TagBoolean:
        if (left < 1) break;
        item.tag = TagBoolean;
        item.boolean = ParseBoolean(p + 1);
        size = 2;
        break;
    case TagInteger:
        if (left < 4) break;
        item.tag = TagInteger;
        item.integer = ParseInt(p + 1);
        size = 5;
        break;
    case TagReal:
        if (left < 4) break;
        item.tag = TagReal;
        item.real = ParseFloat(p + 1);
        size = 5;
        break;
    case TagOctetString:
        // The order matters: the first test makes the length readable and keeps left - 2 from
        // wrapping.
        if (left < 2 || ParseLen(p + 1) > left - 2) break;
        item.tag = TagOctetString;
        ParseOctetString(p + 1, item.octets);
        size = 3 + item.octets.size();
        break;
    default:
        break;
    }
    // A readable item takes at least 2 bytes (an empty string takes 3), so 0 can only mean that no
    // case accepted it.
    if (size == 0) {
        pos_ = end_;
        return std::nullopt;
    }
    pos_ += size;
    return item;
}

std::vector<DiagItem> DiagItemReader::take(int limit) {
    std::vector<DiagItem> items;
    while (int(items.size()) < limit) {
        std::optional<DiagItem> item = next();
        if (!item) break;
        items.push_back(std::move(*item));
    }
    return items;
}

} // namespace diag
