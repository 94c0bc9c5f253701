#pragma once
// The Morvik page over the alarm-panel tab pages: its entry (morvik_page), the one-time
// preparation, the sections on the real widgets (QtControlAccess and the window's data set), the
// grid choice lists and the page's handlers: buttons that send commands, the single-item write
// of iButton removal, virtual-zone and keypad-zone tables, ATZ and Nerako options, and the
// boxes that enable their dependants.
#include "core/helpers/ui/qt_control_access.h"
#include "core/pump/pump_ports.h"
#include "core/pump/window_state.h"
#include "link/usb/usb_host.h"
#include "pages/common/device_family.h"
#include "pages/alarm_panels/dataset_morvik_grids.h"
#include "pages/alarm_panels/keypad_status.h"
#include "pages/alarm_panels/morvik_sections.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTabWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ControlBuilder;
class DataGridView;
class QFormLayout;

// Features that arrive later fill these; unset, their handlers say the feature is not available.
struct MorvikFeatureSeams {
    // Remote requests of the command buttons (the remote link); false: not sent.
    std::function<bool(const QString& control)> remoteRequest;
    // The door-sensor window of a wireless door sensor (wireless door sensors).
    std::function<void(const QString& deviceId)> openDoorSensor;
    // The wireless window's zone and tamper states by device id (wireless devices).
    std::function<void(const QString& deviceId, bool zoneAlarm, bool tamperAlarm)> wirelessZoneState;
    // Zones or outputs were added to or freed from the page's tables (the keyfob window's lists).
    std::function<void()> keyfobListsChanged;
    // A wireless zone's or output's name edited in its table, for the wireless window.
    std::function<void(const QString& deviceId, int zone, const QString& name)> RenewZoneNameForRF;
    std::function<void(const QString& deviceId, int output, const QString& name)> RenewOutputNameForRF;
    // The wireless device list was read again (the record's read purpose): the wireless window
    // follows it.
    std::function<void(int readPurpose)> wirelessListRefreshed;
    // The savers ran: the keyfob and door-sensor windows give their tables and blocks back.
    std::function<void()> saveWirelessWindows;
    // The loaders filled the control tables: the control tiles follow.
    std::function<void()> controlTablesLoaded;
};

// What the page needs of the window.
struct MorvikPageWindow {
    QWidget* window = nullptr;          // root of every control
    QTabWidget* tabs = nullptr;         // tabControl9
    ControlBuilder* builder = nullptr;  // finds the outline's grids by objectName
    DataSet* dataSet = nullptr;
    SharedBuffer* buffer = nullptr;
    MainWindowState* state = nullptr;
    PumpTimers* timers = nullptr;
    std::function<bool(const QByteArray&)> send;       // one USB command; false: not sent
    std::function<bool()> connected;                   // CheckHidConnection (shows its message)
    std::function<void()> write;                       // the window's write of the shown page
    std::function<void(const QString& text, const QString& title, MsgIcon icon)> message;
    std::function<bool(const QString& text, const QString& title)> askOkCancel;
    std::function<bool(const QString& text, const QString& title)> askYesNo;
    std::function<void()> valueChanged;                // a user's change of the page (Write blinks)
    std::function<void(const QString& version)> headerFirmware; // the header strip's firmware line
    // The header strip above the page: name, firmware version (empty: none), state, remote icon.
    std::function<void(const QString& name, const QString& firmware, int connState, bool remote)> showHeader;
    // The file menu of a shown page: Load and Save Config enabled, the model's "Select Device" item
    // ticked.
    std::function<void(int deviceCode)> pageMenuItems;
    std::function<bool()> fileLoading;
    std::function<bool()> nationalFormat;
    QStringList factorySmsPasswords;
    ControlRules rules;
    MorvikFeatureSeams seams;
};

// Shows the alarm-panel tab control as the page and hides the other families' tab controls.
void showAlarmPanelTabs(const MorvikPageWindow& w);

// A device command of a page button: the line, the pending action and its time-out.
struct MorvikCommandRow {
    const char* control;
    const char* line;
    int pendingAction;
    int timeoutMs;
};
const std::vector<MorvikCommandRow>& morvikCommandRows();

// What the module page's handlers say, for its zones and for its outputs (the Talvane's too).
struct ModuleTexts {
    const char* select;
    const char* removeOne;
    const char* removeAll;
    const char* full;
};
const ModuleTexts& moduleTexts(morvik_tables::ModulePart part);

class MorvikPage : public QObject, public MorvikSections, public usb::SharedAnswerView {
    Q_OBJECT
public:
    MorvikPage(ConfigStructureMAIN_Morvik& main, MorvikPageWindow window, QObject* parent = nullptr);

    MorvikPageSections& sections() { return *sections_; }

    // MorvikSections: the section loaders and savers on the widgets; after loading, the boxes
    // that depend on others follow.
    void saveAll() override {
        sections_->saveAll();
        if (w_.seams.saveWirelessWindows) w_.seams.saveWirelessWindows();
    }
    void loadAll(bool withWireless) override;
    // The wireless list after a read; after a re-read for a wireless action (purposes 2, 3, 5)
    // the wireless tables follow MAIN, and after a removal the removed device's zones and outputs
    // are freed again when the device still reports them.
    void refreshWirelessList() override;
    void refreshSectionDisplay() override { sections_->refreshSectionDisplay(); }
    void enableModuleOptions() override {}
    ControlAccess& controls() { return controls_; }
    DataSetMorvikGrids& grids() { return grids_; }

