/*
 * Closes the request and answer loop in one object: the windows send through the transport, which
 * works on the USB link, and lines coming back pass through the diagnostic check into the
 * transport, which hands frames to the windows. The callbacks capture the rig's own address, so it
 * must not be moved or copied once built. A test calls launch() first, because window() gives null
 * until a tree answer has made the window, and then burst() to let the reads finish. Messages and
 * failures collect in one list as "title|text".
 */
#pragma once
// The diagnostic window list over the real USB line path against the simulated Talvane and its
// responder, on a fake clock; shared by the window tests and the preview program.
#include "features/diagnostics/ui/diag_window.h"

#include "devsim/models/talvane_diagnostics.h"
#include "devsim/models/talvane_model.h"
#include "link/usb/usb_test_support.h"

#include <QLabel>
#include <QTabWidget>
#include <QTreeWidget>

namespace diagtest {

using namespace diag;

struct WindowRig {
    usbtest::LinkRig rig{devsim::createSimModel("talvane")};
    QTabWidget tabs;
    QStringList messages;
    std::unique_ptr<DiagnosticTransport> transport;
    // Declared last so that it is destroyed first, while the transport, tabs and timers its
    // callbacks use still exist.
    std::unique_ptr<DiagnosticWindows> windows;

    WindowRig() {
        rig.step(3);
        DevicePageRecord& rec = rig.rec();
        rec.PageDeviceCode = 14;
        rec.ConnState = 1;
        setFieldText(rec.ActivePassword, "1234");
        DiagnosticPorts ports;
        ports.message = [this](MsgIcon, const QString& title, const QString& text) { messages << title + "|" + text; };
        // Looks at the windows member when a frame arrives, not when the port is set. The member
        // is still null here, so no frame may be handed over before the constructor has made the
        // windows.
        ports.handOver = [this](std::span<const std::uint8_t> frame, int connection, std::uint8_t code) {
            return windows->handOver(frame, connection, code);
        };
        transport = std::make_unique<DiagnosticTransport>(*rig.usbLink, *rig.timers, ports,
                                                          devsim::TalvaneDiagnostics::testKeyTable());
        rig.usbLink->setDiagnosticCheck(
            [this](const char* line, int length) { transport->CheckHIDForDiagnosticPackets(line, length); });
        DiagnosticWindows::Parts parts;
        parts.tabs = &tabs;
        parts.timers = rig.timers.get();
        parts.send = [this](int c, DiagReqType_e t, std::uint32_t code, std::span<const RequestArg> a) {
            return transport->sendRequest(c, t, code, a);
        };
        parts.connState = [this](int) { return int(rig.rec().ConnState); };
        parts.openFlag = [this] { return transport->FlOpenDiagWindow; };
        parts.failure = [this](const QString& text) { messages << "failure|" + text; };
        windows = std::make_unique<DiagnosticWindows>(parts);
        tabs.addTab(new QWidget, "Talvane Main Settings");
        tabs.resize(900, 600);
        tabs.show();
    }
    void run() {
        rig.settle();
        rig.step(40);
        rig.settle();
    }
    devsim::TalvaneDiagnostics& device() {
        return static_cast<devsim::TalvaneModel&>(rig.link->device().model()).diagnostics;
    }
    void launch() {
        transport->RequestDiagnosticAssocTree(0);
        // Set before run() so that the flag is already up when the tree answer is handled.
        transport->FlOpenDiagWindow = 1;
        run();
    }
    // Reads until the device has answered every pending object.
    void burst(int ms = 1000) {
        // The cap of 30 rounds keeps a silent device from hanging the test. Reaching it reports
        // nothing, so the checks after the burst have to notice.
        for (int i = 0; i < 30; ++i) {
            run();
            if (window()->center().RequestList.empty() && !window()->center().RequestAnswer_timer().isActive()) break;
        }
        rig.timers->advance(ms);
        for (int i = 0; i < 30; ++i) {
            run();
            if (window()->center().RequestList.empty() && !window()->center().RequestAnswer_timer().isActive()) break;
        }
    }
    DiagnosticWindow* window() { return windows->find(14, 0); }
    QTreeWidgetItem* node(const QString& root, const QString& child = {}) {
        for (int i = 0; i < window()->tree()->topLevelItemCount(); ++i) {
            QTreeWidgetItem* r = window()->tree()->topLevelItem(i);
            if (r->text(0) != root) continue;
            if (child.isEmpty()) return r;
            for (int c = 0; c < r->childCount(); ++c)
                if (r->child(c)->text(0) == child) return r->child(c);
        }
        return nullptr;
    }
    // Visibility is judged relative to the window, so labels count even while another tab is in
    // front.
    QStringList shownTexts() {
        QStringList out;
        for (QLabel* l : window()->sectionPanel()->findChildren<QLabel*>())
            if (l->isVisibleTo(window()) && !l->text().isEmpty()) out << l->text();
        return out;
    }
};

} // namespace diagtest
