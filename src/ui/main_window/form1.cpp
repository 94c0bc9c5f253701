#include "ui/main_window/form1.h"
#include "pages/tundel/tundel_firmware.h"
#include "features/users_db/ui/users_db_window.h"
#include "features/voice/ui/voice_window.h"

#include "features/wireless/ui/sensor_windows.h"
#include "features/sensors/ui/sensor_managers.h"
#include "features/sensors/ui/temp_replace_dialog.h"
#include "features/wireless/ui/wireless_windows.h"

#include "core/dispatch/dispatch_table.h"
#include "texts/text_tables.h"

#include "ui/dispatch/window_dispatch.h"
#include "ui/main_window/form1_commands.h"

#include "core/error_log.h"
#include "core/help_files.h"
#include "core/paths.h"
#include "core/services/update_check.h"
#include "core/site_settings.h"
#include "core/termination_signals.h"
#include "link/usb/hidapi_backend.h"
#include "link/usb/site_values.h"
#include "pages/families/device_families.h"
#include "ui/dialogs/message_once.h"
#include "ui/main_window/form1_update_prompts.h"
#include "ui/main_window/window_page_host.h"
#include "ui/status/status_pump_binding.h"

#include "texts/text_tables.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QUrl>
#include <algorithm>
#include <exception>

namespace {

WindowMessageHook& messageHook() {
    static WindowMessageHook hook;
    return hook;
}

WindowQuestionHook& questionHook() {
    static WindowQuestionHook hook;
    return hook;
}

// The reserved SMS words that names may not use.
const char* const kKeyWords[] = {
    "out", "in", "nr1", "nr2", "nr3", "nr4", "on", "off", "timeout", "z1", "z2", "z3",
    "z4", "z5", "z6", "c1", "c2", "info", "status", "siren", "psw", "mic", "del", "helpnr",
    "24on", "fon", "sms", "str", "inout", "resetib", "ibprog", "24off", "foff", "m", "set"};

void removeTabByText(QWidget* root, const char* tabControl, const QString& text) {
    auto* tabs = root->findChild<QTabWidget*>(tabControl);
    if (!tabs) return;
    for (int i = tabs->count() - 1; i >= 0; --i)
        if (tabs->tabText(i) == text) tabs->removeTab(i);
}

QString exceptionText(const std::exception& e) { return QString::fromLocal8Bit(e.what()); }

} // namespace

void setWindowMessageHookForTests(WindowMessageHook hook) { messageHook() = std::move(hook); }

