#pragma once
// QuickStartGuide: the start-up wizard's logic. It shows one step at a time, reads its starting
// values from the shown page (WizardPage), passes every change back to the page at once, sets
// the device clock, follows a wireless enrolment with its 180-second countdown, runs the cloud
// service's GPRS test and the final write. Its own controls are reached by name through
// ControlAccess (the dialog's widgets, or a map in tests); what a name cannot say (colours, fonts,
// the progress bar, questions, closing) goes to WizardView. Timers come from a TimerFactory, so
// every wait runs on a fake clock in tests.
#include "core/helpers/control_access.h"
#include "features/wizard/wizard_controls.h"
#include "features/wizard/wizard_page.h"
#include "features/wizard/wizard_rules.h"
#include "link/usb/link_timer.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <functional>
#include <memory>

namespace wizard {

enum class RfState { Overview, Adding, Result, Failed };
enum class Colour { Normal, Grey, White, Green, Firebrick, DarkBlue };
enum class Answer { Yes, No, Cancel };

class WizardView {
public:
    virtual ~WizardView() = default;
    virtual void stepShown(Step step) { (void)step; }
    virtual void colour(const QString& control, Colour c) { (void)control, (void)c; }
    // The current step's header "Tahoma" 14 point bold, the others 10 point regular.
    virtual void headerFont(const QString& header, bool current) { (void)header, (void)current; }
    virtual void rfProgress(int elapsedSeconds, int totalSeconds) { (void)elapsedSeconds, (void)totalSeconds; }
    // The enrolled device's picture (keyfobs have their own), and the panel's (the Tundel's own).
    virtual void rfPicture(int type, bool keyfob) { (void)type, (void)keyfob; }
    virtual void modelPicture(bool tundel) { (void)tundel; }
    virtual void busyFrame(int frame) { (void)frame; }
    // The busy animation runs (shown) or stopped (hidden).
    virtual void busyShown(bool on) { (void)on; }
    // The main window is drawn before the write starts.
    virtual void repaint() {}
    virtual void message(const QString& title, const QString& text) = 0;
    virtual Answer question(const QString& title, const QString& text) = 0;
    // QuentaWizardClosed: the wizard's panel goes, the page's tab control shows.
    virtual void closed() = 0;
    // "Exit": the main window closes the ordinary way.
    virtual void exitProgram() = 0;
    // The wireless window of the page is the wizard's (true) or given back (false).
    virtual void wirelessWindowOwned(bool owned) { (void)owned; }
};

struct WizardClock {
    std::function<QDateTime()> now;              // the PC's local time
    std::function<int()> utcOffsetSeconds;       // the PC's current UTC offset
};

class QuickStartGuide {
public:
    QuickStartGuide(ControlAccess& controls, WizardView& view, usb::TimerFactory& timers, WizardClock clock);
    ~QuickStartGuide();

    // The page the wizard serves while shown (nullptr: none).
    void setPage(WizardPage* page) { page_ = page; }
    WizardPage* page() const { return page_; }

    // ---- state (fields of the wizard object) ----
    bool introRequired = false;
    bool CheckTimeZoneOn = false;
    bool IsParamLoading = false;
    bool IsDeviceConnected = false;
    bool IsConfigChanged = false;
    bool IsGPRStestOn = false;
    bool IsGSMoperator = false;
    bool IsPlumetOn = false;
    bool Is12hourFormatUsed = false;
    QString activeRfid;
    int rftype = 0;
    bool AddOnIsActive = false;
    int leftTime = 0;
    int progressPosition = 0;

    // ---- interface ----
    bool Visible() const { return visible_; }
    void setVisible(bool on);
    void IsIntroRequired(bool on) {
        introRequired = on;
        if (on) CheckTimeZoneOn = true;
    }
    void PCTimeZoneCheckOn(bool on) { CheckTimeZoneOn = on; }
    bool IsRFInfoRequired() const { return visible_ && step_ == Step::Wireless; }
    bool IsExtInfoRequired() const { return visible_ && step_ == Step::Cloud && !IsGPRStestOn; }
    Step currentStep() const { return step_; }
    RfState rfState() const { return rfState_; }
    bool cloudStepPresent() const { return cloudPresent_; }
    bool visited(Step s) const { return visited_[std::size_t(s)]; }

