#include "ui/main_window/form1_outline_binding.h"

#include "core/dispatch/device_commands.h"
#include "core/dispatch/hook_dispatch_host.h"
#include "ui/main_window/form1_handlers.h"
#include "ui/main_window/form1_ui.h"
#include "ui/status/status_pump_binding.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

void applyMenuSet(Form1Ui& ui, const MenuSet& s) {
    auto show = [](QAction* a, bool on) {
        if (a) a->setVisible(on);
    };
    // Optional device items, present in both the Options menu and the tool strip's drop-down.
    show(ui.loadConfigItem, true);
    show(ui.saveConfigItem, true);
    show(ui.toolLoadFileItem, s.files);
    show(ui.toolSaveFileItem, s.files);
    show(ui.setClockItem, s.clock);
    show(ui.toolSetClockItem, s.clock);
    show(ui.getLogItem, s.getLog);
    show(ui.toolGetLogItem, s.getLog);
    show(ui.clearLogItem, s.clearLog);
    show(ui.toolClearLogItem, s.clearLog);
    show(ui.checkFirmwareItem, s.firmwareCheck);
    show(ui.toolCheckFirmwareItem, s.firmwareCheck);
    show(ui.smsItem, s.sms);
    show(ui.toolSmsItem, s.sms);
    if (s.optionalOnly) return;

    show(ui.optionsMenu ? ui.optionsMenu->menuAction() : nullptr, s.optionsMenu);
    show(ui.startPageItem, s.startPage);
    show(ui.setupItem, s.setup);
    show(ui.updateItem, s.update);
    // On the start page "Help and Support" keeps what the help setting gave it.
    if (!s.helpBySetting) show(ui.helpAndSupportItem, s.helpAndSupport);
    show(ui.homeItem, s.backToControlCenter);
    show(ui.deviceInfoItem, s.deviceInfo);
    show(ui.deviceActivityItem, s.deviceActivity);
    show(ui.quickStartItem, s.quickStartGuide);
    show(ui.diagnosticToolItem, s.diagnosticTool);
    show(ui.progressAction, s.progressBar);
    show(ui.quickStartButton, s.quickStartButton);
    show(ui.toolSeparators[3], s.quickStartButton);
    if (ui.statusButton) ui.statusButton->setFixedWidth(s.statusButtonWidth);
    for (QAction* a : {ui.disconnectItem, ui.toolDisconnectItem})
        if (a) a->setEnabled(s.disconnectEnabled);
}

void bindPageHooks(Form1Ui& ui, HookDispatchHost& host) {
    Form1Ui* u = &ui;
    host.menuSet = [u](const MenuSet& s) { applyMenuSet(*u, s); };
    host.hidePages = [u](std::uint8_t) {
        // HideTabsPics: the tool strip, the shell and every model tab control hidden, no model
        // item of "Select Device" checked.
        u->toolStrip1->setVisible(false);
        u->tabControl12->setVisible(false);
        for (QTabWidget* t : u->modelTabControls()) t->setVisible(false);
        for (const SelectDeviceItem& item : u->selectDeviceItems) item.action->setChecked(false);
    };
    host.shellPage = [u] {
        // The shell's pages show no header strip.
        if (u->panel103) u->panel103->setVisible(false);
        u->tabControl12->setVisible(true);
        u->clientArea->ensureWidgetVisible(u->tabControl12);
    };
    host.selectDeviceMenu = [u](bool on) {
        if (u->selectDeviceMenu) u->selectDeviceMenu->menuAction()->setEnabled(on);
    };
    host.configFileItems = [u](bool on) {
        for (QAction* a : {u->loadConfigItem, u->saveConfigItem})
            if (a) a->setEnabled(on);
    };
    host.drawingSuspended = [u](bool on) {
        if (QWidget* w = u->clientArea ? u->clientArea->window() : nullptr) w->setUpdatesEnabled(!on);
    };
}

void bindDeviceCommands(Form1Ui& ui, DeviceCommands& dc) {
    Form1Commands& c = ui.handlers->commands;
    DeviceCommands* d = &dc;
    c.selectDevice = [d](int code) { d->selectDeviceOffline(static_cast<std::uint8_t>(code)); };
    c.CommandLOADFILE_Click = [d] { d->CommandLOADFILE(); };
    c.CommandSAVEFILE_Click = [d] { d->CommandSAVEFILE(); };
    c.CommandHOME_Click = [d] { d->CommandHOME(); };
    c.CommandINFO_Click = [d] { d->CommandINFO(); };
    c.CommandLOG_Click = [d] { d->CommandLOG(); };
    c.CommandWIZARD_Click = [d] { d->CommandWIZARD(); };
    c.quickStartbutton_Click = [d] { d->CommandWIZARD(); };
    c.CommandCLOCK_Click = [d] { d->CommandCLOCK(); };
    c.CommandLOGREAD_Click = [d] { d->CommandLOGREAD(); };
    c.CommandLOGDELETE_Click = [d] { d->CommandLOGDELETE(); };
    c.toolStripButton1_Click = [d] { d->CommandSMS(); };
    c.CommandDISCON_Click = [d] { d->CommandDISCON(); };
    c.CommandREAD_Click = [d] { d->CommandREAD(); };
    c.CommandWRITE_Click = [d] { d->CommandWRITE(); };
    c.pageBeingFilled = [d] { return d->FlLoadingConfig != 0; };
    c.shownLayoutIndex = [d] { return d->shownRecord().LayoutIndex; };
}

void bindPumpWidgets(Form1Ui& ui, PumpWidgets& w) {
    w.statusButton = ui.statusButton;
    w.progressBar = ui.progressBar;
    w.writeButton = ui.writeButton;
    if (ui.toolStrip1 && ui.quickStartButton) w.quickStartButton = ui.toolStrip1->widgetForAction(ui.quickStartButton);
    w.busyDisabled = {ui.menuStrip1, ui.toolStrip1};
    for (QTabWidget* t : ui.modelTabControls()) w.busyDisabled.emplace_back(t);
    if (ui.languageMenu) w.languageMenus.emplace_back(ui.languageMenu->menuAction());
    if (ui.selectDeviceMenu) w.languageMenus.emplace_back(ui.selectDeviceMenu->menuAction());
}
