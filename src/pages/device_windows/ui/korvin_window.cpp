/*
 * Builds the Korvin window's tab pages from the control table and serves as the view that
 * KorvinManagement drives. User edits and clicks go from the widgets to the change callback, the
 * enable rules or the logic; device data comes back through the view methods, which write it to
 * the labels. Section and file code gets the controls through access_, which looks names up in
 * builder_. Construction therefore runs from tabs to builder, access and logic, and only then
 * connects the signals.
 */
#include "pages/device_windows/ui/korvin_window.h"

#include "core/error_log.h"
#include "core/helpers/ui/qt_control_access.h"
#include "core/atomic_file.h"
#include "pages/device_windows/korvin_sections.h"
#include "pages/device_windows/ui/event_log_file.h"
#include "pages/device_windows/ui/korvin_controls.h"
#include "texts/ui/caption_texts.h"

#include <QAbstractButton>
#include <QEvent>
#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// A status without a colour gives an empty sheet, which removes the colour of an earlier status; a
// missing label is ignored.
void colour(QLabel* l, StatusColor c) {
    if (!l) return;
    l->setStyleSheet(c == StatusColor::Red     ? QStringLiteral("color: red;")
                     : c == StatusColor::Green ? QStringLiteral("color: green;")
                                               : QString());
}

// Text lengths of the device's fields (less the NUL).
struct MaxLength {
    const char* box;
    int length;
};
// The constructor looks each box up by name and skips a name that has no line edit. The limit
// counts characters: txtMicGain takes two, so 99 is the largest number that fits.
constexpr MaxLength kMaxLengths[] = {
    {"txtUser1", 14}, {"txtUser2", 14}, {"txtUser3", 14}, {"txtUser4", 14}, {"txtUser5", 14}, {"txtUser6", 14},
    {"txtUser7", 14}, {"txtNotif0", 23}, {"txtNotif1", 23}, {"txtNotif2", 23}, {"txtNotif3", 23}, {"txtNotif4", 23},
    {"txtNotif5", 23}, {"txtDeviceName", 23}, {"txtIn1Alarm", 23}, {"txtIn2Alarm", 23}, {"txtIn1Restore", 23},
    {"txtIn2Restore", 23}, {"txtTamper", 23}, {"txtOutputName", 23}, {"txtSensorName", 8}, {"txtMicGain", 2},
    {"txtPeriodicDays", 3}, {"txtPeriodicHours", 2}, {"txtIn1Threshold", 5}, {"txtIn2Threshold", 5},
    {"txtTempCheckPeriod", 4}, {"txtBoardMin", 4}, {"txtBoardMax", 4}, {"txtSensorMin", 4}, {"txtSensorMax", 4},
};

} // namespace

KorvinWindow::KorvinWindow(KorvinWindowEnv env) : env_(std::move(env)) {
    tabs_ = new QTabWidget(env_.pageArea);
    tabs_->setObjectName(QStringLiteral("tabControlKorvin"));
    // The tabs begin hidden and join the page area's layout if it has one; setVisible shows them
    // once their page is chosen.
    tabs_->setVisible(false);
    if (env_.pageArea && env_.pageArea->layout()) env_.pageArea->layout()->addWidget(tabs_);
    builder_ = std::make_unique<ControlBuilder>(tabs_);
    builder_->registerWidget(tabs_);
    builder_->build(korvinWindowControls());
    access_ = std::make_unique<QtControlAccess>([this](const QString& name) { return builder_->widget(name); });
    // The event box is a multi-line text, below its buttons.
    if (QWidget* page = builder_->widget(QStringLiteral("tpKorvinEvents"))) {
        QWidget* content = tabPageContent(page);
        events_ = new QPlainTextEdit(content);
        events_->setObjectName(QStringLiteral("txtKorvinEvents"));
        events_->setReadOnly(true);
        if (content->layout()) content->layout()->addWidget(events_);
    }
    for (const MaxLength& m : kMaxLengths)
        if (auto* e = builder_->get<QLineEdit>(QString::fromLatin1(m.box))) e->setMaxLength(m.length);
    diagnosticPage_ = builder_->widget(QString::fromLatin1(korvin::kTabDiagnostic));
    setTabPagePresent(diagnosticPage_, false);  // added back by the diagnostics menu
    access_->setText("lblSensorNumber", QStringLiteral("1"));
    korvin::applyLayout(0, *access_);  // the two-user form until a version is known
    // The sensor-replacement dialog opens over the window's pages.
    env_.logic.replaceDialog = [this](int& state, std::function<void()> done, std::function<void()> cancelled) {
        // Set before logic_ is built, since the logic receives this environment in its
        // constructor. state is passed by reference, so the dialog must go before the logic, as
        // the destructor has it.
        sensors::TempReplaceDialog::open(replaceDialog_, state, tabs_, std::move(done), std::move(cancelled));
    };
    logic_ = std::make_unique<KorvinManagement>(env_.logic, *this);
    wire();
    resetStatus();
}

