/*
 * Builds the wizard's widgets from the control table and joins them to a QuickStartGuide, which
 * holds the step logic. User actions on the widgets call the guide's handlers; the guide answers
 * by control name through controls_, or through the view methods that this class implements. Both
 * directions depend on the name-to-widget map widgets_, so the widgets are built first, then the
 * guide is created, then the signals are connected. Showing the wizard hands the guide its current
 * page before the guide starts. While the guide owns the page's wireless window, that window is
 * moved into the wizard, and it is later put back with its old parent, geometry and view mode.
 */
#include "features/wizard/ui/quick_start_wizard.h"

#include "features/wizard/ui/wizard_pictures.h"

#include "features/wireless/ui/rf_management.h"
#include "features/wireless/ui/wireless_windows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace wizard {

namespace {

constexpr int kWidth = 765;
constexpr int kHeight = 545;
constexpr int kHeaderGap = 15;

// One hook for the whole process, shared by any wizards that exist. An empty hook means question()
// shows the real message box.
std::function<Answer(const QString&, const QString&)>& questionHook() {
    static std::function<Answer(const QString&, const QString&)> hook;
    return hook;
}

// Normal yields an empty string, which colour() takes as the order to clear the style instead of
// setting one.
QString colourName(Colour c) {
    switch (c) {
    case Colour::Grey: return QStringLiteral("gray");
    case Colour::White: return QStringLiteral("white");
    case Colour::Green: return QStringLiteral("green");
    case Colour::Firebrick: return QStringLiteral("firebrick");
    case Colour::DarkBlue: return QStringLiteral("darkblue");
    case Colour::Normal: break;
    }
    return {};
}

} // namespace

// The hook stays in force until it is replaced; passing an empty function brings the real message
// box back.
void setWizardQuestionHookForTests(std::function<Answer(const QString&, const QString&)> hook) {
    questionHook() = std::move(hook);
}

// The lookup lambda reads widgets_ at the moment of a call, so controls_ may be constructed while
// the map is still empty. A name that is not in the map gives null.
QuickStartWizard::QuickStartWizard(StartupWizardEnv env, QWidget* parent)
    : QWidget(parent), env_(std::move(env)), controls_([this](const QString& name) { return widgets_.value(name); }) {
    setObjectName(QStringLiteral("QuickStartGuide"));
    // A factory passed in through env stays the caller's and has to outlive the guide, which is
    // given a reference to it. Only the fallback made here is owned by the wizard.
    if (!env_.timers) {
        ownTimers_ = std::make_unique<usb::QtTimerFactory>();
        env_.timers = ownTimers_.get();
    }
    // The two clock functions are defaulted separately, so a caller may replace just one of them.
    if (!env_.clock.now) env_.clock.now = [] { return QDateTime::currentDateTime(); };
    if (!env_.clock.utcOffsetSeconds) env_.clock.utcOffsetSeconds = [] { return QDateTime::currentDateTime().offsetFromUtc(); };
    build();
    // The guide needs controls_ to find real widgets, and connectControls() takes the raw guide
    // pointer, so these calls cannot change places.
    guide_ = std::make_unique<QuickStartGuide>(controls_, *this, *env_.timers, env_.clock);
    connectControls();
    hide();
}

// Once borrowed, the wireless window is a child of the overview panel and would be deleted along
// with it. Giving it back here, before the base class deletes the children, keeps it alive for its
// home.
QuickStartWizard::~QuickStartWizard() {
    if (rfWindow_) wirelessWindowOwned(false);
}

// An empty name means the wizard itself, and so does a name not yet registered. A table row must
// therefore come after the row of the panel it names, or its control lands in the outer frame.
QWidget* QuickStartWizard::panelOf(const QString& name) {
    if (name.isEmpty()) return this;
    return widgets_.value(name, this);
}

