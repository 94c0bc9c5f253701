/*
 * Shows a device configuration on a set of tabs, collects the user's edits and button presses, and
 * displays live device state. The constructor builds the controls from a table, creates the logic
 * object with this window as its view, and connects the signals afterwards. Controls are reached
 * by name through access_: the logic calls the load, save and show methods here, and clicks go
 * back to the logic. While a configuration is written to the controls, loading_ is raised so that
 * handlers do not react to each change. layout_ holds the current control layout, on which
 * loading, saving and the tab captions depend.
 */
#include "pages/device_windows/ui/mavlet_window.h"

#include "core/error_log.h"
#include "core/helpers/ui/qt_control_access.h"
#include "pages/device_windows/korvin_sections.h"
#include "pages/device_windows/mavlet_sections.h"
#include "pages/device_windows/ui/event_log_file.h"
#include "pages/device_windows/ui/mavlet_controls.h"
#include "texts/ui/caption_texts.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <cstring>

namespace {

using mavlet::rowName;

// A null label is ignored. StatusColor::None sets an empty style sheet, which removes a red or
// green left by an earlier state.
void colour(QLabel* l, StatusColor c) {
    if (!l) return;
    l->setStyleSheet(c == StatusColor::Red     ? QStringLiteral("color: red;")
                     : c == StatusColor::Green ? QStringLiteral("color: green;")
                                               : QString());
}

// Text lengths of the device's fields (less the NUL) and of the number boxes.
QList<std::pair<QString, int>> maxLengths() {
    QList<std::pair<QString, int>> out;
    for (int u = 1; u <= 10; ++u) out.push_back({rowName("txtUser", u), 14});
    for (int i = 1; i <= 4; ++i) {
        out.push_back({rowName("txtIn", i, "Alarm"), 23});
        out.push_back({rowName("txtIn", i, "Restore"), 23});
        out.push_back({rowName("txtDelay", i), 4});
    }
    for (int r = 1; r <= 8; ++r) {
        out.push_back({rowName("txtSensName", r), 8});
        out.push_back({rowName("txtSensMin", r), 4});
        out.push_back({rowName("txtSensMax", r), 4});
        out.push_back({rowName("txtKeyName", r), 8});
    }
    for (int w = 1; w <= 6; ++w) {
        // The sixth pass uses the prefix Send, which carries no row number: w = 6 with the tail
        // StartH gives txtSendStartH, limited to two characters.
        const QString p = w <= 5 ? rowName("Wake", w) : QStringLiteral("Send");
        for (const char* tail : {"StartH", "StartM", "StopH", "StopM"}) out.push_back({QStringLiteral("txt") + p + QLatin1String(tail), 2});
    }
    const std::pair<const char*, int> fixed[] = {
        {"txtSmsPassword", 4},   {"txtDeviceName", 23},     {"txtArmingMsg", 23},       {"txtDisarmingMsg", 23},
        {"txtOutputName", 23},   {"txtLowBatteryMsg", 23},  {"txtShockAlarmMsg", 23},   {"txtShockRestoreMsg", 23},
        {"txtMicGain", 2},       {"txtLowBatteryLevel", 3}, {"txtModemOnTime", 5},      {"txtRetransInterval", 4},
        {"txtRetransAttempts", 3}, {"txtClockCorrection", 4}, {"txtPeriodicDays", 3},   {"txtPeriodicHours", 2},
        {"txtPeriodicEveryHours", 2}, {"txtPeriodicEveryDays", 3}, {"txtIn1Threshold", 5}, {"txtIn2Threshold", 5},
        {"txtIn1Current", 4},    {"txtIn1Period", 6},       {"txtAuxPowerUp", 5},       {"txtDelayShock", 4},
        {"txtTempCheckPeriod", 4}, {"txtShockAlarmCount", 5}, {"txtShockAlarmPeriod", 5}, {"txtShockRestoreCount", 5},
        {"txtShockRestorePeriod", 5}, {"txtShockThreshold", 3}, {"txtShockDuration", 4}, {"txtOutputTimer", 5},
    };
    for (const auto& [box, n] : fixed) out.push_back({QString::fromLatin1(box), n});
    return out;
}

// The Korvin's cell check of a sensor row's name, minimum or maximum box.
const char* sensorCellRefusal(const QString& box, const QString& typed) {
    // Just the prefix is compared, so one check serves all rows of a column. The Korvin check is
    // asked under its own box names, which differ from the ones here. A nullptr result means there
    // is nothing to refuse.
    if (box.startsWith(QLatin1String("txtSensName"))) return korvin::sensorCellRefusal("txtSensorName", typed);
    if (box.startsWith(QLatin1String("txtSensMin"))) return korvin::sensorCellRefusal("txtSensorMin", typed);
    if (box.startsWith(QLatin1String("txtSensMax"))) return korvin::sensorCellRefusal("txtSensorMax", typed);
    return nullptr;
}

} // namespace

