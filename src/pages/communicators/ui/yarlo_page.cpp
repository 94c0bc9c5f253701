/*
 * Runs two communicators, the Yarlo and, with code 22, the Zerkin, on the tab pages shared with
 * the Wendar page. Both work on the same widgets, so most slots first check that the shown
 * record's PageDeviceCode equals code_, which yarlo_page() sets. logic_ moves the values between
 * main_ and the controls under the conditions derived from the record. From control layout 11 the
 * output-rule tiles and the security panel join in: they are created on first need, then loaded
 * and saved after the ordinary controls. Tab selection, grid commit and the reporting of
 * validation failures are borrowed from the shared page.
 */
#include "pages/communicators/ui/yarlo_page.h"

#include "core/pump/pump_texts.h"
#include "core/pump/window_state.h"
#include "pages/communicators/output_rules.h"
#include "pages/communicators/ui/network_captions.h"
#include "pages/communicators/ui/out_controls_window.h"
#include "pages/communicators/ui/security_panel_window.h"
#include "pages/communicators/ui/wendar_controls.h"
#include "pages/communicators/ui/yarlo_controls.h"
#include "pages/communicators/ui/zerkin_controls.h"
#include "pages/communicators/wendar_sections.h"
#include "texts/text_tables.h"
#include "ui/controls/control_builder.h"

#include "link/usb/usb_link.h"
#include "texts/text_tables.h"

#include <QAbstractButton>
#include <QTabWidget>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QSet>
#include <QVBoxLayout>

namespace {

// The signal picture of a GSM level: four rising bars, `level` of them lit.
QPixmap gsmLevelPicture(int level) {
    // The transparent ground lets the picture sit on any label background.
    QPixmap pm(26, 18);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    for (int bar = 0; bar < 4; ++bar) {
        // The bars are 5, 9, 13 and 17 pixels high at x = 2, 8, 14 and 20. Since the top is 17 -
        // h, they share one base line. The last bar ends at x = 24, inside the width of 26. With
        // level 2 the first two are green and the others grey.
        const int h = 5 + bar * 4;
        p.fillRect(QRect(2 + bar * 6, 17 - h, 4, h), bar < level ? QColor(0x2e, 0x8b, 0x2e) : QColor(0xc0, 0xc0, 0xc0));
    }
    // Level 0 leaves the four bars grey and adds a red cross at the upper left, which sets it
    // apart from a weak signal.
    if (level == 0) {
        p.setPen(QPen(QColor(0xc0, 0x20, 0x20), 2));
        p.drawLine(3, 3, 11, 11);
        p.drawLine(11, 3, 3, 11);
    }
    return pm;
}


// Collects the names into a set so that yarlo_page() can test each Wendar row against it without
// scanning the whole map.
QSet<QString> rowNames(std::span<const ControlMapRow> rows) {
    QSet<QString> out;
    for (const ControlMapRow& r : rows) out.insert(r.control);
    return out;
}

} // namespace

// The code parameter decides for the object's lifetime which of the two communicators it serves.
// The shared page is kept by reference and must outlive this one. As in any constructor,
// initialisation follows the order of the fields, and logic_ needs controls_ and w_ ready.
YarloPage::YarloPage(CIDMsgObjYarlo_MAIN& main, WendarPageWindow w, WendarPage& shared, QObject* parent, int code)
    : QObject(parent), main_(main), code_(code), w_(std::move(w)), shared_(shared),
      controls_([b = w_.builder](const QString& name) { return b ? b->widget(name) : nullptr; }),
      logic_(main_, controls_, w_.dataSet) {
    wire();
}

// Resolved at each use, so slots connected once still act on the record selected at the time of
// the signal.
DevicePageRecord& YarloPage::shown() {
    return w_.buffer->records[w_.state->SelectedDevicePage == kRemoteRecord ? kRemoteRecord : kUsbRecord];
}

