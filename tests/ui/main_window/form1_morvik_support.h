#pragma once
// What the end-to-end tests of the Morvik page share: reading the simulated panel through the
// window, selecting tab pages, the status button's text and children by objectName.
#include "core/device_code.h"
#include "form1_sim_support.h"
#include "pages/alarm_panels/ui/morvik_family.h"
#include "ui/dispatch/window_dispatch.h"
#include "ui/main_window/form1.h"
#include "ui/status/status_pump_binding.h"

#include <QAbstractButton>
#include <QTabWidget>

namespace form1test {

// The window's Morvik page, through its family row.
inline MorvikPage* morvikPage(Form1& w) {
    auto* family = dynamic_cast<MorvikFamily*>(w.family(devcode::Morvik));
    return family ? family->page() : nullptr;
}

template <class T>
T* child(Form1& w, const char* name) {
    return w.findChild<T*>(name);
}

// The status pump's outcome on the tool strip's status button.
inline QString statusText(Form1& w) {
    QAbstractButton* b = w.statusPump().widgets().statusButton;
    return b ? b->text() : QString();
}

// A read that has started: waits until the page shows the configuration and the read's
// follow-up requests are over.
inline bool readCompletes(Form1& w) {
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    if (!waitFor([&] { return rec.ConfigPresent == 1 && rec.PageState == int(PageStateCode::ReadOk); }, 8000))
        return false;
    if (!waitFor([&] { return statusText(w).endsWith("Read OK"); }, 8000)) return false;
    // From the start page, the configuration opens the device's page (the start page's link).
    if (rec.PageDeviceCode != 7) w.dispatch().commands().ShowUSBdeviceTab();
    // ... and the read's follow-up requests (language, revisions, clock) are over.
    return waitFor(
        [&] {
            return rec.PageDeviceCode == 7 && w.windowState().FlagReadOrWrite == 0 &&
                   w.components().tabControl9->isEnabled() &&
                   !w.statusPump().timers().isActive(TimerId::FollowUp) &&
                   !w.statusPump().timers().isActive(TimerId::RequestBusy);
        },
        8000);
}

// Read, until the page shows the configuration and the read's follow-up requests are over.
inline bool readPanel(Form1& w) {
    w.buffer().records[kUsbRecord].ConfigPresent = 0;
    w.dispatch().commands().CommandREAD();
    return readCompletes(w);
}

// Selects a tab page and every tab page above it.
inline void selectTab(Form1& w, const char* name) {
    QWidget* page = w.findChild<QWidget*>(name);
    for (QWidget* p = page; p && p != &w; p = p->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr))
            tabs->setCurrentWidget(p);
    }
}

} // namespace form1test
