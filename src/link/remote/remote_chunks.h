#pragma once
// The one collector of every chunked transfer of the remote link (configuration image, logs,
// voice data, users database): chunks 0..count-1 of at most `size` bytes within `length` bytes.
// A chunk outside the range or past the length is refused; the image is whole only when every
// chunk is held. For writes it holds the chunks still to be acknowledged.
#include <QByteArray>

#include <map>
#include <optional>

namespace ConnectionManagement {

inline constexpr int kMaxRemoteImage = 20480;
inline constexpr int kMaxRemoteChunk = 1000;

class ChunkCollector {
public:
    enum class Put { Stored, Repeated, Refused };

    // A read of `length` bytes in `count` chunks of `size`: false (and nothing armed) unless
    // 1 <= length <= maxLength, 1 <= size <= maxChunk and count == ceil(length / size).
    bool begin(int length, int count, int size, int maxLength = kMaxRemoteImage, int maxChunk = kMaxRemoteChunk);
    // A transfer whose chunk count is known but not the total length (logs): every chunk within
    // the count is taken, of any size up to `maxChunk`.
    bool beginCounted(int count, int maxChunk = kMaxRemoteChunk);
    void clear();
    bool armed() const { return count_ > 0; }

    Put put(int n, const QByteArray& bytes);
    bool complete() const { return armed() && int(chunks_.size()) == count_; }
    int held() const { return int(chunks_.size()); }
    int count() const { return count_; }
    int size() const { return size_; }
    int length() const { return length_; }
    // The lowest chunk not held (count when all are).
    int lowestMissing() const;
    // Chunks 0, 1, ... joined; nullopt unless complete.
    std::optional<QByteArray> join() const;

    // ---- writes ----
    // Splits `image` into chunks of `size` (every one full but the last); false for an empty
    // image or a size outside 1..maxChunk.
    bool loadForWrite(const QByteArray& image, int size, int maxChunk = kMaxRemoteChunk);
    bool drop(int n);                 // an acknowledged chunk
    int lowestHeld() const;           // -1 when none is left
    QByteArray chunk(int n) const;    // empty when not held

private:
    std::map<int, QByteArray> chunks_;
    int count_ = 0;
    int size_ = 0;
    int length_ = 0;  // 0: not bounded by a length (counted transfers)
};

} // namespace ConnectionManagement