// The order matters: after the dialog goes the logic, which was given this object as its view, and
// the tabs go last because the view methods write to them. The tabs are deleted explicitly because
// their parent is the page area, not this object.
KorvinWindow::~KorvinWindow() {
    delete replaceDialog_.data();  // it holds the logic's state
    logic_.reset();
    delete tabs_.data();
}

ControlAccess& KorvinWindow::controls() { return *access_; }

QString KorvinWindow::text(const char* english) const {
    return env_.logic.tr ? env_.logic.tr(english) : QString::fromUtf8(english);
}

void KorvinWindow::warn(const QString& message) {
    if (env_.logic.host) env_.logic.host->showMessage(message, text("Warning"), MsgIcon::Warning);
}

void KorvinWindow::selectTab(const char* name) {
    if (QWidget* page = builder_->widget(QString::fromLatin1(name)); page && tabs_) tabs_->setCurrentWidget(page);
}

// Needs the finished controls, because findChildren sees only widgets that exist at the call.
// textEdited fires for typing but not for setText, so filling the boxes from a configuration does
// not report a change.
void KorvinWindow::wire() {
    // Every user edit marks the configuration changed; the enable rules follow the boxes.
    for (QLineEdit* e : tabs_->findChildren<QLineEdit*>())
        connect(e, &QLineEdit::textEdited, this, [this] {
            if (env_.valueChanged) env_.valueChanged();
        });
    for (QAbstractButton* b : tabs_->findChildren<QAbstractButton*>()) {
        if (!qobject_cast<QCheckBox*>(b) && !qobject_cast<QRadioButton*>(b)) continue;
        // clicked is not emitted by setChecked, while toggled is, so a load that sets the boxes
        // updates the enable rules without reporting a change.
        connect(b, &QAbstractButton::clicked, this, [this] {
            if (env_.valueChanged) env_.valueChanged();
        });
        connect(b, &QAbstractButton::toggled, this, [this] { korvin::applyEnables(*access_); });
    }
    // The sensor row's cells are checked while typing.
    for (const char* cell : {"txtSensorName", "txtSensorMin", "txtSensorMax"})
        if (auto* e = builder_->get<QLineEdit>(QString::fromLatin1(cell)))
            connect(e, &QLineEdit::textEdited, this, [this, e, cell](const QString& typed) {
                // A refusal empties the whole cell, not just the last character. clear() does not
                // emit textEdited, so the check is not run again for the empty text.
                if (const char* refusal = korvin::sensorCellRefusal(cell, typed)) {
                    e->clear();
                    warn(text(refusal));
                }
            });
    const auto onClick = [this](const char* name, std::function<void()> fn) {
        if (auto* b = builder_->get<QAbstractButton>(QString::fromLatin1(name)))
            connect(b, &QAbstractButton::clicked, this, [fn = std::move(fn)] { fn(); });
    };
    onClick("btnKorvinReset", [this] { logic_->resetToDefault(); });
    onClick("btnSensorRefresh", [this] { logic_->refreshTemperatures(); });
    onClick("btnSensorRemove", [this] { logic_->removeSensor(); });
    onClick("btnSensorReplace", [this] { logic_->replaceSensor(); });
    onClick("btnOutput", [this] {
        auto* b = builder_->get<QAbstractButton>(QStringLiteral("btnOutput"));
        // The caption names the action, so a click while it reads Turn ON asks for on. The English
        // text is compared because the visible caption may be translated.
        const bool turnOn = b && texts::captionEnglish(b) == QLatin1String("Turn ON");
        logic_->outputButton(turnOn);
        if (b) b->setEnabled(false);  // until the next status
    });
    onClick("btnEventsClear", [this] {
        if (events_) events_->clear();
    });
    onClick("btnEventsSave", [this] { saveEvents(); });
    if (auto* link = builder_->get<QLabel>(QStringLiteral("lnkKorvinPeripheral"))) {
        // A QLabel has no clicked signal, so eventFilter catches the mouse release on it instead.
        link->installEventFilter(this);
    }
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int) {
        // currentChanged also follows selectTab, so a jump made by the code tells the logic as
        // well as a click on the tab does.
        if (peripheralTabShown()) logic_->peripheralTabOpened();
    });
}

bool KorvinWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease && watched == builder_->widget(QStringLiteral("lnkKorvinPeripheral")))
        selectTab(korvin::kTabPeripheral);
    return QObject::eventFilter(watched, event);
}

