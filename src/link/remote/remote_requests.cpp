#include "link/remote/remote_requests.h"

#include <array>

namespace ConnectionManagement {
namespace {

using K = RequestKind;
using T = TimeoutKind;

// clang-format off
constexpr RemoteRequest kRequests[] = {
    // id kind               command                    time-out        sends stream untimed
    {1,  K::Text,            "START"},
    {2,  K::Text,            "EXTEND",                  T::Repeat,      0,    false, true},
    {3,  K::Text,            "GETVERSION"},
    {4,  K::Text,            "GETDATA:ALL",             T::Send,        5,    true},
    {5,  K::TextNext,        "GETDATA:"},
    {7,  K::Text,            "getlanguage",             T::SendByDevice, 9},
    {8,  K::Text,            "devrevision"},
    {9,  K::Text,            "getrfmaster"},
    {10, K::Text,            "getfile"},
    {11, K::TextArg,         "getflash:",               T::Repeat,      0,    true},
    {12, K::BinaryFixed,     "flashwrite:",             T::Repeat,      0,    false, false, "\xFF\xFF", 2},
    {13, K::BinaryAudio,     "flashwrite:"},
    {14, K::Text,            "gosmarstatus"},
    {15, K::Text,            "vermaskstatus"},
    {16, K::TextArg,         "GetNodeinfo:"},
    {17, K::Text,            "zstatus"},
    {18, K::BinaryChunk,     "DATA:"},
    {19, K::BinaryChunk,     "DATA_NC:"},
    {20, K::Text,            "WRITE"},
    {21, K::TextArgUpper,    "addrfnode:"},
    {22, K::TextArgUpper,    "deleterfnode:"},
    {23, K::TextArg,         "rftest:",                 T::Repeat,      0,    false, true},
    {24, K::TextArg,         "setclock:"},
    {25, K::Text,            "smart id"},
    {26, K::ArgText,         ""},
    {27, K::Text,            "geteventlog:ALL",         T::Send,        31,   true},
    {28, K::Text,            "geteventlog1:ALL",        T::Send,        32,   true},
    {29, K::Text,            "geteventlog2:ALL",        T::Send,        33,   true},
    {30, K::Text,            "geteventlog3:ALL",        T::Send,        34,   true},
    {31, K::TextNext,        "geteventlog:"},
    {32, K::TextNext,        "geteventlog1:"},
    {33, K::TextNext,        "geteventlog2:"},
    {34, K::TextNext,        "geteventlog3:"},
    {35, K::Text,            "ropen:events.log:ALL"},
    {36, K::None,            "",                        T::Send,        37,   true},
    {37, K::TextNext,        "ropen:events.log:"},
    {38, K::Text,            "ropen:antras.log:ALL"},
    {39, K::None,            "",                        T::Send,        40,   true},
    {40, K::TextNext,        "ropen:antras.log:"},
    {41, K::Text,            "ropen:trecias.log:ALL"},
    {42, K::None,            "",                        T::Send,        43,   true},
    {43, K::TextNext,        "ropen:trecias.log:"},
    {44, K::Text,            "ropen:system.log:ALL"},
    {45, K::Text,            "ropen:notif.log:ALL"},
    {46, K::None,            "",                        T::Send,        47,   true},
    {47, K::TextNext,        "ropen:system.log:"},
    {48, K::None,            "",                        T::Send,        49,   true},
    {49, K::TextNext,        "ropen:notif.log:"},
    {50, K::Text,            "clearlog:diag_log.log"},
    {51, K::Text,            "ropen:diag_log.log:ALL"},
    {52, K::None,            "",                        T::Send,        53,   true},
    {53, K::TextNext,        "ropen:diag_log.log:"},
    {54, K::Text,            "ropen:rf_diag.log:ALL"},
    {55, K::None,            "",                        T::Send,        56,   true},
    {56, K::TextNext,        "ropen:rf_diag.log:"},
    {57, K::Text,            "GETDATABASE:ALL",         T::Send,        58,   true},
    {58, K::TextNext,        "GETDATABASE:"},
    {59, K::BinaryArg,       "WRITEDATABASE:"},
    {60, K::Text,            "WRITEDATABASE:DELETE"},
    {61, K::BinaryArgOnly,   ""},
    {62, K::BinaryArgOnly,   ""},
    {63, K::BinaryArgOnly,   ""},
    {64, K::Text,            "getservicemodestatus",    T::Send,        8},
    {65, K::ArgText,         ""},
    {66, K::Text,            "RTTEMP"},
    {67, K::Text,            "CLOCK",                   T::Repeat,      0,    false, true},
    {68, K::Text,            "getcrovanstatus"},
    {69, K::Text,            "getcrovandhcpstatus"},
    {70, K::Text,            "getcrovanip"},
    {71, K::Text,            "getcrovannetmask"},
    {72, K::Text,            "getcrovangetaway"},
    {73, K::Text,            "getcrovanprimarydns"},
    {74, K::Text,            "getcrovansecondarydns"},
    {75, K::Text,            "getcrovanver"},
    {76, K::Text,            "EXTCOMAND=7",             T::Repeat,      0,    false, true},
    {77, K::Text,            "GetGSMsigmal"},
    {78, K::Text,            "msstatus"},
    {79, K::Text,            "OFF",                     T::Close},
};
// clang-format on

constexpr int kMaxId = 79;

constexpr std::array<const RemoteRequest*, kMaxId + 1> byId() {
    std::array<const RemoteRequest*, kMaxId + 1> out{};
    for (const RemoteRequest& r : kRequests) out[std::size_t(r.id)] = &r;
    return out;
}
constexpr auto kById = byId();

} // namespace

const RemoteRequest* remoteRequest(int id) {
    if (id < 0 || id > kMaxId) return nullptr;
    return kById[std::size_t(id)];
}

} // namespace ConnectionManagement
