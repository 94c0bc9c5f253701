/*
 * Answers commands as a wireless panel and decides whether a written image is accepted. handle
 * offers a command to the cloud part, then to the radio part, then tries its own; false leaves it
 * to the caller. On a commit, armed error answers are used up first, and then the device's
 * pendingImage is checked. The radio part gets two callbacks, one that finds its records in an
 * image of this layout and one that renews the CRC.
 */
#include "devsim/models/wireless_model.h"

namespace devsim {

std::optional<RadioRecords> wirelessRadioRecords(WirelessModel model, int layout, const QByteArray& image) {
    if (image.size() != wirelessImageSize(model, layout)) return std::nullopt;
    RadioRecords r = wirelessPanelRadioRecords();
    const bool velmora = model == WirelessModel::Velmora;
    r.slotTable = wirelessOffsetIn(model, layout, velmora ? 2844 : 2796);
    const int outputs = wirelessOffsetIn(model, layout, velmora ? 1904 : 1768);
    r.outputs = outputs < 0 ? 0 : outputs;
    r.outputCount = outputs < 0 ? 0 : 32;  // the oldest Velmora has no outputs
    if (velmora) {
        r.zoneCount = layout == 0 ? 17 : layout == 1 ? 33 : 34;
        r.zoneStride = layout >= 9 ? 56 : 52;
    } else {
        r.zoneStride = 52;
        r.zoneIndex = 47;
        r.zoneKind = 49;
    }
    // Also catches a layout outside the table: its size is 0, which an empty image matches, but
    // its offsets come back as -1.
    if (r.slotTable < 0) return std::nullopt;
    return r;
}

// The callbacks hold copies of model and layout instead of this, so they do not depend on members
// of the object.
WirelessPanelModel::WirelessPanelModel(QByteArray version, WirelessModel model, int layoutIndex)
    : radio([model, layoutIndex](const QByteArray& image) { return wirelessRadioRecords(model, layoutIndex, image); },
            [model, layoutIndex](QByteArray& image) { wirelessSeal(model, layoutIndex, image); }),
      version_(std::move(version)), model_(model), layout_(layoutIndex) {}

void WirelessPanelModel::sendShortDump(SimDevice& device) {
    constexpr int kChunk = 18;
    const QByteArray& img = device.image;
    device.answer("Max index=" + QByteArray::number(img.size()));
    const int chunks = (int(img.size()) + kChunk - 1) / kChunk;
    for (int i = 0; i < chunks; ++i) {
        QByteArray hex = img.mid(i * kChunk, kChunk).toHex().toUpper();
        // The last line leaves out the final image byte, two hex digits. 4400 bytes make 245
        // lines, and the last holds 8 bytes but sends 7.
        if (i == chunks - 1) hex.chop(2);
        device.answer(QByteArray(i == chunks - 1 ? "hiden:" : "hidcf:") + QByteArray::number(i) + ":" + hex);
    }
}

bool WirelessPanelModel::handle(SimDevice& device, const QByteArray& command) {
    if (cloud.handle(device, command)) return true;
    if (radio.handle(device, command)) return true;
    if (command == "uptime") {
        device.answer("UPT " + QByteArray::number(uptimeSeconds++));
        return true;
    }
    if (command == "getlanguage") {
        device.answer(languages);
        return true;
    }
    if (command == "getdatadump" && shortDump && (!device.requirePassword || device.authorised)) {
        sendShortDump(device);
        return true;
    }
    if (command != "writeiapbuf" || (device.requirePassword && !device.authorised)) return false;
    // The commit: the panel's own answers first, then its check of the written image.
    auto once = [&](int& count, const char* answer) {
        if (count <= 0) return false;
        --count;
        device.answer(answer);
        return true;
    };
    // The first counter above 0 is used up and the rest are not touched, so one commit spends one
    // armed answer. pendingImage stays as it was.
    if (once(cfgErrors, "Cfg err") || once(writeErrors, "write:error") || once(busyAnswers, "writeiapbuf:error"))
        return true;
    // An armed CRC error comes before the real check and is not counted in rejectedWrites. Either
    // way the pending image is dropped, so the bytes must be sent again before another commit can
    // pass.
    if (crcErrors > 0 || !wirelessImagePasses(model_, layout_, device.pendingImage)) {
        if (crcErrors > 0) --crcErrors;
        else ++rejectedWrites;
        device.pendingImage.clear();
        device.answer("CRC ERROR");
        return true;
    }
    return false;  // kept: "Irasem Sekmingai"
}

void addWirelessPanelModels(QMap<QByteArray, SimModelFactory>& registry) {
    struct Firmware {
        const char* name;
        const char* version;
        WirelessModel model;
        int layout;
    };
    static constexpr Firmware kFirmwares[] = {
        {"velmora", "Ostrel V15.6.05", WirelessModel::Velmora, 10},
        {"velmora-5.5", "Ostrel V5.5.05", WirelessModel::Velmora, 6},
        {"velmora-4.3", "Ostrel V4.3.05", WirelessModel::Velmora, 0},
        {"sokira", "Sokira V1.3.05", WirelessModel::Sokira, 3},
        {"sokira-1.0", "Sokira V1.0.05", WirelessModel::Sokira, 0},
        {"bruvask-pro", "Bruvask-PRO V2.1.04", WirelessModel::Sokira, 3},
        {"ferlan", "Ferlan V1.3.05", WirelessModel::Sokira, 3},
    };
    for (const Firmware& f : kFirmwares)
        registry.insert(f.name, [f] { return std::make_unique<WirelessPanelModel>(f.version, f.model, f.layout); });
}

} // namespace devsim
