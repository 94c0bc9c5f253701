#pragma once
// XXTEA (corrected block TEA), in place on n 32-bit words with a 128-bit key of four words.
// n > 1 enciphers n words, n < -1 deciphers -n words; -1..1 leave the data alone.
// The key always comes from the caller.
#include <cstdint>

void btea(std::uint32_t* v, int n, const std::uint32_t k[4]);
