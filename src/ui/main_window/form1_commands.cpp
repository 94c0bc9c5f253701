#include "ui/main_window/form1_commands.h"

#include "core/device_code.h"
#include "core/device_info/record_info_provider.h"
#include "core/dispatch/display_mode.h"
#include "core/dispatch/menu_set.h"
#include "core/settings_presentation.h"
#include "link/usb/usb_link.h"
#include "ui/controls/control_builder.h"
#include "ui/dialogs/clock_settings.h"
#include "ui/dispatch/window_dispatch.h"
#include "ui/main_window/form1.h"
#include "ui/main_window/form1_handlers.h"
#include "ui/main_window/form1_ui.h"
#include "ui/start_page/indication_management.h"
#include "ui/status/status_pump_binding.h"

#include <QAction>
#include <QMenu>
#include <QProgressBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include <cstring>

QTabWidget* modelTabs(Form1Ui& u, std::uint8_t code) {
    using namespace devcode;
    switch (code) {
    case Quenta:
    case Velmora:
    case Sokira:
    case Tundel:
        return u.tabControl8;
    case Kemora:
    case Morvik:
    case Talvane:
        return u.tabControl9;
    case Gandor:
    case Lorvik:
    case Dustan:
        return u.tabControl17;
    case Holmira:
    case Vitrol:
    case SarnetPemalo:
    case Jastel:
        return u.tabControl4;
    case Ubrel:
    case Wendar:
    case Yarlo:
    case Zerkin:
        return u.tabControl5;
    default:
        return nullptr;
    }
}

namespace {

// The tab page at the end of a caption path ("System > Advanced"), present or removed. A path may
// start below the top: "Advanced > Voice Calls Settings".
QWidget* findTabPage(QTabWidget* top, const QStringList& parts) {
    if (!top || parts.isEmpty()) return nullptr;
    if (QWidget* page = tabPageByCaption(top, parts.first())) {
        if (parts.size() == 1) return page;
        for (QTabWidget* nested : page->findChildren<QTabWidget*>())
            if (QWidget* found = findTabPage(nested, parts.mid(1))) return found;
        return nullptr;
    }
    for (QTabWidget* nested : top->findChildren<QTabWidget*>())
        if (tabPageByCaption(nested, parts.first())) return findTabPage(nested, parts);
    return nullptr;
}

// The controls behind a display-mode item of kind Controls, by model and the item's path. Models
// whose page does not build the controls yet have no row, so their items change nothing.
struct DisplayControls {
    std::uint8_t code;
    const char* path;
    std::initializer_list<const char*> names;
};

const DisplayControls kDisplayControls[] = {
    {devcode::Vitrol, "Main Settings > Event Log", {"gbVitrolEventLog"}},
    {devcode::SarnetPemalo, "Main Settings > Event Log", {"gbVitrolEventLog"}},
    {devcode::Jastel, "Main Settings > Event Log", {"gbVitrolEventLog"}},
};

void applyDisplayControls(Form1Ui& u, const DisplayChange& ch) {
    for (const DisplayControls& row : kDisplayControls) {
        if (row.code != ch.item->code || std::strcmp(row.path, ch.item->path) != 0) continue;
        for (const char* name : row.names)
            if (QWidget* w = u.control(QString::fromLatin1(name))) w->setVisible(ch.decision == DisplayDecision::Show);
    }
}

// The model clock setters the window has: the USB link's.
class LinkClockSetter final : public ClockSetter {
public:
    explicit LinkClockSetter(Form1& w) : w_(w) {}
    void legacyClock(std::uint8_t code, const ClockTexts& t) override {
        if (DeviceFamily* f = w_.family(code)) f->setLegacyClock(code, {t.year, t.month, t.day, t.hour, t.minute});
    }
    // SetClockKorvin: the device window of the shown page, for codes 17 and 18 alike.
    void deviceWindowClock(std::uint8_t code, const ClockTexts& t) override {
        const int record = w_.windowState().SelectedDevicePage == 1 ? 1 : 0;
        const QStringList values{t.year, t.month, t.day, t.hour, t.minute};
        for (std::uint8_t familyCode : {std::uint8_t(17), std::uint8_t(18)})
            if (DeviceFamily* f = w_.family(familyCode); f && f->setDeviceWindowClock(code, record, values)) return;
    }
    void SetClockHID(const ClockTexts& t, int timeZone, bool daylight) override {
        if (usb::UsbLink* link = w_.usbLink())
            link->SetClockHID(t.year.toInt(), t.month.toInt(), t.day.toInt(), t.hour.toInt(),
                              t.minute.toInt(), timeZone, daylight);
    }

private:
    Form1& w_;
};

} // namespace