void QuickStartWizard::build() {
    resize(kWidth, kHeight);
    setAutoFillBackground(true);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(12, 8, 12, 8);
    // The header strip scrolls sideways when it is wider than its frame.
    auto* strip = new QScrollArea(this);
    strip->setObjectName(wzn::kHeaderStrip);
    strip->setFrameShape(QFrame::NoFrame);
    // Hidden bars still hold a scroll position; scrollHeaders() moves the strip by setting the
    // horizontal bar's value.
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setWidgetResizable(true);
    strip->setFixedHeight(40);
    strip->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: #2f4f6f; }"));
    auto* stripInner = new QWidget(strip);
    auto* stripRow = new QHBoxLayout(stripInner);
    stripRow->setSpacing(kHeaderGap);
    stripRow->setContentsMargins(8, 0, 8, 0);
    strip->setWidget(stripInner);
    widgets_.insert(wzn::kHeaderStrip, strip);
    frame->addWidget(strip);
    auto* steps = new QStackedWidget(this);
    steps->setObjectName(wzn::kSteps);
    widgets_.insert(wzn::kSteps, steps);
    // Pages are added in Step order, so a page's index in the stack equals its Step value.
    for (int s = 0; s < kStepCount; ++s) {
        auto* page = new QWidget(steps);
        page->setObjectName(stepPanelName(Step(s)));
        new QVBoxLayout(page);
        steps->addWidget(page);
        widgets_.insert(page->objectName(), page);
    }
    frame->addWidget(steps, 1);
    auto* buttons = new QHBoxLayout;
    // The leading stretch pushes the buttons to the right edge. The layout is kept in buttons_
    // because placeBackButton() reorders it later.
    buttons->addStretch(1);
    frame->addLayout(buttons);
    buttons_ = buttons;

    // Horizontal lines, keyed by the panel's object name and then by row number. A line is created
    // when its number is first met, so lines stand in table order, not number order: if row 3 is
    // listed before row 1, it sits above it.
    QHash<QString, QHash<int, QHBoxLayout*>> rows;
    auto rowOf = [&](QWidget* panel, int row) {
        // A new key starts as a null pointer, and the reference writes the new layout straight
        // into the map, so later controls of the same row find it.
        QHBoxLayout*& l = rows[panel->objectName()][row];
        if (!l) {
            l = new QHBoxLayout;
            l->setSpacing(8);
            if (auto* v = qobject_cast<QVBoxLayout*>(panel->layout())) v->addLayout(l);
        }
        return l;
    };
    for (const ControlRow& row : wizardControlRows()) {
        const QString name = QString::fromLatin1(row.name);
        // These two were built above; making them again would replace their entries in widgets_
        // with empty widgets.
        if (name == wzn::kHeaderStrip || name == wzn::kSteps) continue;
        QWidget* panel = panelOf(QString::fromLatin1(row.panel));
        // A button without a panel belongs to the bottom button row, not to a step's page.
        const bool frameButton = QString::fromLatin1(row.panel).isEmpty() && row.kind == ControlKind::Button;
        QWidget* parent = row.kind == ControlKind::Header ? stripInner : frameButton ? this : panel;
        QWidget* w = nullptr;
        switch (row.kind) {
        case ControlKind::Header: {
            auto* l = new QLabel(parent);
            l->setCursor(Qt::PointingHandCursor);
            // A QLabel has no clicked signal, so header clicks are picked up in eventFilter().
            l->installEventFilter(this);
            stripRow->addWidget(l);
            w = l;
            break;
        }
        case ControlKind::Label:
        case ControlKind::Sentence: {
            auto* l = new QLabel(parent);
            // Word wrap does double duty: the stretch pass below uses it to recognise labels that
            // need the full row width.
            l->setWordWrap(row.kind == ControlKind::Sentence || name.endsWith(QLatin1String("Hint")) ||
                           name == wzn::kRfResultText);
            if (name.endsWith(QLatin1String("Hint"))) l->setStyleSheet(QStringLiteral("color: firebrick;"));
            w = l;
            break;
        }
        case ControlKind::Edit:
        case ControlKind::Password: {
            auto* e = new QLineEdit(parent);
            if (row.maxLength > 0) e->setMaxLength(row.maxLength);
            if (row.kind == ControlKind::Password) {
                // The password length replaces the table's maxLength as the input limit, but the
                // widths below still follow the table.
                e->setMaxLength(kPasswordLength);
                e->setEchoMode(QLineEdit::Password);
            }
            // Limits of 1 to 4 characters give a narrow box, 70 to 90 pixels wide. A limit of 15
            // gives at least 220, and so does 0, which means that the table sets no limit.
            e->setMinimumWidth(row.maxLength <= 4 && row.maxLength > 0 ? 70 : 220);
            if (row.maxLength > 0 && row.maxLength <= 4) e->setMaximumWidth(90);
            w = e;
            break;
        }
        case ControlKind::Choice: w = new QComboBox(parent); break;
        case ControlKind::Check: w = new QCheckBox(parent); break;
        case ControlKind::Radio: w = new QRadioButton(parent); break;
        case ControlKind::Button: w = new QPushButton(parent); break;
        case ControlKind::Progress: {
            auto* p = new QProgressBar(parent);
            p->setTextVisible(false);
            p->setMinimumWidth(420);
            w = p;
            break;
        }
        case ControlKind::Panel: {
            // The wireless stack shows one sub-panel at a time and manages its own layout. Other
            // panels get a vertical layout, which rowOf() needs to hang its lines on.
            if (name == wzn::kRfStack) {
                w = new QStackedWidget(parent);
            } else {
                w = new QFrame(parent);
                new QVBoxLayout(w);
            }
            break;
        }
        }
        // The object name must equal the table name because rows is keyed by it. Registering the
        // widget at once lets later table rows use it as their panel.
        w->setObjectName(name);
        widgets_.insert(name, w);
        if (row.kind == ControlKind::Header) continue;
        if (frameButton) {
            buttons->addWidget(w);
            continue;
        }
        // A panel inside a stack becomes one of its pages, in table order, and takes no line of
        // its own.
        if (auto* stack = qobject_cast<QStackedWidget*>(panel); stack && row.kind == ControlKind::Panel) {
            stack->addWidget(w);
            continue;
        }
        QHBoxLayout* l = rowOf(panel, row.row);
        l->addWidget(w, row.kind == ControlKind::Sentence || row.kind == ControlKind::Panel ? 1 : 0);
        if (row.kind == ControlKind::Label && (name.endsWith(QLatin1String("Hint")) || name == wzn::kRfResultText))
            l->addStretch(0);
    }
    // Rows keep their controls to the left (a sentence takes the whole row); panels end with a
    // stretch.
    for (auto it = rows.begin(); it != rows.end(); ++it)
        for (QHBoxLayout* l : it.value()) {
            // Hints and the enrolment result text wrap too, so their rows also go without the
            // closing stretch, which would otherwise take width from the text.
            bool sentence = false;
            for (int i = 0; i < l->count(); ++i)
                if (auto* label = qobject_cast<QLabel*>(l->itemAt(i)->widget()); label && label->wordWrap()) sentence = true;
            if (!sentence) l->addStretch(1);
        }
    if (QWidget* writing = widgets_.value(wzn::kWritingText)) {
        QFont f = writing->font();
        f.setPointSize(14);
        f.setBold(true);
        writing->setFont(f);
    }
    if (QWidget* international = widgets_.value(wzn::kInternational)) international->setStyleSheet(QStringLiteral("font-size: 8pt;"));
    // The closing stretch has to follow the last line of a page, so it is added only after the
    // whole table has been laid out. The step pages were created above, hence no null check.
    for (int s = 0; s < kStepCount; ++s)
        if (auto* v = qobject_cast<QVBoxLayout*>(widgets_.value(stepPanelName(Step(s)))->layout())) v->addStretch(1);
    for (const char* sub : {"wzRfAdding", "wzRfResult", "wzGprsPanel", "wzCloudInfo"})
        if (QWidget* p = widgets_.value(QString::fromLatin1(sub)); p && p->layout())
            if (auto* v = qobject_cast<QVBoxLayout*>(p->layout())) v->addStretch(1);
    if (auto* bar = qobject_cast<QProgressBar*>(widgets_.value(wzn::kRfProgress))) bar->setRange(0, kEnrolSeconds);
    // Captions are set in a second pass, by name, once the widgets are registered. A negative text
    // number means the control has no caption.
    for (const ControlRow& row : wizardControlRows())
        if (row.text >= 0) controls_.setText(QString::fromLatin1(row.name), wt(Wt(row.text)));
    for (const QString& intro : {wzn::kRunGuide, wzn::kViewFull})
        if (QWidget* b = widgets_.value(intro)) b->setMinimumSize(260, 48);
    addPictures();
}