// The order matters: the builder needs the tab control, access_ looks widgets up through the
// builder, and the logic is created once the controls exist. wire() comes after the first fill and
// after logic_ is set, because its handlers call the logic.
MavletWindow::MavletWindow(MavletWindowEnv env) : env_(std::move(env)) {
    tabs_ = new QTabWidget(env_.pageArea);
    tabs_->setObjectName(QStringLiteral("tabControlMavlet"));
    tabs_->setVisible(false);
    if (env_.pageArea && env_.pageArea->layout()) env_.pageArea->layout()->addWidget(tabs_);
    builder_ = std::make_unique<ControlBuilder>(tabs_);
    builder_->registerWidget(tabs_);
    builder_->build(mavletWindowControls());
    // Each lookup goes to builder_ at the time of use, so builder_ has to outlive access_. The
    // member order in the class ensures this, as access_ is declared later and destroyed first.
    access_ = std::make_unique<QtControlAccess>([this](const QString& name) { return builder_->widget(name); });
    // The event box is made by hand and is not part of the table. If the page is not found,
    // events_ stays null, which is why its users test it first.
    if (QWidget* page = builder_->widget(QString::fromLatin1(mavlet::kTabEvents))) {
        QWidget* content = tabPageContent(page);
        events_ = new QPlainTextEdit(content);
        events_->setObjectName(QStringLiteral("txtMavletEvents"));
        events_->setReadOnly(true);
        if (content->layout()) content->layout()->addWidget(events_);
    }
    // setMaxLength also cuts text that is already in a box, and it limits later setText calls as
    // well as typing.
    for (const auto& [box, n] : maxLengths())
        if (auto* e = builder_->get<QLineEdit>(box)) e->setMaxLength(n);
    for (const auto& [name, items] : mavlet::choiceControls()) access_->setItems(name, items);
    // The three periodic choices of layout 4 sit in rows of their own: one group keeps them apart.
    periodicGroup_ = new QButtonGroup(tabs_);
    // Radio buttons exclude each other by default only among those with the same parent. A
    // QButtonGroup is exclusive across parents, so checking one of these three unchecks the
    // others.
    for (const char* rb : {"rbPeriodicOff", "rbPeriodicHours", "rbPeriodicDays"})
        if (auto* b = builder_->get<QAbstractButton>(QString::fromLatin1(rb))) periodicGroup_->addButton(b);
    // Removal starts disabled on each row; showTemperature enables it once a used sensor is
    // reported without a reading.
    for (int r = 1; r <= 8; ++r) {
        access_->setText(rowName("lblSensNo", r), QString::number(r));
        access_->setText(rowName("lblSensId", r), QStringLiteral("Not used"));
        access_->setEnabled(rowName("chkSensRemove", r), false);
        access_->setText(rowName("lblKeyNo", r), QString::number(r));
    }
    access_->setVisible("grpShockSensitivity", false);
    // The sensor-replacement dialog opens over the window's pages.
    env_.logic.replaceDialog = [this](int& state, std::function<void()> done, std::function<void()> cancelled) {
        sensors::TempReplaceDialog::open(replaceDialog_, state, tabs_, std::move(done), std::move(cancelled));
    };
    // The logic receives env_.logic here, so the replaceDialog callback has to be assigned before
    // this line.
    logic_ = std::make_unique<MavletManagement>(env_.logic, *this);
    setLayout(4, false);  // every control until a version is known
    wire();
    resetStatus();
}

