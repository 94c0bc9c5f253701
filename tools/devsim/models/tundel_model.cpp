/*
 * Ties the simulated panel together: command answers, radio records, firmware update and image
 * writes. handle() offers a command to cloud, firmware and radio in turn, then tries its own;
 * false leaves it to the caller. layout_ decides how the image is read and sealed, and
 * reconnected() changes it after an update that brings another layout. addTundelModels() registers
 * a factory for each named firmware.
 */
#include "devsim/models/tundel_model.h"

#include "devsim/models/tundel_image.h"

namespace devsim {

// Starts from the common wireless records and replaces what depends on the layout. An image of
// another size gives none, so offsets are never applied to the wrong layout.
std::optional<RadioRecords> tundelRadioRecords(int layout, const QByteArray& image) {
    if (image.size() != tundelImageSize(layout)) return std::nullopt;
    RadioRecords r = wirelessPanelRadioRecords();
    // C1-C5 keep 52-byte zone records with a shorter tamper name.
    const bool long60 = layout >= 5;
    r.zoneStride = long60 ? 60 : 52;
    // The flags follow both names: 25 + 25 or 25 + 17. Index and kind are then at 55 and 57, or 47
    // and 49.
    r.zoneEnabled = long60 ? 50 : 42;
    r.zoneIndex = r.zoneEnabled + 5;
    r.zoneKind = r.zoneEnabled + 7;
    r.slotTable = tundelOffsetIn(layout, 3080);
    r.outputs = tundelOffsetIn(layout, 2040);
    if (r.slotTable < 0 || r.outputs < 0) return std::nullopt;
    return r;
}

// The callbacks read layout_ when they are called, so they follow a later layout change. They hold
// this, so the model must stay at its address.
TundelModel::TundelModel(QByteArray version, int layout, int nst)
    : nstMs(nst), radio([this](const QByteArray& image) { return tundelRadioRecords(layout_, image); },
                        [this](QByteArray& image) { tundelSeal(image, layout_); }),
      version_(std::move(version)), layout_(layout) {}

QByteArray TundelModel::initialImage() const { return tundelConfiguredImage(layout_, nstMs); }

void TundelModel::reconnected(SimDevice& device) {
    if (firmware.layoutAfter < 0 || firmware.layoutAfter == layout_) return;
    layout_ = firmware.layoutAfter;
    // A new layout starts from the pattern image, without the configured values; the old bytes
    // would lie at wrong offsets.
    device.image = tundelImage(layout_);
}

bool TundelModel::handle(SimDevice& device, const QByteArray& command) {
    if (cloud.handle(device, command)) return true;
    if (firmware.handle(device, command)) return true;
    if (radio.handle(device, command)) return true;
    if (command == "uptime") {
        // Counts up by one per question, not with the clock.
        device.answer("UPT " + QByteArray::number(uptimeSeconds++));
        return true;
    }
    if (command == "getlanguage") {
        device.answer(languages);
        return true;
    }
    if (command == "getgprscfgstatus") {
        // With the gate closed the command still counts as handled, but nothing is answered.
        if (answerGate) device.answer("getgprscfgstatus:" + QByteArray::number(gprsCfgStatus));
        return true;
    }
    if (command == "servicemode:on" || command == "servicemode:off") {
        serviceMode = command.endsWith("on");
        device.answer(command);  // the mode it is now in
        return true;
    }
    if (command == "Temp") {
        device.answer(temperature);
        return true;
    }
    if (command == "getservicemodestatus") {
        device.answer(serviceMode ? "servicemode:on" : "servicemode:off");
        return true;
    }
    if (command == "getbruvaskstatus") {
        device.answer("bruvaskstatus:" + QByteArray::number(bruvaskStatus));
        return true;
    }
    if (command.startsWith("usernst:")) {
        lastNstCommand = command;
        if (nstError) {
            device.answer("usernst:Err");
            return true;
        }
        // The password is glued to the digits: the device knows its length.
        const QByteArray rest = command.mid(8);
        const int pw = int(device.configPassword.size());
        // A password without digits is refused too. With password 1357, "usernst:135760000" gives
        // 60000 ms.
        if (!rest.startsWith(device.configPassword) || rest.size() <= pw) {
            device.answer("usernst:Err");
            return true;
        }
        bool ok = false;
        const int ms = rest.mid(pw).toInt(&ok);
        if (!ok) {
            device.answer("usernst:Err");
            return true;
        }
        lostTimeoutMs = ms;
        const int at = tundelOffsetIn(layout_, 5416);
        // C1 and C2 have no such field: the value is then kept in lostTimeoutMs only and the
        // answer is the same.
        if (at >= 0 && device.image.size() == tundelImageSize(layout_)) {
            // Low byte first: 60000 is stored as 60 EA 00 00.
            for (int k = 0; k < 4; ++k) device.image[at + k] = char(std::uint32_t(ms) >> (8 * k));
            tundelSeal(device.image, layout_);
        }
        device.answer("usernst:" + QByteArray::number(ms));
        return true;
    }
    if (command != "writeiapbuf" || (device.requirePassword && !device.authorised)) return false;
    // Fails this many writes, then lets them through to the image check. The pending image is
    // dropped, so the tool must send it again.
    if (writeErrors > 0) {
        --writeErrors;
        device.pendingImage.clear();
        device.answer("write:error");
        return true;
    }
    if (!tundelImagePasses(layout_, device.pendingImage)) {
        ++rejectedWrites;
        device.pendingImage.clear();
        device.answer("CRC ERROR");
        return true;
    }
    return false;  // kept: "Irasem Sekmingai"
}

void addTundelModels(QMap<QByteArray, SimModelFactory>& registry) {
    struct Firmware {
        const char* name;
        const char* version;
        int layout;
        const char* after;  // the version a firmware update brings
    };
    static constexpr Firmware kFirmwares[] = {
        {"tundel", "Tundel V2.5.03.01", 10, "Tundel V2.5.04.01"},
        {"tundel-2.3", "Tundel V2.3.02.01", 8, "Tundel V2.3.03.01"},
        {"tundel-2.1", "Tundel V2.1.04", 7, ""},
        {"tundel-2.0", "Tundel V2.0.06", 5, ""},
        {"tundel-1.0", "Tundel V1.0.02", 0, ""},
        {"tundel-bruvask", "Tundel V2.5.03.01 Bruvask.20", 10, "Tundel V2.5.04.01 Bruvask.20"},
    };
    for (const Firmware& f : kFirmwares)
        registry.insert(f.name, [f] {
            // f is captured by copy, and its texts are literals, so the factory stays usable after
            // this function returns. An empty after text leaves the version answer unchanged.
            auto m = std::make_unique<TundelModel>(f.version, f.layout);
            m->firmware.versionAfter = f.after;
            return m;
        });
}

} // namespace devsim
