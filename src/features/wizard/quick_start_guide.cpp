/*
 * Runs a step-by-step setup guide on named controls. Opening it loads the page's parameters into
 * the controls; from then on the change handlers check an edit, pass it to the page and star the
 * step's header. Next, Back and the headers all lead to SectionOpened, which shows a step and
 * redraws headers and buttons. Saving validates, opens the writing step and starts the page's
 * write from a short timer; the outcome comes back through WritingSettingsFinished. IsParamLoading
 * is shared by the loaders and the handlers, so that filling controls does not count as editing.
 * Closing stops the timers and tells the page that the wizard is inactive.
 */
#include "features/wizard/quick_start_guide.h"

#include "core/error_log.h"
#include "features/wireless/rf_kinds.h"
#include "texts/text_tables.h"

#include <algorithm>
#include <exception>

namespace wizard {

namespace {

// Runs parallel to kHeaderTexts: setHeaders reads both with the same index, so an entry added here
// needs its text at the same position there. The order also matters to previousStep, which takes
// the last visited entry as the way back from writing.
constexpr Step kHeaderSteps[] = {Step::Language, Step::Passwords, Step::Users, Step::Date,
                                 Step::Info,     Step::Alarm,     Step::Wireless, Step::Cloud};
constexpr Wt kHeaderTexts[] = {Wt::HeaderLanguage, Wt::HeaderPasswords, Wt::HeaderUsers,    Wt::HeaderDate,
                               Wt::HeaderInfo,     Wt::HeaderAlarm,     Wt::HeaderWireless, Wt::HeaderCloud};
// Delay between showing the writing step and starting the write, so that the click handler has
// returned before writeSettings runs.
constexpr int kWriteStartMs = 10;
constexpr int kCountdownMs = 1000;
constexpr int kMinuteMs = 60000;
constexpr int kBusyMs = 300;
constexpr int kBusyFastMs = 50;
// Positions in the kRfStack control. A successful and a failed enrolment share the result panel;
// rfState_ tells them apart.
constexpr int kRfOverviewPanel = 0, kRfAddingPanel = 1, kRfResultPanel = 2;

// Both ends are included: numbers(1, 3) gives "1", "2", "3". Lists that start at 1 therefore hold
// value v at index v - 1, which is why the callers add or subtract one. If to is below from, the
// list is empty.
QStringList numbers(int from, int to) {
    QStringList l;
    for (int i = from; i <= to; ++i) l << QString::number(i);
    return l;
}

// Pads the hour to two digits, so hour 7 becomes "07:00". The index in the list is the hour
// itself, with no offset of one.
QStringList hourItems() {
    QStringList l;
    for (int h = 0; h < kInfoHourCount; ++h) l << QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0'));
    return l;
}

} // namespace

// Sets IsParamLoading for a scope, restoring what it was.
struct QuickStartGuide::Loading {
    // Remembers the old value because these scopes nest: LoadParamsToWizard holds one while
    // UpdatePlumet opens another. Simply clearing the flag at the end of the inner scope would
    // switch the change handlers back on halfway through the outer load.
    explicit Loading(QuickStartGuide& g) : g_(g), was_(g.IsParamLoading) { g.IsParamLoading = true; }
    ~Loading() { g_.IsParamLoading = was_; }
    QuickStartGuide& g_;
    bool was_;
};

// Creates five timers but gives four of them their callback here; later_ gets its own in
// WritingSettingsSection, just before it is started.
QuickStartGuide::QuickStartGuide(ControlAccess& controls, WizardView& view, usb::TimerFactory& timers,
                                 WizardClock clock)
    : c_(controls), view_(view), clock_(std::move(clock)), busy_(timers.create()), countdown_(timers.create()),
      minute_(timers.create()), gprs_(timers.create()), later_(timers.create()) {
    // Each timer callback goes through guarded, so a standard exception in a tick is logged and
    // does not reach the timer's caller.
    busy_->onTimeout = [this] { guarded("busy", [this] { busyTick(); }); };
    countdown_->onTimeout = [this] { guarded("countdown", [this] { countdownTick(); }); };
    minute_->onTimeout = [this] { guarded("minute", [this] { minuteTick(); }); };
    gprs_->onTimeout = [this] {
        guarded("gprs", [this] {
            // A time-out that arrives after the test has ended must not overwrite the result
            // already on show.
            if (!IsGPRStestOn) return;
            // The empty hint hides the hint control; gprsResult also unlocks the controls that
            // were disabled for the test.
            gprsResult(wt(Wt::NotResponding), Colour::Firebrick, {});
        });
    };
}

QuickStartGuide::~QuickStartGuide() = default;

// Runs fn and turns a std::exception into a log entry that carries the name given in where. Other
// exception types pass through. Whatever fn did before it threw stays done, so a handler can end
// with half its controls updated; the order of steps inside the lambdas matters for that reason.
bool QuickStartGuide::guarded(const char* where, const std::function<void()>& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        ErrorToFile(QStringLiteral("QuickStartGuide %1: %2").arg(QLatin1String(where), QString::fromLocal8Bit(e.what())));
    }
    return false;
}

// Without a page this yields a default-constructed record, so callers can read its fields without
// testing page_ first.
WizardPageInfo QuickStartGuide::info() const { return page_ ? page_->info() : WizardPageInfo{}; }

QString QuickStartGuide::model() const { return modelDisplayName(info().pageCode); }

// ---------------- showing ----------------

void QuickStartGuide::setVisible(bool on) {
    // A repeated call with the same value must not restart the guide and wipe its state.
    if (on == visible_) return;
    // Hiding this way just clears the flag; stopping the timers and releasing the page is the work
    // of close().
    visible_ = on;
    if (on) ShowWizard();
}

// Clears what is left of the previous run, then either stops at the intro or goes straight to the
// first step. The flags have to be reset before any step opens, because headers, navigation and
// the cloud step read them.
void QuickStartGuide::ShowWizard() {
    visible_ = true;
    // Taken once per showing. Stars, the Save button and the question on closing all follow this
    // value, not a fresh look at connState.
    IsDeviceConnected = info().connState == 1;
    IsConfigChanged = IsGPRStestOn = IsGSMoperator = IsPlumetOn = Is12hourFormatUsed = false;
    AddOnIsActive = false;
    waitingForClock_ = cloudWriting_ = gprsHintShown_ = false;
    starred_.fill(false);
    view_.modelPicture(info().pageCode == 19);  // the intro shows it too
    // Texts whose words carry the model's name.
    for (const ControlRow& row : wizardControlRows())
        if (row.kind == ControlKind::Sentence && row.text >= 0) c_.setText(QString::fromLatin1(row.name), wt(Wt(row.text), model()));
    if (introRequired) {
        // The intro has neither header strip nor navigation buttons; RunGuideClicked brings both
        // back.
        c_.setVisible(wzn::kHeaderStrip, false);
        for (const QString& b : {wzn::kBack, wzn::kNext, wzn::kClose}) c_.setVisible(b, false);
        // Sets the step directly and not through SectionOpened, so the intro is not marked as
        // visited and no headers or buttons are redrawn.
        step_ = Step::Intro;
        c_.setIndex(wzn::kSteps, int(Step::Intro));
        view_.stepShown(Step::Intro);
        return;
    }
    RunGuideClicked();
}

void QuickStartGuide::RunGuideClicked() {
    guarded("run", [this] {
        c_.setVisible(wzn::kHeaderStrip, true);
        for (const QString& b : {wzn::kBack, wzn::kNext, wzn::kClose}) c_.setVisible(b, true);
        // Has to run before SectionOpened: it clears visited_, and SectionOpened then marks the
        // language step in the cleared table.
        StartingWizard();
        SectionOpened(Step::Language);
    });
}

void QuickStartGuide::ViewFullClicked() {
    guarded("view full", [this] { close(); });
}