    // The page entry and the one-time preparation.
    void morvik_page();
    void morvik_pradiniai_nustatymai();

    // Handlers (public for tests).
    void sendCommand(const QString& control);
    void removeIButton(int slot);       // 0-4
    void onAtzToggled(bool on);
    void onNerakoToggled(bool on);
    void createVirtualZone();
    void removeVirtualZones();
    void removeKeypadZones(int keypad);
    // The module page: "Remove Zone:" / "Remove Output:", "Remove all Zones" / "Remove all
    // Outputs" (each asks first), "Restore" of an inactive input.
    void removeModuleEntry(morvik_tables::ModulePart part);
    void removeModuleEntries(morvik_tables::ModulePart part);
    void restoreModuleInput(morvik_tables::ModulePart part);
    // A click on a wireless zone row opens the settings tab of its device's kind (a door sensor:
    // its window).
    void wirelessZoneClicked(int row);
    // A zone table's cell changed: a new zone type decides its entry-delay and alarm-count cells.
    void zoneCellChanged(DataGridView* grid, morvik_tables::ZoneTable table, int keypad, int row, int gridColumn);
    // The DIP-switch choice of keypad 0-3 shows its wiring picture.
    void showKeypadDipPicture(int keypad);
    void updateDependants();            // cloud and MS enables, channel cascade
    void singleItemWritten(int item);   // the write answer of a single-item write
    // A wireless device left the panel: its zones and outputs go back to the free lists and its
    // table rows go; the re-read that follows frees them once more if the panel kept them.
    void releaseWirelessDevice(const QString& id);
    MorvikPageWindow& window() { return w_; }
    // "zstatus:" in the record form: colours the wireless zone table of the shown page.
    void UpdatingRFZstatus(const QByteArray& answer);
    // The keypad pages' status poll: "gosmarstatus" and, 50 ms later, "vermaskstatus", as the
    // shown page's layout has them.
    void gosmar_tikrinimas();
    // "gosmarstatus:" / "vermaskstatus:": the keypads' status labels, version and partition.
    void updatingKeypadStatus(const QByteArray& answer, bool newerKind);
    const KeypadStatus& keypadStatus() const { return keypadStatus_; }
    // The pre-write validation of the shown configuration; shows the failing rule's message.
    bool validate();

    // The shared answer parsers' outputs on this page (the USB link's answer view): the cloud
    // id of "Get ID", the device's SMS-language list, the sections reloaded after a change of
    // the text base, the service-mode button.
    void setCloudId(std::uint8_t deviceCode, const QString& id) override;
    void setSmsLanguages(std::uint8_t deviceCode, const QStringList& items, int selected) override;
    void reloadPageSections(std::uint8_t deviceCode) override;
    void setServiceModeButton(const QString& text, bool tundelPage) override;
    // "deviceimei:": the IMEI box.
    void setImei(const QString& imei);
    // The SMS-language byte of MAIN (the language list selects it).
    int smsLanguageByte() const { return main_.SmsLanguage; }
    // The module revisions of the record on the page: the version lines of the keypads seen
    // connected.
    void RenewRevision();
    // The phone-number format hint and the per-field marks of the shown page (national format
    // setting, monitoring-station mode).
    void showTelFormatHint();

    // A hidden field hides the caption that its form row pairs with it (on every alarm-panel page).
    void syncFormLabels();

    // "View Schematics" of the on-board and module pages; the PC time-zone link and choice.
    void showZoneSchematics();
    void synchronizeTimeZone();
    void onTimeZoneChosen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A control of the page by objectName, from the map kept since the controls were built.
    template <class T>
    T* control(const QString& name) const {
        return qobject_cast<T*>(controls_.widget(name));
    }
    DevicePageRecord& rec() const;
    // The page's grids ("gridAlarm...") and form layouts, in the order they were built.
    struct PageParts {
        std::vector<DataGridView*> grids;
        std::vector<QFormLayout*> forms;
    };
    const PageParts& pageParts();
    void wire();
    void registerControlRules();
    void applyLayoutCaptions();
    void paintUserCodeRows();
    void fillGridChoices();
    void setTabShown(const QString& page, bool shown);
    void selectTabPage(const QString& page);   // it and the pages above it, when shown
    void wirelessNameChanged(DataGridView* grid, bool outputs, int row, int gridColumn);
    void changed();
    void listsChanged();  // a user's change that adds or frees zones or outputs
    bool confirm(const QString& text);  // the "Attention" OK/Cancel question
    bool talvaneShown() const;  // the Talvane page uses the shared widgets
    // Runs a user's action; an exception is logged and shown titled "Information".
    void handle(const char* name, const std::function<void()>& action);

    ConfigStructureMAIN_Morvik& main_;
    MorvikPageWindow w_;
    QtControlAccess controls_;
    DataSetMorvikGrids grids_;
    std::unique_ptr<MorvikPageSections> sections_;
    KeypadStatus keypadStatus_;
    std::optional<PageParts> parts_;
    std::uint64_t partsGeneration_ = 0;
    int releasedSlot_ = -1;  // the wireless slot of the device removed last, until its re-read
    // The grids' header text widths, measured once per header font (every fill sets them again).
    QHash<QString, int> headerWidths_;
    QString headerWidthFont_;
};