// The panel's picture above the intro's and the finish step's buttons; the device picture and a
// busy ring at the top of the enrolment panel; a busy ring beside the writing text.
void QuickStartWizard::addPictures() {
    // Gives null when the panel is absent or has no vertical layout; the picture is then left out.
    // The pictures are inserted at index 0, so they come out on top although the rows already
    // exist.
    auto top = [this](const QString& panel) -> QVBoxLayout* {
        QWidget* w = widgets_.value(panel);
        return w ? qobject_cast<QVBoxLayout*>(w->layout()) : nullptr;
    };
    for (const Step s : {Step::Intro, Step::Finish})
        if (QVBoxLayout* v = top(stepPanelName(s))) {
            auto* p = new WizardPicture(WizardPicture::Kind::Panel, widgets_.value(stepPanelName(s)));
            p->setObjectName(QStringLiteral("wzPanelPicture%1").arg(int(s)));
            v->insertWidget(0, p, 0, Qt::AlignHCenter);
            panelPictures_ << p;
        }
    if (QVBoxLayout* v = top(QStringLiteral("wzRfAdding"))) {
        auto* row = new QHBoxLayout;
        devicePicture_ = new WizardPicture(WizardPicture::Kind::Device, widgets_.value(QStringLiteral("wzRfAdding")));
        devicePicture_->setObjectName(QStringLiteral("wzRfPicture"));
        // The ring starts hidden and appears only through busyShown().
        auto* busy = new WizardPicture(WizardPicture::Kind::Busy, devicePicture_->parentWidget());
        busy->setObjectName(QStringLiteral("wzRfBusy"));
        busy->hide();
        row->addWidget(devicePicture_);
        row->addWidget(busy, 0, Qt::AlignVCenter);
        row->addStretch(1);
        v->insertLayout(0, row);
        busyPictures_ << busy;
    }
    if (QVBoxLayout* v = top(stepPanelName(Step::Writing))) {
        auto* busy = new WizardPicture(WizardPicture::Kind::Busy, widgets_.value(stepPanelName(Step::Writing)));
        busy->setObjectName(QStringLiteral("wzWritingBusy"));
        busy->hide();
        v->insertWidget(0, busy, 0, Qt::AlignHCenter);
        busyPictures_ << busy;
    }
}

