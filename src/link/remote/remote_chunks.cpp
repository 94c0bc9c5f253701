/*
 * Holds the pieces of one transfer in a map ordered by chunk number. A read is armed by begin or
 * beginCounted, filled by put in any order and taken out by join once complete. A write is loaded
 * whole by loadForWrite and shrinks as drop removes acknowledged chunks. Each start clears the
 * previous transfer first, so a refused start leaves the collector unarmed.
 */
#include "link/remote/remote_chunks.h"

namespace ConnectionManagement {

bool ChunkCollector::begin(int length, int count, int size, int maxLength, int maxChunk) {
    clear();
    if (length < 1 || length > maxLength || size < 1 || size > maxChunk) return false;
    // Rounds up: 2500 bytes in chunks of 1000 need (2500 + 999) / 1000 = 3.
    if (count != (length + size - 1) / size) return false;
    length_ = length;
    count_ = count;
    size_ = size;
    return true;
}

bool ChunkCollector::beginCounted(int count, int maxChunk) {
    clear();
    if (count < 1 || count > kMaxRemoteImage || maxChunk < 1) return false;
    count_ = count;
    size_ = maxChunk;
    return true;
}

void ChunkCollector::clear() {
    chunks_.clear();
    count_ = size_ = length_ = 0;
}

ChunkCollector::Put ChunkCollector::put(int n, const QByteArray& bytes) {
    if (!armed() || n < 0 || n >= count_ || bytes.size() > size_) return Put::Refused;
    if (length_ > 0) {
        // Every chunk but the last is full; none reaches past the announced length.
        const qint64 start = qint64(n) * size_;
        // With 2500 bytes in chunks of 1000, chunk 2 starts at 2000 and must hold exactly 500.
        const qint64 expected = std::min<qint64>(size_, length_ - start);
        if (bytes.size() != expected) return Put::Refused;
    }
    // The bytes stored first stay; a repeat is not compared with them.
    if (chunks_.count(n)) return Put::Repeated;
    chunks_.emplace(n, bytes);
    return Put::Stored;
}

int ChunkCollector::lowestMissing() const {
    int n = 0;
    // Keys come in ascending order, so the first mismatch is the gap: with 0, 1 and 3 held the
    // result is 2.
    for (const auto& [k, v] : chunks_) {
        if (k != n) break;
        ++n;
    }
    return n;
}

std::optional<QByteArray> ChunkCollector::join() const {
    if (!complete()) return std::nullopt;
    QByteArray out;
    out.reserve(length_ > 0 ? length_ : count_ * size_);
    for (const auto& [k, v] : chunks_) out += v;
    return out;
}

bool ChunkCollector::loadForWrite(const QByteArray& image, int size, int maxChunk) {
    clear();
    if (image.isEmpty() || size < 1 || size > maxChunk) return false;
    length_ = int(image.size());
    size_ = size;
    count_ = (length_ + size - 1) / size;
    for (int n = 0; n < count_; ++n) chunks_.emplace(n, image.mid(qsizetype(n) * size, size));
    return true;
}

bool ChunkCollector::drop(int n) { return chunks_.erase(n) > 0; }

int ChunkCollector::lowestHeld() const { return chunks_.empty() ? -1 : chunks_.begin()->first; }

QByteArray ChunkCollector::chunk(int n) const {
    const auto it = chunks_.find(n);
    return it == chunks_.end() ? QByteArray() : it->second;
}

} // namespace ConnectionManagement