// Gathers what the section logic needs to decide on layout. Code 22 uses fixed values with layout
// 19, whatever LayoutIndex says; only the connection state is live. For the other code the last
// two members are not given and keep their defaults.
YarloSectionLogic::Conditions YarloPage::conditions() {
    const DevicePageRecord& r = shown();
    if (code_ == 22) return {19, 1, 0, false, r.ConnState == 1, false, false};
    return {r.LayoutIndex, r.FeatureLevel, r.HwVariant, r.SlFlag != 0, r.ConnState == 1};
}

// Runs once from the constructor, so the controls must already be built. The widgets also belong
// to other pages, which is why the slots check the page code at the time of the signal and not
// here.
void YarloPage::wire() {
    // Finds a button by name and connects its toggle signal; a name without a widget is skipped.
    const auto onToggle = [this](const char* name, auto fn) {
        if (auto* b = qobject_cast<QAbstractButton*>(controls_.widget(QString::fromLatin1(name))))
            connect(b, &QAbstractButton::toggled, this, fn);
    };
    // Ties a set of controls to a check box or radio button. The names are copied into strings
    // owned by the slot, so the caller's character pointers need to live only during this call.
    const auto enables = [this, onToggle](const char* check, std::initializer_list<const char*> boxes) {
        std::vector<QString> names;
        for (const char* b : boxes) names.push_back(QString::fromLatin1(b));
        onToggle(check, [this, names](bool on) {
            if (shown().PageDeviceCode != code_) return;
            for (const QString& n : names) controls_.setEnabled(n, on);
        });
    };
    onToggle("chkCommAdvancedMode", [this](bool) {
        if (shown().PageDeviceCode == code_) logic_.applyAdvancedMode(conditions());
    });
    onToggle("chkCommAdvancedKissoff", [this](bool) {
        // A load sets this box too. Refilling the channel lists at that moment would disturb the
        // values being loaded, so the slot waits for a change by the user.
        if (shown().PageDeviceCode != code_ || w_.host->loadingConfig()) return;
        // The lists are filled first because the advanced mode is then applied to the controls in
        // their new state.
        logic_.fillChannelLists(conditions());
        logic_.applyAdvancedMode(conditions());
    });
    onToggle("chkCommSiaKeyHex", [this](bool) {
        // The Zerkin page converts the box itself.
        if (code_ != 22 && shown().PageDeviceCode == code_) logic_.showKey();
    });
    onToggle("chkCommSiaEncryption", [this](bool) {
        if (shown().PageDeviceCode == code_) logic_.applyEncryption();
    });
    // The five panel-bus choices over the keypad and serial data-bus groups are one choice.
    auto* bus = new QButtonGroup(this);
    for (int i = 0; i <= 4; ++i)
        if (auto* b = qobject_cast<QAbstractButton*>(controls_.widget(QStringLiteral("rbCommPanelBus%1").arg(i))))
            bus->addButton(b, i);
    if (auto* b = qobject_cast<QAbstractButton*>(controls_.widget(QStringLiteral("btnCommGetLog"))))
        connect(b, &QAbstractButton::clicked, this, &YarloPage::getLogClick);
    if (auto* b = qobject_cast<QAbstractButton*>(controls_.widget(QStringLiteral("btnCommClearLog"))))
        connect(b, &QAbstractButton::clicked, this, &YarloPage::clearLogClick);
    // "Change Phone Numbers..." goes on to the general settings of the inputs and outputs.
    if (auto* link = qobject_cast<QLabel*>(controls_.widget(QStringLiteral("llCommChangePhones"))))
        connect(link, &QLabel::linkActivated, this, [this] {
            // The shared page has its own slot on this link that selects "tpCommInputsOutputs".
            // That page is constructed earlier, so its slot runs first and this one then goes to
            // the finer page.
            if (shown().PageDeviceCode == code_) shared_.selectTabPage(QStringLiteral("tpCommIoGeneral"));
        });
    enables("rbCommSmartVoltage", {"tbCommSmartMinVoltage", "tbCommSmartMaxVoltage", "tbCommSmartDuration"});
    enables("chkCommAutoRestart", {"tbCommRestartHours"});
    enables("chkCommPeriodicTest", {"tbCommPeriodicTestHours"});
    enables("chkCommDataLinkEnabled",
            {"tbCommDataLinkMinutes", "tbCommDataLinkServer", "tbCommDataLinkPort", "gbCommReport"});
    enables("chkCommSiaEncryption", {"tbCommSiaKey", "chkCommSiaKeyHex"});
    enables("chkCommCidPing", {"tbCommSiaMessage1", "tbCommSiaMessage2", "tbCommSiaMessage3"});
    enables("chkCommSmsForward3", {"tbCommSmsForwardPhone"});
    // For i = 2, "chkCommReport2" governs "tbCommReport2Event", "tbCommReport2Partition" and
    // "tbCommReport2User".
    for (int i = 1; i <= 3; ++i) {
        const QByteArray n = QByteArray::number(i);
        static QByteArray names[3][4];
        names[i - 1][0] = "chkCommReport" + n;
        names[i - 1][1] = "tbCommReport" + n + "Event";
        names[i - 1][2] = "tbCommReport" + n + "Partition";
        names[i - 1][3] = "tbCommReport" + n + "User";
        enables(names[i - 1][0].constData(),
                {names[i - 1][1].constData(), names[i - 1][2].constData(), names[i - 1][3].constData()});
    }
    // Works the other way round from enables(): a ticked box locks the five address fields.
    onToggle("chkCommDhcp", [this](bool on) {
        if (shown().PageDeviceCode != code_) return;
        for (const char* b : {"tbCommLanIp", "tbCommLanMask", "tbCommLanGateway", "tbCommLanDns1", "tbCommLanDns2"})
            controls_.setEnabled(QString::fromLatin1(b), !on);
    });
    if (auto* mode = qobject_cast<QComboBox*>(controls_.widget(QStringLiteral("cmbCommVoiceMode"))))
        connect(mode, &QComboBox::currentIndexChanged, this, [this] {
            // The combo signals for changes made by code as well, so a load in progress must not
            // rearrange the handshake controls.
            if (shown().PageDeviceCode == code_ && shown().ConfigPresent && !w_.host->loadingConfig())
                logic_.showHandshakeSet(conditions());
        });
    for (const char* protocol : {"cmbCommIp1Protocol", "cmbCommIp2Protocol", "cmbCommIp3Protocol"})
        if (auto* c = qobject_cast<QComboBox*>(controls_.widget(QString::fromLatin1(protocol))))
            connect(c, &QComboBox::currentIndexChanged, this, [this, c] {
                // Control layout 0 is left out, so changing a protocol there neither shows the UDP
                // field nor touches the SIA group.
                if (shown().PageDeviceCode != code_ || controlLayout(shown().LayoutIndex) == 0) return;
                // The field is derived from the combo that sent the signal: "cmbCommIp2Protocol"
                // becomes "cmbCommIp2Udp". It shows at index 1.
                QString udp = c->objectName();
                udp.replace(QLatin1String("Protocol"), QLatin1String("Udp"));
                controls_.setVisible(udp, c->currentIndex() == 1);
                // The SIA IP group while any receiver uses "SIA IP".
                bool sia = false;
                // All three combos are read again, not just the changed one. With indexes 0, 2 and
                // 1 the group stays enabled; it is disabled once none of them stands at 2.
                for (const char* p : {"cmbCommIp1Protocol", "cmbCommIp2Protocol", "cmbCommIp3Protocol"})
                    sia = sia || controls_.index(QString::fromLatin1(p)) == 2;
                controls_.setEnabled(QStringLiteral("gbCommSia"), sia);
            });
}

