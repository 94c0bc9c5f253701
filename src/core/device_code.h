#pragma once
// Device codes: one byte per connection naming the model (11 and 20 open no page).
#include <cstdint>

namespace devcode {
inline constexpr std::uint8_t Quenta = 1;
inline constexpr std::uint8_t Kemora = 2;
inline constexpr std::uint8_t Gandor = 3;
inline constexpr std::uint8_t Holmira = 4;
inline constexpr std::uint8_t Ubrel = 5;
inline constexpr std::uint8_t Velmora = 6;
inline constexpr std::uint8_t Morvik = 7;
inline constexpr std::uint8_t Wendar = 8;
inline constexpr std::uint8_t Lorvik = 9;
inline constexpr std::uint8_t Vitrol = 10;
inline constexpr std::uint8_t Dustan = 12;
inline constexpr std::uint8_t SarnetPemalo = 13;
inline constexpr std::uint8_t Talvane = 14;
inline constexpr std::uint8_t Yarlo = 15;
inline constexpr std::uint8_t Sokira = 16;
inline constexpr std::uint8_t Mavlet = 17;
inline constexpr std::uint8_t Korvin = 18;
inline constexpr std::uint8_t Tundel = 19;
inline constexpr std::uint8_t Jastel = 21;
inline constexpr std::uint8_t Zerkin = 22;

// The three wireless panels that carry the quick-start button.
constexpr bool isWirelessPanel(std::uint8_t c) { return c == Velmora || c == Sokira || c == Tundel; }
} // namespace devcode
