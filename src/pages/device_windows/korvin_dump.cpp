/*
 * Assembles a read dump line by line: an announcement opens it, chunks are checked and kept as hex
 * text, and the last chunk triggers the length and end marker checks. Only then does image() hold
 * the whole result.
 */
#include "pages/device_windows/korvin_dump.h"

#include <charconv>

namespace {

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

std::string_view trimEnd(std::string_view s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == '\0')) s.remove_suffix(1);
    return s;
}

} // namespace

void KorvinDump::reset() {
    ConfigDydis = 0;
    HidMsgCount = 0;
    HidBuffer.clear();
    announced_ = false;
}

// Closing the announcement makes later chunks of the same dump Ignored until a new "Max index="
// arrives; the chunks already kept stay until that reset.
KorvinDump::Step KorvinDump::fail(const char* why) {
    reason_ = why;
    announced_ = false;
    return Step::Failed;
}

KorvinDump::Step KorvinDump::feed(std::string_view line) {
    line = trimEnd(line);
    if (line.starts_with("Max index=")) {
        reset();
        const std::string_view value = line.substr(10);
        int n = 0;
        const auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
        // from_chars stops at the first character it can't use, so the end pointer must be
        // compared as well: "12x" parses as 12 but is refused.
        if (value.empty() || ec != std::errc() || p != value.data() + value.size())
            return fail("the announced size is not a number");
        if (n <= 0 || n > kMaxBytes) return fail("the announced size is outside 1..20480");
        ConfigDydis = n;
        announced_ = true;
        return Step::Announced;
    }
    const bool last = line.starts_with("hiden:");
    if (!last && !line.starts_with("hidcf:")) return Step::Ignored;
    if (!announced_) return Step::Ignored;
    // The search starts behind the prefix's own colon: in "hidcf:3:0A1B" it finds position 7,
    // leaving "0A1B".
    const std::size_t colon = line.find(':', 6);
    if (colon == std::string_view::npos) return fail("a chunk without its second colon");
    const std::string_view hex = line.substr(colon + 1);
    for (char c : hex)
        if (!isHex(c)) return fail("a chunk holds a character that is no hex digit");
    // Tested before the chunk is stored, so the buffer never exceeds the announcement: with N = 4
    // and 6 digits held, 4 more make 10 > 8 and fail.
    if (HidMsgCount + int(hex.size()) > 2 * ConfigDydis) return fail("more hex digits than announced");
    HidBuffer.emplace_back(hex);
    HidMsgCount += int(hex.size());
    if (!last) return Step::Chunk;
    if (HidMsgCount != 2 * ConfigDydis) return fail("the dump ended short of the announced size");
    // The last eight digits of the assembled dump, across chunk boundaries.
    std::string tail;
    // Walks backwards and prepends, so final chunks "0488" and "151A" give "0488151A".
    for (auto it = HidBuffer.rbegin(); it != HidBuffer.rend() && tail.size() < 8; ++it) tail = *it + tail;
    if (tail.size() < 8) return fail("the dump is shorter than its end marker");
    std::string end = tail.substr(tail.size() - 8);
    for (char& c : end)
        if (c >= 'a' && c <= 'f') c = char(c - 'a' + 'A');
    if (end != "0488151A") return fail("the dump does not end in the end marker");
    announced_ = false;
    return Step::Complete;
}

// Chunks are joined before decoding because a chunk may end in the middle of a byte.
QByteArray KorvinDump::image() const {
    QByteArray hex;
    hex.reserve(HidMsgCount);
    for (const std::string& chunk : HidBuffer) hex.append(chunk.data(), qsizetype(chunk.size()));
    return QByteArray::fromHex(hex);
}
