#!/usr/bin/python3
# Cross-checks the Tundel CRC values the C++ tests expect with python3-crcmod's "crc-16" (ARC).
import sys

import crcmod.predefined

# CRC offset -> CRC of bytes [0, offset) = i mod 256.
EXPECTED = {4774: 0x2D91, 4956: 0x9A05, 5232: 0x6A06, 5462: 0x53A7, 5470: 0xAF01}

crc16 = crcmod.predefined.mkCrcFun("crc-16")
failed = False
for at, want in EXPECTED.items():
    got = crc16(bytes(i % 256 for i in range(at)))
    if got != want:
        print(f"{at}: {got:04X} != {want:04X}")
        failed = True
sys.exit(1 if failed else 0)
