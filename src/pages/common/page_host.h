#pragma once
// What page logic (parsers, layout copies, file commands) needs from the window, as a pure
// interface: the Qt window implements it with widgets; tests implement it with a recorder.
#include "core/msg_icon.h"

#include <QString>

#include <functional>
#include <optional>


// The shared password prompt in its password mode.
struct PasswordPrompt {
    QString title;                 // "Security Request"
    QString message;               // e.g. "Please provide:   Installer's Code"
    QString firstPrefill;
    bool showSecond = false;
    QString secondCaption;         // "Master Code" / "SMS Password"
    QString secondPrefill;
    QString triesLine;             // "Remaining Attempts: 3", empty when not shown
    QString iconPath;
    QString continueText = QStringLiteral("Continue");
    QString closeText = QStringLiteral("Close");
};

struct PasswordAnswer {
    QString first;
    QString second;
};

class PageHost {
public:
    virtual ~PageHost() = default;

    // Message boxes (the Qt side decides modal or not; the call returns at once either way).
    virtual void showMessage(const QString& text, const QString& title, MsgIcon icon) = 0;
    virtual bool askYesNo(const QString& text, const QString& title) = 0;
    virtual bool askOkCancel(const QString& text, const QString& title) = 0;

    // Password prompt: modal (answer returned; empty when closed) or not blocking (answer later).
    virtual std::optional<PasswordAnswer> askPassword(const PasswordPrompt& prompt) = 0;
    virtual void openPasswordPrompt(const PasswordPrompt& prompt,
                                    std::function<void(std::optional<PasswordAnswer>)> onAnswer) = 0;

    // File dialogs; an empty result means cancelled.
    virtual QString chooseOpenFile(const QString& filter) = 0;
    virtual QString chooseSaveFile(const QString& filter) = 0;

    // Page and window state.
    virtual bool isDevicePageShown() const = 0;           // a device page (not the start page) is shown
    virtual int selectedDevicePage() const = 0;           // record index the shown page uses
    virtual void setSelectedDevicePage(int record) = 0;
    virtual void CheckDevicePage(int record) = 0;          // select the device's page before filling it
    virtual void setIdle() = 0;                            // re-enable the window
    virtual bool loadingConfig() const = 0;                // FlLoadingConfig
    virtual void setLoadingConfig(bool on) = 0;
    virtual void setValueChangeAuto(int value) = 0;

    // Start page and header strip.
    virtual void startPageStatus(const QString& text, MsgIcon icon, bool configAvailable) = 0;
    virtual void startPageDevice(const QString& name, const QString& fwText, int connState) = 0;
    virtual void headerFirmware(const QString& fwText) = 0;
    // The header strip above a device page: name, firmware version (empty: none), connection
    // state and the remote-configuration icon; the strip is shown.
    virtual void showHeader(const QString& name, const QString& firmware, int connState, bool remote) = 0;
    // The file menu of a page just shown: Load and Save Config enabled, the model's
    // "Select Device" item ticked.
    virtual void pageMenuItems(int deviceCode) = 0;
    virtual void setLanguageMenusEnabled(bool on) = 0;
};