// Prepares a fresh pass through the steps. Its counterpart is ClosingWizard, which gives back the
// wireless window and sets the page inactive again.
void QuickStartGuide::StartingWizard() {
    visited_.fill(false);
    headersGrey_ = false;
    c_.setEnabled(wzn::kBack, false);
    c_.setEnabled(wzn::kNext, true);
    c_.setEnabled(wzn::kClose, true);
    view_.wirelessWindowOwned(true);
    // Puts rfState_ back to Overview. Left at Adding it would make setNavigation return early on
    // the wireless step, and left at Result or Failed it would give Next and Back their enrolment
    // meaning.
    showRfPanel(RfState::Overview);
    LoadParamsToWizard();
    setHeaders();
}

// Fills the controls step by step from one snapshot of the page's parameters. Order counts within
// a block: items are set before the index that selects one of them, and refreshUserRows runs after
// the count and the international tick it reads.
void QuickStartGuide::LoadParamsToWizard() {
    if (!page_) return;
    // While this is alive the change handlers return at once, so loaded values are neither sent
    // back to the page nor starred as edits.
    Loading loading(*this);
    const WizardPageInfo in = info();
    const QVariantMap p = page_->GetQuentaBasicParams();
    // 1. language
    c_.setItems(wzn::kLanguage, p.value("LangList").toStringList());
    c_.setIndex(wzn::kLanguage, p.value("SelectedLang").toInt());
    // 2. passwords
    const QString sms = p.value("SMSPass").toString();
    // An empty stored password is shown as the factory one, and so is the admin password below.
    c_.setText(wzn::kSmsPassword, sms.isEmpty() ? in.factorySmsPassword : sms);
    // adminOn_ decides more than visibility: with it off, the admin password is not validated and
    // not passed to the page.
    adminOn_ = p.value("AdminPassOn").toInt() == 1;
    c_.setVisible(wzn::kAdminPassword, adminOn_);
    c_.setVisible(wzn::kAdminPasswordLabel, adminOn_);
    const QString admin = p.value("AdminPass").toString();
    c_.setText(wzn::kAdminPassword, admin.isEmpty() ? in.factoryAdminPassword : admin);
    passwordsValid(true);
    // 3. users
    userCount_ = std::clamp(p.value("UserCount").toInt(), 1, kUsers);
    const bool velmora = in.pageCode == 6;
    QStringList shown;
    for (int i = 1; i <= kUsers; ++i) {
        // Rows beyond the device's user count stay empty even if the map holds something for them.
        const QString n = i <= userCount_ ? p.value(QStringLiteral("User%1").arg(i)).toString() : QString();
        // A lone "#" stands for an unused entry and is shown as an empty box.
        shown << (n == QLatin1String("#") ? QString() : n);
    }
    // Decided from the numbers as stored, so it has to happen before the leading plus is cut off
    // below.
    const bool international = internationalTicked(shown, velmora);
    c_.setChecked(wzn::kInternational, international);
    // On page code 6 the user cannot change the tick; it keeps the value worked out here.
    c_.setEnabled(wzn::kInternational, !velmora);
    // Starts at 1 because the first user's row is shown even when its box is empty.
    int count = 1;
    for (int i = 1; i <= kUsers; ++i) {
        QString n = shown[i - 1];
        // With the international tick set, the plus stands in a label of its own: "+123" is shown
        // as "+" beside "123". numberForPage is told about the tick when the number goes back.
        if (international && n.startsWith(QLatin1Char('+'))) n.remove(0, 1);
        c_.setText(userBox(i), n);
        if (i >= 2 && !n.isEmpty()) ++count;
    }
    c_.setItems(wzn::kUserCount, numbers(1, userCount_));
    // Turns a count into a list index: three users select index 2. The minimum keeps the index
    // inside the list of userCount_ items.
    c_.setIndex(wzn::kUserCount, std::min(count, userCount_) - 1);
    refreshUserRows();
    validateUser1();
    // 4. info message
    c_.setItems(wzn::kInfoHoursBox, numbers(1, kMaxInfoHours));
    c_.setItems(wzn::kInfoDaysBox, numbers(1, kMaxInfoDays));
    c_.setItems(wzn::kInfoHourList, hourItems());
    const InfoChoice ic = infoFromParams(p.value("InfoFreq").toString(), p.value("InfoTime").toString(),
                                         kMaxInfoHours, kMaxInfoDays, kInfoHourCount);
    c_.setChecked(wzn::kInfoNo, ic.mode == InfoMode::No);
    c_.setChecked(wzn::kInfoHours, ic.mode == InfoMode::Hours);
    c_.setChecked(wzn::kInfoDays, ic.mode == InfoMode::Days);
    // Lists of hours and days start at 1, so 6 hours select index 5; passInfo adds the one again.
    // The hour list starts at 0 and needs no shift.
    c_.setIndex(wzn::kInfoHoursBox, ic.hours - 1);
    c_.setIndex(wzn::kInfoDaysBox, ic.days - 1);
    c_.setIndex(wzn::kInfoHourList, ic.hourIndex);
    // 5. alarm message
    c_.setText(wzn::kAlarmMessage, p.value("ZoneMsg").toString().left(kAlarmMessageLength));
    validateAlarm();
    setAlarmSentence();
    // 6. cloud service
    cloudPresent_ = wizard::cloudStepPresent(in.pageCode, in.configPresent, in.layoutIndex);
    c_.setVisible(headerName(Step::Cloud), cloudPresent_);
    // Page code 19 shows the GSM lines only with connection 0 and connState 1; other page codes
    // show them regardless of the connection.
    const bool gsmLines = in.pageCode != 19 || (in.connection == 0 && in.connState == 1);
    c_.setVisible(wzn::kGsmOperator, gsmLines);
    c_.setVisible(wzn::kGprsStatus, gsmLines);
    // Handing over the map makes UpdatePlumet load the access point fields too and not just the
    // on/off state. It sets the GSM lines once more, this time also depending on that state.
    if (cloudPresent_) UpdatePlumet(p.value("PlumetOn").toBool(), &p);
    // 7.
    page_->setWizardActive(true);
}

// ---------------- steps ----------------

void QuickStartGuide::SectionOpened(Step step) {
    // The common way into a step. step_ and visited_ must be set first, because setHeaders and
    // setNavigation draw from them.
    step_ = step;
    visited_[std::size_t(step)] = true;
    c_.setIndex(wzn::kSteps, int(step));
    // The PC's time is filled in once, while the first box is still empty. Coming back to the step
    // keeps the time that has been edited or has ticked on since.
    if (step == Step::Date && c_.text(dateBox(0)).isEmpty()) fillDateFromPc();
    // Asks again on each visit while the service is on.
    if (step == Step::Cloud && IsPlumetOn) askCloudId();
    if (step == Step::Alarm) setAlarmSentence();
    setHeaders();
    setNavigation();
    view_.stepShown(step);
}

void QuickStartGuide::ShowPlumet() { SectionOpened(Step::Cloud); }

// Redraws all headers from starred_, visited_, headersGrey_ and step_, so code that changes one of
// these needs just this call to bring the strip up to date.
void QuickStartGuide::setHeaders() {
    for (std::size_t i = 0; i < std::size(kHeaderSteps); ++i) {
        const Step s = kHeaderSteps[i];
        const QString h = headerName(s);
        c_.setText(h, wt(kHeaderTexts[i]) + (starred_[std::size_t(s)] ? QStringLiteral("*") : QString()));
        // Grey if the whole strip is locked or this step has not been visited; this matches the
        // test in headerClicked, where a grey header refuses the click.
        view_.colour(h, headersGrey_ || !visited_[std::size_t(s)] ? Colour::Grey : Colour::White);
        view_.headerFont(h, s == step_);
    }
}

void QuickStartGuide::setNavigation() {
    // StartedAddON has disabled both buttons for the time of the enrolment; going on would enable
    // them again. Callers that end an enrolment must therefore change rfState_ before they call
    // this.
    if (rfState_ == RfState::Adding && step_ == Step::Wireless) return;
    c_.setText(wzn::kBack, wt(Wt::Back));
    c_.setText(wzn::kNext, wt(Wt::Next));
    c_.setVisible(wzn::kBack, step_ != Step::Language && step_ != Step::Intro);
    c_.setVisible(wzn::kNext, step_ != Step::Finish && step_ != Step::Writing && step_ != Step::Intro);
    c_.setEnabled(wzn::kBack, true);
    c_.setEnabled(wzn::kNext, true);
    // Saving needs a device, as found when the guide was shown.
    if (step_ == Step::Finish) c_.setEnabled(wzn::kSave, IsDeviceConnected);
}

