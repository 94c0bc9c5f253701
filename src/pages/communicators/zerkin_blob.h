#pragma once
// The Zerkin parameter-list blob: its line escapes in both directions, the header and CRC check,
// the split into items and the build of a write blob from the modified items. Pure functions on
// byte spans; the page's context (receive area, records, lists) calls them.
#include "core/helpers/param_item.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

// The new format's item key: group (bits 28-31), index within the group (12-27), size (0-11).
struct ParamKey {
    static constexpr std::uint32_t make(std::uint32_t group, std::uint32_t index, std::uint32_t size) {
        return group << 28 | (index & 0xFFFFu) << 12 | (size & 0xFFFu);
    }
    static constexpr std::uint32_t group(std::uint32_t key) { return key >> 28; }
    static constexpr std::uint32_t index(std::uint32_t key) { return (key >> 12) & 0xFFFFu; }
    static constexpr std::uint32_t size(std::uint32_t key) { return key & 0xFFFu; }
};

// The items of one connection by id, in the order they were added.
class ParamList {
public:
    // False (and nothing added) when the id is there already.
    bool add(ParamItem item);
    ParamItem* find(std::uint32_t id);
    const ParamItem* find(std::uint32_t id) const;
    void clear() {
        items_.clear();
        index_.clear();
    }
    bool empty() const { return items_.empty(); }
    std::size_t size() const { return items_.size(); }
    std::vector<ParamItem>& items() { return items_; }
    const std::vector<ParamItem>& items() const { return items_; }

private:
    std::vector<ParamItem> items_;
    std::unordered_map<std::uint32_t, std::size_t> index_;
};

namespace zerkin_blob {

inline constexpr std::uint8_t kEscape = 0xF5;
inline constexpr int kOldFormat = 0;  // 16-bit ids, the count covered by the CRC
inline constexpr int kNewFormat = 1;  // 32-bit keys, the count outside the CRC

// Where the covered bytes start (and the items, one or two bytes later for the count).
constexpr std::size_t coveredStart(int format) { return format == kNewFormat ? 16 : 12; }
constexpr std::size_t itemsStart(int format) { return format == kNewFormat ? 16 : 14; }

struct Header {
    std::uint32_t tag = 0;
    std::uint32_t crc = 0;
    std::uint32_t length = 0;
};

enum class Check { Ok, BadHeader, BadCrc };

// Header of a decoded blob and whether it holds: the covered bytes (their start + length) lie
// inside the blob, and their CRC-32 matches.
Check checkBlob(std::span<const std::uint8_t> blob, int format, Header* header = nullptr);

enum class Load { Ok, Empty, Overrun, CountMismatch, RepeatedId };

// The items of a checked blob into `out` (cleared first; left empty on any failure): every
// entry must lie inside the covered bytes, their number must be the count and fill the covered
// bytes, and no id may repeat. A count of 0 is Empty.
Load loadItems(std::span<const std::uint8_t> blob, int format, ParamList& out);

// Builds the write blob of the modified items into `out` (zeroed first): the old format in the
// list's order, the new one by key ascending; then the count, the covered length, its CRC-32
// and the tag. The blob length, 0 when no item is modified or `out` is too small.
std::size_t buildWriteBlob(const ParamList& list, int format, std::uint32_t tag, std::span<std::uint8_t> out);

} // namespace zerkin_blob

// The device-to-tool unescape: F5 F6 -> 0A, F5 F5 -> F5, F5 before another byte stays F5 and the
// byte is taken as it is. Writes at most out.size() bytes; the decoded length.
std::size_t decodeParamConfigData(std::span<const std::uint8_t> input, std::span<std::uint8_t> output);

// The tool-to-device escape: 0D -> F5 F6, F5 -> F5 F5, every other byte as it is. The escaped
// length, or nothing when the output cannot hold it (nothing to be sent half).
std::optional<std::size_t> encodeParamConfigData(std::span<const std::uint8_t> input, std::span<std::uint8_t> output);
