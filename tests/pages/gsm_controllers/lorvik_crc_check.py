#!/usr/bin/python3
# Cross-checks the Lorvik and Dustan CRC values the C++ tests expect with python3-crcmod's
# "crc-16" (ARC).
import sys

import crcmod.predefined

# CRC offset -> CRC of bytes [0, offset) = i mod 256 (L5, L6, D2, D3, D4).
EXPECTED = {1136: 0xAD79, 1190: 0x0D95, 1196: 0x84D2, 1250: 0xCB8B, 1284: 0x9CB8}

crc16 = crcmod.predefined.mkCrcFun("crc-16")
failed = False
for at, want in EXPECTED.items():
    got = crc16(bytes(i % 256 for i in range(at)))
    if got != want:
        print(f"{at}: {got:04X} != {want:04X}")
        failed = True
sys.exit(1 if failed else 0)