// Locks or unlocks the strip: headerClicked refuses jumps while the flag is set, which keeps the
// user on the wireless step during an enrolment.
void QuickStartGuide::greyHeaders(bool grey) {
    headersGrey_ = grey;
    setHeaders();
}

// Wireless goes to Cloud or, without a cloud step, straight to Finish. The default adds one, so
// the order of the Step enumerators is the order of the pages.
Step QuickStartGuide::nextStep(Step s) const {
    switch (s) {
    case Step::Intro: return Step::Language;
    case Step::Wireless: return cloudPresent_ ? Step::Cloud : Step::Finish;
    case Step::Cloud: return Step::Finish;
    case Step::Finish:
    case Step::Writing: return s;
    default: break;
    }
    return Step(int(s) + 1);
}

// The mirror of nextStep, again relying on the enumerator order. Language is the lower end and
// returns itself.
Step QuickStartGuide::previousStep(Step s) const {
    switch (s) {
    case Step::Intro:
    case Step::Language: return Step::Language;
    case Step::Finish: return cloudPresent_ ? Step::Cloud : Step::Wireless;
    case Step::Writing: {
        // Writing can be reached from any step through saving on close, so the way back is the
        // last visited header step. With Language, Passwords and Alarm visited, that is Alarm;
        // Cloud counts only while it is present.
        Step last = Step::Language;
        for (Step h : kHeaderSteps)
            if (visited_[std::size_t(h)] && (h != Step::Cloud || cloudPresent_)) last = h;
        return last;
    }
    default: break;
    }
    return Step(int(s) - 1);
}

void QuickStartGuide::refusal(const QString& hint) { view_.message(wt(Wt::Warning), hint); }

// Checks the step being left. Its validators also refresh the hint next to the field, so a refusal
// shows both the hint and a message. Steps without a case may be left freely.
bool QuickStartGuide::ValidateProceed(Step step) {
    switch (step) {
    case Step::Passwords:
        if (!passwordsValid(true)) {
            // The message names one problem: the SMS password's if there is one, otherwise the
            // admin password's.
            const QString h = passwordHint(c_.text(wzn::kSmsPassword), info().factorySmsPassword);
            refusal(h.isEmpty() ? passwordHint(c_.text(wzn::kAdminPassword), info().factoryAdminPassword) : h);
            return false;
        }
        return true;
    case Step::Users:
        if (!validateUser1()) {
            refusal(wt(Wt::UserRequired));
            return false;
        }
        return true;
    case Step::Date:
        if (!validateDate()) {
            refusal(wt(Wt::DateCorrupted));
            return false;
        }
        return true;
    case Step::Alarm:
        if (!validateAlarm()) {
            refusal(wt(Wt::AlarmEmpty));
            return false;
        }
        return true;
    default: break;
    }
    return true;
}

void QuickStartGuide::NextClicked() {
    guarded("next", [this] {
        // With an enrolment result on show, Next is labelled Ok or Try again, and rfState_ picks
        // the action. Neither of them leaves the wireless step.
        if (step_ == Step::Wireless && (rfState_ == RfState::Result || rfState_ == RfState::Failed)) {
            if (rfState_ == RfState::Result) ConfirmRFsettingChanges();
            else TryAgainRf();
            return;
        }
        // Must stay before the date branch, which dereferences the parsed date without testing it
        // and so relies on validateDate having accepted the same five texts.
        if (!ValidateProceed(step_)) return;
        if (step_ == Step::Date && IsDeviceConnected && page_) {
            const auto d = parseWizardDate(c_.text(dateBox(0)), c_.text(dateBox(1)), c_.text(dateBox(2)),
                                           c_.text(dateBox(3)), c_.text(dateBox(4)));
            if (!page_->SetTimeFromWizard(d->year, d->month, d->day, d->hour, d->minute)) return;  // the page says why
            // Over this connection the outcome is reported later. The step and the buttons are
            // locked, and ClockSetFinished unlocks them and moves on.
            if (info().connection == 1) {
                waitingForClock_ = true;
                c_.setEnabled(stepPanelName(Step::Date), false);
                for (const QString& b : {wzn::kBack, wzn::kNext, wzn::kClose}) c_.setEnabled(b, false);
                return;
            }
        }
        SectionOpened(nextStep(step_));
    });
}

void QuickStartGuide::BackClicked() {
    guarded("back", [this] {
        // Here Back means Cancel: it drops the enrolment result and returns to the wireless
        // overview without leaving the step.
        if (step_ == Step::Wireless && (rfState_ == RfState::Result || rfState_ == RfState::Failed)) {
            CancelRfSettings();
            return;
        }
        SectionOpened(previousStep(step_));
    });
}

void QuickStartGuide::headerClicked(Step step) {
    guarded("header", [this, step] {
        if (headersGrey_ || !visited_[std::size_t(step)]) {
            view_.message(wt(Wt::Information), wt(Wt::StepNotActive));
            return;
        }
        // A disabled Back on the writing step means that the write is still running:
        // WritingSettingsSection disables it and WritingSettingsFinished enables it. Until then
        // the user cannot jump away.
        if (step_ == Step::Writing && !c_.enabled(wzn::kBack)) return;
        SectionOpened(step);
    });
}

void QuickStartGuide::ClockSetFinished(bool ok) {
    // Reports that nobody waits for are ignored, including one that comes after closing, since
    // ClosingWizard clears the flag.
    if (!waitingForClock_) return;
    waitingForClock_ = false;
    c_.setEnabled(stepPanelName(Step::Date), true);
    for (const QString& b : {wzn::kBack, wzn::kNext, wzn::kClose}) c_.setEnabled(b, true);
    // On failure the date step stays open with its controls unlocked, so the user can try again.
    if (ok && step_ == Step::Date) SectionOpened(Step::Info);
}

// ---------------- validation ----------------

void QuickStartGuide::setHint(const QString& hintControl, const QString& hint) {
    // An empty hint means that the value is fine and hides the control, so validators can pass on
    // their result as it is.
    c_.setText(hintControl, hint);
    c_.setVisible(hintControl, !hint.isEmpty());
}

bool QuickStartGuide::passwordsValid(bool showHints) {
    const WizardPageInfo in = info();
    const QString sms = passwordHint(c_.text(wzn::kSmsPassword), in.factorySmsPassword);
    // A switched-off admin password counts as valid, whatever its hidden box contains.
    const QString admin = adminOn_ ? passwordHint(c_.text(wzn::kAdminPassword), in.factoryAdminPassword) : QString();
    if (showHints) {
        setHint(wzn::kSmsPasswordHint, sms);
        setHint(wzn::kAdminPasswordHint, admin);
    }
    return sms.isEmpty() && admin.isEmpty();
}

// Looks at the first user alone; the other rows may stay empty.
bool QuickStartGuide::validateUser1() {
    const QString h = user1Hint(c_.text(userBox(1)));
    setHint(wzn::kUser1Hint, h);
    return h.isEmpty();
}

bool QuickStartGuide::validateDate() {
    const QString h = dateHint(c_.text(dateBox(0)), c_.text(dateBox(1)), c_.text(dateBox(2)), c_.text(dateBox(3)),
                               c_.text(dateBox(4)));
    setHint(wzn::kDateHint, h);
    return h.isEmpty();
}

bool QuickStartGuide::validateAlarm() {
    const QString h = alarmMessageHint(c_.text(wzn::kAlarmMessage));
    setHint(wzn::kAlarmHint, h);
    return h.isEmpty();
}

// Puts the message in quotes after the model's sentence, so the text Fire ends it with 'Fire'.
// Called on each edit and whenever the alarm step opens.
void QuickStartGuide::setAlarmSentence() {
    c_.setText(wzn::kAlarmSentence,
               wt(Wt::AlarmSentence, model()) + QStringLiteral(" '") + c_.text(wzn::kAlarmMessage) + QLatin1Char('\''));
}