void KorvinWindow::saveEvents() {
    if (!events_ || events_->toPlainText().isEmpty()) {
        if (env_.logic.host)
            env_.logic.host->showMessage(text("Log File is empty."), text("Information"), MsgIcon::Information);
        return;
    }
    const QString path = env_.chooseSaveFile ? env_.chooseSaveFile(QStringLiteral("RTF Files(*.rtf)|*.rtf")) : QString();
    if (path.isEmpty()) return;
    QString error;
    if (!writeEventLogRtf(path, events_->toPlainText(), &error)) ErrorToFile(QStringLiteral("Korvin event log: ") + error);
}

// The constructor takes the page out of the tab control. An index below 0 means it is still out,
// so a repeated call only selects it.
void KorvinWindow::StartDevDiagnostic() {
    if (diagnosticPage_ && tabs_ && tabs_->indexOf(diagnosticPage_) < 0) setTabPagePresent(diagnosticPage_, true);
    if (diagnosticPage_ && tabs_) tabs_->setCurrentWidget(diagnosticPage_);
}

// Collects what the file functions need: the controls, the logic's own configuration and layout
// index, and the connection's record. It is built anew for each save or load, so layout and
// connection state are those of that moment. The callbacks capture this window, so the result must
// not outlive it.
KorvinFileEnv KorvinWindow::fileEnv() {
    KorvinFileEnv f;
    f.controls = access_.get();
    f.main = &logic_->ConfigKorvinMain();
    f.layout = logic_->VertionIndex;
    f.refusal.warn = [this](const QString& t) { warn(t); };
    f.refusal.selectTab = [this](const char* tab) { selectTab(tab); };
    f.refusal.tr = env_.logic.tr;
    f.message = [this](const QString& text, const QString& title, MsgIcon icon) {
        if (env_.logic.host) env_.logic.host->showMessage(text, title, icon);
    };
    f.tr = env_.logic.tr;
    DevicePageRecord& r = env_.logic.buffer->records[env_.logic.connection];
    f.connected = r.ConnState == 1;
    f.showVersion = [this, &r](const QString& text) {
        // Cut to the field size less one and copied over zeroed bytes, so the stored text ends
        // with a NUL. A field of 16 bytes, for example, would keep 15 characters.
        const QByteArray t = text.toLatin1().left(int(sizeof(r.FwVersionText)) - 1);
        std::memset(r.FwVersionText, 0, sizeof(r.FwVersionText));
        std::memcpy(r.FwVersionText, t.constData(), std::size_t(t.size()));
        showVersion(text);
    };
    return f;
}

int KorvinWindow::SaveDevConfigToFile(const QString& path) { return SaveKorvinConfigToFile(path, fileEnv()); }
int KorvinWindow::LoadDevConfigFromFile(const QString& path) {
    loading_ = true;
    const int r = LoadKorvinConfigFromFile(path, fileEnv());
    loading_ = false;
    return r;
}

void KorvinWindow::UpdateDevText() { texts::retranslateCaptions(tabs_); }

void KorvinWindow::setVisible(bool visible) {
    if (tabs_) tabs_->setVisible(visible);
}

// ---- KorvinView ----

void KorvinWindow::setLayout(int layout) {
    // Kept for loadSections, which passes it on to the main settings, so a new layout has to be
    // set before the sections are loaded.
    layout_ = layout;
    korvin::applyLayout(layout, *access_);
}

void KorvinWindow::loadSections(const ConfigKorvin& main) {
    const QString name = env_.displayName ? env_.displayName() : QStringLiteral("Korvin");
    korvin::WMainSettings(main, layout_, *access_, name);
    korvin::WInOutSettings(main, *access_);
    korvin::WSystem(main, *access_);
    korvin::WPeripheralDevices(main, *access_);
}

// Writes into the caller's structure instead of the logic's own configuration. The rest of the
// environment is that of a file save, so refusals get the same warning and tab selection
// callbacks.
bool KorvinWindow::saveSections(ConfigKorvin& main) {
    KorvinFileEnv f = fileEnv();
    f.main = &main;
    return saveKorvinSections(f);
}

// Shows the state before any device values are in: dashes, no colours and a disabled output
// button, until showInOut brings a status.
void KorvinWindow::resetStatus() {
    access_->setText("lblGsmLevel", QStringLiteral("0"));
    access_->setText("lblSimState", QStringLiteral("--"));
    access_->setText("lblModemState", QStringLiteral("--"));
    access_->setText("lblOutputState", QStringLiteral("--"));
    if (auto* b = builder_->get<QAbstractButton>(QStringLiteral("btnOutput"))) {
        texts::setCaption(b, QStringLiteral("Turn OFF"));
        b->setEnabled(false);
    }
    access_->setText("lblIn1Value", QStringLiteral("-- V"));
    access_->setText("lblIn2Value", QStringLiteral("-- V"));
    for (const char* l : {"lblSimState", "lblModemState", "lblOutputState"}) colour(builder_->get<QLabel>(l), StatusColor::None);
}