// The dialog goes before the logic because it refers to a state variable owned there. The tab
// control is deleted explicitly, since its parent is the page area and not this object. QPointer
// makes the deletes harmless if the page area has already destroyed the widgets.
MavletWindow::~MavletWindow() {
    if (extend_) extend_->deleteLater();
    delete replaceDialog_.data();  // it holds the logic's state
    logic_.reset();
    delete tabs_.data();
}

ControlAccess& MavletWindow::controls() { return *access_; }
QWidget* MavletWindow::extendDialog() const { return extend_; }

// Without a translator the English text itself is shown.
QString MavletWindow::text(const char* english) const {
    return env_.logic.tr ? env_.logic.tr(english) : QString::fromUtf8(english);
}

void MavletWindow::message(const QString& t, const QString& title, MsgIcon icon) {
    if (env_.logic.host) env_.logic.host->showMessage(t, title, icon);
}

void MavletWindow::warn(const QString& t) { message(t, text("Warning"), MsgIcon::Warning); }

void MavletWindow::selectTab(const char* name) {
    if (QWidget* page = builder_->widget(QString::fromLatin1(name)); page && tabs_) tabs_->setCurrentWidget(page);
}

// Common end of a user's change to a setting: it reports the change and asks for the SMS
// parameters to be read again. It does nothing during a load, when the values come from a
// configuration or a file.
void MavletWindow::edited() {
    if (loading_) return;
    if (env_.valueChanged) env_.valueChanged();
    renewSmsLists(1);
}