// Sets input lengths and draws the level pictures, neither of which depends on a record.
void YarloPage::yarlo_pradzia() {
    w_.state->testHIDcount = 3;
    for (const char* phone : {"tbCommAdmin1", "tbCommAdmin2", "tbCommCsdReceiver2", "tbCommCsdReceiver3"})
        if (auto* e = qobject_cast<QLineEdit*>(controls_.widget(QString::fromLatin1(phone)))) e->setMaxLength(15);
    // The limits also cut text assigned from code, so they must fit the stored values. The three
    // SIA message parts allow 4, 2 and 3 characters, nine together, which validate() adds up.
    const struct {
        const char* box;
        int length;
    } kLimits[] = {{"tbCommSiaPrefix", 6},       {"tbCommSiaReceiver", 6}, {"tbCommSiaMessage1", 4},
                   {"tbCommSiaMessage2", 2},     {"tbCommSiaMessage3", 3}, {"tbCommPanelSystemCode", 4},
                   {"tbCommReportSms", 33},      {"tbCommSmsForwardPhone", 19}, {"tbCommDataLinkServer", 63}};
    for (const auto& l : kLimits)
        if (auto* e = qobject_cast<QLineEdit*>(controls_.widget(QString::fromLatin1(l.box)))) e->setMaxLength(l.length);
    for (int i = 1; i <= 8; ++i)
        if (auto* e = qobject_cast<QLineEdit*>(controls_.widget(QStringLiteral("tbCommPanelPartition%1").arg(i))))
            e->setMaxLength(4);
    // Each of the five labels gets its own fixed picture here. Showing a level later only switches
    // which label is visible.
    for (int level = 0; level <= 4; ++level)
        if (auto* pic = qobject_cast<QLabel*>(controls_.widget(QStringLiteral("picCommGsmLevel%1").arg(level))))
            pic->setPixmap(gsmLevelPicture(level));
}