// The signals used here come from user actions only: textEdited and activated stay silent when
// code sets a text or an index. The guide can therefore fill the controls without its own values
// coming back as changes. A name without a widget of the expected type is skipped.
void QuickStartWizard::connectControls() {
    QuickStartGuide* g = guide_.get();
    auto click = [this](const QString& name, auto fn) {
        if (auto* b = qobject_cast<QAbstractButton*>(widgets_.value(name))) connect(b, &QAbstractButton::clicked, this, fn);
    };
    auto edited = [this](const QString& name, auto fn) {
        if (auto* e = qobject_cast<QLineEdit*>(widgets_.value(name))) connect(e, &QLineEdit::textEdited, this, fn);
    };
    auto chosen = [this](const QString& name, auto fn) {
        if (auto* c = qobject_cast<QComboBox*>(widgets_.value(name))) connect(c, &QComboBox::activated, this, fn);
    };
    click(wzn::kRunGuide, [g] { g->RunGuideClicked(); });
    click(wzn::kViewFull, [g] { g->ViewFullClicked(); });
    click(wzn::kNext, [g] { g->NextClicked(); });
    click(wzn::kBack, [g] { g->BackClicked(); });
    click(wzn::kClose, [g] { g->CloseClicked(); });
    click(wzn::kSave, [g] { g->SaveConfigToDev(); });
    click(wzn::kGoFull, [g] { g->resultFullClicked(); });
    click(wzn::kResultFull, [g] { g->resultFullClicked(); });
    click(wzn::kResultSecond, [g] { g->resultSecondClicked(); });
    click(wzn::kCloudToggle, [g] { g->cloudToggleClicked(); });
    click(wzn::kGprsTest, [g] { g->gprsTestClicked(); });
    click(wzn::kInternational, [g] { g->internationalToggled(); });
    // A radio button also reports a click when it is already selected, so infoChanged() can run
    // without a real change.
    for (const QString& r : {wzn::kInfoNo, wzn::kInfoHours, wzn::kInfoDays}) click(r, [g] { g->infoChanged(); });
    chosen(wzn::kLanguage, [g] { g->languageChanged(); });
    chosen(wzn::kUserCount, [g] { g->userCountChanged(); });
    chosen(wzn::kRfCodeCount, [g] { g->codeCountChanged(); });
    for (const QString& b : {wzn::kInfoHoursBox, wzn::kInfoDaysBox, wzn::kInfoHourList}) chosen(b, [g] { g->infoChanged(); });
    edited(wzn::kSmsPassword, [g] { g->smsPasswordChanged(); });
    edited(wzn::kAdminPassword, [g] { g->adminPasswordChanged(); });
    edited(wzn::kAlarmMessage, [g] { g->alarmMessageChanged(); });
    // User numbers start at 1 and are captured by value for each box. The date boxes count from 0,
    // and their handler is not told which one was edited.
    for (int i = 1; i <= kUsers; ++i) edited(userBox(i), [g, i] { g->userChanged(i); });
    for (int i = 0; i < 5; ++i) edited(dateBox(i), [g] { g->dateEdited(); });
    for (const QString& b : {wzn::kApn, wzn::kApnUser, wzn::kApnPassword}) edited(b, [g] { g->gprsEdited(); });
}