// Call this once, because a second call would connect each handler twice. Edit boxes, check boxes,
// radio buttons and combo boxes are found by type, while push buttons are connected by name.
void MavletWindow::wire() {
    for (QLineEdit* e : tabs_->findChildren<QLineEdit*>()) {
        // The output timer belongs to the SMS command and not to the stored settings, so typing in
        // it renews the command (3) and does not report a changed setting.
        const bool timer = e->objectName() == QLatin1String("txtOutputTimer");
        // textEdited is emitted for typing but not for setText, so filling the boxes from code
        // does not count as an edit.
        connect(e, &QLineEdit::textEdited, this, [this, timer] {
            if (timer) renewSmsLists(3);
            else edited();
        });
        if (e->objectName().startsWith(QLatin1String("txtSens")))
            connect(e, &QLineEdit::textEdited, this, [this, e](const QString& typed) {
                // A refused entry empties the whole box before the warning appears. clear() emits
                // no textEdited, so this handler does not call itself.
                if (const char* refusal = sensorCellRefusal(e->objectName(), typed)) {
                    e->clear();
                    warn(text(refusal));
                }
            });
    }
    for (QAbstractButton* b : tabs_->findChildren<QAbstractButton*>()) {
        // Plain push buttons trigger actions and hold no setting, so they are left to the onClick
        // calls below.
        if (!qobject_cast<QCheckBox*>(b) && !qobject_cast<QRadioButton*>(b)) continue;
        const bool timer = b->objectName() == QLatin1String("chkOutputTimer");
        connect(b, &QAbstractButton::clicked, this, [this, timer] {
            if (timer) renewSmsLists(3);
            else edited();
        });
        // toggled is needed beside clicked: it also fires for changes made by code and for the
        // radio button that loses its check. During a load it is skipped, and the loader calls
        // applyEnables once at the end.
        connect(b, &QAbstractButton::toggled, this, [this] {
            if (!loading_) mavlet::applyEnables(*access_);
        });
    }
    // activated is emitted only when the user picks an item, so loading_ need not be tested before
    // applyEnables.
    for (QComboBox* c : tabs_->findChildren<QComboBox*>())
        connect(c, &QComboBox::activated, this, [this] {
            mavlet::applyEnables(*access_);
            edited();
        });
    // A name without a button is skipped. The inner lambda takes no argument, which drops the
    // checked flag that clicked sends.
    const auto onClick = [this](const char* name, std::function<void()> fn) {
        if (auto* b = builder_->get<QAbstractButton>(QString::fromLatin1(name)))
            connect(b, &QAbstractButton::clicked, this, [fn = std::move(fn)] { fn(); });
    };
    // The caption tells which way to switch: "Turn ON" requests on, anything else off. It is
    // compared in English so that the result does not depend on the display language.
    onClick("btnOutput", [this] {
        auto* b = builder_->get<QAbstractButton>(QStringLiteral("btnOutput"));
        const bool turnOn = b && texts::captionEnglish(b) == QLatin1String("Turn ON");
        logic_->outputButton(turnOn, access_->checked("chkOutputTimer"), access_->text("txtOutputTimer"));
    });
    onClick("btnModem", [this] {
        auto* b = builder_->get<QAbstractButton>(QStringLiteral("btnModem"));
        logic_->modemButton(b && texts::captionEnglish(b) == QLatin1String("Turn ON"));
    });
    onClick("btnBatTest", [this] { logic_->batteryTest(); });
    onClick("btnClearLog", [this] { logic_->clearEventLog(); });
    onClick("btnKeyProgStart", [this] { logic_->keyProgramming(true); });
    onClick("btnKeyProgStop", [this] { logic_->keyProgramming(false); });
    onClick("btnKeyRemove", [this] { removeKey(); });
    onClick("btnSensRefresh", [this] { logic_->refreshTemperatures(); });
    onClick("btnSensReplace", [this] { logic_->replaceSensor(access_->text("cmbSensReplace")); });
    onClick("btnSensRemove", [this] { removeSensors(); });
    onClick("btnEventsClear", [this] {
        if (events_) events_->clear();
    });
    onClick("btnEventsSave", [this] { saveEvents(); });
    // This fires when the page changes by code as well as by a click, so selectTab can also lead
    // to sensorPageOpened.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int) {
        if (sensorPageShown()) logic_->sensorPageOpened();
    });
}

// With nothing selected the logic gets an empty choice. The choice is captured by value, so the
// callback removes the entry that was requested even if the selection has moved meanwhile. With
// entries 1, 2, 3 and choice 2, the list becomes 1, 3 with nothing selected.
void MavletWindow::removeKey() {
    const QString choice = access_->index("cmbKeyRemove") >= 0 ? access_->text("cmbKeyRemove") : QString();
    logic_->removeKey(choice, [this, choice](int row) {
        access_->setText(rowName("lblKeyId", row), QString());
        QStringList items = access_->items("cmbKeyRemove");
        items.removeAll(choice);
        access_->setItems("cmbKeyRemove", items);
        access_->setIndex("cmbKeyRemove", -1);
    });
}

// The checked rows are fixed at the click: checks on rows 2 and 5 give {2, 5}, and the callback
// clears exactly these. The replacement list is emptied as a whole; showTemperature adds used
// sensors without a reading again as results arrive.
void MavletWindow::removeSensors() {
    QList<int> rows;
    for (int r = 1; r <= 8; ++r)
        if (access_->checked(rowName("chkSensRemove", r))) rows << r;
    logic_->removeSensors(rows, [this, rows] {
        for (int r : rows) mavlet::clearSensorRow(*access_, r);
        access_->setItems("cmbSensReplace", {});
    });
}

// An empty log ends with a message before a file is chosen, and an empty path, as after a
// cancelled choice, ends silently. A failed write is recorded through ErrorToFile.
void MavletWindow::saveEvents() {
    if (!events_ || events_->toPlainText().isEmpty()) {
        message(text("Log is empty."), text("Information"), MsgIcon::Information);
        return;
    }
    const QString path = env_.chooseSaveFile ? env_.chooseSaveFile(QStringLiteral("RTF Files(*.rtf)|*.rtf")) : QString();
    if (path.isEmpty()) return;
    QString error;
    if (!writeEventLogRtf(path, events_->toPlainText(), &error)) ErrorToFile(QStringLiteral("Mavlet event log: ") + error);
}

