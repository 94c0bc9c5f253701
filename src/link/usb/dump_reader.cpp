#include "link/usb/dump_reader.h"

#include "core/helpers/hex.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace usb {
namespace {

constexpr std::string_view kAnnounce = "Max index=";
constexpr std::string_view kChunk = "hidcf:";
constexpr std::string_view kLast = "hiden:";
constexpr int kMaxIndexDigits = 5;

// The text of a line without its line end (and anything after it).
std::string_view untilLineEnd(std::string_view s) {
    const auto end = s.find_first_of("\r\n");
    return end == std::string_view::npos ? s : s.substr(0, end);
}

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

bool parseDecimal(std::string_view s, int maxDigits, int& out) {
    if (s.empty() || int(s.size()) > maxDigits) return false;
    if (!std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Where a prefix starts: anywhere in the line, or only at its start.
std::string_view::size_type findPrefix(std::string_view line, std::string_view prefix, bool anywhere) {
    if (anywhere) return line.find(prefix);
    return line.substr(0, prefix.size()) == prefix ? 0 : std::string_view::npos;
}

} // namespace

void DumpReader::reset() {
    announced_ = 0;
    hexCount_ = 0;
    received_.clear();
    hex_.clear();
}

DumpReader::Step DumpReader::feed(std::string_view line, const DumpFamily& family) {
    if (auto at = findPrefix(line, kAnnounce, family.prefixAnywhere); at != std::string_view::npos)
        return announce(untilLineEnd(line.substr(at + kAnnounce.size())));
    if (auto at = findPrefix(line, kChunk, family.prefixAnywhere); at != std::string_view::npos)
        return chunk(untilLineEnd(line.substr(at + kChunk.size())), false, family);
    if (auto at = findPrefix(line, kLast, family.prefixAnywhere); at != std::string_view::npos)
        return chunk(untilLineEnd(line.substr(at + kLast.size())), true, family);
    return {};
}

DumpReader::Step DumpReader::announce(std::string_view value) {
    reset();
    // Blanks around the number are tolerated; anything else is a bad announcement.
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
    int n = 0;
    if (!parseDecimal(value, 9, n) || n <= 0 || n > kMaxDumpBytes) return {Kind::Announce, Status::BadAnnounce};
    announced_ = n;
    received_.assign(chunkCount(), false);
    hex_ = QByteArray(2 * n, '0');
    return {Kind::Announce, Status::Ok};
}

DumpReader::Step DumpReader::chunk(std::string_view rest, bool last, const DumpFamily& family) {
    const Kind kind = last ? Kind::Last : Kind::Chunk;
    Status status = Status::Ok;
    if (announced_ == 0) return {kind, Status::NoAnnounce};
    const auto colon = rest.find(':');
    int index = -1;
    if (colon == std::string_view::npos || !parseDecimal(rest.substr(0, colon), kMaxIndexDigits, index) ||
        index >= chunkCount()) {
        status = Status::BadChunk;
    } else {
        const std::string_view hex = rest.substr(colon + 1);
        const int expected = index == chunkCount() - 1 ? 2 * (announced_ - index * kDumpChunkBytes)
                                                       : 2 * kDumpChunkBytes;
        if (int(hex.size()) != expected || !std::all_of(hex.begin(), hex.end(), isHex)) {
            status = Status::BadChunk;
        } else {
            std::memcpy(hex_.data() + 2 * kDumpChunkBytes * index, hex.data(), hex.size());
            if (!received_[index]) {
                received_[index] = true;
                hexCount_ += expected;
            }
        }
    }
    if (!last) return {kind, status};
    if (missingChunks() != 0) return {kind, Status::Incomplete};
    const QByteArray tail = hex_.right(8).toUpper();
    if (tail != QByteArray(family.markerHex)) return {kind, Status::BadMarker};
    return {kind, Status::Complete};
}

int DumpReader::missingChunks() const { return int(std::count(received_.begin(), received_.end(), false)); }

void DumpReader::decodeInto(std::uint8_t* out, std::size_t capacity) const {
    std::memset(out, 0, capacity);
    const std::size_t n = std::min<std::size_t>(announced_, capacity);
    for (std::size_t i = 0; i < n; ++i) out[i] = StrHexToInt(hex_.constData() + 2 * i);
}

QByteArray DumpReader::image() const {
    QByteArray out(announced_, '\0');
    decodeInto(reinterpret_cast<std::uint8_t*>(out.data()), out.size());
    return out;
}

} // namespace usb
