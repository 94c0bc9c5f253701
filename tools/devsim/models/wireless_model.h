#pragma once
// Simulated wireless alarm panels: "velmora" (Ostrel V15.6.05, layout 10), "velmora-5.5" (layout
// 6), "velmora-4.3" (layout 0), "sokira" (Sokira V1.3.05, layout 3), "sokira-1.0" (layout 0),
// "bruvask-pro" (a variant the program does not configure) and "ferlan" (Ferlan V1.3.05, served as
// a Sokira of layout 3). Each has a radio: devices in range, enrolment and removal over the
// image's slot table, zone and output records, node and zone-status answers.
#include "devsim/models/morvik_radio.h"
#include "devsim/models/wireless_image.h"
#include "devsim/models/wireless_cloud.h"
#include "devsim/sim_device.h"

#include <QByteArray>
#include <QMap>

namespace devsim {

class WirelessPanelModel final : public SimModel {
public:
    WirelessPanelModel(QByteArray version, WirelessModel model, int layoutIndex);
    QByteArray versionAnswer() const override { return version_; }
    QByteArray initialImage() const override { return wirelessConfiguredImage(model_, layout_); }
    bool handle(SimDevice& device, const QByteArray& command) override;
    void tick(SimDevice& device, std::int64_t nowMs) override { radio.tick(device, nowMs); }

    int layoutIndex() const { return layout_; }

    // State a test may change.
    WirelessCloud cloud;                // the cloud-service answers
    int uptimeSeconds = 8;               // answered to "uptime" as "UPT n"; counts up per request
    QByteArray languages = "language:lt,ru,en,ee,lv";
    // The next commits are answered so (each count is used up one commit at a time, in this order).
    int crcErrors = 0;                   // "CRC ERROR": the panel found the image damaged
    int cfgErrors = 0;                   // "Cfg err": not ready to commit, ask again
    int writeErrors = 0;                 // "write:error"
    int busyAnswers = 0;                 // "writeiapbuf:error": the panel is busy
    bool shortDump = false;              // the dump's last chunk lacks its last byte
    int rejectedWrites = 0;              // written images refused for their size, marker or CRC
    MorvikRadio radio;                   // the wireless devices in range and the slot-table commands

private:
    void sendShortDump(SimDevice& device);

    QByteArray version_;
    WirelessModel model_;
    int layout_;
};

// The radio's records in a Velmora or Sokira image of the layout (nullopt for an image of
// another size).
std::optional<RadioRecords> wirelessRadioRecords(WirelessModel model, int layoutIndex, const QByteArray& image);

// Registers the wireless-panel models under their names.
void addWirelessPanelModels(QMap<QByteArray, SimModelFactory>& registry);

} // namespace devsim