// Anything outside 1 to 4 counts as no signal: 7 becomes 0 and shows the crossed picture. For 3,
// the third-level picture shows and the other four are hidden.
void YarloPage::setGsmLevel(int level) {
    if (level < 1 || level > 4) level = 0;
    controls_.setVisible(QStringLiteral("lblCommGsmLevel"), true);
    for (int i = 0; i <= 4; ++i) controls_.setVisible(QStringLiteral("picCommGsmLevel%1").arg(i), i == level);
}

// The colour is put into a style sheet as it is, so it has to be a colour name or value that Qt
// style sheets accept, such as "black".
void YarloPage::setPanelBusStatus(const QString& text, const QString& color) {
    auto* label = qobject_cast<QLabel*>(controls_.widget(QStringLiteral("lblCommPanelBusStatus")));
    if (!label) return;
    label->setText(text);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color));
}

void YarloPage::getLogClick() { eventLogRequest(false); }
void YarloPage::clearLogClick() { eventLogRequest(true); }

// Reads or clears the device's event log. Both routes need a connected state; the USB route also
// needs a link with an open HID connection, whereas a remote request works with a null link.
void YarloPage::eventLogRequest(bool clear) {
    DevicePageRecord& r = shown();
    const bool remote = w_.state->SelectedDevicePage == kRemoteRecord;
    usb::UsbLink* link = w_.link;
    if (r.ConnState != 1 || (!remote && (!link || !link->hid().HidConnected()))) {
        w_.host->showMessage(texts::field("CoNotSetMsg_str"), pumpText("Information"), MsgIcon::Information);
        return;
    }
    if (remote) {
        const QString button = clear ? QStringLiteral("btnCommClearLog") : QStringLiteral("btnCommGetLog");
        // The remote side identifies the request by the button's control name. No callback, or one
        // that returns false, ends in the "Not available" message.
        if (!w_.remoteCommand || !w_.remoteCommand(button))
            w_.host->showMessage(pumpText("Not available for Remote Configuration."), pumpText("Information"),
                                 MsgIcon::Information);
        return;
    }
    link->host().DevicePageStatus(false);
    // Set before the write so that an answer finds the right action pending.
    link->FlagReadOrWrite = clear ? usb::kActEventLogClear : usb::kActEventLogRead;
    // Clearing is allowed six times the wait of the read, 60000 against 10000. The timer starts
    // only if the command was sent.
    if (link->WriteToHid(clear ? "clearsystemlog\r" : "ropen:system.log\r"))
        link->timers().start(TimerId::FollowUp, clear ? 60000 : 10000);
}