// The wireless windows' enrolment events reach the guide (once the windows exist).
void QuickStartWizard::followEnrolments() {
    WirelessWindows* windows = wireless();
    if (!windows || started_) return;
    {
        // A start counts only while the Wireless step is shown. The finish below is passed on at
        // any step while the guide is visible, so an enrolment can still be closed after the user
        // has moved on.
        started_ = connect(windows, &WirelessWindows::enrolmentStarted, this,
                           [this](std::uint8_t, int, const QString& id, int value) {
                               if (guide_->Visible() && guide_->currentStep() == Step::Wireless) guide_->StartedAddON(id, value);
                           });
        finished_ = connect(windows, &WirelessWindows::enrolmentFinished, this,
                            [this](std::uint8_t, int, const QString& id, int value) {
                                if (guide_->Visible()) guide_->FinishedAddON(id, value);
                            });
    }
}

// The page is asked for anew at each showing and set before ShowWizard(), because the guide takes
// its starting values from it. Without a page provider the guide gets null. Passing intro as false
// leaves an earlier time zone check request in force.
void QuickStartWizard::showWizard(bool intro) {
    followEnrolments();
    guide_->setPage(env_.page ? env_.page() : nullptr);
    guide_->IsIntroRequired(intro);
    move(2, 92);
    show();
    raise();
    guide_->ShowWizard();
}

