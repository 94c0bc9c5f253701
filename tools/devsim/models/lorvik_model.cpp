#include "devsim/models/lorvik_model.h"

#include "core/helpers/crc.h"

#include <cstring>

namespace devsim {
namespace {

constexpr std::uint32_t kMarker = 0xAA553302u;

void put(QByteArray& img, int at, QByteArray text, int width) {
    text.resize(width, '\0');
    img.replace(at, width, text);
}
void put8(QByteArray& img, int at, int v) { img[at] = char(v); }
void put16(QByteArray& img, int at, std::uint32_t v) {
    for (int i = 0; i < 2; ++i) img[at + i] = char((v >> (8 * i)) & 0xFF);
}
void put32(QByteArray& img, int at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) img[at + i] = char((v >> (8 * i)) & 0xFF);
}
void pattern(QByteArray& img, int from, int count) {
    for (int i = from; i < from + count; ++i) img[i] = char(0x41 + (i * 7) % 53);
}
std::uint16_t crcOf(const QByteArray& img, int count) {
    return crc_16(reinterpret_cast<const std::uint8_t*>(img.constData()), std::uint16_t(count));
}
std::uint16_t storedCrc(const QByteArray& img, int at) {
    return std::uint16_t(std::uint8_t(img[at]) | std::uint8_t(img[at + 1]) << 8);
}

// Where the runs of one layout start (offsets typed from the layout tables).
struct Place {
    int size;
    int outputs;       // 1 Lorvik, 2 Dustan
    int usersRun;      // output name .. call all users: the first output name
    int bits;          // carried 4 + 1, call and SMS bits ..
    int callControl;   // Lorvik: call control .. scheduler; Dustan: call control of both outputs
    int durations;     // Lorvik: call-control durations ..; Dustan: flags .. log enabled
    int server;        // server block
    int testPeriod;
    int ms;            // Contact ID event bits ..
    int delay;         // delay after last attempt, protocol
    int remote;        // remote server .. speaker level
    int phone;
    int cid;           // Contact ID report bits and codes
    int crc;           // CRC field
};

// Fields shared by the images of both models, at the places of their layout.
void common(QByteArray& img, const Place& p, bool dustan) {
    const char* alarm[5] = {"Door open", "Window open", "Smoke", "Water", "Motion"};
    for (int z = 0; z < 5; ++z) {
        put(img, 25 * z, alarm[z], 25);
        put(img, 125 + 25 * z, QByteArray(alarm[z]) + " ok", 25);
        put32(img, 252 + 4 * z, 5 + z);
        put8(img, 272 + z, z == 4 ? 0 : 1);
    }
    put(img, 277, "Gate", 12);
    int at = 289;
    if (dustan) {
        put(img, 289, "Pump", 12);
        at = 301;
        put8(img, at++, 8);  // output 1 OFF
        put8(img, at++, 0);
    } else {
        put8(img, at++, 8);
    }
    put8(img, at++, 0);   // periodic test every 12 hours
    put8(img, at++, 12);
    if (dustan) put8(img, at++, 1);  // periodic info SMS (D4)
    put8(img, at++, 3);   // setup state: changed with User1
    // National formats (phone format byte 33) keep the "+"; the international-only L3 stores digits.
    const bool plus = dustan || p.phone > 0;
    const char* users[5] = {"37060000001", "37060000002", "#", "#", "#"};
    for (int u = 0; u < 5; ++u) put(img, at + 20 * u, (u < 2 && plus ? "+" : "") + QByteArray(users[u]), 20);
    at += 100;
    put8(img, at++, 1);   // control from any number
    pattern(img, at++, 1);
    put8(img, at++, 0);   // alarm SMS to all
    put(img, at, "5678", 5);
    at += 5;
    put8(img, at++, 2);   // SMS language
    put8(img, at++, 1);   // call all users
    // Event bits run.
    int b = p.bits;
    pattern(img, b, 5);
    for (int z = 0; z < 5; ++z) {
        put8(img, b + 5 + z, 1 << z);        // restore call
        put8(img, b + 10 + z, 3);            // restore SMS
        put8(img, b + 15 + z, 0x1F);         // alarm call
        put8(img, b + 20 + z, 1);            // alarm SMS
    }
    pattern(img, b + 25, 10);
    for (int z = 0; z < 5; ++z) put8(img, b + 35 + z, z == 1 ? 0 : 1);
    for (int z = 0; z < 5; ++z) put32(img, b + 40 + 4 * z, 10 * (z + 1));
}

// The system block (flags .. log enabled) at `at`.
void systemBlock(QByteArray& img, int at) {
    put8(img, at, 1 | 2);
    const int timings[5] = {30, 10, 20, 40, 60};
    for (int t = 0; t < 5; ++t) put16(img, at + 1 + 2 * t, std::uint32_t(timings[t]));
    put8(img, at + 11, 1);
    put32(img, at + 12, 300);
    put32(img, at + 16, 1);
    const float level = 1.5f;
    std::uint32_t bits;
    std::memcpy(&bits, &level, 4);
    put32(img, at + 20, bits);
    put8(img, at + 24, 1);
}

void serverBlock(QByteArray& img, int sv) {
    pattern(img, sv, 9);
    put(img, sv + 9, "ms.sim.example.invalid", 64);
    put(img, sv + 73, "8.8.8.8", 16);
    put(img, sv + 89, "8.8.4.4", 16);
    put(img, sv + 105, "internet", 32);
    put(img, sv + 137, "gprs", 32);
    put(img, sv + 169, "secret", 32);
    put8(img, sv + 201, 0);
    pattern(img, sv + 202, 2);
    put32(img, sv + 204, 5000);
    put32(img, sv + 208, 6000);
    pattern(img, sv + 212, 204);
    put8(img, sv + 416, 1);  // MS mode
    const char unit[4] = {0x0B, 0x0A, 0x02, 0x01};  // "12AB"
    img.replace(sv + 417, 4, QByteArray(unit, 4));
    put(img, sv + 421, "1234", 5);
}

void msBlock(QByteArray& img, const Place& p) {
    put32(img, p.ms, 1 | 8);
    for (int i = 0; i < 3; ++i) put(img, p.ms + 4 + 21 * i, i == 0 ? "+37060000009" : "#", 21);
    put8(img, p.ms + 67, 3);
    put8(img, p.ms + 68, 2);
    pattern(img, p.ms + 69, 3);
    put8(img, p.ms + 72, 1);
    put8(img, p.ms + 73, 0);
    pattern(img, p.ms + 74, 3);
    put32(img, p.delay, 60);
    put8(img, p.delay + 4, 1);
    put(img, p.remote, "remote.sim.example.invalid", 64);
    put16(img, p.remote + 64, 7000);
    put8(img, p.remote + 66, 8);
    put8(img, p.remote + 67, 70);
    put8(img, p.phone, 33);
    if (p.cid < 0) return;
    put8(img, p.cid, 0x1F);
    put8(img, p.cid + 1, 0x0F);
    for (int z = 0; z < 5; ++z) {
        const char codes[8] = {1, 1, 3, char(z), 3, 1, 3, char(z)};
        img.replace(p.cid + 2 + 8 * z, 8, QByteArray(codes, 8));
    }
    const char system[3][4] = {{1, 6, 0, 2}, {1, 6, 2, 6}, {1, 3, 5, 4}};
    for (int s = 0; s < 3; ++s) img.replace(p.cid + 42 + 4 * s, 4, QByteArray(system[s], 4));
}

void trailer(QByteArray& img, const Place& p, bool computed) {
    if (computed) put16(img, p.crc, crcOf(img, p.crc));
    else put16(img, p.crc, 0x4C52);  // carried as data
    put32(img, p.size - 4, kMarker);
}

} // namespace