void showWindowMessage(const QString& title, const QString& text, WindowMessageIcon icon) {
    if (messageHook()) {
        messageHook()(title, text, icon);
        return;
    }
    const QMessageBox::Icon i = icon == WindowMessageIcon::Error     ? QMessageBox::Critical
                                : icon == WindowMessageIcon::Warning ? QMessageBox::Warning
                                                                     : QMessageBox::Information;
    if (isMessageBoxOpen(title, text)) return;  // the same message is still on screen
    QMessageBox box(i, title, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

void setWindowQuestionHookForTests(WindowQuestionHook hook) { questionHook() = std::move(hook); }

bool askWindowQuestion(const QString& title, const QString& text, WindowQuestionButtons buttons) {
    if (questionHook()) return questionHook()(title, text);
    const bool okCancel = buttons == WindowQuestionButtons::OkCancel;
    const auto yes = okCancel ? QMessageBox::Ok : QMessageBox::Yes;
    const auto no = okCancel ? QMessageBox::Cancel : QMessageBox::No;
    return QMessageBox::question(QApplication::activeWindow(), title, text, yes | no) == yes;
}

void showNotAvailableYet(const char* subject) {
    showWindowMessage(texts::translate("Information"), notAvailableYetText(subject), WindowMessageIcon::Information);
}

int Form1::StartingTarvik = 0;

MainWindowState& Form1::windowState() { return statusPump_->state(); }

Form1::Form1() : Form1(deviceFamilyTable()) {}

Form1::Form1(std::vector<DeviceFamilyRow> families) : familyRows_(std::move(families)) {
    try {
        createVoiceTrackLists();
        buf99 = std::make_unique<SharedBuffer>();
        buf99->LogTransferFlag = 0;
        buf99->LogDataBlock = nullptr;
        statusPump_ = std::make_unique<StatusPumpBinding>(*buf99);
        statusPump_->widgets().window = this;
        statusPump_->widgets().showMessage = [](const QString& title, const QString& text, MsgIcon icon) {
            showWindowMessage(title, text,
                              icon == MsgIcon::Error     ? WindowMessageIcon::Error
                              : icon == MsgIcon::Warning ? WindowMessageIcon::Warning
                                                         : WindowMessageIcon::Information);
        };
        statusPump_->widgets().askYesNo = [](const QString& title, const QString& text) {
            return askWindowQuestion(title, text, WindowQuestionButtons::YesNo);
        };
        windowState().isTarvikActive = false;  // active once the initial set-up has run
        dispatch_ = std::make_unique<WindowDispatch>(
            *this, *buf99, *statusPump_, [](const QString& text, const QString& title, MsgIcon icon) {
                showWindowMessage(title, text,
                                  icon == MsgIcon::Error     ? WindowMessageIcon::Error
                                  : icon == MsgIcon::Warning ? WindowMessageIcon::Warning
                                                             : WindowMessageIcon::Information);
            });

        Paramslist.assign(200, {});
        Commandslist.assign(200, {});
        WarningsList.assign(2000, {});
        for (const char* w : kKeyWords) KeyWord << w;

        InitializeComponent();
        wireDeviceCommands(*this);
        InitializeComponentMine();

        controlsList.clear();

        m_fileOpener = [](const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
        m_updatePrompts = std::make_unique<WindowUpdatePrompts>(this);
        m_installerLauncher = std::make_unique<WindowInstallerLauncher>([this](const QString& p) { return openFile(p); });
        m_updateChecker = new update::UpdateChecker(*m_updatePrompts, *m_installerLauncher,
                                                    SiteSettings::instance().updatePublicKeyPem(), this);
        connect(m_updateChecker, &update::UpdateChecker::checkDateChanged, this, [this](const QString& date) {
            userSettings.UpdateCheckDate = date;
            applySettingsPresentation(settingsPresentation());
        });
        connect(m_updateChecker, &update::UpdateChecker::closeRequested, this, &QWidget::close);
        // Kept in bin.dat ("UpdateNotification=off"): later automatic checks ask nothing.
        connect(m_updateChecker, &update::UpdateChecker::doNotAskAgain, this,
                [this] { userSettings.UpdateNotificationON = false; });

        auto* f1 = new QShortcut(QKeySequence::HelpContents, this);
        connect(f1, &QShortcut::activated, this, [this] {
            if (!m_contextHelpFile.isEmpty()) openFile(m_contextHelpFile);
        });
    } catch (...) {
        // The half-built window goes away with the exception.
        disposeHidTransport();
        throw;
    }
}

Form1::~Form1() {
    // Components and controls first, then the MAIN structures and the shared buffer.
    firmware_.reset();
    disposeHidTransport();
    for (int key : controlsList.keys()) disposeComponent(key);
    delete m_updateChecker;
    m_updateChecker = nullptr;
    const QObjectList kids = children();
    for (QObject* child : kids)
        if (child->isWidgetType()) delete child;
}

void Form1::InitializeComponentMine() {
    setObjectName("Form1");
    removeTabByText(this, "tabControl12", "develope");
    if (buf99) buf99->reset();
    if (QObject* separator = findChild<QObject*>("toolStripSeparator5")) separator->setProperty("visible", false);
    resize(776, 695);
    statusBar()->setObjectName("statusStrip1");
    statusBar()->setStyleSheet("QStatusBar { background-color: rgb(31, 54, 90); }");
    if (auto* header = findChild<QWidget*>("panel117")) header->setFixedHeight(90);
    if (auto* indication = findChild<QWidget*>("panel103")) {
        indication->move(320, 20);
        indication->setAttribute(Qt::WA_TranslucentBackground);
        indication->setAutoFillBackground(false);
    }
}

void Form1::setVisible(bool visible) {
    // The load sequence runs once, before the window is first shown.
    if (visible && !m_loaded) {
        m_loaded = true;
        m_loading = true;
        Form1_Load();
        m_loading = false;
        // Closed while a start-up message was open: the window is never shown.
        if (m_closedBeforeShown) return;
    }
    QMainWindow::setVisible(visible);
}

void Form1::requestTermination() {
    if (m_loading) {
        // The load sequence waits in a start-up message: end that message, then the program.
        m_closedBeforeShown = true;
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
        return;
    }
    close();
}

void Form1::Form1_Load() {
    StartingTarvik = 1;
    try {
        PreparingTarvik();
        if (userSettings.RunAutoUpdateCheck && !m_closedBeforeShown) {
            AutoCheck = 1;
            RunUpdateCheck();
        }
    } catch (const std::exception& e) {
        ErrorToFile("Form1_Load: " + exceptionText(e));
    } catch (...) {
        ErrorToFile("Form1_Load: unknown error");
    }
    StartingTarvik = 0;
}

int Form1::PreparingTarvik() {
    DefaultSettings();
    const settings::FileResult res = settings::TarvikSettingsFromFile(tarvikSettings);
    if (res.damaged) m_keepResDat = settings::KeepOld::AsBad;
    const settings::FileResult user = settings::SoftwareSetupFromFile(userSettings);
    if (user.damaged) m_keepBinDat = settings::KeepOld::AsBad;
    QStringList problems;
    if (!res.ok) problems << res.error;
    if (!user.ok) problems << user.error;
    problems << settingsFileProblems();
    if (!problems.isEmpty()) showWindowMessage(texts::translate("Error"), problems.join("\n\n"), WindowMessageIcon::Error);
    if (m_closedBeforeShown) return 1; // ended while the message was open
    loadLanguageTexts();
    ShowTarvikSettings();
    PradiniaiNustatymai();
    return 1;
}

void Form1::DefaultSettings() {
    tarvikSettings = settings::defaultTarvikSettings(SiteSettings::instance());
    createDeviceManagerLists();
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    AdminPanelOpened = false;
    windowState().FlAdditionalMod = 0;
    windowState().FlLoadingConfig = 0;
    LoadingControls = false;
    ActiveControlSlot = ActiveConditionSlot = ActiveSchedulerSlot = 0;
    windowState().FlAddingTempSensor = 0;
    IsWizardPreparing = false;
    IsWizardAutoRunEnabled = false;
    IsWizardEnabled = true;
    IsAutoCheckFwRequered = true;
    IsLoadingOtherConfigVersion = 255;
    stopwatch.start();
    for (DevicePageRecord& r : buf99->records) {
        r.ConnState = 0;
        r.WriteProtocol = -1;
    }
    if (!controlsList.contains(kIndicationManagement)) createIndicationManager();
}

void Form1::ShowTarvikSettings() {
    tarvikSettings.Help[settings::kKorvin].on[0] = true;
    applySettingsPresentation(settingsPresentation());
    m_settingsShown = true;
}

QStringList Form1::settingsFileProblems() {
    const SiteSettings& site = SiteSettings::instance();
    QStringList lines;
    if (!site.fileProblem().isEmpty()) {
        ErrorToFile("PreparingTarvik: " + site.fileProblem());
        lines << site.fileProblem() + ".";
    }
    for (int n : site.badLines()) ErrorToFile(QString("PreparingTarvik: site.dat line %1 is not understood").arg(n));
    if (!site.badLines().isEmpty())
        lines << (site.badLines().size() == 1
                      ? QString("site.dat: line %1 is not understood.").arg(site.badLines().first())
                      : QString("site.dat: %1 lines are not understood (the first is line %2).")
                            .arg(site.badLines().size())
                            .arg(site.badLines().first()));
    QStringList missing = site.missingKeys();
    const bool usbIds = usb::navroUsbIds().has_value();
    for (const char* key : {"NavroVid", "NavroPid"}) {
        std::uint16_t id = 0;
        if (!missing.contains(key) && !usb::parseUsbId(site.value(key), id)) missing << key;
    }
    std::sort(missing.begin(), missing.end(), [](const QString& a, const QString& b) {
        return SiteSettings::requiredKeys().indexOf(a) < SiteSettings::requiredKeys().indexOf(b);
    });
    if (!missing.isEmpty()) {
        ErrorToFile("PreparingTarvik: site.dat misses or has no valid " + missing.join(", "));
        lines << "site.dat: these values are missing or not valid: " + missing.join(", ") + ".";
    }
    if (!usbIds) lines << "USB devices will not be found.";
    return lines.isEmpty() ? QStringList() : QStringList(lines.join('\n'));
}

void Form1::PradiniaiNustatymai() {
    showStartPage();
    if (!controlsList.contains(kQuickStartGuide)) createStartupWizard();
    createHidTransport();
    createLegacyTransports();
    windowState().writeDelay = 18;
    windowState().writeBuffer.clear();
    if (!controlsList.contains(kRemoteManager)) createRemoteManager();
    if (auto* indication = findChild<QWidget*>("panel103")) indication->resize(310, 70);
    deleteLeftoverInstaller();
    settings::removeStaleSettingsTemporaries();
    windowState().isTarvikActive = true;
    bootModeOn = false;
    startMainTimers();
    prepareModelPages();
    createFirmwareUpdate();
    removeTabByText(this, "tabControl8", "[ferlan] Settings");
    removeTabByText(this, "tabControl8", "[ferlan] Parameters");
    ferlanPagesRemoved_ = true;
}

void Form1::deleteLeftoverInstaller() {
    const QString leftover = paths::programFolder() + "/update_setup.exe";
    if (QFileInfo::exists(leftover) && !QFile::remove(leftover))
        ErrorToFile("PradiniaiNustatymai: can not delete update_setup.exe");
    update::UpdateChecker::removeLeftoverDownloads();
}

void Form1::closeEvent(QCloseEvent* event) {
    if (m_loading) {
        // A close before the window is shown: nothing the user set can be saved yet.
        m_closedBeforeShown = true;
        event->accept();
        return;
    }
    if (!m_closed) {
        m_closed = true;
        Form1_FormClosing();
    }
    event->accept();
    QMainWindow::closeEvent(event);
    Form1_FormClosed();
}

void Form1::Form1_FormClosing() {
    try {
        // Boxes that never showed the settings read give nothing to save.
        if (m_settingsShown) collectUserSettingsFromWindow();
        const settings::FileResult saved = settings::SavingSetupToFile(userSettings, m_keepBinDat);
        if (saved.ok) m_keepBinDat = settings::KeepOld::No;
        if (!saved.ok) showWindowMessage(texts::translate("Error"), saved.error, WindowMessageIcon::Error);
        stopAutoRequestOnClose();
        releaseDeviceManagers();
        disposeComponent(kQuickStartGuide);
        disposeComponent(kRemoteManager);
        disposeComponent(kFwUpdateManager);
        clearCommunicatorComponents();
    } catch (const std::exception& e) {
        ErrorToFile("Form1_FormClosing: " + exceptionText(e));
    } catch (...) {
        ErrorToFile("Form1_FormClosing: unknown error");
    }
}

void Form1::Form1_FormClosed() {
    // res.dat is the installation's file: rewritten only while the manager tool edits it, with
    // the update folder as last saved there (a tested one is not kept).
    restoreManagerToolFolder();
    if (AdminPanelOpened && settings::SavingTarvikSettingsToFile(tarvikSettings, m_keepResDat).ok)
        m_keepResDat = settings::KeepOld::No;
    flushErrorLog();
}

void Form1::disposeComponent(int key) {
    if (QObject* c = controlsList.take(key)) delete c;
}

// ---- Help, release notes, update check ----

bool Form1::openFile(const QString& path) { return m_fileOpener && m_fileOpener(path); }

void Form1::setFileOpenerForTests(std::function<bool(const QString&)> opener) { m_fileOpener = std::move(opener); }

void Form1::ShowHelpForm(bool open) {
    const int record = windowState().SelectedDevicePage == kRemoteRecord ? kRemoteRecord : kUsbRecord;
    const QString file = settings::helpFileFor(tarvikSettings, buf99->records[record].PageDeviceCode,
                                               userSettings.ActiveLanguage, paths::programFolder());
    if (!open) {
        m_contextHelpFile = file;
        return;
    }
    if (file.isEmpty() || !QFileInfo(file).isFile() || !openFile(file))
        showWindowMessage(texts::translate("Information"), texts::translate("Can not open Help: Missing or corrupted file."),
                          WindowMessageIcon::Information);
}

void Form1::helpToolStripMenuItem_Click() {
    if (tarvikSettings.HelpOn) ShowHelpForm(true);
    else showWindowMessage(texts::translate("Information"), texts::translate("Help files is not released."), WindowMessageIcon::Information);
}

void Form1::ReleaseNotes_label_Click() {
    const QString notes = paths::resourcePath("release_notes.pdf");
    if (!QFileInfo(notes).isFile()) {
        showWindowMessage(texts::translate("Information"), texts::translate("No info is provided yet."), WindowMessageIcon::Information);
        return;
    }
    if (!openFile(notes))
        showWindowMessage(texts::translate("Error"), texts::translate("Error:can not open release_notes.pdf"), WindowMessageIcon::Error);
}

void Form1::RunUpdate_label_Click() {
    AutoCheck = 0;
    RunUpdateCheck();
}

void Form1::RunUpdateCheck() {
    update::CheckRequest r;
    r.updateFolder = tarvikSettings.remoteFTPaddress;
    r.versionFileName = tarvikSettings.TarvikVer_filename;
    r.currentVersion = tarvikSettings.TarvikVersion;
    r.manual = AutoCheck == 0;
    r.adminPanelOpened = AdminPanelOpened;
    r.translationEdition = userSettings.IsTranslationTarvikEdition;
    r.notify = userSettings.UpdateNotificationON;
    m_updateChecker->RunUpdateCheck(r);
}

void Form1::StartSetupDownload() { m_updateChecker->StartSetupDownload(); }

// ---- Entry ----

int runTarvik(QApplication& app) {
    paths::initProgramFolder();
    return startTarvik(app);
}

int startTarvik(QApplication& app) {
    // Visual styles and text rendering are the toolkit's own; nothing to switch.
    if (!settings::settingsFilesPresent()) {
        showWindowMessage(texts::translate("Error"), texts::translate("Can not start Tarvik software - corrupted or missing data files."),
                          WindowMessageIcon::Error);
        return kStartupFailedExitCode;
    }
    Form1 window;
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &window, &Form1::requestTermination);
    window.show();
    if (window.closedBeforeShown()) return 0;
    return app.exec();
}