// ---------------- change handlers ----------------

void QuickStartGuide::markChanged(Step step) {
    // Set even without a device, while the star needs one. CloseClicked asks about saving only
    // when both the change and the connection are there.
    IsConfigChanged = true;
    if (IsDeviceConnected && !starred_[std::size_t(step)]) {
        starred_[std::size_t(step)] = true;
        setHeaders();
    }
}

void QuickStartGuide::languageChanged() {
    // The same guard opens most change handlers: nothing happens while controls are being filled
    // or when there is no page to receive the value.
    if (IsParamLoading || !page_) return;
    guarded("language", [this] {
        page_->SetParamFromWizard(kParamLanguage, c_.index(wzn::kLanguage));
        markChanged(Step::Language);
    });
}

void QuickStartGuide::smsPasswordChanged() {
    if (IsParamLoading || !page_) return;
    guarded("sms password", [this] {
        passwordsValid(true);
        const QString pw = c_.text(wzn::kSmsPassword);
        // An unacceptable password is held back, so the page keeps the last good one while the
        // user types. The step still counts as changed.
        if (checkPassword(pw, info().factorySmsPassword) == PasswordCheck::Ok) page_->SetParamFromWizard(kParamSmsPassword, pw);
        markChanged(Step::Passwords);
    });
}

void QuickStartGuide::adminPasswordChanged() {
    if (IsParamLoading || !page_) return;
    guarded("admin password", [this] {
        passwordsValid(true);
        const QString pw = c_.text(wzn::kAdminPassword);
        if (adminOn_ && checkPassword(pw, info().factoryAdminPassword) == PasswordCheck::Ok)
            page_->SetParamFromWizard(kParamAdminPassword, pw);
        markChanged(Step::Passwords);
    });
}

// Shows rows up to the chosen count, but no more than the device has. With userCount_ 5 and index
// 2, rows 1 to 3 appear. No selection gives count 0, and the maximum still keeps row 1.
void QuickStartGuide::refreshUserRows() {
    const int count = c_.index(wzn::kUserCount) + 1;
    const bool plus = c_.checked(wzn::kInternational);
    for (int i = 1; i <= kUsers; ++i) {
        const bool shown = i <= userCount_ && i <= std::max(count, 1);
        c_.setVisible(userRow(i), shown);
        c_.setVisible(userBox(i), shown);
        c_.setVisible(userPlus(i), shown && plus);
        c_.setText(userPlus(i), QStringLiteral("+"));
        c_.setText(userRow(i), wt(Wt::UserNo) + QLatin1Char(' ') + QString::number(i));
    }
}

// Changes which rows are visible and nothing else; no number is sent or erased.
void QuickStartGuide::userCountChanged() {
    if (IsParamLoading) return;
    guarded("user count", [this] { refreshUserRows(); });
}

// Rows count from 1 and the page from 0, so user 1 goes to position 0. Users outside 1 to
// userCount_ are ignored.
void QuickStartGuide::passUser(int user) {
    if (!page_ || user < 1 || user > userCount_) return;
    page_->SetTelNumber(numberForPage(c_.text(userBox(user)), c_.checked(wzn::kInternational)), user - 1);
}

void QuickStartGuide::userChanged(int user) {
    if (IsParamLoading || !page_) return;
    guarded("user", [this, user] {
        if (user == 1) validateUser1();
        passUser(user);
        markChanged(Step::Users);
    });
}

void QuickStartGuide::internationalToggled() {
    if (IsParamLoading || !page_) return;
    guarded("international", [this] {
        // Rewriting the boxes must not count as typing, so userChanged is kept quiet and each
        // converted number is passed on explicitly.
        Loading loading(*this);
        const bool on = c_.checked(wzn::kInternational);
        const bool velmora = info().pageCode == 6;
        for (int i = 1; i <= kUsers; ++i) {
            // Hidden rows are neither converted nor sent.
            if (!c_.visible(userBox(i))) continue;
            const QString n = c_.text(userBox(i));
            c_.setText(userBox(i), on ? onInternationalTicked(n) : onInternationalUnticked(n, velmora));
            passUser(i);
        }
        // Brings the plus labels in line with the new tick.
        refreshUserRows();
        markChanged(Step::Users);
    });
}

void QuickStartGuide::fillDateFromPc() {
    Loading loading(*this);
    // An injected clock takes precedence over the system time.
    const QStringList t = dateTexts(fromDateTime(clock_.now ? clock_.now() : QDateTime::currentDateTime()));
    for (int i = 0; i < 5; ++i) c_.setText(dateBox(i), t[i]);
    validateDate();
    // The shown time starts to run as soon as it is filled in, so it does not go stale while the
    // user stays on other steps.
    armMinuteTicker();
}

void QuickStartGuide::armMinuteTicker() { minute_->start(kMinuteMs); }

// Advances the time from what the boxes hold, not from the PC clock, so a time set by hand keeps
// running from the user's value. Each tick arms the next one.
void QuickStartGuide::minuteTick() {
    const auto d = parseWizardDate(c_.text(dateBox(0)), c_.text(dateBox(1)), c_.text(dateBox(2)),
                                   c_.text(dateBox(3)), c_.text(dateBox(4)));
    if (!d) return;  // an invalid edit stops the clock until the next valid one
    // The clock moving on is not an edit and must not star the date step.
    Loading loading(*this);
    const QStringList t = dateTexts(nextMinute(*d));
    for (int i = 0; i < 5; ++i) c_.setText(dateBox(i), t[i]);
    armMinuteTicker();
}

void QuickStartGuide::dateEdited() {
    if (IsParamLoading) return;
    guarded("date", [this] {
        // A valid edit restarts a full minute, so the new time is not moved on by the rest of the
        // old one. The date itself goes to the page later, when Next leaves the step.
        if (validateDate()) armMinuteTicker();
        else minute_->stop();
        markChanged(Step::Date);
    });
}

void QuickStartGuide::passInfo() {
    if (!page_) return;
    InfoChoice ic;
    // Hours win over days, and neither being ticked means No. All three values are passed along
    // with the mode, whichever is in use.
    ic.mode = c_.checked(wzn::kInfoHours) ? InfoMode::Hours : c_.checked(wzn::kInfoDays) ? InfoMode::Days : InfoMode::No;
    ic.hours = c_.index(wzn::kInfoHoursBox) + 1;
    ic.days = c_.index(wzn::kInfoDaysBox) + 1;
    ic.hourIndex = c_.index(wzn::kInfoHourList);
    const auto [f, t] = infoToParams(ic);
    page_->SetInfoAlarm(f, t);
}

void QuickStartGuide::infoChanged() {
    if (IsParamLoading || !page_) return;
    guarded("info", [this] {
        passInfo();
        markChanged(Step::Info);
    });
}

void QuickStartGuide::alarmMessageChanged() {
    if (IsParamLoading || !page_) return;
    guarded("alarm", [this] {
        // An invalid message is not passed on, but the sample sentence below still follows the
        // typing.
        if (validateAlarm()) page_->SetParamFromWizard(kParamAlarmMessage, c_.text(wzn::kAlarmMessage));
        setAlarmSentence();
        markChanged(Step::Alarm);
    });
}

// ---------------- busy animation ----------------

void QuickStartGuide::startBusy(int intervalMs) {
    // Kept because busyTick arms the timer anew after each frame and needs the same interval.
    busyInterval_ = intervalMs;
    busy_->start(busyInterval_);
    view_.busyShown(true);
}

void QuickStartGuide::stopBusy() {
    busy_->stop();
    view_.busyShown(false);
}

void QuickStartGuide::busyTick() {
    // The counter runs on across animations; startBusy does not reset it, so the view gets an ever
    // larger number.
    ++progressPosition;
    view_.busyFrame(progressPosition);
    busy_->start(busyInterval_);
}

// ---------------- wireless enrolment ----------------