// Sets all visibility anew, since another page may have used the same tabs in between. Broad steps
// come first and the layout's finer choices later, so moving a loop changes which rule wins.
void YarloPage::yarlo_page() {
    DevicePageRecord& r = shown();
    // Set before any control is touched: the slots compare this field with code_, and signals
    // raised during the arrangement would otherwise be ignored or go to the previous page.
    r.PageDeviceCode = std::uint8_t(code_);
    w_.host->pageMenuItems(code_);
    const std::string_view fw = fieldText(r.FwVersionText);
    QString name = texts::translate(code_ == 22 ? "Zerkin" : "Yarlo");
    if (code_ == 22 && r.ModelVariant) name += QStringLiteral(" 2G");
    w_.host->showHeader(name,
                        r.ConfigPresent ? QString::fromLatin1(fw.data(), qsizetype(fw.size())) : QString(), r.ConnState,
                        w_.state->SelectedDevicePage == kRemoteRecord);
    // The shared tabs: the Yarlo controls shown, the Wendar-only ones hidden, then the layout's.
    for (const ControlTable& t : {yarloSectionControls(), yarloMoreControls()})
        for (const ControlDesc& d : t.rows)
            if (QWidget* wdg = controls_.widget(QString::fromLatin1(d.name))) wdg->setVisible(true);
    // Follows the loop above, so a control listed in both tables ends up visible only for code 22.
    for (const ControlDesc& d : zerkinSectionControls().rows)
        if (QWidget* wdg = controls_.widget(QString::fromLatin1(d.name))) wdg->setVisible(code_ == 22);
    // Hides the Wendar controls that the Yarlo map does not also use. Controls named in both maps
    // stay as they are, because the Yarlo loads and saves them too.
    const QSet<QString> mine = rowNames(yarlo_sections::rows());
    for (const ControlMapRow& row : wendar_sections::rows())
        if (!mine.contains(row.control)) controls_.setVisible(row.control, false);
    for (const char* group : {"gbCommServer", "gbCommInputs", "gbCommOutputs"})
        controls_.setVisible(QString::fromLatin1(group), false);
    const YarloSectionLogic::Conditions c = conditions();
    // Here the callback does the work of adding or removing tab pages. The tabRows() loop runs
    // afterwards, so it decides for a page named by both.
    logic_.applyLayout(c, [this](const QString& page, bool present) {
        if (QWidget* p = controls_.widget(page)) setTabPagePresent(p, present);
    });
    // The test uses the layout from the conditions, not the one in the record. For code 22 that
    // means 19.
    for (const LayoutVisibilityRow& t : yarlo_sections::tabRows())
        if (QWidget* p = controls_.widget(QString::fromLatin1(t.control))) setTabPagePresent(p, t.shown.contains(c.layout));
    // Without a configuration the lists are still filled, so the user has choices to pick from for
    // the current conditions.
    if (!r.ConfigPresent) logic_.fillChannelLists(c);
    // The live status shows again from its next answer.
    controls_.setVisible(QStringLiteral("lblCommGsmLevel"), false);
    for (int i = 0; i <= 4; ++i) controls_.setVisible(QStringLiteral("picCommGsmLevel%1").arg(i), false);
    setPanelBusStatus(QStringLiteral("--"), QStringLiteral("black"));
    // The Zerkin page puts its own network names back on afterwards.
    applyNetworkCaptions(w_.tabs, false);
    // Has to stay last: it makes form captions follow their fields and so needs the final
    // visibility.
    shared_.showCommunicatorTabs();
}

