#pragma once
// Records the Velmora and Sokira images share: output records, wireless-device records and the
// IP block. Plain packed data.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct WirelessOutputRecord {
    std::uint8_t Name[17];     // device text
    std::uint8_t Type;         // 0 output, 1 siren
    std::uint8_t State;        // 0 ON, 8 OFF
    std::uint8_t DeviceSlot;   // 255 = not in use
    std::uint8_t Kept;
    std::uint8_t Kind;         // 2 wireless output
};
static_assert(sizeof(WirelessOutputRecord) == 22);

struct WirelessDeviceRecord {
    std::uint8_t Id[4];        // byte 0 first as hex; "00..." = empty slot
    std::int32_t SupervisionMs;
    std::uint8_t Settings[10]; // the kind's settings block
    std::uint8_t Kept[14];     // the Sokira uses these as more settings
};
static_assert(sizeof(WirelessDeviceRecord) == 32);

// The IP block: 9 kept bytes, server address, DNS, APN and credentials, protocol, ports.
struct WirelessIpBlock {
    std::uint8_t Kept0[9];
    std::uint8_t ServerAddress[64];
    std::uint8_t Dns1[16];
    std::uint8_t Dns2[16];
    std::uint8_t Apn[32];
    std::uint8_t ApnUser[32];
    std::uint8_t ApnPassword[32];
    std::uint8_t Protocol;     // 0 TCP, 1 UDP
    std::uint8_t Gap202[2];    // not in the image's runs (written as zero)
    std::int32_t ServerPort;
    std::int32_t LocalPort;
    std::uint8_t Kept212[8];
};
static_assert(sizeof(WirelessIpBlock) == 220);
static_assert(offsetof(WirelessIpBlock, Protocol) == 201);
static_assert(offsetof(WirelessIpBlock, ServerPort) == 204);

struct WirelessSchedulerAction {
    std::uint8_t Action;       // 0 no control, 1 arm, 2 disarm
    std::uint8_t Event;        // 0 = scheduler event
    std::uint8_t Scheduler;    // scheduler number - 1
    std::uint8_t Kept[5];
};
static_assert(sizeof(WirelessSchedulerAction) == 8);

struct WirelessScheduler {
    std::uint8_t Enabled;
    std::uint8_t Hour;
    std::uint8_t Minute;
    std::uint8_t Days;         // bits 0-6 Monday to Sunday
};
static_assert(sizeof(WirelessScheduler) == 4);

#pragma pack(pop)