void QuickStartGuide::showRfPanel(RfState s) {
    // The state is wider than the panel: Result and Failed land on the same panel, and the buttons
    // read the state, not the panel.
    rfState_ = s;
    c_.setIndex(wzn::kRfStack, s == RfState::Overview ? kRfOverviewPanel : s == RfState::Adding ? kRfAddingPanel : kRfResultPanel);
}

bool QuickStartGuide::StartedAddON(const QString& rfid, int value) {
    guarded("started", [this, &rfid, value] {
        // TryAgainRf passes activeRfid itself as rfid. toUpper returns a new string before the
        // assignment, so the shared reference does no harm.
        activeRfid = rfid.toUpper();
        const rf::RfKind* kind = rf::rfKindOf(activeRfid);
        // A device of unknown kind gets type 0 and is still carried through the enrolment.
        rftype = kind ? kind->type : 0;
        greyHeaders(true);
        // The labels may still read Cancel and Try again from an earlier failure.
        c_.setText(wzn::kBack, wt(Wt::Back));
        c_.setText(wzn::kNext, wt(Wt::Next));
        c_.setEnabled(wzn::kBack, false);
        c_.setEnabled(wzn::kNext, false);
        // Value 3 shows the adding panel alone, with no countdown and without setting
        // AddOnIsActive. FinishedAddON makes the matching exception for the same value.
        if (value == 3) {
            showRfPanel(RfState::Adding);
            return;
        }
        showRfPanel(RfState::Adding);
        const QString name = rf::GetRfNameByRfid(activeRfid);
        c_.setText(wzn::kRfDevice, QStringLiteral("%1 - (%2)").arg(name, activeRfid));
        c_.setText(wzn::kRfNote, kind && kind->description ? texts::translate(kind->description) : QString());
        const auto kindByte = rf::rfKindByte(activeRfid);
        // A device counts as a key fob when its kind byte is known and that kind is not
        // supervised; an unknown kind does not.
        const bool keyfob = kindByte && !rf::isSupervisedKind(*kindByte);
        c_.setVisible(wzn::kRfKeyfob, keyfob);
        const bool door = rfSettingsOf(rftype).door;
        c_.setVisible(wzn::kRfWhere, door);
        c_.setText(wzn::kRfWhere, wt(Wt::WhereInstall) + QLatin1Char(' ') + name + QLatin1Char('?'));
        view_.rfPicture(rftype, keyfob);
        AddOnIsActive = true;
        // Counts whole seconds down to 0, one for each kCountdownMs tick. The progress bar shows
        // the opposite, the time used up.
        leftTime = kEnrolSeconds;
        c_.setText(wzn::kRfRemaining, remainingText(leftTime));
        view_.rfProgress(0, kEnrolSeconds);
        startBusy(kBusyFastMs);
        countdown_->start(kCountdownMs);
    });
    // Tells the caller that the event was taken, even if guarded had to log an exception.
    return true;
}

void QuickStartGuide::countdownTick() {
    // Ignores a tick left over after the enrolment ended or ran out.
    if (!AddOnIsActive || leftTime <= 0) return;
    --leftTime;
    c_.setText(wzn::kRfRemaining, remainingText(leftTime));
    view_.rfProgress(kEnrolSeconds - leftTime, kEnrolSeconds);
    // At zero the tick just informs the page and does not arm itself again. The panel and
    // AddOnIsActive stay as they are until FinishedAddON or a cancel ends the enrolment.
    if (leftTime == 0) {
        if (page_) page_->postPageState(10);  // the enrolment time-out
        return;
    }
    countdown_->start(kCountdownMs);
}

// Shared by finishing, cancelling and closing, so it must work when no enrolment is running. It
// stops the busy animation as well, whoever started it.
void QuickStartGuide::endEnrolment() {
    countdown_->stop();
    stopBusy();
    AddOnIsActive = false;
}

bool QuickStartGuide::FinishedAddON(const QString& rfid, int value) {
    // A result without a running enrolment is turned down, except for value 3, which starts no
    // countdown.
    if (!AddOnIsActive && value != 3) return false;
    guarded("finished", [this, &rfid, value] {
        // Value 3 brings its own device, since no active enrolment need have set activeRfid.
        if (value == 3) activeRfid = rfid.toUpper();
        const rf::RfKind* kind = rf::rfKindOf(activeRfid);
        // Keeps the type found at the start if the lookup yields nothing.
        rftype = kind ? kind->type : rftype;
        endEnrolment();
        if (value == 0) {
            showRfPanel(RfState::Failed);
            c_.setText(wzn::kRfResultText, wt(Wt::InstallFailed));
            view_.colour(wzn::kRfResultText, Colour::Firebrick);
            c_.setText(wzn::kRfResultDetail, wt(Wt::InstallRestart, model()));
            c_.setVisible(wzn::kRfResultDetail, true);
            // Reset before showRfSettings reads it, so the boxes do not follow the device enrolled
            // before.
            rfSettings_ = {};
            showRfSettings(value);
            // Just the labels change; BackClicked and NextClicked choose the matching action from
            // rfState_.
            c_.setText(wzn::kBack, wt(Wt::Cancel));
            c_.setText(wzn::kNext, wt(Wt::TryAgain));
            c_.setVisible(wzn::kBack, true);
            c_.setEnabled(wzn::kBack, true);
            c_.setEnabled(wzn::kNext, true);
            return;
        }
        showRfPanel(RfState::Result);
        c_.setText(wzn::kRfResultText,
                   value == 1 ? texts::translate("Wireless Device Installation Succeeded") : texts::rfTool(48));
        view_.colour(wzn::kRfResultText, value == 1 ? Colour::Green : Colour::Normal);
        c_.setVisible(wzn::kRfResultDetail, false);
        // Has to precede showRfSettings, which builds the boxes from this member, as does
        // codeCountChanged.
        rfSettings_ = rfSettingsOf(rftype);
        showRfSettings(value);
        c_.setText(wzn::kBack, wt(Wt::Cancel));
        c_.setText(wzn::kNext, wt(Wt::Ok));
        // After a success the only way on is Ok; setNavigation shows Back again once the result is
        // confirmed.
        c_.setVisible(wzn::kBack, false);
        c_.setEnabled(wzn::kNext, true);
    });
    return true;
}

// Shows the boxes that the enrolled device uses and fills them with the page's current values.
// Boxes count from 1, the page's inputs and outputs from 0.
void QuickStartGuide::showRfSettings(int value) {
    Loading loading(*this);
    const RfSettings s = rfSettings_;
    for (int i = 1; i <= 4; ++i) {
        const bool shown = i <= s.zones;
        c_.setVisible(rfZoneBox(i), shown);
        c_.setVisible(rfZoneLabel(i), shown);
        if (shown && page_) c_.setText(rfZoneBox(i), page_->GetZoneNameForRf(activeRfid, i - 1).left(kZoneTextLength));
        // A single input is labelled without a number; with two or more they read as the input
        // text followed by 1, 2 and so on.
        c_.setText(rfZoneLabel(i), wt(s.zones == 1 ? Wt::ZoneMessage : Wt::InputText) +
                                       (s.zones > 1 ? QStringLiteral(" %1").arg(i) : QString()));
    }
    for (int i = 1; i <= 2; ++i) {
        const bool shown = i <= s.outputs;
        c_.setVisible(rfOutputBox(i), shown);
        c_.setVisible(rfOutputLabel(i), shown);
        if (shown && page_) c_.setText(rfOutputBox(i), page_->GetOutputNameForRf(activeRfid, i - 1).left(kOutputTextLength));
        c_.setText(rfOutputLabel(i), wt(Wt::OutputText) + QStringLiteral(" %1").arg(i));
    }
    for (const QString& n : {wzn::kRfDoorLabel, wzn::kRfDoorEntrance, wzn::kRfWindow, wzn::kRfOther}) c_.setVisible(n, s.door);
    if (s.door) {
        const DoorPlace place = doorPlaceOf(page_ ? page_->GetZoneType(activeRfid, 0) : 0, value == 3);
        c_.setChecked(wzn::kRfDoorEntrance, place == DoorPlace::DoorEntrance);
        c_.setChecked(wzn::kRfWindow, place == DoorPlace::Window);
        c_.setChecked(wzn::kRfOther, place == DoorPlace::Other);
    }
    c_.setVisible(wzn::kRfCodesLabel, s.keypad);
    c_.setVisible(wzn::kRfCodeCount, s.keypad);
    // Finds the last filled code, not the number of filled ones. With codes 1 and 3 set it ends at
    // 3, so index 2 is chosen and row 3 stays in view. Without any codes, one row remains.
    int last = 1;
    const QStringList codes = s.keypad && page_ ? page_->GetKeypadPasswords() : QStringList();
    for (int i = 1; i <= kKeypadCodes; ++i) {
        const QString code = i <= codes.size() ? codes[i - 1].left(kPasswordLength) : QString();
        c_.setText(rfCodeBox(i), code);
        if (!code.isEmpty()) last = i;
    }
    c_.setItems(wzn::kRfCodeCount, numbers(1, kKeypadCodes));
    c_.setIndex(wzn::kRfCodeCount, last - 1);
    // Called directly because the rows must match the new index, whether or not setting it
    // triggers the handler.
    codeCountChanged();
    if (s.keypad) setHint(wzn::kRfCodeHint, userCodeHint(c_.text(rfCodeBox(1)), info().factoryUserCode));
    else setHint(wzn::kRfCodeHint, {});
}

