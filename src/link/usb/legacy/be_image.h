#pragma once
// The big-endian image of the legacy models: a 16-bit length header (the offset just past the
// last data byte), the fields in order (32-bit values big-endian, byte strings as they are) and a
// 16-bit sum of every byte before it. Header and sum are rewritten after each append, so the
// image is valid after every field. The writer works on the TransmitArea, the readers on the
// ReceiveArea; every access is bounded by the area's size.
#include <cstddef>
#include <cstdint>

namespace legacy {

// The sum step: sum + byte.
inline std::uint32_t GetCRC(std::uint32_t sum, std::uint8_t byte) { return sum + byte; }

// The 16-bit sum of bytes [0, length).
std::uint16_t imageSum(const std::uint8_t* area, std::size_t length);

// Appends into an area of `capacity` bytes.
class BeImageWriter {
public:
    BeImageWriter(std::uint8_t* area, std::size_t capacity) : area_(area), capacity_(capacity) {}

    // Appends a 32-bit value big-endian (the first one's high half is overwritten by the length).
    // False (nothing written) when value and sum would not fit.
    bool AddToBuffer(int& index, std::uint32_t value);
    // Appends n bytes (n at most 255). False (nothing written) when n is over 255 or they would
    // not fit.
    bool AddToBufferChar(int& index, const std::uint8_t* bytes, int n);

    // The image's whole size once `index` bytes are appended: the data and the 2-byte sum.
    static int imageSize(int index) { return index + 2; }

private:
    void rewriteHeaderAndSum(int index);
    std::uint8_t* area_;
    std::size_t capacity_;
};

// Reads fields from an area of `size` bytes.
class BeImageReader {
public:
    BeImageReader(const std::uint8_t* area, std::size_t size) : area_(area), size_(size) {}

    // A 32-bit big-endian value at index; the index advances by 4. False (value and index
    // unchanged) past the end.
    bool GetFromBuffer(int& index, std::uint32_t& value) const;
    // Copies n bytes at index; the index advances by n. False (nothing copied) past the end.
    bool GetFromBufferChar(int& index, std::uint8_t* bytes, int n) const;

    // The length header and whether the sum after it matches the bytes before it.
    int length() const;
    bool sumMatches() const;

private:
    const std::uint8_t* area_;
    std::size_t size_;
};

} // namespace legacy
