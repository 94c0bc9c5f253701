#pragma once
// The Ubrel configuration image (CIDMsgObj): 1,124 bytes, little-endian, kept by the window as its
// Contact ID object and written into the device's EEPROM at address 260. Texts are 8-bit and
// NUL-terminated.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct UbrelQualifierRecord {
    char Qualifier[2]; // one character
    char Message[8];
};
struct UbrelEventCodeRecord {
    char EventCode[4]; // three characters
    char Message[24];
};
struct UbrelZoneRecord {
    char ZoneNumber[4]; // three characters
    char Message[8];
};
struct UbrelGroupRecord {
    char GroupNumber[3]; // two characters
    char Message[8];
};
struct CIDMsgObj {
    UbrelQualifierRecord Qualifiers[4];
    UbrelEventCodeRecord EventCodes[22];
    UbrelZoneRecord Zones[22];
    UbrelGroupRecord Groups[8];
    std::uint8_t Unused[4];
    // Minimum time between messages (ms), delay before handshake (ms), 1400 Hz signal delay (us),
    // handshake pause (us), 2300 Hz signal delay (us), delay before kissoff (us), kissoff delay
    // (ms), pause after handshake (ms).
    std::int32_t Timings[8];
    char SmsRecipients[5][16]; // 15 characters
};
#pragma pack(pop)

static_assert(sizeof(UbrelQualifierRecord) == 10);
static_assert(sizeof(UbrelEventCodeRecord) == 28);
static_assert(sizeof(UbrelZoneRecord) == 12);
static_assert(sizeof(UbrelGroupRecord) == 11);
static_assert(offsetof(CIDMsgObj, EventCodes) == 40);
static_assert(offsetof(CIDMsgObj, Zones) == 656);
static_assert(offsetof(CIDMsgObj, Groups) == 920);
static_assert(offsetof(CIDMsgObj, Unused) == 1008);
static_assert(offsetof(CIDMsgObj, Timings) == 1012);
static_assert(offsetof(CIDMsgObj, SmsRecipients) == 1044);
static_assert(sizeof(CIDMsgObj) == 1124);