// The raw values are judged against what the form shows now, not against the stored configuration,
// so an edited threshold counts from the next status on. toInt gives 0 for an empty or non-numeric
// threshold.
void KorvinWindow::showInOut(const std::array<int, 6>& v) {
    InOutSettings s;
    s.input1Threshold = access_->text("txtIn1Threshold").toInt();
    s.input2Threshold = access_->text("txtIn2Threshold").toInt();
    s.input1Nc = access_->checked("rbIn1Nc");
    s.input2Nc = access_->checked("rbIn2Nc");
    s.input2TemperatureMode = access_->checked("rbIn2Temp");
    const InOutDisplay d = inOutDisplay(v, s);
    const auto active = [this](bool shown, bool on) {
        return shown ? QStringLiteral(" (") + text(on ? "Active" : "Inactive") + QStringLiteral(")") : QString();
    };
    access_->setText("lblIn1Value", text(d.input1Voltage.toLatin1().constData()) + active(d.input1Shown, d.input1Active));
    access_->setText("lblIn2Value", text(d.input2Voltage.toLatin1().constData()) + active(d.input2Shown, d.input2Active));
    const auto put = [this](const char* label, const StatusText& t) {
        access_->setText(label, text(t.text.toLatin1().constData()));
        colour(builder_->get<QLabel>(label), t.color);
    };
    put("lblOutputState", d.output);
    put("lblModemState", d.modem);
    // When no SIM state is to be shown, the label keeps its last text and colour.
    if (d.simShown) put("lblSimState", d.sim);
    if (auto* b = builder_->get<QAbstractButton>(QStringLiteral("btnOutput"))) {
        texts::setCaption(b, d.outputButton);
        b->setEnabled(d.outputButtonEnabled);
    }
    if (auto* g = builder_->get<QLabel>(QStringLiteral("lblGsmLevel"))) {
        g->setText(QStringLiteral("%1 / 4").arg(d.gsmPicture));
        g->setToolTip(text(d.gsmTip.toLatin1().constData()));
    }
}

void KorvinWindow::showDiag(const std::optional<std::array<int, 9>>& values) {
    const DiagDisplay d = diagDisplay(values);
    const std::pair<const char*, const StatusText*> rows[] = {
        {"lblDiagPower", &d.externalPower}, {"lblDiagBattery", &d.batteryVoltage}, {"lblDiagTemp", &d.boardTemperature},
        {"lblDiagBatteryState", &d.battery}, {"lblDiagCharge", &d.charge},       {"lblDiagTamper", &d.tamper},
        {"lblDiagCurrent", &d.batteryCurrent}};
    for (const auto& [label, t] : rows) {
        access_->setText(label, t->text);
        colour(builder_->get<QLabel>(label), t->color);
    }
}

void KorvinWindow::appendEvent(const QString& line) {
    if (!events_) return;
    // The cursor goes to the end first, since the user may have clicked or selected elsewhere, and
    // inserted text lands at the cursor and replaces a selection. No line break is added here, so
    // line has to bring its own.
    events_->moveCursor(QTextCursor::End);
    events_->insertPlainText(line);
    events_->ensureCursorVisible();
}

// The value counts tenths: 235 shows 23.5 and -5 shows -0.5. kNoTemperature shows N/A, on light
// grey for an unused row, light pink for a used and enabled sensor, and misty rose for a used but
// disabled one. With a reading, only the enabled box decides which green is used.
void KorvinWindow::showTemperature(int tenths) {
    auto* l = builder_->get<QLabel>(QStringLiteral("lblSensorTemp"));
    const bool used = sensorUsed();
    const bool enabled = access_->checked("chkSensorEnabled");
    QString colourName;
    if (tenths == kNoTemperature) {
        access_->setText("lblSensorTemp", text("N/A"));
        colourName = !used ? QStringLiteral("lightgrey") : enabled ? QStringLiteral("lightpink") : QStringLiteral("mistyrose");
    } else {
        access_->setText("lblSensorTemp", QString::number(tenths / 10.0, 'f', 1));
        colourName = enabled ? QStringLiteral("limegreen") : QStringLiteral("lightgreen");
    }
    if (l) l->setStyleSheet(QStringLiteral("background-color: %1;").arg(colourName));
}

bool KorvinWindow::sensorUsed() const { return korvin::sensorUsed(*access_); }
void KorvinWindow::clearSensorRow() { korvin::clearSensorRow(*access_); }

bool KorvinWindow::peripheralTabShown() const {
    return tabs_ && tabs_->currentWidget() == builder_->widget(QString::fromLatin1(korvin::kTabPeripheral));
}

void KorvinWindow::showVersion(const QString&) {}
