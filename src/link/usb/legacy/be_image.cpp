#include "link/usb/legacy/be_image.h"

#include <cstring>

namespace legacy {

std::uint16_t imageSum(const std::uint8_t* area, std::size_t length) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < length; ++i) sum = GetCRC(sum, area[i]);
    return std::uint16_t(sum & 0xFFFFu);
}

void BeImageWriter::rewriteHeaderAndSum(int index) {
    area_[0] = std::uint8_t(index >> 8);
    area_[1] = std::uint8_t(index);
    const std::uint16_t sum = imageSum(area_, std::size_t(index));
    area_[index] = std::uint8_t(sum >> 8);
    area_[index + 1] = std::uint8_t(sum);
}

bool BeImageWriter::AddToBuffer(int& index, std::uint32_t value) {
    if (index < 0 || std::size_t(index) + 4 + 2 > capacity_ || index + 4 > 0xFFFF) return false;
    area_[index] = std::uint8_t(value >> 24);
    area_[index + 1] = std::uint8_t(value >> 16);
    area_[index + 2] = std::uint8_t(value >> 8);
    area_[index + 3] = std::uint8_t(value);
    index += 4;
    rewriteHeaderAndSum(index);
    return true;
}

bool BeImageWriter::AddToBufferChar(int& index, const std::uint8_t* bytes, int n) {
    if (n < 0 || n > 255 || index < 0 || std::size_t(index) + std::size_t(n) + 2 > capacity_ || index + n > 0xFFFF)
        return false;
    if (n > 0) std::memcpy(area_ + index, bytes, std::size_t(n));
    index += n;
    // The header needs the first two bytes: an image always starts with a 32-bit preamble.
    if (index < 2) return true;
    rewriteHeaderAndSum(index);
    return true;
}

bool BeImageReader::GetFromBuffer(int& index, std::uint32_t& value) const {
    if (index < 0 || std::size_t(index) + 4 > size_) return false;
    value = std::uint32_t(area_[index]) << 24 | std::uint32_t(area_[index + 1]) << 16 |
            std::uint32_t(area_[index + 2]) << 8 | std::uint32_t(area_[index + 3]);
    index += 4;
    return true;
}

bool BeImageReader::GetFromBufferChar(int& index, std::uint8_t* bytes, int n) const {
    if (n < 0 || index < 0 || std::size_t(index) + std::size_t(n) > size_) return false;
    if (n > 0) std::memcpy(bytes, area_ + index, std::size_t(n));
    index += n;
    return true;
}

int BeImageReader::length() const { return size_ < 2 ? -1 : int(area_[0]) << 8 | area_[1]; }

bool BeImageReader::sumMatches() const {
    const int l = length();
    if (l < 4 || std::size_t(l) + 2 > size_) return false;
    const std::uint16_t stored = std::uint16_t(area_[l] << 8 | area_[l + 1]);
    return stored == imageSum(area_, std::size_t(l));
}

} // namespace legacy
