#!/usr/bin/python3
# Cross-checks the Talvane CRC tails the C++ tests expect with python3-crcmod's "crc-16" (ARC).
import struct
import sys

import crcmod.predefined

EXPECTED = {
    10900: "64 26 9B D9 22 33 55 AA",   # C4
    13132: "0E EC F1 13 22 33 55 AA",   # C19
}

crc16 = crcmod.predefined.mkCrcFun("crc-16")
failed = False
for size, tail in EXPECTED.items():
    c = crc16(bytes(i % 256 for i in range(size - 8)))
    got = " ".join("%02X" % b for b in struct.pack("<HHI", c, ~c & 0xFFFF, 0xAA553322))
    if got != tail:
        print(f"{size}: {got} != {tail}")
        failed = True
sys.exit(1 if failed else 0)