// Fills the controls from main_, then the tiles and the panel. The caller's index passes through
// controlLayout() and replaces the layout in the conditions, including the fixed one of code 22.
void YarloPage::loadAll(int layoutIndex) {
    layoutIndex = controlLayout(layoutIndex);
    YarloSectionLogic::Conditions c = conditions();
    c.layout = layoutIndex;
    logic_.loadAll(c);
    // The rule tiles and the security panel from layout 11; below, the page's own groups.
    const bool windows = layoutIndex >= 11;
    // These two come before the loads because they create the widgets, and the loads do nothing
    // without them. Below layout 11 they hide what an earlier load created.
    OutControlsWindow(windows);
    SecurityPanelWindow(windows, code_);
    if (windows) {
        LoadOutControlsSettings(layoutIndex);
        LoadSecurityPanelSettings();
    }
    controls_.setVisible(QStringLiteral("lblCommTraffic"), !controls_.text(QStringLiteral("lblCommTraffic")).isEmpty());
    // The configuration password read from the device is the remembered one.
    const bool fromFile = notFromDevice && notFromDevice();
    // Only a password that came from the device on USB is remembered; one from a file or a remote
    // record must not replace it. strnlen() stops at five, so a field filled to its last byte
    // needs no terminator.
    if (!fromFile && w_.state->SelectedDevicePage == kUsbRecord && rememberPassword)
        rememberPassword(QString::fromLatin1(main_.ConfigPassword, qsizetype(strnlen(main_.ConfigPassword, 5))));
}

void YarloPage::saveAll(int layoutIndex) {
    layoutIndex = controlLayout(layoutIndex);
    // An open cell editor must hand over its text before the tables are read.
    shared_.commitGridEdits();
    YarloSectionLogic::Conditions c = conditions();
    c.layout = layoutIndex;
    logic_.saveAll(c);
    // The same threshold as in loadAll(), so tiles and panel are saved for the layouts that load
    // them. They run after logic_, and so have the last word on any field they share with it.
    if (layoutIndex >= 11) {
        SaveOutControlsSettings();
        SaveSecurityPanelSettings();
    }
}

// Creates the tiles on the first call that wants them and keeps them afterwards. Later calls
// merely add or remove the tab page.
void YarloPage::OutControlsWindow(bool visible) {
    if (!outControls_ && visible && w_.builder) {
        static const ControlDesc kTab[] = {
            {"tpCommIoOutputControl", ControlKind::TabPage, "tcCommIoOutputs", -1, "Output Control"},
        };
        // The builder is shared, so the tab page may exist already; the tiles then go into that
        // one.
        if (!w_.builder->widget(QStringLiteral("tpCommIoOutputControl")))
            w_.builder->build({CaptionSection::Wendar, kTab});
        if (QWidget* page = w_.builder->widget(QStringLiteral("tpCommIoOutputControl"))) {
            QWidget* content = tabPageContent(page);
            outControls_ = new YarloOutControls(content);
            if (!content->layout()) new QVBoxLayout(content);
            content->layout()->addWidget(outControls_);
            connect(outControls_, &YarloOutControls::ValueChanged, this, [this] {
                // The callback is looked up at each change, so it may be set after the tiles were
                // created.
                if (w_.valueChanged) w_.valueChanged();
            });
        }
    }
    if (QWidget* page = controls_.widget(QStringLiteral("tpCommIoOutputControl"))) setTabPagePresent(page, visible);
}

// Gives each tile its rule, decoded for the device code and layout. A ruleRecord callback, if set,
// supplies the bytes in place of main_.Rules, and saving goes back through the same source.
void YarloPage::LoadOutControlsSettings(int layoutIndex) {
    if (!outControls_) return;
    for (int i = 0; i < out_rules::kTiles; ++i)
        outControls_->UploadRecord(
            i, out_rules::loadRule(ruleRecord ? ruleRecord(i) : reinterpret_cast<const std::uint8_t*>(&main_.Rules[i]),
                                   code_, layoutIndex));
}

