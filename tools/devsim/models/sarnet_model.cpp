#include "devsim/models/sarnet_model.h"

#include "devsim/models/vitrol_model.h"

namespace devsim {
namespace {

constexpr std::uint32_t kMarker = 0xAA553322u;
constexpr int kSizes[14] = {473, 756, 759, 494, 495, 780, 495, 497, 499, 565, 793, 0, 0, 794};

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

bool in(int layout, std::initializer_list<int> set) {
    for (int l : set)
        if (l == layout) return true;
    return false;
}

// Offsets of the tail fields per layout (-1 absent): time sync block, output types, verification
// digits, phone number format.
struct Tail {
    int timeSync, outputTypes, verify, phoneFormat;
};
Tail tailOf(int layout) {
    switch (layout) {
    case 3: case 4: return {484, -1, -1, -1};
    case 5: return {770, -1, -1, -1};
    case 6: return {484, -1, -1, 490};
    case 7: return {484, 490, -1, 492};
    case 8: return {484, 490, 492, 494};
    case 9: return {550, 556, 558, 560};
    case 10: case 13: return {770, 776, 778, 780};
    default: return {-1, -1, -1, -1};
    }
}

} // namespace

QByteArray sarnetConfiguredImage(int layout) {
    if (layout < 0 || layout >= 14 || kSizes[layout] == 0) return {};
    const int size = kSizes[layout];
    // The first 469 bytes share the Vitrol's order; the two-output fields take its carried bytes.
    QByteArray img = vitrolConfiguredImage(7).left(469);
    img.resize(size);
    for (int i = 469; i < size; ++i) img[i] = char(0x40 + (i * 13) % 61);
    put(img, 70, "Gate", 12);
    put(img, 82, "Pump", 12);
    put8(img, 94, 8);   // output 1 OFF at start-up
    put8(img, 95, 0);   // output 2 ON
    const int adminOutputs[5] = {1, 2, 3, 1, 2};
    for (int a = 0; a < 5; ++a) put8(img, 174 + a, adminOutputs[a]);
    put32(img, 189, 3);  // output 1 pulse
    put32(img, 193, 5);  // output 2 pulse
    if (layout == 9) {
        // C9: the 66-byte carried text after the GPRS block moves the next block up by 66.
        const QByteArray block = img.mid(413, 56);
        img.replace(479, 56, block);
        put(img, 413, "config.sim.example", 66);
    }
    const int shift = layout == 9 ? 66 : 0;
    put32(img, 465 + shift, 0x0A);  // output 2 driven by schedulers 2 and 4
    if (in(layout, {1, 2, 5, 10, 13})) {
        put(img, 666, kSimCloudServer, 64);
        put16(img, 730, 7000);
        put8(img, 732, 1);
        put16(img, 749, 60);
        put8(img, 751, 2);  // UTC+2
    }
    if (in(layout, {2, 5, 10, 13})) {
        put8(img, 752, 0x05);  // inputs Z1 and Z3 send an SMS
        put16(img, 753, 1);    // SMS when the system starts
    }
    const Tail t = tailOf(layout);
    if (t.timeSync >= 0) {
        put32(img, t.timeSync, 7);
        put8(img, t.timeSync + 4, 1);
        put8(img, t.timeSync + 5, 60);
    }
    if (layout == 4) put8(img, 490, 0x05);  // SMS forward to Admin1 and Admin3
    if (t.outputTypes >= 0) {
        put8(img, t.outputTypes, 1);
        put8(img, t.outputTypes + 1, 0);
    }
    if (t.verify >= 0) {
        put8(img, t.verify, 6);
        put8(img, t.verify + 1, 7);
    }
    if (t.phoneFormat >= 0) put8(img, t.phoneFormat, 33);
    if (layout == 10 || layout == 13) {
        put32(img, 781, 50);  // SMS day limit
        put32(img, 785, 0);   // no month limit
    }
    if (layout == 13) put8(img, 789, 5);  // call drop delay 5 s
    put32(img, size - 4, kMarker);
    return img;
}

QByteArray jastelConfiguredImage(int layout) {
    if (layout != 0 && layout != 1) return {};
    QByteArray img = sarnetConfiguredImage(10).left(789);
    const int size = layout == 0 ? 814 : 815;
    img.resize(size);
    for (int i = 789; i < size; ++i) img[i] = char(0x21 + (i * 7) % 90);
    put32(img, size - 4, kMarker);
    return img;
}

void addSarnetModels(QMap<QByteArray, SimModelFactory>& registry) {
    registry.insert("sarnet", [] { return std::make_unique<VitrolModel>("Sarnet V21.6.3", 13, sarnetConfiguredImage(13)); });
    registry.insert("sarnet-12.0",
                    [] { return std::make_unique<VitrolModel>("Sarnet V12.0.2", 11, sarnetConfiguredImage(10)); });
    registry.insert("sarnet-1.0", [] { return std::make_unique<VitrolModel>("Sarnet V1.0.1", 4, sarnetConfiguredImage(4)); });
    registry.insert("nubero", [] { return std::make_unique<VitrolModel>("Nubero V21.6.1", 13, sarnetConfiguredImage(13)); });
    registry.insert("jastel", [] { return std::make_unique<VitrolModel>("Jastel V31.1.4", 1, jastelConfiguredImage(1)); });
    registry.insert("jastel-2g",
                    [] { return std::make_unique<VitrolModel>("Jastel_2G V31.2.0", 2, jastelConfiguredImage(1)); });
}

} // namespace devsim