void QuickStartGuide::codeCountChanged() {
    const int count = c_.index(wzn::kRfCodeCount) + 1;
    for (int i = 1; i <= kKeypadCodes; ++i) {
        // Without a keypad all code rows stay hidden, whatever the count says.
        const bool shown = rfSettings_.keypad && i <= count;
        c_.setVisible(rfCodeBox(i), shown);
        c_.setVisible(rfCodeLabel(i), shown);
        c_.setText(rfCodeLabel(i), wt(Wt::UserCodeNo) + QString::number(i));
    }
}

void QuickStartGuide::ConfirmRFsettingChanges() {
    guarded("confirm", [this] {
        if (!page_) return;
        const RfSettings s = rfSettings_;
        // Checked before anything is written, so a refusal leaves the page's settings untouched
        // and the result panel open.
        if (s.keypad && !fourDigits(c_.text(rfCodeBox(1)))) {
            setHint(wzn::kRfCodeHint, wt(Wt::UserCodeFourDigits));
            refusal(wt(Wt::UserCodeFourDigits));
            return;
        }
        bool changed = false;
        for (int i = 1; i <= s.zones; ++i) {
            // Each value is compared with the page's own and sent only if it differs; changed
            // collects whether the wireless step earns a star.
            const QString text = c_.text(rfZoneBox(i)).left(kZoneTextLength);
            if (text != page_->GetZoneNameForRf(activeRfid, i - 1)) {
                page_->SetZoneNameForRf(activeRfid, i - 1, text);
                changed = true;
            }
        }
        for (int i = 1; i <= s.outputs; ++i) {
            const QString text = c_.text(rfOutputBox(i)).left(kOutputTextLength);
            if (text != page_->GetOutputNameForRf(activeRfid, i - 1)) {
                page_->SetOutputNameForRf(activeRfid, i - 1, text);
                changed = true;
            }
        }
        if (s.door) {
            // The entrance door is the fallback when neither of the other two choices is ticked.
            const DoorPlace place = c_.checked(wzn::kRfWindow) ? DoorPlace::Window
                                    : c_.checked(wzn::kRfOther) ? DoorPlace::Other
                                                                : DoorPlace::DoorEntrance;
            const int type = zoneTypeOf(place);
            if (type != page_->GetZoneType(activeRfid, 0)) {
                page_->SetZoneType(activeRfid, 0, type);
                changed = true;
            }
        }
        if (s.keypad) {
            // The list is filled up to kKeypadCodes entries, so the loop can write each position
            // and the comparison sees lists of equal length.
            QStringList codes = page_->GetKeypadPasswords();
            const int count = c_.index(wzn::kRfCodeCount) + 1;
            while (codes.size() < kKeypadCodes) codes << QString();
            QStringList next = codes;
            // Codes beyond the chosen count are erased: with a count of 2, the third and later
            // ones become empty, even if their hidden boxes still hold text.
            for (int i = 1; i <= kKeypadCodes; ++i) next[i - 1] = i <= count ? c_.text(rfCodeBox(i)) : QString();
            if (next != codes) {
                page_->SetKeypadPasswords(next);
                changed = true;
            }
        }
        if (changed) markChanged(Step::Wireless);
        // Despite its name it also ends a confirmed result: it does the common return to the
        // overview, and the values are with the page by now.
        CancelRfSettings();
    });
}

void QuickStartGuide::CancelRfSettings() {
    guarded("cancel", [this] {
        endEnrolment();
        // Must come before setNavigation, which does nothing on this step while the state is
        // Adding.
        showRfPanel(RfState::Overview);
        greyHeaders(false);
        setNavigation();
    });
}

void QuickStartGuide::TryAgainRf() {
    guarded("try again", [this] {
        // The page may refuse to start; then the failure panel stays as it is.
        if (!page_ || !page_->AddRemoveRFobject(activeRfid)) return;
        // If the page's call has already led to StartedAddON, a second start would set the
        // countdown back.
        if (!AddOnIsActive) StartedAddON(activeRfid, 0);
    });
}

// ---------------- writing ----------------

void QuickStartGuide::ReUpdateSettings() {
    // Passes the controls' values to the page once more, before a write and before closing.
    // Passwords that fail the check and an empty alarm message are left out, so the page keeps
    // what it had. Date and wireless settings are not included; they go out on their own steps.
    if (!page_) return;
    guarded("update", [this] {
        page_->SetParamFromWizard(kParamLanguage, c_.index(wzn::kLanguage));
        const WizardPageInfo in = info();
        const QString sms = c_.text(wzn::kSmsPassword);
        if (checkPassword(sms, in.factorySmsPassword) == PasswordCheck::Ok) page_->SetParamFromWizard(kParamSmsPassword, sms);
        const QString admin = c_.text(wzn::kAdminPassword);
        if (adminOn_ && checkPassword(admin, in.factoryAdminPassword) == PasswordCheck::Ok)
            page_->SetParamFromWizard(kParamAdminPassword, admin);
        if (!c_.text(wzn::kAlarmMessage).isEmpty()) page_->SetParamFromWizard(kParamAlarmMessage, c_.text(wzn::kAlarmMessage));
        if (cloudPresent_) {
            page_->SetParamFromWizard(kParamApn, c_.text(wzn::kApn));
            page_->SetParamFromWizard(kParamApnUser, c_.text(wzn::kApnUser));
            page_->SetParamFromWizard(kParamApnPassword, c_.text(wzn::kApnPassword));
        }
        passInfo();
        // Empty boxes are skipped here; a cleared number goes to the page through userChanged.
        for (int i = 1; i <= userCount_; ++i)
            if (!c_.text(userBox(i)).isEmpty()) passUser(i);
    });
}

void QuickStartGuide::WritingSettingsSection() {
    guarded("writing", [this] {
        c_.setVisible(wzn::kWritingDetail, false);
        // Has to come before the buttons are disabled below, because setNavigation enables Back
        // and Next.
        SectionOpened(Step::Writing);
        // showFinishedWriting compares against exactly this text to see whether a result is still
        // due, so both places must build it the same way.
        c_.setText(wzn::kWritingText, wt(Wt::Writing) + QStringLiteral("..."));
        view_.colour(wzn::kWritingText, Colour::DarkBlue);
        startBusy(kBusyFastMs);
        for (const QString& b : {wzn::kBack, wzn::kNext, wzn::kClose}) c_.setEnabled(b, false);
        c_.setVisible(wzn::kResultFull, false);
        c_.setVisible(wzn::kResultSecond, false);
        c_.setVisible(wzn::kCloudInfo, false);
        // The write runs from the timer, after the step has been set up; the repaint puts the
        // writing text on screen before writeSettings begins. Closing the wizard stops the timer
        // and so drops a write that has not begun.
        later_->onTimeout = [this] {
            guarded("write", [this] {
                view_.repaint();
                ReUpdateSettings();
                if (page_) page_->writeSettings();
            });
        };
        later_->start(kWriteStartMs);
    });
}