void YarloPage::SaveOutControlsSettings() {
    if (!outControls_) return;
    // Taken from the check box, not from main_, so the rules are saved with what the user sees
    // now.
    const bool dataLinkTest = controls_.checked(QStringLiteral("chkCommDataLinkEnabled"));
    for (int i = 0; i < out_rules::kTiles; ++i) {
        // A tile that was never loaded has no values of its own, and saving it would overwrite a
        // stored rule. The record is left untouched.
        if (!outControls_->tile(i)->dataLoaded()) continue;
        out_rules::saveRule(outControls_->GetRecord(i),
                            ruleRecord ? ruleRecord(i) : reinterpret_cast<std::uint8_t*>(&main_.Rules[i]), dataLinkTest);
    }
}

// Holds up a save while a tile is still being edited. Without tiles there is nothing open, so the
// answer is true.
bool YarloPage::CheckControls() {
    if (!outControls_ || outControls_->IsAllSaved()) return true;
    w_.host->showMessage(pumpText("Some of Controls is still in Edit Mode!"), pumpText("Information"),
                         MsgIcon::Information);
    return false;
}

void YarloPage::SecurityPanelWindow(bool visible, int deviceCode) {
    (void)deviceCode;
    if (!securityPanel_ && visible) {
        // Unlike the output tiles, the panel goes on an existing tab page. If that page is absent,
        // no panel is created and the load and save calls skip it.
        if (QWidget* page = controls_.widget(QStringLiteral("tpCommSystemSecurityPanel"))) {
            QWidget* content = tabPageContent(page);
            securityPanel_ = new YarloSecurityPanel(content);
            if (!content->layout()) new QVBoxLayout(content);
            content->layout()->addWidget(securityPanel_);
            connect(securityPanel_, &YarloSecurityPanel::ParamsChanged, this, [this] {
                if (w_.valueChanged) w_.valueChanged();
            });
        }
    }
    // Only the panel is switched here; its tab page is governed by yarlo_page().
    if (securityPanel_) securityPanel_->setVisible(visible);
}

void YarloPage::LoadSecurityPanelSettings() {
    // The second argument is worked out from the shown record's layout, not from the index given
    // to loadAll().
    if (securityPanel_) securityPanel_->load(securityPanelFromMain(main_), controlLayout(shown().LayoutIndex) >= 11);
}

void YarloPage::SaveSecurityPanelSettings() {
    // The panel returns its values as one structure, which is then written into main_.
    if (securityPanel_) securityPanelToMain(securityPanel_->save(), main_);
}

void YarloPage::ClearOutControlsComponents() { delete outControls_.data(); }
void YarloPage::ClearSecurityPanelComponents() { delete securityPanel_.data(); }

// Collects the values from the controls, not from main_, so unsaved edits are checked. The shared
// page applies the rules, selects the tab at fault and shows the message.
bool YarloPage::validate() {
    CommunicatorValidationInput in;
    in.deviceCode = code_;
    in.layoutIndex = controlLayout(shown().LayoutIndex);
    in.passwordCaption = shared_.passwordCaption();
    in.configPassword = controls_.text(QStringLiteral("tbCommSmsPassword"));
    // From layout 11 the account is edited in the security panel, so it is read from there. Below
    // that, or when no panel was created, the ordinary text box holds it.
    in.account = controlLayout(shown().LayoutIndex) >= 11 && securityPanel_ ? securityPanel_->save().account
                                                              : controls_.text(QStringLiteral("tbCommAccount"));
    // The rule works on the three parts together: 4, 2 and 3 characters give 9.
    in.siaMessageLength = int(controls_.text(QStringLiteral("tbCommSiaMessage1")).size() +
                              controls_.text(QStringLiteral("tbCommSiaMessage2")).size() +
                              controls_.text(QStringLiteral("tbCommSiaMessage3")).size());
    in.siaEncryption = controls_.checked(QStringLiteral("chkCommSiaEncryption"));
    in.siaKeyInHex = controls_.checked(QStringLiteral("chkCommSiaKeyHex"));
    in.siaKey = controls_.text(QStringLiteral("tbCommSiaKey"));
    // Passed as a callback so that the rules decide if and when it runs. It may open its own
    // message box.
    in.CheckControls = [this] { return CheckControls(); };
    return shared_.validateInput(in);
}