// The guide and the widget keep separate visibility, so the widget is hidden even when the guide
// has nothing to close.
void QuickStartWizard::hideWizard() {
    if (guide_->Visible()) guide_->ClosingWizard();
    hide();
}

// Only the headers from Language to Cloud respond. Returning true stops the release there; other
// events go on to the base class.
bool QuickStartWizard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease)
        for (int s = int(Step::Language); s <= int(Step::Cloud); ++s)
            if (watched == widgets_.value(headerName(Step(s)))) {
                guide_->headerClicked(Step(s));
                return true;
            }
    return QWidget::eventFilter(watched, event);
}

void QuickStartWizard::placeBackButton(bool atNext) {
    // On the Finish step Back takes Next's place at the right.
    auto* back = widgets_.value(wzn::kBack);
    auto* next = widgets_.value(wzn::kNext);
    QHBoxLayout* row = buttons_;
    if (!row || !back || !next) return;
    // Back is taken out first so that Next's index is read without it. With stretch, Back, Next at
    // 0, 1, 2, Next moves to 1; Back then goes in at 1 (before Next) or at 2 (after it). Repeating
    // the call with the same argument changes nothing.
    row->removeWidget(back);
    row->insertWidget(row->indexOf(next) + (atNext ? 1 : 0), back);
}

void QuickStartWizard::stepShown(Step step) {
    placeBackButton(step == Step::Finish);
    scrollHeaders(step);
}

// The header strip, laid out for the fonts just set, scrolled so that the current label shows:
// offset = (strip width - frame width) x (label end / strip width).
void QuickStartWizard::scrollHeaders(Step step) {
    auto* strip = qobject_cast<QScrollArea*>(widgets_.value(wzn::kHeaderStrip));
    QWidget* inner = strip ? strip->widget() : nullptr;
    QWidget* h = widgets_.value(headerName(step));
    if (!inner || !inner->layout()) return;
    // The first activation refreshes the size hint after the font changes. The minimum width then
    // makes the strip as wide as its labels need, and the second activation places the labels at
    // that width, so the positions read below are current.
    inner->layout()->activate();
    inner->setMinimumWidth(inner->layout()->sizeHint().width());
    inner->layout()->activate();
    const int stripWidth = inner->width(), frameWidth = strip->viewport()->width();
    int offset = 0;
    // For a strip of 1000, a frame of 740 and a label ending at 500, the offset is 260 x 500 /
    // 1000 = 130; adding 0.5 rounds to the nearest pixel. right() is the last pixel inside the
    // label, hence the + 1. A missing or hidden header, or a strip that fits, leaves the offset at
    // 0.
    if (h && h->isVisibleTo(inner) && stripWidth > frameWidth && stripWidth > 0)
        offset = int(double(stripWidth - frameWidth) * double(h->geometry().right() + 1) / stripWidth + 0.5);
    strip->horizontalScrollBar()->setValue(offset);
}

void QuickStartWizard::colour(const QString& control, Colour c) {
    QWidget* w = widgets_.value(control);
    if (!w) return;
    const QString name = colourName(c);
    // This replaces the control's whole style sheet. Normal therefore also removes a style given
    // in build(), such as the firebrick of a hint label.
    w->setStyleSheet(name.isEmpty() ? QString() : QStringLiteral("color: %1;").arg(name));
}

// The new font changes the label's width, so the strip is right again only after scrollHeaders()
// has laid it out.
void QuickStartWizard::headerFont(const QString& header, bool current) {
    QWidget* w = widgets_.value(header);
    if (!w) return;
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(current ? 14 : 10);
    f.setBold(current);
    w->setFont(f);
}