void QuickStartGuide::SaveConfigToDev() {
    guarded("save", [this] {
        // Step::Writing serves as the mark for "nothing failed". The checks form a chain, so the
        // first failing step is the one that opens.
        Step failing = Step::Writing;
        if (!passwordsValid(true)) failing = Step::Passwords;
        else if (!validateUser1()) failing = Step::Users;
        else if (!validateAlarm()) failing = Step::Alarm;
        if (failing != Step::Writing) {
            SectionOpened(failing);
            return;
        }
        WritingSettingsSection();
    });
}

void QuickStartGuide::WritingSettingsFinished(bool ok) {
    guarded("finished writing", [this, ok] {
        // Undone for both kinds of write, since either may have left the buttons disabled.
        for (const QString& b : {wzn::kBack, wzn::kNext, wzn::kClose}) c_.setEnabled(b, true);
        if (step_ == Step::Writing) {
            showFinishedWriting(ok);
            return;
        }
        // The cloud toggle writes without leaving its step, so it has no result page; the step is
        // just unlocked again.
        if (step_ == Step::Cloud && cloudWriting_) {
            cloudWriting_ = false;
            stopBusy();
            c_.setEnabled(stepPanelName(Step::Cloud), true);
        }
    });
}

void QuickStartGuide::showFinishedWriting(bool ok) {
    stopBusy();
    // Tells a first result from a late one. A lost connection after a success is ignored, while a
    // success can still replace an earlier failure.
    const bool stillWriting = c_.text(wzn::kWritingText) == wt(Wt::Writing) + QStringLiteral("...");
    if (ok) {
        c_.setText(wzn::kWritingText, wt(Wt::WriteSucceeded));
        view_.colour(wzn::kWritingText, Colour::Green);
        c_.setVisible(wzn::kWritingDetail, false);
        // resultSecondClicked reads this caption to decide what the button does, so caption and
        // action belong together.
        c_.setText(wzn::kResultSecond, wt(Wt::Exit));
    } else if (stillWriting) {
        c_.setText(wzn::kWritingText, wt(Wt::WriteFailed));
        view_.colour(wzn::kWritingText, Colour::Firebrick);
        c_.setVisible(wzn::kWritingDetail, true);
        c_.setText(wzn::kResultSecond, wt(Wt::TryAgain));
    } else {
        return;  // the result is shown already
    }
    c_.setVisible(wzn::kResultFull, true);
    c_.setVisible(wzn::kResultSecond, true);
    c_.setVisible(wzn::kBack, true);
    if (!ok) return;  // the values are not on the device yet: closing still asks
    if (IsPlumetOn) {
        // Asks for the id again; PlumetImei puts the text on both the cloud step and this result
        // page.
        if (page_ && info().connection == 0) page_->sendUsb("smart id\r");
        const QStringList codes = page_ ? page_->GetKeypadPasswords() : QStringList();
        c_.setText(wzn::kCloudInfoCode, codes.isEmpty() ? QString() : codes.first());
        c_.setVisible(wzn::kCloudInfo, true);
    }
    // With the values on the device, closing no longer asks and the stars go.
    IsConfigChanged = false;
    starred_.fill(false);
    setHeaders();
}

void QuickStartGuide::ConnectionLostEvent() {
    // Turns a broken connection into a failed write, but only while one may be running; on other
    // steps it has no effect here.
    if (step_ == Step::Writing || (step_ == Step::Cloud && cloudWriting_)) WritingSettingsFinished(false);
}

void QuickStartGuide::resultFullClicked() {
    guarded("full", [this] {
        // Passes the controls to the page and closes without the question that CloseClicked may
        // ask.
        ReUpdateSettings();
        close();
    });
}

void QuickStartGuide::resultSecondClicked() {
    guarded("result", [this] {
        if (c_.text(wzn::kResultSecond) == wt(Wt::Exit)) view_.exitProgram();
        else WritingSettingsSection();
    });
}

void QuickStartGuide::CloseClicked() {
    guarded("close", [this] {
        // Yes keeps the wizard open, as the save moves on to the writing step or to the step that
        // failed. Cancel changes nothing. No goes on below: the values still reach the page, but
        // no write to the device is started.
        if (IsConfigChanged && IsDeviceConnected) {
            switch (view_.question(wt(Wt::QuickStartGuide), wt(Wt::SaveQuestion))) {
            case Answer::Yes: SaveConfigToDev(); return;
            case Answer::Cancel: return;
            case Answer::No: break;
            }
        }
        ReUpdateSettings();
        close();
    });
}

// Cleans up first, so that the timers are stopped and the page is released by the time the view
// hears of it.
void QuickStartGuide::close() {
    ClosingWizard();
    visible_ = false;
    view_.closed();
}

// Reverses StartingWizard. Stopping later_ matters most, as its callback would otherwise write
// settings after the wizard has gone. The busy timer is stopped through endEnrolment.
void QuickStartGuide::ClosingWizard() {
    endEnrolment();
    minute_->stop();
    gprs_->stop();
    later_->stop();
    IsGPRStestOn = false;
    waitingForClock_ = false;
    if (page_) page_->setWizardActive(false);
    view_.wirelessWindowOwned(false);
}

// ---------------- cloud service ----------------

void QuickStartGuide::askCloudId() {
    if (!page_) return;
    const WizardPageInfo in = info();
    // Each route returns as soon as its request has gone out. The placeholder text appears if no
    // route applies or the request could not be sent.
    if (in.connection == 0 && page_->sendUsb("smart id\r")) return;
    if (in.connection == 1 && in.pageCode == 19 && in.layoutIndex != 0 && page_->requestRemoteCloudId()) return;
    PlumetImei(QStringLiteral("-") + wt(Wt::CanNotObtain) + QStringLiteral("-"));
}

void QuickStartGuide::PlumetImei(const QString& text) {
    c_.setText(wzn::kCloudId, text);
    c_.setText(wzn::kCloudInfoId, text);
}

QString QuickStartGuide::gprsHintText() const {
    // One filled field is enough for the other wording; the hint for empty settings needs all
    // three to be empty.
    const bool empty = c_.text(wzn::kApn).isEmpty() && c_.text(wzn::kApnUser).isEmpty() && c_.text(wzn::kApnPassword).isEmpty();
    return wt(empty ? Wt::GprsHintEmpty : Wt::GprsHintGiven);
}

// Redraws the cloud step for the given state. values may be null; then the access point fields and
// the time zone are left alone.
void QuickStartGuide::UpdatePlumet(bool on, const QVariantMap* values) {
    guarded("cloud", [this, on, values] {
        // Filling the fields must not run gprsEdited, which would send them back and star the
        // step.
        Loading loading(*this);
        const WizardPageInfo in = info();
        IsPlumetOn = on;
        c_.setText(wzn::kCloudState, wt(on ? Wt::CloudEnabled : Wt::CloudDisabled));
        view_.colour(wzn::kCloudState, on ? Colour::Green : Colour::Firebrick);
        c_.setText(wzn::kCloudToggle, wt(on ? Wt::Disable : Wt::Enable));
        c_.setVisible(wzn::kGprsPanel, on);
        c_.setVisible(wzn::kGprsHint, on);
        const bool gsmLines = on && (in.pageCode != 19 || (in.connection == 0 && in.connState == 1));
        c_.setVisible(wzn::kGsmOperator, gsmLines);
        c_.setVisible(wzn::kGprsStatus, gsmLines);
        c_.setVisible(wzn::kGprsTest, gsmLines);
        // Asks at once only if the user is looking at the step; otherwise SectionOpened asks when
        // it opens.
        if (on && visible_ && step_ == Step::Cloud) askCloudId();
        if (values) {
            c_.setText(wzn::kApn, values->value("Apn").toString().left(kGprsFieldLength));
            c_.setText(wzn::kApnUser, values->value("UserName").toString().left(kGprsFieldLength));
            c_.setText(wzn::kApnPassword, values->value("Password").toString().left(kGprsFieldLength));
            // The time zone is looked at only once cloudServiceWritten has switched this flag on,
            // and replaced only if timeZoneReplacement returns a value.
            if (CheckTimeZoneOn && page_ && clock_.utcOffsetSeconds)
                if (const auto tz = timeZoneReplacement(values->value("TimeZone").toString(), clock_.utcOffsetSeconds()))
                    page_->SetParamFromWizard(kParamTimeZone, *tz);
        }
        // Without a known operator the test stays disabled; ParseExtCommandMsg enables it when one
        // is reported.
        if (!IsGSMoperator) {
            c_.setText(wzn::kGsmOperator, wt(Wt::GsmOperatorUnknown));
            c_.setText(wzn::kGprsStatus, wt(Wt::NotAvailable));
            view_.colour(wzn::kGprsStatus, Colour::Firebrick);
            c_.setEnabled(wzn::kGprsTest, false);
        }
    });
}

