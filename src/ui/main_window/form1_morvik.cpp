// The Morvik page in the main window: the page on the alarm-panel tab pages, its MAIN context,
// the alarm-panel answer parser on the USB link, and the dispatch rows of device code 7.
#include "core/device_code.h"
#include "ui/dialogs/form4.h"
#include "ui/start_page/indication_management.h"
#include "core/services/event_log/log_answer_parser.h"
#include "link/usb/ui/qt_usb_host.h"
#include "link/usb/site_values.h"
#include "link/usb/usb_link.h"
#include "pages/alarm_panels/alarm_panel_parser.h"
#include "pages/alarm_panels/morvik_config.h"
#include "pages/alarm_panels/page_helpers.h"
#include "pages/alarm_panels/ui/morvik_page.h"
#include "pages/dispatch_rows/morvik_rows.h"
#include "ui/dispatch/window_dispatch.h"
#include "ui/main_window/form1.h"
#include "ui/status/status_pump_binding.h"

#include <QFileDialog>
#include <QAction>
#include <QTabWidget>

namespace {

// Values other than Warning and Error become Information.
WindowMessageIcon iconOf(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::Warning: return WindowMessageIcon::Warning;
    case MsgIcon::Error: return WindowMessageIcon::Error;
    default: return WindowMessageIcon::Information;
    }
}

// The shared prompt (Form4) in its password mode for a page's request.
Form4* passwordPrompt(const PasswordPrompt& p, QWidget* parent) {
    // The caller decides how long the prompt lives: askPassword deletes it on return,
    // openPasswordPrompt leaves that to Qt when it closes.
    return newPasswordForm4(parent, {.title = p.title,
                                     .request = p.message,
                                     .first = p.firstPrefill,
                                     .showSecond = p.showSecond,
                                     .secondCaption = p.secondCaption,
                                     .second = p.secondPrefill,
                                     .tries = p.triesLine,
                                     .iconPath = p.iconPath,
                                     .continueText = p.continueText,
                                     .closeText = p.closeText});
}

// PageHost of the Morvik logic on the main window.
class Form1PageHost final : public PageHost {
public:
    // Keeps a reference, so the window must outlive this host.
    explicit Form1PageHost(Form1& window) : w_(window) {}

    void showMessage(const QString& text, const QString& title, MsgIcon icon) override {
        // The page interface passes the text first and the window function takes the title first,
        // so the arguments change places here and in the two questions below.
        showWindowMessage(title, text, iconOf(icon));
    }
    bool askYesNo(const QString& text, const QString& title) override {
        return askWindowQuestion(title, text, WindowQuestionButtons::YesNo);
    }
    bool askOkCancel(const QString& text, const QString& title) override {
        return askWindowQuestion(title, text, WindowQuestionButtons::OkCancel);
    }
    // The shared prompt in its password mode, as the USB link's own prompt.
    std::optional<PasswordAnswer> askPassword(const PasswordPrompt& p) override {
        // Blocks in exec() until the user answers. Both passwords are copied into the result
        // before the unique_ptr deletes the prompt.
        std::unique_ptr<Form4> prompt(passwordPrompt(p, &w_));
        if (prompt->exec() != QDialog::Accepted) return std::nullopt;
        return PasswordAnswer{prompt->EnteredPass, prompt->EnteredPass2};
    }
    // Returns at once; the answer comes later through onAnswer, with nullopt if the prompt was not
    // accepted.
    void openPasswordPrompt(const PasswordPrompt& p, std::function<void(std::optional<PasswordAnswer>)> onAnswer) override {
        Form4* prompt = passwordPrompt(p, &w_);
        prompt->setAttribute(Qt::WA_DeleteOnClose);
        // onAnswer is captured by copy because this call has ended by the time the user answers.
        // WA_DeleteOnClose deletes through the event loop, so the prompt's fields can still be
        // read in this handler.
        QObject::connect(prompt, &QDialog::finished, prompt, [prompt, onAnswer](int result) {
            if (result == QDialog::Accepted) onAnswer(PasswordAnswer{prompt->EnteredPass, prompt->EnteredPass2});
            else onAnswer(std::nullopt);
        });
        prompt->open();
    }
    // Returns an empty string when the user cancels, as the save dialog below does.
    QString chooseOpenFile(const QString& filter) override { return QFileDialog::getOpenFileName(&w_, {}, {}, filter); }
    QString chooseSaveFile(const QString& filter) override { return QFileDialog::getSaveFileName(&w_, {}, {}, filter); }
    // The status pump's answer: the selected record's page is a device page.
    bool isDevicePageShown() const override {
        // The callback may be unset; the page then counts as not shown.
        const auto& shown = w_.statusPump().widgets().devicePageShown;
        return shown && shown();
    }
    int selectedDevicePage() const override { return w_.windowState().SelectedDevicePage; }
    void setSelectedDevicePage(int record) override { w_.windowState().SelectedDevicePage = record; }
    // Does the same as setSelectedDevicePage: it stores the record number and switches nothing by
    // itself.
    void CheckDevicePage(int record) override { w_.windowState().SelectedDevicePage = record; }
    void setIdle() override { w_.statusPump().pump().DevicePageStatus(true); }
    // The state holds an int and the page interface a bool: any nonzero value reads as loading,
    // and setLoadingConfig writes back 1 or 0.
    bool loadingConfig() const override { return w_.windowState().FlLoadingConfig != 0; }
    void setLoadingConfig(bool on) override { w_.windowState().FlLoadingConfig = on ? 1 : 0; }
    void setValueChangeAuto(int value) override { w_.windowState().ValueChangeAuto = value; }
    // Start page and header: the USB panel and the header strip of the indication manager, through
    // the USB link's window side where it already sets them.
    void startPageStatus(const QString& text, MsgIcon icon, bool configAvailable) override {
        // Without a USB host neither the message nor the availability changes.
        if (usb::QtUsbHost* usbSide = w_.usbHost()) {
            // The panel knows just warning or no warning, so Error is passed on as false, the same
            // as Information.
            usbSide->startPageUsbMessage(text, icon == MsgIcon::Warning);
            usbSide->setOpenConfigurationAvailable(configAvailable);
        }
    }
    // Name and firmware go to the indication manager and the connection state to the USB host.
    // Each part is skipped on its own if its target is missing.
    void startPageDevice(const QString& name, const QString& fwText, int connState) override {
        if (IndicationManagement* indication = w_.statusPump().widgets().indication) {
            indication->StartPageUsbDevName(name);
            indication->StartPageUsbDevFw(fwText);
        }
        if (usb::QtUsbHost* usbSide = w_.usbHost()) usbSide->startPageUsbState(connState);
    }
    // The header's firmware line: the translated caption, then the version.
    void headerFirmware(const QString& fwText) override {
        if (IndicationManagement* indication = w_.statusPump().widgets().indication)
            indication->HeaderDevFw(IndicationManagement::headerFirmwareText(fwText));
    }
    void setLanguageMenusEnabled(bool on) override {
        // The list may hold null entries, which are passed over.
        for (const auto& menu : w_.statusPump().widgets().languageMenus)
            if (menu) menu->setEnabled(on);
    }

private:
    Form1& w_;
};

