#pragma once
// Two-digit hex decoding of device answers.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// The read dump's decoder: each digit gives d = c - '0', minus 7 when above 9, masked to 4 bits;
// first digit is the high nibble. Both letter cases work. It does not check its input: a
// character that is no hex digit gives some value. Use tryHexByte/decodeHex for outside text.
std::uint8_t StrHexToInt(const char digits[2]);
std::uint8_t StrHexToInt(std::string_view twoDigits);

// Checked forms: any character that is no hex digit (either case) fails.
std::optional<std::uint8_t> hexDigitValue(char c);
std::optional<std::uint8_t> tryHexByte(char high, char low);
// Decodes an even-length hex text into out; fails (returns false) on an odd length, a bad digit or
// when out is too small. On failure out may be partly written.
bool decodeHex(std::string_view hex, std::span<std::uint8_t> out);
