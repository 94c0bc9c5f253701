#pragma once
// The Quenta (device code 1) on its USB disk: its settings, the version table and the three
// layouts as one ordered field list over the legacy big-endian image (a 2-byte length, the fields
// appended from offset 2, a 16-bit sum after them) in 512 bytes. Each layout is a prefix of the
// list: layout 2 ends after PirEventInterval (data end 268), layout 0 after LedIndicationFlag
// (344), layout 1 after SmsAckEnable (345).
#include "pages/common/ver.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

inline constexpr std::uint32_t kQuentaPreamble = 0xAA553322u;
inline constexpr std::size_t kQuentaImageSize = 512;

inline constexpr std::array<Ver, 3> Vertions = {{
    {"Ver from 4.1 to 4.2", 1, 2, 4},
    {"Ver 4.3 only", 3, 7, 4},
    {"Ver from 3.1  to 3.5", 1, 5, 3},
}};

struct QuentaSettings {
    std::uint32_t Preamble;
    std::uint32_t Z1_TimeIn;        // entry delay
    std::uint32_t Z1_Timeout;       // exit delay, tenths of the shown value
    char Z[2][33];                  // zone texts Z1, Z2
    std::uint8_t Z24[2];
    std::uint32_t Ztimout[2];
    std::uint8_t Z_G[2];
    std::uint8_t Z_Status[2];       // 1 enabled
    char C[2][11];
    std::uint8_t OutB[2];
    std::uint8_t SirenaTime;        // alarm duration
    std::uint8_t SirenaStatus;
    std::uint8_t InfoPP;            // periodic test: days (0 = by hours)
    std::uint8_t InfoVV;            // hours, or hour of day
    std::uint8_t Mode;              // 1 factory password, 2 changed without user 1, 3 with
    std::uint8_t AkumStatus;        // 8: no SMS on low battery
    std::uint32_t Z1_TimeIn2;       // the entry delay a second time
    char Pasword[5];
    char PhoneNum[5][20];           // "#" first = empty
    std::uint8_t EX_powerStatus;
    std::uint8_t SvEnable;
    std::uint8_t DebugEnable;
    std::uint8_t SmsEnableAll;
    std::uint8_t Sms_security;
    std::int32_t PIR_speed_evt_high;
    std::int32_t PIR_mask_timeout_; // "GSM Timeout"
    float Idetect;
    float Idetect_bat;
    std::uint8_t LangIdx;
    std::uint8_t Calls_Enable;
    std::uint8_t SMS_Enable;
    float PirGain;
    std::uint8_t TIME_WINDOW_PARAM;
    std::uint8_t PirCountValue;
    std::uint8_t PirDetectionType;
    std::uint32_t PirEventInterval;
    char Scn[3][20];                // monitoring-station numbers
    char CidAcount[5];
    std::uint8_t SC_Enable;
    std::uint32_t CID_Events;
    std::uint32_t USER_Events;
    std::uint8_t AtemtsToSc;
    std::uint8_t LedIndicationFlag;
    std::uint8_t SmsAckEnable;
};

// The data end of a layout (the sum follows it); empty outside the table.
std::optional<int> quentaDataEnd(int layout);
// "V4.01 - V4.02", "V4.03 - V4.07", "V3.01 - V3.05".
const char* quentaRangeText(int layout);
// The file code of a layout: the number whose decimal text is the layout index and "48205713".
std::uint32_t quentaFileCode(int layout);

// quenta_SaveToFlash_0 / _1 / _00: the settings into the image of the layout (any other index is
// layout 1's). `area` holds at least 512 bytes; returns the data end.
int quentaWriteImage(const QuentaSettings& s, int layout, std::span<std::uint8_t> area);
// quenta_GetFromFlash_0 / _1 / _00: the image into the settings (the same choice of layout).
// False (settings unchanged) when the area is shorter than the layout's data and sum.
bool quentaReadImage(std::span<const std::uint8_t> area, int layout, QuentaSettings& s);
// The image's length header names the layout's data end and its sum matches.
bool quentaImageIntact(std::span<const std::uint8_t> area, int layout);
