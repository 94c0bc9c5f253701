/*
 * Converts between the byte form of a parameter list and a ParamList, in an old and a new format.
 * Reading takes decodeParamConfigData, checkBlob and loadItems in that order; writing takes
 * buildWriteBlob, then encodeParamConfigData. Length and CRC count unescaped bytes, so the escapes
 * have to be the outermost step. loadItems takes the covered length from the header without
 * testing the CRC, which is why checkBlob goes before it. Numbers are stored low byte first.
 */
#include "pages/communicators/zerkin_blob.h"

#include "core/helpers/crc.h"

#include <algorithm>
#include <cstring>

bool ParamList::add(ParamItem item) {
    const std::uint32_t id = item.getId();
    if (index_.contains(id)) return false;
    // The index holds a position, not a pointer, so it survives the vector growing; pointers
    // handed out by find() may not, and should not be kept across add().
    index_.emplace(id, items_.size());
    items_.push_back(std::move(item));
    return true;
}

ParamItem* ParamList::find(std::uint32_t id) {
    const auto it = index_.find(id);
    return it == index_.end() ? nullptr : &items_[it->second];
}

const ParamItem* ParamList::find(std::uint32_t id) const {
    const auto it = index_.find(id);
    return it == index_.end() ? nullptr : &items_[it->second];
}

namespace zerkin_blob {
namespace {

std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t le16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }
void put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(v >> (8 * i));
}
void put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}

} // namespace

Check checkBlob(std::span<const std::uint8_t> blob, int format, Header* header) {
    const std::size_t start = coveredStart(format);
    // The start is 12 or 16, so this size test also covers the three header reads below it.
    if (blob.size() < start) return Check::BadHeader;
    const Header h{le32(blob.data()), le32(blob.data() + 4), le32(blob.data() + 8)};
    // Filled before the length test, so a caller can report the length even of a refused blob.
    if (header) *header = h;
    // The covered bytes must lie inside what arrived before the CRC runs over them.
    if (std::uint64_t(start) + h.length > blob.size()) return Check::BadHeader;
    const std::uint32_t crc = icfg_wrapper_crc_32(blob.data() + start, h.length, 0);
    return crc == h.crc ? Check::Ok : Check::BadCrc;
}

Load loadItems(std::span<const std::uint8_t> blob, int format, ParamList& out) {
    out.clear();
    const bool isNew = format == kNewFormat;
    if (blob.size() < itemsStart(format)) return Load::Overrun;
    // Bytes beyond the covered ones are ignored; the sum is made in 64 bits so that a huge length
    // cannot wrap to a small end.
    const std::size_t end = std::size_t(std::min<std::uint64_t>(blob.size(), coveredStart(format) + std::uint64_t(le32(blob.data() + 8))));
    // The old count is itself covered.
    if (end < itemsStart(format)) return Load::Overrun;
    const std::uint32_t count = isNew ? le32(blob.data() + 12) : le16(blob.data() + 12);
    if (count == 0) return Load::Empty;
    ParamList list;
    std::size_t at = itemsStart(format);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t id = 0;
        std::size_t size = 0;
        const std::size_t head = 4;
        if (at + head > end) return Load::Overrun;
        if (isNew) {
            id = le32(blob.data() + at);
            // This format has no size field: key 0x10002004 is group 1, index 2, and its low 12
            // bits announce 4 data bytes.
            size = ParamKey::size(id);
        } else {
            id = le16(blob.data() + at);
            size = le16(blob.data() + at + 2);
        }
        at += head;
        if (at + size > end) return Load::Overrun;
        if (!list.add(ParamItem(id, std::uint16_t(size), blob.data() + at))) return Load::RepeatedId;
        at += size;
    }
    if (at != end) return Load::CountMismatch;
    // Handed over only now, so each early return leaves the cleared list.
    out = std::move(list);
    return Load::Ok;
}

std::size_t buildWriteBlob(const ParamList& list, int format, std::uint32_t tag, std::span<std::uint8_t> out) {
    std::fill(out.begin(), out.end(), std::uint8_t(0));
    const bool isNew = format == kNewFormat;
    std::vector<const ParamItem*> modified;
    for (const ParamItem& item : list.items())
        if (item.isModified()) modified.push_back(&item);
    if (modified.empty()) return 0;
    // Sorts pointers, so the list itself keeps its order.
    if (isNew)
        std::sort(modified.begin(), modified.end(),
                  [](const ParamItem* a, const ParamItem* b) { return a->getId() < b->getId(); });
    std::size_t at = itemsStart(format);
    for (const ParamItem* item : modified) {
        const std::size_t n = item->getDataSize();
        if (at + 4 + n > out.size()) {
            std::fill(out.begin(), out.end(), std::uint8_t(0));
            return 0;
        }
        if (isNew) {
            put32(out.data() + at, item->getId());
        } else {
            put16(out.data() + at, std::uint16_t(item->getId()));
            put16(out.data() + at + 2, std::uint16_t(n));
        }
        at += 4;
        if (n) std::memcpy(out.data() + at, item->getData().data(), n);
        at += n;
    }
    if (isNew) put32(out.data() + 12, std::uint32_t(modified.size()));
    else put16(out.data() + 12, std::uint16_t(modified.size()));
    // The count is written before the CRC is taken, because the old format covers it. A single
    // 2-byte item ends at 20 in the old format and covers 8 bytes, at 22 in the new one and covers
    // 6.
    const std::size_t start = coveredStart(format);
    const std::uint32_t covered = std::uint32_t(at - start);
    put32(out.data() + 8, covered);
    put32(out.data() + 4, icfg_wrapper_crc_32(out.data() + start, covered, 0));
    put32(out.data(), tag);
    return at;
}

} // namespace zerkin_blob

std::size_t decodeParamConfigData(std::span<const std::uint8_t> input, std::span<std::uint8_t> output) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < input.size() && n < output.size(); ++i) {
        std::uint8_t b = input[i];
        // An escape that is the last input byte has no partner and is copied as it is.
        if (b == zerkin_blob::kEscape && i + 1 < input.size()) {
            const std::uint8_t next = input[i + 1];
            if (next == 0xF6) {
                b = 0x0A;
                ++i;
            } else if (next == zerkin_blob::kEscape) {
                ++i;
            } else {
                // A lone escape stays, and the byte after it is taken as it is.
                output[n++] = b;
                // With F5 41 and one byte of room, only F5 comes out.
                if (n == output.size()) break;
                b = next;
                ++i;
            }
        }
        output[n++] = b;
    }
    return n;
}

std::optional<std::size_t> encodeParamConfigData(std::span<const std::uint8_t> input,
                                                 std::span<std::uint8_t> output) {
    std::size_t n = 0;
    for (const std::uint8_t b : input) {
        const bool pair = b == 0x0D || b == zerkin_blob::kEscape;
        // Room for both bytes of a pair is tested first, so no escape is cut in two; bytes already
        // written stay in the output when this fails.
        if (n + (pair ? 2 : 1) > output.size()) return std::nullopt;
        if (b == 0x0D) {
            output[n++] = zerkin_blob::kEscape;
            output[n++] = 0xF6;
        } else if (b == zerkin_blob::kEscape) {
            output[n++] = zerkin_blob::kEscape;
            output[n++] = zerkin_blob::kEscape;
        } else {
            output[n++] = b;
        }
    }
    return n;
}