// Packs the current layout and the callbacks that a save needs to report a refused value and bring
// its tab to the front. The callbacks capture this window, so the result must not outlive it.
mavlet::SaveEnv MavletWindow::saveEnv() {
    mavlet::SaveEnv s;
    s.layout = layout_;
    s.factorySms = env_.logic.factorySms ? env_.logic.factorySms() : QString();
    s.refusal.warn = [this](const QString& t) { warn(t); };
    s.refusal.selectTab = [this](const char* tab) { selectTab(tab); };
    s.refusal.tr = env_.logic.tr;
    return s;
}

// Built anew for each file operation, because the layout, the connection and its state can change
// in between. It needs env_.logic.buffer to be set. takeVersion keeps a reference to the record of
// the connection current at this moment.
MavletFileEnv MavletWindow::fileEnv() {
    MavletFileEnv f;
    f.controls = access_.get();
    f.main = &logic_->ConfigMavletMain();
    f.layout = layout_;
    f.save = saveEnv();
    f.message = [this](const QString& t, const QString& title, MsgIcon icon) { message(t, title, icon); };
    f.tr = env_.logic.tr;
    DevicePageRecord& r = env_.logic.buffer->records[env_.logic.connection];
    f.connected = r.ConnState == 1;
    f.takeVersion = [this, &r](const QString& version, int layout) {
        // One byte is kept back for the terminating NUL: a 16-byte field would take at most 15
        // characters. The field is zeroed first so that a shorter version leaves no tail of a
        // longer one.
        const QByteArray t = version.toLatin1().left(int(sizeof(r.FwVersionText)) - 1);
        std::memset(r.FwVersionText, 0, sizeof(r.FwVersionText));
        std::memcpy(r.FwVersionText, t.constData(), std::size_t(t.size()));
        logic_->VertionIndex = layout;
        logic_->clockCorrectionShown = false;
        // A negative layout is stored in the logic but leaves the controls as they are.
        if (layout >= 0) setLayout(layout, false);
        // The page header is updated for connection 0 alone; other connections change just their
        // record and controls.
        if (env_.logic.host && env_.logic.connection == 0) {
            env_.logic.host->startPageDevice(text("Mavlet"), version, r.ConnState);
            env_.logic.host->headerFirmware(version);
        }
    };
    return f;
}

int MavletWindow::SaveDevConfigToFile(const QString& path) {
    const int r = SaveMavletConfigToFile(path, fileEnv());
    // Code 2 makes the SMS builder read the password again along with the parameters. It is sent
    // only when the save returned a nonzero result.
    if (r) renewSmsLists(2);
    return r;
}

int MavletWindow::LoadDevConfigFromFile(const QString& path) {
    // The toggled handlers stay quiet while the file fills the controls, so the enabled states are
    // worked out once afterwards. That happens whatever the result, since a failed load may have
    // changed some controls.
    loading_ = true;
    const int r = LoadMavletConfigFromFile(path, fileEnv());
    loading_ = false;
    mavlet::applyEnables(*access_);
    renewSmsLists(1);
    return r;
}

void MavletWindow::UpdateDevText() {
    texts::retranslateCaptions(tabs_);
    // The layout is applied again because the input tabs have composed captions, such as "Input 1
    // / 3", which setLayout puts together from translated text.
    if (layout_ >= 0) setLayout(layout_, logic_->clockCorrectionShown);
}

QString MavletWindow::smsPassword() const {
    const QString box = access_->text("txtSmsPassword");
    // A partly typed password is not used: "12" falls through to the stored configuration or the
    // factory value.
    if (box.size() == 4) return box;
    if (env_.logic.buffer && env_.logic.buffer->records[env_.logic.connection].ConfigPresent)
        return devwin::text8(logic_->ConfigMavletMain().SmsPassword);
    return env_.logic.factorySms ? env_.logic.factorySms() : QString();
}

