#pragma once
// The main window: it owns the shared buffer and the per-model MAIN structures, builds the
// controls, runs the load sequence and the shut-down order. Steps that belong to other parts of
// the program are seams (form1_seams.cpp): each says what it will do once its part exists.
#include "core/device_page_record.h"
#include "core/pump/window_state.h"
#include "core/settings.h"
#include "core/settings_presentation.h"
#include "texts/text_sections.h"
#include "pages/common/device_family.h"
#include "ui/main_window/form1_ui.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class AdminPanel;
class LogAnswerParser;
class RemoteRecordHandlers;
class QApplication;
class StatusPumpBinding;
class WindowDispatch;
class WindowPageHost;
class WirelessWindows;
namespace usb {
class QtUsbHost;
class UsbLink;
} // namespace usb
namespace diag {
class DiagnosticTransport;
}
namespace ConnectionManagement {
class RemoteManager;
} // namespace ConnectionManagement
namespace legacy {
class SerialPort;
struct SerialSettings;
struct DiskSources;
} // namespace legacy
namespace update {
class UpdateChecker;
class UpdatePrompts;
class InstallerLauncher;
} // namespace update

// Where the window's messages go: a message box, or a test's recorder.
enum class WindowMessageIcon { Information, Warning, Error };
using WindowMessageHook = std::function<void(const QString& title, const QString& text, WindowMessageIcon icon)>;
void setWindowMessageHookForTests(WindowMessageHook hook);
void showWindowMessage(const QString& title, const QString& text, WindowMessageIcon icon);
// The window's Yes/No and OK/Cancel questions: a message box, or a test's answer. True: Yes / OK.
enum class WindowQuestionButtons { YesNo, OkCancel };
using WindowQuestionHook = std::function<bool(const QString& title, const QString& text)>;
void setWindowQuestionHookForTests(WindowQuestionHook hook);
bool askWindowQuestion(const QString& title, const QString& text, WindowQuestionButtons buttons);
// "<subject>: this function is not available yet ..." for a feature not built yet.
void showNotAvailableYet(const char* subject);

namespace users_db {
class UsersDatabaseWindow;
}
namespace wizard {
class QuickStartWizard;
class WizardPage;
class WirelessWizardPage;
} // namespace wizard
namespace voice {
class VoiceWindows;
}

class TundelFirmware;
class Form1 : public QMainWindow {
    Q_OBJECT
public:
    // The settings view with its captions in the active language.
    settings::SettingsPresentation settingsPresentation() const;
    // The families of the window's table (pages/families).
    Form1();
    // The families of `families`, in their order.
    explicit Form1(std::vector<DeviceFamilyRow> families);
    ~Form1() override;

    // Keys of controlsList: the one instance of each component.
    enum ComponentKey : int {
        kRemoteManager = 0,
        kLogManagement = 1,
        kIndicationManagement = 2,
        kQuickStartGuide = 3,
        kDeviceInfoWindow = 4,
        kFwUpdateManager = 5,
    };