void QuickStartWizard::rfProgress(int elapsedSeconds, int totalSeconds) {
    if (auto* bar = qobject_cast<QProgressBar*>(widgets_.value(wzn::kRfProgress))) {
        // The range is set first because a progress bar ignores a value outside its range. With 45
        // of 180 seconds elapsed, a quarter of the bar is filled.
        bar->setRange(0, totalSeconds);
        bar->setValue(elapsedSeconds);
    }
}

void QuickStartWizard::rfPicture(int type, bool keyfob) {
    if (devicePicture_) devicePicture_->setDevice(WizardPicture::deviceOf(type, keyfob));
}

void QuickStartWizard::modelPicture(bool tundel) {
    for (WizardPicture* p : panelPictures_) p->setTundel(tundel);
}

void QuickStartWizard::busyFrame(int frame) {
    for (WizardPicture* p : busyPictures_) p->setFrame(frame);
}

void QuickStartWizard::busyShown(bool on) {
    // The rings in the enrolment panel and on the writing page are switched together; the user
    // sees only the one whose page is in front.
    for (WizardPicture* p : busyPictures_) p->setVisible(on);
}

void QuickStartWizard::repaint() {
    if (env_.repaintWindow) env_.repaintWindow();
}

void QuickStartWizard::message(const QString& title, const QString& text) {
    if (env_.message) env_.message(title, text);
}

// The message box runs its own event loop, so timers can still fire while the question is open.
// Any result other than Yes or No, including closing the box with Escape, counts as Cancel.
Answer QuickStartWizard::question(const QString& title, const QString& text) {
    if (questionHook()) return questionHook()(title, text);
    const auto b = QMessageBox::question(this, title, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    return b == QMessageBox::Yes ? Answer::Yes : b == QMessageBox::No ? Answer::No : Answer::Cancel;
}

void QuickStartWizard::closed() {
    hide();
    if (env_.closed) env_.closed();
}

void QuickStartWizard::exitProgram() {
    if (env_.exitProgram) env_.exitProgram();
}

// Lends the page's wireless window to the overview panel or takes it back. rfWindow_ is null while
// nothing is borrowed, which makes a second return harmless.
void QuickStartWizard::wirelessWindowOwned(bool owned) {
    auto* overview = widgets_.value(wzn::kRfOverview);
    if (owned) {
        WizardPage* page = guide_->page();
        if (!wireless() || !page || !overview) return;
        const WizardPageInfo in = page->info();
        RFManagement* w = wireless()->PrepareAndShowRFManagement(in.connection, std::uint8_t(in.pageCode));
        // If the same window is already borrowed, stopping here protects the saved home: saving
        // again would record the overview panel as its parent. A different window first sends the
        // old one back, before the saved values are overwritten.
        if (!w || w == rfWindow_) return;
        if (rfWindow_) wirelessWindowOwned(false);
        rfWindow_ = w;
        // Parent, geometry and view mode must be noted before setParent(), which changes the first
        // two.
        rfHome_ = w->parentWidget();
        rfHomeGeometry_ = w->geometry();
        rfHomeMode_ = int(w->manager().viewMode);
        w->setParent(overview);
        overview->layout()->addWidget(w);
        w->setViewMode(rf::ViewMode::Wizard);
        // setParent() hides a widget, so it has to be shown again, here and after the return.
        w->show();
        return;
    }
    if (!rfWindow_) return;
    RFManagement* w = rfWindow_;
    // Cleared before the window is moved, so a nested call to give it back finds nothing to do.
    rfWindow_ = nullptr;
    if (overview && overview->layout()) overview->layout()->removeWidget(w);
    w->setParent(rfHome_);
    // Changing the parent resets the position, so the saved geometry is applied afterwards.
    w->setGeometry(rfHomeGeometry_);
    w->setViewMode(rf::ViewMode(rfHomeMode_));
    w->show();
}

} // namespace wizard