void MavletWindow::setVisible(bool visible) {
    if (tabs_) tabs_->setVisible(visible);
}

// ---- MavletView ----

void MavletWindow::setLayout(int layout, bool clockCorrection) {
    // Stored first, so that later loads and saves work with the layout now shown. Showing and
    // hiding single controls is left to applyLayout, and the code below deals with whole pages and
    // tab captions.
    layout_ = layout;
    mavlet::applyLayout(layout, clockCorrection, *access_);
    for (const char* tab : {mavlet::kTabPeripheral, mavlet::kTabKeys})
        if (QWidget* page = builder_->widget(QString::fromLatin1(tab))) {
            const bool present = mavlet::tabOffered(layout, tab);
            // The page is touched only if its presence differs from what the layout offers, so
            // applying the same layout twice does not add or remove it again.
            if ((tabs_->indexOf(page) >= 0) != present) setTabPagePresent(page, present);
        }
    // With ATZ the input pages also carry inputs 3 and 4.
    const std::pair<const char*, const char*> inputs[] = {{mavlet::kTabInput1, "Input 1"}, {mavlet::kTabInput2, "Input 2"}};
    for (const auto& [tab, caption] : inputs) {
        const int i = tabs_->indexOf(builder_->widget(QString::fromLatin1(tab)));
        if (i < 0) continue;
        // The comparison is of pointers and not of text; it holds because the array above stores
        // the same constants. In English, layout 0 gives "Input 1" and layout 1 or higher gives
        // "Input 1 / 3" and "Input 2 / 4".
        const QString suffix = layout >= 1 ? QString::fromLatin1(tab == mavlet::kTabInput1 ? " / 3" : " / 4") : QString();
        tabs_->setTabText(i, text(caption) + suffix);
    }
}

// The four writers run under loading_, so toggles caused by one section do not recompute the
// enabled states while other sections still hold old values.
void MavletWindow::loadSections(const ConfigMavlet& main) {
    loading_ = true;
    mavlet::WMainSettings(main, layout_, *access_);
    mavlet::WInOutSettings(main, layout_, *access_);
    mavlet::WSystem(main, layout_, *access_);
    mavlet::WPeripheralDevices(main, layout_, *access_);
    loading_ = false;
    mavlet::applyEnables(*access_);
    renewSmsLists(1);
}

// Returns false when a section is refused; the warning and the tab change then come through the
// callbacks of saveEnv. The SMS lists are renewed only after success.
bool MavletWindow::saveSections(ConfigMavlet& main) {
    const bool saved = mavlet::saveSections(main, saveEnv(), *access_);
    if (saved) renewSmsLists(2);
    return saved;
}

// Puts the status display into its state without data. Both switch buttons stay disabled until
// showInOut supplies a caption.
void MavletWindow::resetStatus() {
    for (const char* l : {"lblGsmLevel", "lblSimState", "lblModemState", "lblOutputState", "lblPdCounter", "lblBatteryLevel",
                          "lblBatteryVoltage", "lblAuxVoltage", "lblInputsActive"})
        access_->setText(l, QStringLiteral("--"));
    access_->setText("lblIn1Value", QStringLiteral("-- V"));
    access_->setText("lblIn2Value", QStringLiteral("-- V"));
    for (const char* b : {"btnModem", "btnOutput"})
        if (auto* button = builder_->get<QAbstractButton>(QString::fromLatin1(b))) {
            texts::setCaption(button, QStringLiteral("Turn OFF"));
            button->setEnabled(false);
        }
    access_->setText("txtOutputTimer", QString());
    for (const char* l : {"lblSystemStatusCaption", "lblSystemStatus"}) access_->setVisible(l, false);
    // The texts were replaced above, but a colour set by showInOut would remain on the label
    // without this.
    for (const char* l : {"lblSimState", "lblModemState", "lblOutputState"}) colour(builder_->get<QLabel>(l), StatusColor::None);
}

