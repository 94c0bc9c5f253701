#pragma once
// Simulated USB communicators. "wendar" (V4.9.0, layout 10) and one Wendar per other layout
// ("wendar-4.0" .. "wendar-4.10"); "yarlo" (V1.19.2, layout 19), "yarlo-1.12" and "yarlo-1.0"
// with their images (the Zerkins are in zerkin_model.h). A Wendar answers the hex dump, the
// short "cfgpsw:" forms, "PFW:" lines with
// "writeiapbuf" ("Irasem Sekmingai"), "DSC:" blocks ("DSC_OK"), the event-log file
// ("ropen:system.log": "rfilesize:", "rfd:", "rfe:"), "formatrecords" and "clearlogfile"; a Yarlo
// also "clearsystemlog", "GetGSMsigmal" and "msstatus". "yarlo-hw3" is a hardware-variant-3 unit, "yarlo-sl" an SL build.
#include "devsim/sim_device.h"

#include <QByteArray>
#include <QMap>
#include <QStringList>

namespace devsim {

inline constexpr std::uint32_t kWendarMarker = 0x1A158804u;

// Image size of a Wendar layout index; 0 for 7 and outside 0..11.
int wendarImageSize(int layoutIndex);
// The factory image of a layout: zero bytes and the end marker.
QByteArray wendarImage(int layoutIndex);

class WendarModel final : public SimModel {
public:
    WendarModel(QByteArray version, int layoutIndex, bool yarlo = false);
    QByteArray versionAnswer() const override { return version_; }
    QByteArray initialImage() const override;
    bool handle(SimDevice& device, const QByteArray& command) override;

    int layoutIndex() const { return layout_; }

    // State a test may change.
    QByteArray eventLogFile = "2026-12-01 10:00 Wendar started\r\n2026-12-01 10:05 Zone 1 alarm\r\n";
    int fileChunkBytes = 64;        // bytes per "rfd:" line
    int resets = 0;                 // "formatrecords" received
    int logClears = 0;              // "clearlogfile" received
    // A Yarlo's status answers and its system-log clear ("systemlogclear:ok").
    int gsmLevel = 3;                    // "GetGSMsigmal": "GsmSignalValue=" level
    QByteArray panelBusStatus = "on";    // "msstatus": "msstatus:" status
    int systemLogClears = 0;             // "clearsystemlog" received

    // Lines the device sends by itself: a data-log stream ("vd:" rows, "vd:end" when `withEnd`)
    // and its clock ("Time:" date).
    static void streamDataLog(SimDevice& device, const QList<QByteArray>& rows, bool withEnd);

private:
    QByteArray version_;
    int layout_;
    bool yarlo_;
};

// Registers the communicator models under their names.
void addWendarModels(QMap<QByteArray, SimModelFactory>& registry);

} // namespace devsim