    SharedBuffer& buffer() { return *buf99; }
    Form1Ui& components() { return *ui; } // the outline built by InitializeComponent
    // The status pump with the main-window timers, and the window-level state they share
    // (busy flag, shown record, follow-up step, write pacing, ...).
    StatusPumpBinding& statusPump() { return *statusPump_; }
    MainWindowState& windowState();
    // The device commands (Read, Write, Home, files, log, clock, ...) and their dispatch table.
    WindowDispatch& dispatch() { return *dispatch_; }
    // The USB command layer (form1_usb.cpp); nullptr before the initial set-up.
    usb::UsbLink* usbLink();
    usb::QtUsbHost* usbHost();  // the link's window side (form1_usb.cpp)
    // The serial port of the legacy models and its program-wide settings (form1_legacy.cpp).
    legacy::SerialPort* serialPort();
    legacy::SerialSettings* serialSettings();
    // Where the legacy USB disk is looked for (fakes in tests).
    void setLegacyDiskSources(const legacy::DiskSources& sources);
    // The mount folder of the legacy disk whose partition size fits the model; empty: none.
    QString legacyDiskPath(std::uint8_t deviceCode);
    diag::DiagnosticTransport* diagnosticTransport();  // the diagnostic exchange (form1_usb.cpp)
    // The remote connection manager (form1_remote.cpp); nullptr before the initial set-up.
    ConnectionManagement::RemoteManager* remoteManager();
    // Record 1's reply handlers and request functions (form1_remote.cpp); nullptr likewise.
    RemoteRecordHandlers* remoteHandlers();
    users_db::UsersDatabaseWindow* usersDatabaseWindow() const { return usersDb_.get(); }
    void createUsersDatabaseWindow();
    // The voice-message windows (AudioList) of the Talvane, Lorvik and Dustan pages.
    voice::VoiceWindows* voiceWindows() const { return voice_.get(); }
    void createVoiceWindows();
    // A page's or window's request to the remote device: request id and the command text or
    // argument (the row's command prefix, when the text starts with it, is dropped); false when
    // nothing was sent (form1_remote.cpp).
    bool remoteRequest(int id, const QByteArray& text);
    // A page command button's remote counterpart, by the button's name (form1_remote.cpp).
    bool remoteCommand(const QString& control);
    // Record 1's clock (seconds 0) and cloud-service id requests; false when nothing was sent.
    bool remoteSetClock(int year, int month, int day, int hour, int minute);
    bool remoteGetSmartId();
    // The status pump's re-read of record 1 with a purpose, and the password a remote write made
    // active (form1_remote.cpp).
    void remoteRead(int purpose);
    void remotePassword(const QString& password);
    // "Admin Panel" and the set-up wizard of the remote link; the wizard's close
    // (form1_remote.cpp).
    void openRemoteManagerWindow();
    void showRemoteWizard();
    void RemoteManagerClosed();
    // The device-file transfers (event log) over the USB link; nullptr before the initial set-up.
    LogAnswerParser* eventLog();
    // The family of a table row by its device code (form1_families.cpp); nullptr before the
    // initial set-up or when no row has the code.
    DeviceFamily* family(std::uint8_t deviceCode);
    // The Tundel firmware update (form1_firmware.cpp); nullptr before the model pages exist.
    TundelFirmware* firmwareUpdate();
    // Builds the outline of a model tab control the first time one of its pages needs it: its
    // tab pages, their controls and grids, then the families' own controls, wired, captioned in
    // the loaded language and adjusted as the start-up adjusts them (form1_families.cpp). A
    // family's page asks through FamilyWindowParts::buildPages; nothing happens once built.
    void buildModelOutline(QTabWidget* tabs);
    // Every model tab control's outline, in the order the window adds them (a whole window, as
    // the outline comparison sees it).
    void buildModelOutlines();
    // The start-up wizard (form1_wizard.cpp): the one under key 3, shown for page codes 6, 16 and
    // 19 with or without its intro; its close; the automatic start after an identification.
    wizard::QuickStartWizard* startupWizard() const;
    void RunWizardNew(bool intro);
    void QuentaWizardClosed();
    void WizardNeed();
    // The shown page's wizard operations (kept while the wizard shows it).
    wizard::WizardPage* startupWizardPage();
    bool usbPageHoldsFactorySmsPassword();
    // An "EXTCOMAND" (or "gprstest:") answer for a shown wizard; false when none shows.
    bool wizardAnswer(const QString& text, bool gprsTest);
    // The wireless device windows (RFlist) and their helpers; created with the manager lists.
    WirelessWindows* wirelessWindows() { return RFlist_.get(); }
    sensors::SensorWindows* sensorWindows() { return sensorWindows_.get(); }
    sensors::SensorManagers* sensorManagers() { return sensorManagers_.get(); }

    // Load sequence and its steps.
    int PreparingTarvik();
    void DefaultSettings();
    void ShowTarvikSettings();
    void PradiniaiNustatymai();

    // The manager tool (form1_admin.cpp): opened from the start page; one window at a time.
    void openManagerTool();
    AdminPanel* adminPanel() const;
    // One text section's texts onto the window, as its loader would (the manager's preview).
    void applySectionTexts(texts::Section section, const QStringList& sectionTexts);

    // Help, release notes and the software update check.
    void ShowHelpForm(bool open);
    void helpToolStripMenuItem_Click();
    void ReleaseNotes_label_Click();
    void RunUpdate_label_Click();
    void RunUpdateCheck();
    void StartSetupDownload();
    update::UpdateChecker* updateChecker() const { return m_updateChecker; }
    // Opens a file with the desktop's handler (help files, release notes, the verified installer).
    void setFileOpenerForTests(std::function<bool(const QString& path)> opener);

    // A request to end the program (SIGTERM, SIGINT): closes the window as the user would; while
    // the load sequence still runs (a start-up message is open) it closes that message and the
    // window is never shown.
    void requestTermination();
    // True when a close came before the window was shown: the program ends without showing it.
    bool closedBeforeShown() const { return m_closedBeforeShown; }

    // Settings of the two files (res.dat, bin.dat) as the window holds them.
    settings::TarvikSettings tarvikSettings;
    settings::UserSettings userSettings;

    // Program-wide flags that other parts read.
    static int StartingTarvik;
    bool bootModeOn = false;
    bool AdminPanelOpened = false;
    int AutoCheck = 0;

    // Set by DefaultSettings. The USB passwords, the PIN-window flag, the clock-set switch and
    // the GSM level are the USB link's (usbLink()); the device up-time is the alarm-panel parser's.
    bool LoadingControls = false;
    int ActiveControlSlot = 0;
    int ActiveConditionSlot = 0;
    int ActiveSchedulerSlot = 0;
    bool IsWizardPreparing = false;
    bool IsWizardAutoRunEnabled = false;
    bool IsWizardEnabled = true;
    bool IsAutoCheckFwRequered = true;
    int IsLoadingOtherConfigVersion = 255;
    QElapsedTimer stopwatch;