// Reads what the controls show now, including edits not yet saved. toInt returns 0 for empty or
// non-numeric text, so an empty threshold counts as 0.
MavletInOutSettings MavletWindow::inOutSettings() const {
    MavletInOutSettings s;
    s.layout = layout_;
    s.input1Analog = access_->checked("rbIn1Analog");
    s.input2TemperatureMode = access_->checked("rbIn2Temp");
    s.input1Threshold = access_->text("txtIn1Threshold").toInt();
    s.input2Threshold = access_->text("txtIn2Threshold").toInt();
    s.input1Nc = access_->checked("rbIn1Nc");
    s.input2Nc = access_->checked("rbIn2Nc");
    return s;
}

void MavletWindow::showInOut(const MavletInOutDisplay& d) {
    // The display record carries English texts, which are translated here at the moment of
    // showing.
    const auto t = [this](const QString& english) { return text(english.toLatin1().constData()); };
    access_->setText("lblIn1Value", t(d.input1Label) + QStringLiteral(" ") + t(d.input1Value));
    access_->setText("lblIn2Value", t(QStringLiteral("Voltage:")) + QStringLiteral(" ") + t(d.input2Value));
    QStringList active;
    // Inputs are numbered from 1: active flags at indexes 0 and 2 give "1, 3", and no active input
    // gives "--".
    for (int i = 0; i < 4; ++i)
        if (d.inputActive[std::size_t(i)]) active << QString::number(i + 1);
    access_->setText("lblInputsActive", active.isEmpty() ? QStringLiteral("--") : active.join(QStringLiteral(", ")));
    const auto put = [this, &t](const char* label, const StatusText& s) {
        access_->setText(label, t(s.text));
        colour(builder_->get<QLabel>(label), s.color);
    };
    put("lblOutputState", d.output);
    put("lblModemState", d.modem);
    // Without a SIM state in this record, the label keeps its previous text and colour.
    if (d.simShown) put("lblSimState", d.sim);
    if (auto* b = builder_->get<QAbstractButton>(QStringLiteral("btnOutput"))) {
        // The click handler later reads this caption to decide the direction, so it has to name
        // the action that the next click performs.
        texts::setCaption(b, d.outputButton);
        b->setEnabled(d.outputButtonEnabled);
    }
    if (auto* b = builder_->get<QAbstractButton>(QStringLiteral("btnModem"))) {
        texts::setCaption(b, d.modemButton);
        b->setEnabled(true);
    }
    if (auto* g = builder_->get<QLabel>(QStringLiteral("lblGsmLevel"))) {
        g->setText(QStringLiteral("%1 / 4").arg(d.gsmPicture));
        g->setToolTip(t(d.gsmTip));
    }
    if (auto* b = builder_->get<QLabel>(QStringLiteral("lblBatteryLevel"))) {
        b->setText(QStringLiteral("%1 / 4").arg(d.batteryPicture));
        b->setToolTip(t(d.batteryTip));
    }
    access_->setText("lblBatteryVoltage", t(d.batteryVoltage));
    access_->setText("lblAuxVoltage", t(d.auxVoltage));
    access_->setVisible("lblSystemStatusCaption", d.systemStatusShown);
    access_->setVisible("lblSystemStatus", d.systemStatusShown);
    access_->setText("lblSystemStatus", t(d.systemStatus));
}

void MavletWindow::showPdCounter(const QString& t) { access_->setText("lblPdCounter", t); }