QByteArray lorvikConfiguredImage(int layout) {
    if (layout != 2 && layout != 5) return {};
    const bool l3 = layout == 2;
    Place p{l3 ? 1020 : 1196, 1, 277, 404, l3 ? 476 : 464, l3 ? 492 : 480, l3 ? 556 : 544, l3 ? 988 : 972,
            980, 1060, 1066, l3 ? -1 : 1188, 1134, l3 ? 1012 : 1190};
    QByteArray img(p.size, '\0');
    common(img, p, false);
    if (l3)
        for (int k = 0; k < 3; ++k) put32(img, 464 + 4 * k, 100 * (k + 1));  // action thresholds
    const int cc = p.callControl;
    put8(img, cc, 1 | 2 << 1);  // User1 calls toggle the output
    put8(img, cc + 1, 1);
    put8(img, cc + 5, 7);
    put8(img, cc + 6, 30);
    put8(img, cc + 7, 0);
    put8(img, cc + 8, 1);
    put8(img, cc + 9, 15);
    put8(img, cc + 10, 5);
    put8(img, cc + 11, 1);
    put8(img, cc + 12, 10);
    put8(img, cc + 13, 20);
    const int du = p.durations;
    put32(img, du, 3725);  // 1 h 2 min 5 s
    put32(img, du + 4, 60);
    put8(img, du + 20, 1);
    put8(img, du + 21, 2);
    put8(img, du + 22, 3);
    for (int u = 0; u < 5; ++u) {
        put8(img, du + 23 + u, 5);
        put8(img, du + 28 + u, 6);
    }
    put8(img, du + 33, 7);
    put8(img, du + 34, 8);
    systemBlock(img, du + 35);
    serverBlock(img, p.server);
    put32(img, p.testPeriod, 3600);
    if (l3) {
        pattern(img, 984, 4);
        pattern(img, 992, 2);
        // Counter settings: clear by a call of User2, a report every 7 days 12 hours, action 1
        // (Z1 + Z2) on, Z1 reports its counter.
        const char cs[17] = {3, 1, 0, 7, 12, -1, -1, 0x21, 0, 1, 2, 1, 3, 4, 1, 0, 1};
        img.replace(994, 17, QByteArray(cs, 17));
        put8(img, 439, 3);  // Z1 counts (rising edge)
        put8(img, 440, 2);  // Z2 counts
        put32(img, 252, 30);  // 600 ms in units of 20 ms
        trailer(img, p, false);
        return img;
    }
    pattern(img, 976, 1);
    msBlock(img, p);
    trailer(img, p, true);
    return img;
}

