/*
 * Simulates communicators that answer configuration commands and start from a factory memory
 * image. A registered factory builds a model from a version text and a layout index, and the
 * layout decides the image size and the offsets of the values set in it. Commands go through
 * handle, where the password gate comes first; true means the command was dealt with, false leaves
 * it to the caller. Authorisation and the live image sit in the SimDevice, the log and the
 * counters in the model.
 */
#include "devsim/models/wendar_model.h"

#include "devsim/models/yarlo_image.h"

namespace devsim {

namespace {

constexpr int kSizes[12] = {1532, 1776, 1904, 2216, 2236, 2236, 2276, 0, 2296, 2540, 2544, 2544};

} // namespace

// The range test runs before the lookup, so -1 or 19 gives 0 instead of a read outside the table.
// Index 7 holds 0 as well and counts as an unknown layout.
int wendarImageSize(int layoutIndex) { return layoutIndex < 0 || layoutIndex > 11 ? 0 : kSizes[layoutIndex]; }

namespace {

// Overwrites in place, so the image keeps its length. A value that does not fit whole is dropped
// without notice.
void put(QByteArray& img, int at, const QByteArray& bytes) {
    if (at >= 0 && at + bytes.size() <= img.size()) img.replace(at, bytes.size(), bytes);
}
// Low byte first: le(720, 2) is 0x02D0 and gives D0 02.
QByteArray le(std::uint32_t v, int width) {
    QByteArray b;
    for (int k = 0; k < width; ++k) b += char((v >> (8 * k)) & 0xFF);
    return b;
}

} // namespace

QByteArray wendarImage(int layoutIndex) {
    const int size = wendarImageSize(layoutIndex);
    QByteArray img(size, '\0');
    if (size == 0) return img;
    // Low byte first, so the image ends in 04 88 15 1A.
    for (int k = 0; k < 4; ++k) img[size - 4 + k] = char((kWendarMarker >> (8 * k)) & 0xFF);
    // The values a device keeps set: the IP-settings byte, and both handshake sets in bounds.
    const int ipPresent = layoutIndex >= 9 ? 2228 : layoutIndex >= 3 ? 2004 : layoutIndex >= 1 ? 1748 : -1;
    // Written without the bounds test of put, so the offset must lie inside the image: layout 1
    // has 1776 bytes and uses 1748.
    if (ipPresent >= 0) img[ipPresent] = 1;
    const int handshake = layoutIndex >= 9 ? 2458 : layoutIndex == 8 ? 2234 : layoutIndex == 6 ? 2232 : -1;
    // One set is 6 + 1 + 1 + 2 + 2 + 2 + 1 + 1 = 16 bytes, hence the step of 16: layout 10 has
    // them at 2458 and 2474.
    if (handshake >= 0)
        for (int set = 0; set < 2; ++set)
            put(img, handshake + 16 * set,
                QByteArray(6, char(2 + set)) + char(1) + char(0) + le(720, 2) + le(800, 2) + le(100, 2) + char(20) +
                    char(0));
    // A configured unit on the layouts the end-to-end tests use (layout-10 offsets; layout 5 has
    // these blocks 224 bytes earlier).
    if (layoutIndex == 10 || layoutIndex == 11 || layoutIndex == 5) {
        const int d = layoutIndex == 5 ? -224 : 0;
        put(img, 1880 + d, le(1000, 4));                       // minimum time between messages
        // Texts are copied without a terminator; the zero fill behind them ends them.
        put(img, 1912 + d, "37060000001");                      // SMS recipient 1
        put(img, 1992 + d, QByteArray("\x07\x32", 2));          // microphone gain, speaker level
        put(img, 2017 + d, "recv.example.invalid");             // receiver server
        put(img, 2212 + d, le(5000, 4));                       // receiver port
        // One hex digit per byte, last digit first: 0B 02 0A 01 read backwards is 1a2b.
        put(img, 2229 + d, QByteArray("\x0B\x02\x0A\x01", 4)); // unit ID "1a2b"
        put(img, 2233 + d, "5678");                             // account
        put(img, 2244 + d, le(3600, 4));                       // test period
        put(img, 2301 + d, "1234");                             // SMS password
        put(img, 2330 + d, "C1:");                              // output text
        // Event 1 (36-byte records with the user mask from layout 9, 29-byte ones before), zone 1
        // and group 1.
        put(img, 0, "1130");
        put(img, 5, "Burglary");
        if (layoutIndex >= 9) put(img, 32, le(0x05, 4));        // users 1 and 3
        // 1152 is 32 * 36 and 928 is 32 * 29, room for 32 event records; the 7 bytes less per
        // record make up the 224 in d.
        const int zones = layoutIndex >= 9 ? 1152 : 928;
        put(img, zones, "1");
        put(img, zones + 4, "Front");
        put(img, zones + 12, "Anna");
        put(img, 1792 + d, "1");
        put(img, 1795 + d, "Home");
    }
    return img;
}

WendarModel::WendarModel(QByteArray version, int layoutIndex, bool yarlo)
    : version_(std::move(version)), layout_(layoutIndex), yarlo_(yarlo) {}

// Yarlo layouts are numbered apart from the Wendar ones, so the flag must pick the image function
// before the index means anything.
QByteArray WendarModel::initialImage() const { return yarlo_ ? yarloImage(layout_) : wendarImage(layout_); }

bool WendarModel::handle(SimDevice& device, const QByteArray& command) {
    const bool refused = device.requirePassword && !device.authorised;
    const bool commandNeedsPassword = command == "getdatadump" || command == "writeiapbuf" || command == "icfgwe" ||
                                      command == "ropen:system.log" || command == "formatrecords" ||
                                      command == "clearlogfile" || command == "clearsystemlog";
    // The gate stands before the handlers, so a refused formatrecords or clearlogfile changes
    // neither image nor log. Once allowed, commands without a handler below, such as getdatadump,
    // fall through to false.
    if (commandNeedsPassword && refused) {
        device.answer("cfgpsw:error");
        return true;
    }
    if (command.startsWith("cfgpsw:")) {
        // The communicators answer the short forms.
        const bool ok = !device.failing(Failure::WrongPassword) && command.mid(7) == device.configPassword;
        // A wrong password also withdraws an authorisation given earlier.
        device.authorised = ok;
        device.answer(ok ? "cfgpsw:ok" : "cfgpsw:error");
        return true;
    }
    if (command == "ropen:system.log") {
        // QByteArray::clear leaves a null array, so a cleared log is reported as a missing file.
        // An empty array that is not null goes on as a file of 0 bytes.
        if (eventLogFile.isNull()) {
            device.answer("File Not Found");
            return true;
        }
        const int n = int(eventLogFile.size());
        device.answer("rfilesize:" + QByteArray::number(n));
        int at = 0;
        // Runs at least once, so a file of 0 bytes still gets its closing rfe: line. With 64-byte
        // chunks, 100 bytes go as rfd:0:64 and rfe:64:36, and 64 bytes as a single rfe:0:64.
        // fileChunkBytes must be above 0, or at would not advance.
        do {
            const int count = std::min(fileChunkBytes, n - at);
            const bool last = at + count >= n;
            device.answer(QByteArray(last ? "rfe:" : "rfd:") + QByteArray::number(at) + ":" + QByteArray::number(count) +
                          ":" + eventLogFile.mid(at, count).toHex().toUpper());
            at += count;
        } while (at < n);
        return true;
    }
    if (yarlo_ && command == "clearsystemlog") {
        ++systemLogClears;
        eventLogFile.clear();
        device.answer("systemlogclear:ok");
        return true;
    }
    if (yarlo_ && command == "GetGSMsigmal") {
        device.answer("GsmSignalValue=" + QByteArray::number(gsmLevel));
        return true;
    }
    if (yarlo_ && command == "msstatus") {
        device.answer("msstatus:" + panelBusStatus);
        return true;
    }
    if (command == "formatrecords") {
        // Sends no answer: the effects are the counter and the fresh image, and the log is kept.
        ++resets;
        device.image = initialImage();
        return true;
    }
    if (command == "clearlogfile") {
        ++logClears;
        eventLogFile.clear();
        device.answer("clearlogfile:ok");
        return true;
    }
    return false;
}

void WendarModel::streamDataLog(SimDevice& device, const QList<QByteArray>& rows, bool withEnd) {
    for (const QByteArray& row : rows) device.answer("vd:" + row + "\r");
    if (withEnd) device.answer("vd:end");
}

void addWendarModels(QMap<QByteArray, SimModelFactory>& registry) {
    struct Firmware {
        const char* name;
        const char* version;
        int layout;
    };
    static constexpr Firmware kFirmwares[] = {
        {"wendar", "Wendar V4.9.0", 10},       {"wendar-4.0", "Wendar V4.0.3", 0},  {"wendar-4.1", "Wendar V4.1.2", 1},
        {"wendar-4.2", "Wendar V4.2.1", 2},    {"wendar-4.3", "Wendar V4.3.0", 3},  {"wendar-4.4", "Wendar V4.4.1", 4},
        {"wendar-4.5", "Wendar V4.5.0", 5},    {"wendar-4.6", "Wendar V4.6.2", 6},  {"wendar-4.7", "Wendar V4.7.1", 8},
        {"wendar-4.8", "Wendar V4.8.0", 9},    {"wendar-4.10", "Wendar V4.10.1", 11},
    };
    // The lambda copies the table entry, and each call builds a new model, so counters and logs
    // are not shared between devices.
    for (const Firmware& f : kFirmwares)
        registry.insert(f.name, [f] { return std::make_unique<WendarModel>(f.version, f.layout); });
    // 19 is an index for yarloImage; as a Wendar layout it would give an empty image, so the true
    // flag matters.
    registry.insert("yarlo", [] { return std::make_unique<WendarModel>("Yarlo V1.19.2", 19, true); });
    registry.insert("yarlo-sl", [] { return std::make_unique<WendarModel>("Yarlo V1.19.02SL", 19, true); });
    registry.insert("yarlo-hw3", [] { return std::make_unique<WendarModel>("Yarlo V1.19.02HW3", 19, true); });
    registry.insert("yarlo-1.12", [] { return std::make_unique<WendarModel>("Yarlo V1.12.1", 12, true); });
    registry.insert("yarlo-1.0", [] { return std::make_unique<WendarModel>("Yarlo V1.0.4", 0, true); });
}

} // namespace devsim