void wireDeviceCommands(Form1& w) {
    Form1Ui& u = w.components();
    WindowDispatch& d = w.dispatch();
    DeviceCommands& c = d.commands();
    HookDispatchHost& h = d.host();

    if (u.handlers) {
        Form1Commands& k = u.handlers->commands;
        Form1Handlers* handlers = u.handlers;
        k.setDisplayMode = [&w, &c, &u, handlers](int mode) {
            if (Form1::StartingTarvik) return;
            w.userSettings.DisplayMode = mode;
            if (u.standardModeItem) u.standardModeItem->setChecked(mode == 0);
            if (u.advancedModeItem) u.advancedModeItem->setChecked(mode == 1);
            handlers->setDisplayModeText(w.settingsPresentation().statusDisplayText);
            c.SkyriuAtvaizdavimas(mode);
        };
    }

    h.statusText = [&u](const QString& t) {
        if (u.statusButton) u.statusButton->setText(t);
    };
    h.writeProgress = [&w](std::int32_t maximum) { w.statusPump().pump().ProgressBarValue(maximum, 0, QString()); };
    h.busy = [&w] { w.statusPump().pump().DevicePageStatus(false); };
    h.wizardPreparing = [&w](bool on) { w.IsWizardPreparing = on; };
    // FlLoadingConfig is the window state's: the commands, the pages and the outline share it.
    h.indications = [&w](const IndicationUpdate& up) {
        auto* ind = qobject_cast<IndicationManagement*>(w.controlsList.value(Form1::kIndicationManagement));
        if (!ind) return;
        ind->HeaderDevFw(up.hasConfig ? IndicationManagement::headerFirmwareText(up.fwVersion) : QString("--"));
        ind->HeaderDevState(up.connState);
        ind->HeaderRemoteConfig(up.remoteIcon ? 1 : 0);
        if (up.record == kUsbRecord) {
            ind->StartPageUsbDevFw(up.fwVersion);
            ind->StartPageUsbDevState(up.connState);
        } else {
            ind->StartPageRemoteDevFw(up.fwVersion);
            ind->StartPageRemoteDevState(up.connState);
        }
    };
    h.mode = [&w] { return w.userSettings.DisplayMode; };
    h.displayChanges = [&u](const std::vector<DisplayChange>& changes) {
        for (const DisplayChange& ch : changes) {
            if (ch.decision == DisplayDecision::Untouched) continue;
            if (ch.item->kind == DisplayItemKind::Controls) {
                // Standard mode hides the controls; advanced mode shows them.
                applyDisplayControls(u, ch);
                continue;
            }
            const QStringList path = QString::fromUtf8(ch.item->path).split(" > ");
            // Standard mode removes the tab from its tab control; advanced mode adds it back.
            setTabPagePresent(findTabPage(modelTabs(u, ch.item->code), path), ch.decision == DisplayDecision::Show);
        }
    };
    // The device-information window's questions about the header and the pages.
    RecordInfoProvider& info = d.deviceInfo();
    auto indication = [&w] {
        return qobject_cast<IndicationManagement*>(w.controlsList.value(Form1::kIndicationManagement));
    };
    info.deviceName = [indication] { return indication() ? indication()->HeaderDevName() : QString(); };
    info.deviceVersion = [indication] { return indication() ? indication()->HeaderDevFw() : QString(); };
    // Selects tab pages by objectName, outer first (a page sits in its tab widget's stack).
    auto selectTabs = [&u](std::initializer_list<const char*> pages) {
        for (const char* name : pages) {
            QWidget* page = u.control(name);
            QWidget* stack = page ? page->parentWidget() : nullptr;
            if (auto* tabs = qobject_cast<QTabWidget*>(stack ? stack->parentWidget() : nullptr))
                tabs->setCurrentWidget(page);
        }
    };
    info.showRfWindow = [&u, &c, selectTabs] {
        QTabWidget* tabs = modelTabs(u, c.shownRecord().PageDeviceCode);
        if (tabs && tabs == u.tabControl9)
            selectTabs({"tpAlarmWirelessManagement"});
        else if (tabs && tabs == u.tabControl8)
            selectTabs({"tpWirelessDeviceManagement"});
    };
    info.showZonesWindow = [&u, &c, selectTabs] {
        QTabWidget* tabs = modelTabs(u, c.shownRecord().PageDeviceCode);
        if (tabs && tabs == u.tabControl9) selectTabs({"tpAlarmZones", "tpAlarmZonesOnBoard"});
    };

    auto clockSetter = std::make_shared<LinkClockSetter>(w);
    h.clockWindow = [&w, clockSetter](int record) {
        auto* dlg = new ClockSettings(w.buffer().records[record == 1 ? 1 : 0], *clockSetter, &w);
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        dlg->show();
    };
}