// At most one request is open: extend_ is a QPointer and becomes null once the closed box has been
// deleted, which allows the next one.
void MavletWindow::openExtendRequest() {
    if (extend_) return;
    auto* box = new QMessageBox(QMessageBox::Question, text("Extend Request"),
                                text("Modem will turn off in less than 30 seconds.") + QStringLiteral("\r\n\r\n") +
                                    text("Do You want to extend Configuration Mode for another 3 minutes?"),
                                QMessageBox::NoButton, tabs_ ? tabs_->window() : nullptr);
    box->setObjectName(QStringLiteral("ExtendRequest"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* yes = box->addButton(text("Yes"), QMessageBox::YesRole);
    box->addButton(text("No"), QMessageBox::NoRole);
    connect(yes, &QPushButton::clicked, this, [this] { logic_->SendExtendRequest(); });
    // finished is emitted whichever button closes the box, so the logic learns of the closing
    // after a No as well.
    connect(box, &QMessageBox::finished, this, [this] { logic_->ExtendRequestFormChanged(0); });
    extend_ = box;
    logic_->ExtendRequestFormChanged(1);
    // show() returns at once, so device messages continue to be handled while the question is
    // open.
    box->show();
}

void MavletWindow::showShockState(const QString& state, bool alarm) {
    access_->setText("lblShockState", state);
    colour(builder_->get<QLabel>(QStringLiteral("lblShockState")), alarm ? StatusColor::Red : StatusColor::Green);
}

void MavletWindow::showShockRefresh(const QString& t) { access_->setText("lblShockRefresh", t); }
void MavletWindow::showKeyProgramming(const QString& t) { access_->setText("lblKeyProg", t); }

void MavletWindow::appendEvent(const QString& line) {
    if (!events_) return;
    // The text goes in at the cursor and would replace a selection, and the user can move the
    // cursor even in a read-only box. insertPlainText adds no line break, so the line has to bring
    // its own.
    events_->moveCursor(QTextCursor::End);
    events_->insertPlainText(line);
    events_->ensureCursorVisible();
}

// Shows one sensor's temperature in tenths of a degree: 235 becomes "23.5" and -5 becomes "-0.5".
// The same call keeps the row's removal box and the replacement list in step, since both are meant
// for used sensors without a reading.
void MavletWindow::showTemperature(int row, int tenths) {
    const QString cell = rowName("lblSensTemp", row);
    auto* l = builder_->get<QLabel>(cell);
    const bool used = sensorUsed(row);
    const bool enabled = access_->checked(rowName("chkSensEnabled", row));
    const QString entry = QStringLiteral("No.") + QString::number(row);
    QStringList list = access_->items("cmbSensReplace");
    QString colourName;
    if (tenths == kNoTemperature) {
        access_->setText(cell, text("N/A"));
        // Without a reading, grey marks an unused row, stronger pink an enabled sensor and paler
        // pink a disabled one. With a reading, the two greens separate enabled from disabled.
        colourName = !used ? QStringLiteral("lightgrey") : enabled ? QStringLiteral("lightpink") : QStringLiteral("mistyrose");
        // A used sensor without a reading can be replaced or removed.
        if (used && !list.contains(entry)) list << entry;
        access_->setEnabled(rowName("chkSensRemove", row), used);
    } else {
        access_->setText(cell, QString::number(tenths / 10.0, 'f', 1));
        colourName = enabled ? QStringLiteral("limegreen") : QStringLiteral("lightgreen");
        list.removeAll(entry);
        // Unchecking can fire toggled and thereby applyEnables, so the box is disabled after it
        // and this row's state is decided last.
        access_->setChecked(rowName("chkSensRemove", row), false);
        access_->setEnabled(rowName("chkSensRemove", row), false);
    }
    // The list is refilled only if it changed, so a repeated reading leaves the user's current
    // choice alone.
    if (list != access_->items("cmbSensReplace")) access_->setItems("cmbSensReplace", list);
    if (l) l->setStyleSheet(QStringLiteral("background-color: %1;").arg(colourName));
}

bool MavletWindow::sensorUsed(int row) const { return mavlet::sensorUsed(*access_, row); }

bool MavletWindow::sensorPageShown() const {
    // Compares the page widget and not an index, because indexes shift when setLayout adds or
    // removes pages.
    return tabs_ && tabs_->currentWidget() == builder_->widget(QString::fromLatin1(mavlet::kTabPeripheral));
}

void MavletWindow::showVersion(const QString&) {}