// What the parser needs of the alarm-panel pages. Answers whose views arrive with later
// features (voice messages, wireless devices, keypad status views) are taken and dropped here.
class MorvikPanelView final : public AlarmPanelView {
public:
    // Holds references to the page and the dispatcher, so both must outlive the view. eventLog may
    // be empty, and lines are then dropped.
    MorvikPanelView(MorvikPage& page, WindowDispatch& dispatch, std::function<void(const QByteArray&)> eventLog)
        : page_(page), dispatch_(dispatch), eventLog_(std::move(eventLog)) {}
    QString modelDisplayName(int deviceCode) const override {
        // Code 14 gives Talvane; any other code, not just 7, gives Morvik.
        return deviceCode == 14 ? QStringLiteral("Talvane") : QStringLiteral("Morvik");
    }
    // The device-file and log answers go to the event log; the wireless-device, cloud-id,
    // Ethernet-module, user-time and sensor parsers join with their pages.
    void runSharedParsers(const QByteArray& line) override {
        if (eventLog_) eventLog_(line);
    }
    void voiceAnswer(const QByteArray&) override {}
    void setImei(const QString&) override {}
    void UpdateLanguageList() override {}
    void keypadStatus(const QByteArray& line, bool newerKind) override { page_.updatingKeypadStatus(line, newerKind); }
    // Starts the same write command as the page's own write callback.
    void main_write_settings() override { dispatch_.commands().main_write_settings(); }
    void PrepareFullAudioList() override {}
    void afterFullRead() override {}
    void singleItemWritten(int item) override { page_.singleItemWritten(item); }
    // Answers from the page's restart-notice flag; no separate record of changes is kept here.
    bool serverSettingsChanged() const override { return page_.sections().serverRestartNotice; }
    bool lanSettingsChanged() const override { return false; }
    // The zero row count, the empty cell and the ignored set agree with each other: this view has
    // no iButton table.
    int iButtonRowCount() const override { return 0; }
    QString iButtonCell(int) const override { return {}; }
    void setIButton(int, const QString&, bool, const std::array<std::uint8_t, 6>&) override {}

private:
    MorvikPage& page_;
    WindowDispatch& dispatch_;
    std::function<void(const QByteArray&)> eventLog_;
};

} // namespace

// Owns the objects that make up the Morvik page. Members are destroyed in reverse order, so the
// parser goes before the state, view, context, page and host it was built on; keep the declaration
// order when adding members.
struct Form1::MorvikWiring {
    std::unique_ptr<Form1PageHost> host;
    std::unique_ptr<MorvikPage> page;
    std::unique_ptr<MorvikContext> ctx;
    std::unique_ptr<MorvikPanelView> view;
    // Held by value and pointed to by the follow-up callback, so it has to stay at one address.
    // Handing over the shared pointer does not move it.
    AlarmPanelState state;
    std::unique_ptr<AlarmPanelParser> parser;
};