    // Objects that live as long as the window.
    QMap<int, QObject*> controlsList;
    QStringList KeyWord;
    using TextTable = std::vector<std::array<QString, 4>>;
    TextTable Paramslist;
    TextTable Commandslist;
    TextTable WarningsList;
    // The main section's texts of the active language by their English defaults: the words of
    // the windows that take a dictionary (device information, connection log).
    const QHash<QString, QString>& languageWords() const { return languageWords_; }

protected:
    void setVisible(bool visible) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QHash<QString, QString> languageWords_;
    // Builds every control of the window (form1_components.cpp).
    void InitializeComponent();
    // The window's own adjustments after the controls exist.
    void InitializeComponentMine();

    void Form1_Load();
    void Form1_FormClosing();
    void Form1_FormClosed();

    // Applies the settings view to whichever controls exist (form1_settings_view.cpp).
    void applySettingsPresentation(const settings::SettingsPresentation& p);
    // After a language change: the texts the settings view composes (the display drop-down, the
    // version lines); the boxes keep what the user set.
    void renewSettingsTexts();
    // The Setup tab's boxes, when they exist, give the values written to bin.dat.
    void collectUserSettingsFromWindow();
    void deleteLeftoverInstaller();
    bool openFile(const QString& path);

    // ---- Seams (form1_seams.cpp) ----
    void createVoiceTrackLists();
    void createIndicationManager();
    void createDeviceManagerLists();
    void loadLanguageTexts();
    void renewLanguageDependents(); // what follows the texts after a language load
    void restoreManagerToolFolder();  // form1_admin.cpp
    void loadMessageTexts();
    void OpeningRemoteConfig();
    void OpeningRemoteManagement();
    void showStartPage();
    void createStartupWizard();
    void createHidTransport();
    void createLegacyTransports();
    void createRemoteManager();
    void startMainTimers();
    void prepareModelPages();
    void createFirmwareUpdate();
    void stopAutoRequestOnClose();
    void releaseDeviceManagers();
    void clearCommunicatorComponents();
    void disposeComponent(int key);
    void disposeHidTransport();

    // Shared buffer and MAIN structures, freed last (after every component).
    std::unique_ptr<SharedBuffer> buf99;
    std::unique_ptr<StatusPumpBinding> statusPump_;
    std::unique_ptr<WindowDispatch> dispatch_;
    struct UsbTransport;
    std::shared_ptr<UsbTransport> usbtool_; // HID transport and command layer (form1_usb.cpp)
    struct LegacyTransports;
    std::shared_ptr<LegacyTransports> legacy_; // serial port and legacy USB disk (form1_legacy.cpp)
    // The device families (form1_families.cpp): their rows, the one PageHost they share, and
    // the families built from the rows; destroyed before the shared buffer.
    std::vector<DeviceFamilyRow> familyRows_;
    std::unique_ptr<WindowPageHost> pageHost_;
    std::vector<std::pair<std::uint8_t, std::unique_ptr<DeviceFamily>>> families_;
    std::unique_ptr<TundelFirmware> firmware_;  // released first: it sends through the USB link
    // Start-up adjustments of outline controls that an outline built later gets too.
    bool powerColumnsHidden_ = false;   // prepareModelPages
    bool ferlanPagesRemoved_ = false;   // PradiniaiNustatymai
    std::unique_ptr<WirelessWindows> RFlist_;
    struct WizardSeat;
    std::shared_ptr<WizardSeat> wizardSeat_;
    std::unique_ptr<wizard::WirelessWizardPage> makeWizardPage(int record, std::uint8_t code);
    // The controllers' users tab and its managers (created with the families).
    std::unique_ptr<users_db::UsersDatabaseWindow> usersDb_;
    std::unique_ptr<voice::VoiceWindows> voice_;  // created with the families, destroyed before them
    std::unique_ptr<sensors::SensorWindows> sensorWindows_;  // wolmerkParamList, porvelParamList
    std::unique_ptr<sensors::SensorManagers> sensorManagers_;  // Lightlist, Templist
    QPointer<AdminPanel> adminPanel_;

    std::unique_ptr<update::UpdatePrompts> m_updatePrompts;
    std::unique_ptr<update::InstallerLauncher> m_installerLauncher;
    update::UpdateChecker* m_updateChecker = nullptr;
    std::function<bool(const QString& path)> m_fileOpener;
    QString m_contextHelpFile;
    // The start-up problems of res.dat, bin.dat and site.dat, for the user (one message).
    QStringList settingsFileProblems();
    bool m_loaded = false;
    bool m_loading = false;           // the load sequence runs
    bool m_settingsShown = false;     // the Setup tab's boxes show the settings that were read
    bool m_closedBeforeShown = false;
    bool m_closed = false;
    settings::KeepOld m_keepResDat = settings::KeepOld::No; // a damaged file is kept before rewriting
    settings::KeepOld m_keepBinDat = settings::KeepOld::No;
    std::unique_ptr<Form1Ui> ui;
};

// The exit status when the settings files are missing.
inline constexpr int kStartupFailedExitCode = 1;

// Program entry after the application object exists: decides the program folder, then runs
// startTarvik. Returns the process exit status.
int runTarvik(QApplication& app);
// Checks the settings files in the current program folder, shows the window, closes it on
// SIGTERM/SIGINT as if the user had, and runs the event loop.
int startTarvik(QApplication& app);
