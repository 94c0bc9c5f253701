#include "devsim/models/yarlo_image.h"

#include <cstdint>

namespace devsim {

namespace {

constexpr int kSizes[20] = {2688, 3156, 3188, 3204, 3124, 3124, 3124, 3128, 3168, 3168,
                            3216, 3412, 3468, 4368, 4372, 4676, 4700, 4700, 4704, 4888};

QByteArray le(std::uint32_t v, int width) {
    QByteArray b;
    for (int k = 0; k < width; ++k) b += char((v >> (8 * k)) & 0xFF);
    return b;
}

// One field: its offset in layouts 19, 12 and 0 (-1: the layout lacks it) and its bytes.
struct Field {
    int at19, at12, at0;
    QByteArray bytes;
};

} // namespace

int yarloImageSize(int layoutIndex) { return layoutIndex < 0 || layoutIndex > 19 ? 0 : kSizes[layoutIndex]; }

QByteArray yarloImage(int layoutIndex) {
    const int size = yarloImageSize(layoutIndex);
    QByteArray img(size, '\0');
    if (size == 0) return img;
    const QByteArray marker = le(0x1A158804u, 4);
    img.replace(size - 4, 4, marker);
    QByteArray handshake;
    for (int set = 0; set < 2; ++set)
        handshake += QByteArray(6, char(2 + set)) + char(1) + char(0) + le(720, 2) + le(800, 2) + le(100, 2) + char(20) +
                     char(0);
    const Field fields[] = {
        {0, 0, 0, "1130"},                                           // event 1 code
        {5, 5, 5, "Burglary"},                                       // event 1 SMS text
        {1152, 1152, 1152, "1"},                                     // zone 1 number
        {1156, 1156, 1156, "Front"},                                 // zone 1 message
        {2776, 1880, 1880, le(1000, 4)},                             // minimum time between messages
        {2808, 1912, 1912, "37060000001"},                           // SMS recipient 1
        {2888, 1992, 1992, QByteArray("\x07\x32", 2)},               // basic microphone gain, speaker
        {2913, 2017, 2017, "old.example.invalid"},                   // IP 1 server (old place)
        {3009, 2113, 2113, "internet"},                              // APN
        {3108, 2212, 2212, le(4000, 4)},                             // IP 1 port (old place)
        {3124, 2228, 2228, QByteArray(1, 1)},                        // IP settings present
        {3125, 2229, 2229, QByteArray("\x0B\x02\x0A\x01", 4)},       // unit ID "1a2b"
        {3129, 2233, 2233, "5678"},                                  // account
        {3136, 2240, 2244, le(3600, 4)},                             // test period
        {3189, 2293, 2301, "1234"},                                  // configuration password
        {3338, 2442, 2450, "C1:"},                                   // output C1 text
        {3492, 2596, 2604, handshake},                               // handshake sets
        {3581, 2685, 2661, layoutIndex == 0 ? QByteArray("\x00\x01", 2) : QByteArray("\x02\x06", 2)},  // channels
        {3583, 2687, -1, QByteArray(1, char(0xFF))},                 // backup 2: none
        {3756, 2860, -1, "recv.example.invalid"},                    // IP 1 receiver server
        {3820, 2924, -1, le(5000, 4)},                               // IP 1 receiver port
        {3825, 2929, -1, QByteArray(1, 2)},                          // IP 1 protocol "Drumel"
        {3909, 3013, -1, QByteArray(1, char(0xFF))},                 // IP 2 protocol: none
        {3993, 3097, -1, QByteArray(1, char(0xFF))},                 // IP 3 protocol: none
        {4062, 3166, -1, QByteArray(1, 1)},                          // periodic test enabled
        {4064, 3168, -1, le(86400, 4)},                              // periodic test every 24 h
        {4192, 3292, -1, QByteArray("\x0D\x01\x00\x00", 4)},         // rule 1: zone violated, C1 on
        {4320, 3420, -1, QByteArray("\xC0\xA8\x01\x0A", 4)},         // LAN IP 192.168.1.10
        {4696, -1, -1, le(60, 2)},                                   // direct PSTN time-out
        {4698, -1, -1, QByteArray("\x0A\x01\x03\x00", 4)},           // event code 1: burglary 130
    };
    for (const Field& f : fields) {
        const int at = layoutIndex == 19 ? f.at19 : layoutIndex == 12 ? f.at12 : layoutIndex == 0 ? f.at0 : -1;
        if (at >= 0 && at + f.bytes.size() <= size - 4) img.replace(at, f.bytes.size(), f.bytes);
    }
    return img;
}

} // namespace devsim