// Null until createMorvikPage has finished, so callers must check it.
MorvikPage* Form1::morvikPage() { return morvik_ ? morvik_->page.get() : nullptr; }

// Does nothing without a USB link or when the page already exists, so it can be called again once
// the link is there. The order is fixed by the constructors: the page comes after the host, the
// context and view need the page, and the parser needs them all.
void Form1::createMorvikPage() {
    usb::UsbLink* link = usbLink();
    if (!link || morvik_) return;
    // Kept in a local pointer until everything is connected; morvikPage() returns null until then.
    auto m = std::make_shared<MorvikWiring>();
    m->host = std::make_unique<Form1PageHost>(*this);
    const usb::FactoryPasswords defaults = usb::factoryPasswords();
    MorvikPageWindow w;
    // Raw pointers to objects the window owns; the page does not own them.
    w.window = this;
    w.tabs = ui->tabControl9;
    w.builder = ui->builder.get();
    w.dataSet = ui->NewDataSet.get();
    w.buffer = buf99.get();
    w.state = &windowState();
    w.timers = &statusPump_->timers();
    // Only a result of 1 counts as sent, and likewise as connected below; any other number becomes
    // false.
    w.send = [link](const QByteArray& line) { return link->WriteToHid(line) == 1; };
    w.connected = [link] { return link->CheckHidConnection() == 1; };
    w.write = [this] { dispatch_->commands().main_write_settings(); };
    w.message = [](const QString& text, const QString& title, MsgIcon icon) { showWindowMessage(title, text, iconOf(icon)); };
    w.askOkCancel = [](const QString& text, const QString& title) {
        return askWindowQuestion(title, text, WindowQuestionButtons::OkCancel);
    };
    w.valueChanged = [this] { statusPump_->pump().ValueChanged(); };
    // Captures the host by raw pointer. The host is declared before the page in MorvikWiring, so
    // it is destroyed after it.
    w.headerFirmware = [host = m->host.get()](const QString& version) { host->headerFirmware(version); };
    w.showHeader = [this](const QString& name, const QString& firmware, int connState, bool remote) {
        IndicationManagement* indication = statusPump_->widgets().indication;
        if (!indication) return;
        indication->HeaderDevName(name);
        // An empty version shows "--" without the caption; any other text goes through
        // headerFirmwareText.
        indication->HeaderDevFw(firmware.isEmpty() ? QStringLiteral("--") : IndicationManagement::headerFirmwareText(firmware));
        indication->HeaderDevState(connState);
        indication->HeaderRemoteConfig(remote ? 1 : 0);
        indication->HeaderVisible(true);
    };
    w.fileLoading = [this] { return windowState().FlLoadingConfig != 0; };
    w.nationalFormat = [this] { return userSettings.PhoneFormatON; };
    // The factory values are read once, when the page is created.
    w.factorySmsPasswords = {defaults.second4, defaults.second6};
    m->page = std::make_unique<MorvikPage>(*ConfigMorvik, w, this);
    m->page->morvik_pradiniai_nustatymai();
    m->ctx = std::make_unique<MorvikContext>(MorvikContext{*buf99, *ConfigMorvik, *m->host, *m->page});
    // The log is looked up for each line, so one created later still gets its answers. The
    // explicit size keeps lines with zero bytes whole, and the view into them is good only during
    // the call.
    m->view = std::make_unique<MorvikPanelView>(*m->page, *dispatch_, [this](const QByteArray& line) {
        if (LogAnswerParser* log = eventLog()) log->ParseLogDataPackets(std::string_view(line.constData(), line.size()));
    });
    m->parser = std::make_unique<AlarmPanelParser>(*link, *m->ctx, *m->host, *m->view, m->state);
    registerAlarmPanelParser(*link, *m->parser);
    // A Write on a locked configuration waits for the next identification, which the alarm-panel
    // parser answers by running it.
    dispatch_->host().identificationFollowUp = [state = &m->state](std::function<void()> action) {
        state->LastFuctionExecuted = std::move(action);
    };
    // "Yes, disarm" on the USB link's question runs the parser's disarm loop.
    if (usb::QtUsbHost* usbSide = usbHost())
        usbSide->disarm = [parser = m->parser.get()](int) { parser->startDisarm(); };

    DispatchTable& table = dispatch_->table();
    registerMorvikRows(table, *m->ctx);
    // The rows below capture the page itself, because m is a local that is moved away at the end.
    MorvikPage* page = m->page.get();
    table.registerAction(devcode::Morvik, "morvik_page", [page](DispatchContext&) { page->morvik_page(); });
    // Registered under the Morvik code and run on the Morvik page, although the check's name
    // mentions Talvane.
    table.registerCheck(devcode::Morvik, "TalvaneConfigValidation", [page](DispatchContext&) { return page->validate(); });
    // Last step: from here on morvikPage() returns the page, and a further call of this method
    // returns early.
    morvik_ = std::move(m);
}