QByteArray dustanConfiguredImage(int layout) {
    if (layout != 3) return {};
    Place p{1292, 2, 277, 420, 480, 580, 608, 1036, 1044, 1124, 1130, 1273, 1198, 1284};
    QByteArray img(p.size, '\0');
    common(img, p, true);
    // Call control of both outputs, then the two schedulers, durations, confirmations.
    put8(img, 480, 1 | 1 << 1);
    put8(img, 485, 1);
    for (int o = 0; o < 2; ++o) {
        const int s = 490 + 9 * o;
        put8(img, s, 6 + o);
        put8(img, s + 1, 45);
        put8(img, s + 2, o ? 8 : 0);
        put8(img, s + 3, 2);
        put8(img, s + 4, 0);
        put8(img, s + 5, 3);
        put8(img, s + 6, 2);
        put8(img, s + 7, 15);
        put8(img, s + 8, 25);
    }
    put32(img, 508, 90);
    put32(img, 528, 7200);
    for (int i = 548; i < 554; ++i) put8(img, i, 1);
    for (int i = 554; i < 574; ++i) put8(img, i, 4);
    for (int i = 574; i < 578; ++i) put8(img, i, 9);
    systemBlock(img, 580);
    serverBlock(img, 608);
    put32(img, 1036, 1800);
    pattern(img, 1040, 1);
    msBlock(img, p);
    put8(img, 1252, 1 | 8);
    put(img, 1253, "+37060000003", 20);
    put32(img, 1276, 40);
    put32(img, 1280, 0);
    trailer(img, p, true);
    return img;
}

namespace {

class LorvikModel final : public SimModel {
public:
    LorvikModel(QByteArray version, QByteArray image, int crcAt) : version_(std::move(version)), image_(std::move(image)), crcAt_(crcAt) {}
    QByteArray versionAnswer() const override { return version_; }
    QByteArray initialImage() const override { return image_; }
    bool handle(SimDevice& d, const QByteArray& command) override {
        if (voiceFlash.handle(d, command)) return true;
        if (command == "counter") {
            for (int n = 0; n < 8; ++n)
                d.answer("counter:" + QByteArray::number(n) + ":" + QByteArray::number(kSimLorvikCounters[n]));
            return true;
        }
        if (command == "counter clear") {
            d.answer("clear");
            return true;
        }
        if (command == "clearlog") {
            d.answer("clearlog:ok");
            return true;
        }
        if (command == "writeiapbuf") {
            // The device takes only an image of its own size, with its marker and (where the
            // layout has one) its CRC.
            const QByteArray& w = d.pendingImage;
            bool ok = w.size() == d.image.size() && w.size() >= 8 &&
                      std::memcmp(w.constData() + w.size() - 4, "\x02\x33\x55\xAA", 4) == 0;
            if (ok && crcAt_ > 0) ok = storedCrc(w, crcAt_) == crcOf(w, crcAt_);
            if (!ok) {
                d.pendingImage.clear();
                return true;  // nothing answered: the tool's write watchdog ends it
            }
            return false;     // the shared commit
        }
        return false;
    }

    VoiceFlash voiceFlash;

private:
    QByteArray version_;
    QByteArray image_;
    int crcAt_;
};

} // namespace

VoiceFlash* lorvikVoiceFlash(SimModel& model) {
    auto* m = dynamic_cast<LorvikModel*>(&model);
    return m ? &m->voiceFlash : nullptr;
}

void addLorvikModels(QMap<QByteArray, SimModelFactory>& registry) {
    registry.insert("lorvik", [] { return std::make_unique<LorvikModel>("Lorvik V21.4.02_HW2", lorvikConfiguredImage(5), 1190); });
    registry.insert("fendro", [] { return std::make_unique<LorvikModel>("Fendro V21.4.03", lorvikConfiguredImage(5), 1190); });
    registry.insert("lorvik-l3", [] { return std::make_unique<LorvikModel>("Lorvik V21.2.05", lorvikConfiguredImage(2), 0); });
    registry.insert("dustan", [] { return std::make_unique<LorvikModel>("Dustan V21.5.01", dustanConfiguredImage(3), 1284); });
}

} // namespace devsim
