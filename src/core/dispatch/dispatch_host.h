#pragma once
// What the device commands need from the main window beyond its shared state and timers
// (MainWindowState, PumpTimers). The window implements it; tests use a fake. Nothing here is
// model-specific: model routines come from the dispatch table.
#include "core/msg_icon.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

struct MenuSet;
struct DisplayChange;

// What the header strip and the start-page panel show for the shown record.
struct IndicationUpdate {
    int record = 0;
    bool hasConfig = false; // the header firmware line shows the version, else "--"
    QString fwVersion;
    std::int32_t connState = 0;
    bool remoteIcon = false; // the remote-configuration icon (remote page shown)
};

class DispatchHost {
public:
    virtual ~DispatchHost() = default;

    virtual void showMessage(const QString& text, const QString& title, MsgIcon icon) = 0;

    // USB link (the transport's presence, WriteToHid and the command layer's read start).
    virtual bool hidConnected() const = 0;
    virtual bool legacyDiskPresent() const = 0;
    virtual int writeToHid(const QByteArray& line) = 0; // 1 queued, 0 no device
    virtual void readSettingsFromDevice(int record) = 0;
    // Runs once, on the next identification answer, instead of the normal identification.
    virtual void setIdentificationFollowUp(std::function<void()> action) = 0;
    virtual QByteArray firstPassword() const = 0;
    virtual QByteArray secondPassword() const = 0;

    // Remote link of record 1.
    virtual void remoteLogRequest(bool clear) = 0;
    virtual void stopRemoteConnection() = 0;

    // Window state.
    virtual void setPageBusy() = 0;
    virtual void setStatusText(const QString& text) = 0;      // the status button
    // The write's progress display: the bar on at 0 of `maximum`, the status button 293 pixels
    // wide with " >> " and the writing text.
    virtual void showWriteProgress(std::int32_t maximum) = 0;
    virtual void setSelectDeviceMenuEnabled(bool enabled) = 0;
    virtual void setConfigFileItemsEnabled(bool enabled) = 0; // Load and Save Config
    virtual void setWizardPreparing(bool preparing) = 0;      // IsWizardPreparing
    // FlLoadingConfig changed: the window's own flag follows (page loaders read it there).
    virtual void setLoadingConfig(int value) = 0;
    virtual void suspendDrawing(bool suspend) = 0;
    virtual void hideAllPages(std::uint8_t shownPageDeviceCode) = 0; // HideTabsPics
    virtual void showShellPage() = 0; // shell tabs at 3, 92 (765 x 545), header hidden, help
    virtual void applyMenuSet(const MenuSet& set) = 0;
    // DisplayMode of the user settings: 1 advanced, 0 standard.
    virtual int displayMode() const = 0;
    // The display mode's tabs and controls of the shown page (tabs added back go last).
    virtual void applyDisplayChanges(const std::vector<DisplayChange>& changes) = 0;
    virtual void renewIndications(const IndicationUpdate& update) = 0;
    virtual void openClockWindow(int record) = 0;
    virtual bool mavletClockUsable(int record) const = 0;
    virtual void runWizard() = 0;
    // The USB page of a model with the start-up wizard was shown from its stored configuration.
    virtual void wizardNeed() {}
    // "Device Activity": the USB connection log window, or the remote log of subsystem 7.
    virtual void openUsbLog() = 0;
    virtual void openRemoteLog() = 0;
    // "Device Info": opens (or restores) the device-information window and refreshes it.
    virtual void openDeviceInfo(std::uint8_t code, int record, std::int32_t connState) = 0;
    virtual void openSmsBuilder() = 0;
};
