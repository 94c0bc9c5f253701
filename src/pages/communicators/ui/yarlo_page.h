#pragma once
// The Yarlo page on the shared communicator tab pages: the page entry, its seven section loaders
// and savers over the shared controls, and the Yarlo handlers. The log window and the "System
// Action" buttons are the Wendar page's (one set for every communicator).
#include "core/helpers/ui/qt_control_access.h"
#include "pages/communicators/ui/wendar_page.h"
#include "pages/communicators/yarlo_config.h"
#include "pages/communicators/yarlo_sections.h"

#include "pages/communicators/ui/out_controls_window.h"
#include "pages/communicators/ui/security_panel_window.h"

#include <QObject>
#include <QPointer>

class YarloPage final : public QObject, public WendarSections {
    Q_OBJECT
public:
    // `code` 22 serves the Zerkin page: its MAIN is the Yarlo-form copy the Zerkin page keeps,
    // its controls those of Yarlo layout 19, its rule records Zerkin's own (`ruleRecord`).
    YarloPage(CIDMsgObjYarlo_MAIN& main, WendarPageWindow w, WendarPage& shared, QObject* parent = nullptr,
              int code = 15);

    // Shows the page (device code 15) with the controls of the record's layout.
    void yarlo_page();
    // The one-time arrangement of the Yarlo controls.
    void yarlo_pradzia();

    void loadAll(int layoutIndex) override;
    void saveAll(int layoutIndex) override;

    // The pre-write rules on the shown page's values.
    bool validate();

    ControlAccess& controls() { return controls_; }

    // The output-control window: created on first use, its tab shown or hidden; its 16 tiles
    // from and to MAIN; false (with its box) while a tile is in edit mode.
    void OutControlsWindow(bool visible);
    void LoadOutControlsSettings(int layoutIndex);
    void SaveOutControlsSettings();
    bool CheckControls();
    // The security-panel window: created on first use and shown (Yarlo from layout 11).
    void SecurityPanelWindow(bool visible, int deviceCode);
    void LoadSecurityPanelSettings();
    void SaveSecurityPanelSettings();
    // Release the two windows (the main window closes).
    void ClearOutControlsComponents();
    void ClearSecurityPanelComponents();
    YarloOutControls* outControls() const { return outControls_; }
    YarloSecurityPanel* securityPanel() const { return securityPanel_; }
    bool lanChanged() const { return logic_.lanChanged(); }
    // The loaded configuration password becomes the remembered one (USB page, not a file).
    std::function<void(const QString& password)> rememberPassword;
    // Set by the configuration's loaders while a file or a build refresh runs.
    std::function<bool()> notFromDevice;
    // The rule record of a tile (default: MAIN's 8-byte records).
    std::function<std::uint8_t*(int tile)> ruleRecord;
    int code() const { return code_; }
    // The live status answers: the GSM level picture (1..4, else the no-signal one) and the
    // panel-bus connection label.
    void setGsmLevel(int level);
    void setPanelBusStatus(const QString& text, const QString& color);
    // "Get Log" and "Clear Log" of the event-log tab.
    void getLogClick();
    void clearLogClick();
    // The Yarlo layout whose controls the page shows for the record's layout index.
    int controlLayout(int layoutIndex) const { return code_ == 22 ? 19 : layoutIndex; }

private:
    DevicePageRecord& shown();
    YarloSectionLogic::Conditions conditions();
    void wire();
    // The event-log request of the shown page: the USB command or the remote request.
    void eventLogRequest(bool clear);

    CIDMsgObjYarlo_MAIN& main_;
    int code_;
    WendarPageWindow w_;
    WendarPage& shared_;
    QtControlAccess controls_;
    YarloSectionLogic logic_;
    QPointer<YarloOutControls> outControls_;
    QPointer<YarloSecurityPanel> securityPanel_;
};
