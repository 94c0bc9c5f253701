#pragma once
// The Kemora (device code 2): its settings, the version table and the ten layouts as field lists
// over the legacy big-endian image (a 2-byte length, the fields appended big-endian, a 16-bit sum
// after them) in 1,024 bytes. Layouts 0 to 6 are appended from offset 0, so the length header
// takes the preamble's first two bytes; layouts 7 to 9 are appended from offset 2 and keep it.
#include "pages/common/ver.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

inline constexpr std::uint32_t kKemoraPreamble = 0xAA553322u;
inline constexpr std::size_t kKemoraImageSize = 1024;
inline constexpr int kKemoraLayouts = 10;

// One row per layout; first match wins. Row 7 covers minors 1 to 12 whatever its label says.
inline constexpr std::array<Ver, kKemoraLayouts> VertionsKemora = {{
    // label                    minor from  minor to  major
    {"Ver from 5.0 to 5.6",     0,          6,        5},
    {"Ver from 5.23 to 5.25",   23,         25,       5},
    {"Ver from 5.7 to 5.22",    7,          22,       5},
    {"Ver 5.26 only",           26,         26,       5},
    {"Ver 5.27 only",           27,         27,       5},
    {"Ver from 5.28 to 5.29",   28,         29,       5},
    {"Ver 5.30 only",           30,         30,       5},
    {"Ver from 6.01 to 6.11",   1,          12,       6},
    {"Ver from 7.01 to 7.02",   1,          2,        7},
    {"Ver from 6.14 to 6.14",   14,         14,       6},
}};

// Every field of every layout; zone names are held as 12 x 25 bytes and output names as
// 10 x 12 whatever the layout (the short layouts use the first bytes of each).
struct KemoraSettings {
    std::uint32_t Preamble_Kemora;
    std::uint32_t Z1_TimeIn_Kemora;    // entry delay, hundredths of a second
    std::uint32_t Z1_Timeout_Kemora;   // exit delay, as the entry delay
    char Z[12][25];                    // zone message texts
    std::uint8_t Z24_Kemora[12];       // non-zero: 24-hour zone
    std::uint32_t Ztimout_Kemora[12];  // zone delays, units of 100 ms
    std::uint8_t Z_G_Kemora[12];       // non-zero "FON"
    std::uint8_t Z_Status_Kemora[12];  // non-zero: zone in use
    char C[10][12];                    // output names
    std::uint8_t OutB_Kemora[10];      // start-up state: 8 off, 0 on
    std::uint8_t SirenaTime_Kemora;    // alarm duration, minutes
    std::uint8_t SirenaStatus_Kemora;
    std::uint8_t InfoPP_Kemora;        // periodic test: days (0 = by hours)
    std::uint8_t InfoVV_Kemora;        // hours, or hour of day
    std::uint8_t Mode_Kemora;          // 1 factory password, 2 changed without user 1, 3 with
    std::uint8_t AkumStatus_Kemora;    // 0 SMS on power loss/restore, 8 none
    std::uint32_t Z1_TimeIn2_Kemora;   // the entry delay's second copy as read (written from Z1_TimeIn_Kemora)
    char Pasword_Kemora[5];
    char PhoneNum_Kemora[5][20];       // "#" first = empty
    std::uint8_t EX_powerStatus_Kemora;
    std::uint8_t SvEnable_Kemora;      // 1: control from any phone number
    std::uint8_t IbLockFlag;           // 0: new iButton keys may be added
    std::uint8_t DallKey[5][7];        // flag byte (non-zero = stored) and 6 key bytes
    std::uint8_t TempDir;
    std::int32_t TempControlVariableMin;
    std::int32_t TempControlVariableMax;
    char Code[5];
    std::uint8_t DebugEnable_Kemora;
    std::uint8_t SmsEnableAll_Kemora;
    std::uint8_t Z_NGH[12];            // 0: "STAY" ticked
    std::uint8_t Sms_security_Kemora;
    char CodeProgMode[5];
    std::uint8_t OutputPgm[2];         // 0: "ARMED ON" ticked, 8 not
    std::uint8_t ZoneOnOffControl;     // 1 to 11 = Z2 to Z12, 255 none
    std::uint8_t AtzMode;              // 2 on, 1 off
    std::uint8_t NotifArming;
    std::uint8_t DisableCall;
    std::uint8_t DisableSms;
    std::uint8_t BellEnable;
    std::uint8_t Outputs;              // 10 with the output module, else 2
    std::uint8_t LangIdx_Kemora;
    std::uint8_t LogFlag_Kemora;
    std::uint8_t ZoneTypeNOATZ;
    std::uint8_t ZoneTypeForATZ;
    char tZ[6][25];
};

// The data end of a layout (the offset past its last field; the sum follows); empty outside.
std::optional<int> kemoraDataEnd(int layout);
// Where a layout's fields start: 0 for layouts 0 to 6, 2 for 7 to 9.
int kemoraImageStart(int layout);
// The range text a configuration file of the layout shows ("V5.00 - V5.06", layout 3 "5.26").
const char* kemoraRangeText(int layout);
// The file code of a layout: the number whose decimal text is the layout index and "73915802".
std::uint32_t kemoraFileCode(int layout);

// The settings into the image of the layout with `preamble` in its preamble field. `area` holds
// at least 1,024 bytes; bytes past the sum are left as they are. Returns the data end (0 for a
// layout outside the table, nothing written).
int kemoraWriteImage(const KemoraSettings& s, int layout, std::uint32_t preamble, std::span<std::uint8_t> area);
// The image of the layout into the settings; false (settings unchanged) for a layout outside the
// table or an area shorter than the layout's data.
bool kemoraReadImage(std::span<const std::uint8_t> area, int layout, KemoraSettings& s);
// The image's length header names the layout's data end and its sum matches.
bool kemoraImageIntact(std::span<const std::uint8_t> area, int layout);

// The layout a configuration file was saved in, or empty. The file codes of layouts 7 to 9 are
// looked for at offset 2 first; files of layouts 0 to 6 carry the length header in their first
// two bytes, so their code's low half is looked for at offset 2 (the whole code at offset 0 is
// taken too).
std::optional<int> kemoraFileLayout(std::span<const std::uint8_t> file);