void QuickStartGuide::cloudToggleClicked() {
    guarded("cloud toggle", [this] {
        if (!page_ || info().connState != 1) {
            view_.message(wt(Wt::Information), wt(Wt::NotConnected));
            return;
        }
        // IsPlumetOn is not flipped here. It changes when UpdatePlumet is called with the new
        // state, so a failed write leaves the display as it was.
        if (!page_->UpdatePlumetStateOnDevice(!IsPlumetOn)) return;
        // Marks the write for WritingSettingsFinished and ConnectionLostEvent, which unlock the
        // step again.
        cloudWriting_ = true;
        c_.setEnabled(stepPanelName(Step::Cloud), false);
        startBusy(kBusyMs);
    });
}

void QuickStartGuide::cloudServiceWritten(bool on, const QVariantMap& pageParams) {
    guarded("cloud written", [this, on, &pageParams] {
        // Set before UpdatePlumet, which reads it in the same call.
        if (on) CheckTimeZoneOn = true;
        UpdatePlumet(on, &pageParams);
    });
}

void QuickStartGuide::ParseExtCommandMsg(const QString& text) {
    guarded("ext command", [this, &text] {
        // The namespace is needed: inside this method the plain name would find the method itself.
        const QString op = wizard::ParseExtCommandMsg(text);
        if (!op.isEmpty()) {
            c_.setText(wzn::kGsmOperator, wt(Wt::GsmOperator) + QStringLiteral(": ") + op);
            // Done only when an operator first appears. Later messages must not wipe a test result
            // from the status line.
            if (!IsGSMoperator) {
                c_.setText(wzn::kGprsStatus, QStringLiteral("--"));
                view_.colour(wzn::kGprsStatus, Colour::Normal);
            }
            // The hint is set once per registration, so it does not replace the hint of a finished
            // test; losing the operator allows it again.
            if (!gprsHintShown_) {
                setHint(wzn::kGprsHint, gprsHintText());
                gprsHintShown_ = true;
            }
            IsGSMoperator = true;
            // During a test the button stays locked until gprsResult releases it.
            if (!IsGPRStestOn) c_.setEnabled(wzn::kGprsTest, true);
            return;
        }
        IsGSMoperator = false;
        gprsHintShown_ = false;
        c_.setText(wzn::kGsmOperator, wt(Wt::GsmOperatorUnknown));
        c_.setText(wzn::kGprsStatus, wt(Wt::NotAvailable));
        view_.colour(wzn::kGprsStatus, Colour::Firebrick);
        c_.setEnabled(wzn::kGprsTest, false);
    });
}

void QuickStartGuide::gprsEdited() {
    if (IsParamLoading || !page_) return;
    guarded("gprs", [this] {
        page_->SetParamFromWizard(kParamApn, c_.text(wzn::kApn));
        page_->SetParamFromWizard(kParamApnUser, c_.text(wzn::kApnUser));
        page_->SetParamFromWizard(kParamApnPassword, c_.text(wzn::kApnPassword));
        // Edited settings make an earlier test result meaningless, so the status goes back to
        // dashes in either case. The hint returns only when an operator is known.
        if (IsGSMoperator) {
            c_.setText(wzn::kGprsStatus, QStringLiteral("--"));
            view_.colour(wzn::kGprsStatus, Colour::Normal);
            setHint(wzn::kGprsHint, gprsHintText());
        } else {
            c_.setText(wzn::kGprsStatus, QStringLiteral("--"));
            view_.colour(wzn::kGprsStatus, Colour::Firebrick);
        }
        markChanged(Step::Cloud);
    });
}

// Locks the fields together with the buttons, so the result shown belongs to the values that were
// tested.
void QuickStartGuide::gprsControlsEnabled(bool on) {
    for (const QString& n : {wzn::kGprsTest, wzn::kCloudToggle, wzn::kApn, wzn::kApnUser, wzn::kApnPassword})
        c_.setEnabled(n, on);
}

// All conditions are checked before anything changes on screen. The controls are locked and the
// time-out started only after the line has been sent, so an early return leaves nothing to undo.
void QuickStartGuide::gprsTestClicked() {
    guarded("gprs test", [this] {
        const WizardPageInfo in = info();
        if (!page_ || in.connState != 1) {
            view_.message(wt(Wt::Information), wt(Wt::NotConnected));
            return;
        }
        if (in.connection == 1) {
            view_.message(wt(Wt::Information), wt(Wt::NotForRemote));
            return;
        }
        if (!page_->usbLinkUp()) {
            view_.message(wt(Wt::Information), wt(Wt::NotConnected));
            return;
        }
        // An empty result means that a field contains characters the test line cannot carry.
        const auto line = gprsTestLine(c_.text(wzn::kApn), c_.text(wzn::kApnUser), c_.text(wzn::kApnPassword));
        if (!line) {
            refusal(wt(Wt::GprsForbiddenCharacters));
            return;
        }
        if (!page_->sendUsb(*line)) {
            view_.message(wt(Wt::Information), wt(Wt::NotConnected));
            return;
        }
        c_.setText(wzn::kGprsStatus, wt(Wt::LoadingSettings) + QStringLiteral("..."));
        view_.colour(wzn::kGprsStatus, Colour::Normal);
        gprs_->start(kGprsAnswerMs);
        gprsControlsEnabled(false);
        IsGPRStestOn = true;
    });
}

// The common end of a test, reached by an answer or by the time-out. It stops the timer first,
// then unlocks the controls and clears the flag that lets further answers in.
void QuickStartGuide::gprsResult(const QString& text, Colour c, const QString& hint) {
    gprs_->stop();
    c_.setText(wzn::kGprsStatus, text);
    view_.colour(wzn::kGprsStatus, c);
    setHint(wzn::kGprsHint, hint);
    gprsControlsEnabled(true);
    IsGPRStestOn = false;
}

void QuickStartGuide::ParseGPRStestMsg(const QString& text) {
    // Answers that arrive when no test is running, such as after a time-out, are dropped.
    if (!IsGPRStestOn) return;
    guarded("gprs answer", [this, &text] {
        switch (wizard::ParseGPRStestMsg(text)) {
        case GprsAnswer::Failed: gprsResult(wt(Wt::GprsFailed), Colour::Firebrick, wt(Wt::GprsNotValid)); break;
        case GprsAnswer::Succeeded: gprsResult(wt(Wt::GprsSucceeded), Colour::Green, wt(Wt::GprsValid)); break;
        case GprsAnswer::Corrupted:
            gprsResult(wt(Wt::SettingsCorrupted) + QStringLiteral("!!"), Colour::Firebrick, {});
            break;
        case GprsAnswer::Running:
            c_.setText(wzn::kGprsStatus, wt(Wt::RunningTest) + QStringLiteral("..."));
            view_.colour(wzn::kGprsStatus, Colour::Normal);
            // A sign of life starts the time-out again with its own length, so a slow test is not
            // cut off by the first limit.
            gprs_->start(kGprsRunningMs);
            break;
        case GprsAnswer::Ignored: break;  // the time-out still ends the test
        }
    });
}

} // namespace wizard