    void ShowWizard();
    void StartingWizard();
    void LoadParamsToWizard();
    void SectionOpened(Step step);
    bool ValidateProceed(Step step);
    void ShowLanguageSection() { SectionOpened(Step::Language); }
    void ShowFinishSection() { SectionOpened(Step::Finish); }
    void ShowPlumet();

    // ---- buttons ----
    void RunGuideClicked();
    void ViewFullClicked();
    void NextClicked();
    void BackClicked();
    void CloseClicked();
    void headerClicked(Step step);
    void resultFullClicked();
    void resultSecondClicked();

    // ---- change handlers of the wizard's controls ----
    void languageChanged();
    void smsPasswordChanged();
    void adminPasswordChanged();
    void userCountChanged();
    void userChanged(int user);  // 1..10
    void internationalToggled();
    void dateEdited();
    void infoChanged();
    void alarmMessageChanged();
    void gprsEdited();
    void codeCountChanged();

    // ---- wireless enrolment (events of the page's wireless window) ----
    bool StartedAddON(const QString& rfid, int value);
    bool FinishedAddON(const QString& rfid, int value);
    void ConfirmRFsettingChanges();
    void CancelRfSettings();
    void TryAgainRf();

    void ClockSetFinished(bool ok);

    // ---- writing ----
    void ReUpdateSettings();
    void WritingSettingsSection();
    void SaveConfigToDev();
    void WritingSettingsFinished(bool ok);
    void ConnectionLostEvent();
    void ClosingWizard();

    // ---- cloud service ----
    void UpdatePlumet(bool on, const QVariantMap* values);
    void cloudToggleClicked();
    // After the cloud switch was written: the page's box flipped, the step follows it.
    void cloudServiceWritten(bool on, const QVariantMap& pageParams);
    void PlumetImei(const QString& text);
    void ParseExtCommandMsg(const QString& text);
    void ParseGPRStestMsg(const QString& text);
    void gprsTestClicked();

private:
    struct Loading;
    bool guarded(const char* where, const std::function<void()>& fn);
    WizardPageInfo info() const;
    QString model() const;
    void setHint(const QString& hintControl, const QString& hint);
    bool passwordsValid(bool showHints);
    bool validateUser1();
    bool validateDate();
    bool validateAlarm();
    void refreshUserRows();
    void fillDateFromPc();
    void armMinuteTicker();
    void minuteTick();
    void markChanged(Step step);
    void setHeaders();
    void setNavigation();
    void greyHeaders(bool grey);
    void refusal(const QString& hint);
    Step nextStep(Step s) const;
    Step previousStep(Step s) const;
    void startBusy(int intervalMs);
    void stopBusy();
    void busyTick();
    void countdownTick();
    void showRfPanel(RfState s);
    void showRfSettings(int value);
    void endEnrolment();
    void askCloudId();
    void gprsResult(const QString& text, Colour c, const QString& hint);
    void gprsControlsEnabled(bool on);
    QString gprsHintText() const;
    void showFinishedWriting(bool ok);
    void close();
    void setAlarmSentence();
    void passUser(int user);
    void passInfo();

    ControlAccess& c_;
    WizardView& view_;
    WizardClock clock_;
    WizardPage* page_ = nullptr;
    bool visible_ = false;
    Step step_ = Step::Intro;
    std::array<bool, kStepCount> visited_{};
    std::array<bool, kStepCount> starred_{};
    bool headersGrey_ = false;
    bool cloudPresent_ = false;
    bool adminOn_ = true;
    int userCount_ = 10;
    bool waitingForClock_ = false;
    RfState rfState_ = RfState::Overview;
    RfSettings rfSettings_;
    bool gprsHintShown_ = false;
    bool cloudWriting_ = false;
    std::unique_ptr<usb::LinkTimer> busy_, countdown_, minute_, gprs_, later_;
    int busyInterval_ = 300;
};

} // namespace wizard
