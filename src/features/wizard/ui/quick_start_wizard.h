#pragma once
// The start-up wizard's panel on the main window (765 x 545 at (2, 92)): the step headers, the
// steps on a stacked widget built from the wizard's control table, the navigation buttons, and
// the page's wireless device window hosted on the wireless step while the wizard owns it. The
// logic is QuickStartGuide's; this class draws what it asks and hands it the user's actions.
#include "core/helpers/ui/qt_control_access.h"
#include "features/wizard/quick_start_guide.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QHBoxLayout;
class RFManagement;
class WirelessWindows;

namespace wizard {

class WizardPicture;

struct StartupWizardEnv {
    std::function<WizardPage*()> page;           // the shown page's operations (nullptr: none)
    std::function<WirelessWindows*()> wireless;  // the page's wireless device windows
    usb::TimerFactory* timers = nullptr;         // nullptr: the UI thread's timers
    WizardClock clock;                           // unset: the PC's clock
    std::function<void(const QString& title, const QString& text)> message;
    std::function<void()> closed;                // QuentaWizardClosed
    std::function<void()> exitProgram;
    std::function<void()> repaintWindow;
};

// The Yes/No/Cancel question of closing: a message box, or a test's answer.
void setWizardQuestionHookForTests(std::function<Answer(const QString& title, const QString& text)> hook);

class QuickStartWizard final : public QWidget, public WizardView {
    Q_OBJECT
public:
    explicit QuickStartWizard(StartupWizardEnv env, QWidget* parent = nullptr);
    ~QuickStartWizard() override;

    QuickStartGuide& guide() { return *guide_; }
    ControlAccess& controls() { return controls_; }
    QWidget* control(const QString& name) const { return widgets_.value(name); }

    // Visible: showing lays the panel over the window and runs ShowWizard; hiding removes it.
    void showWizard(bool intro);
    void hideWizard();
    bool wizardVisible() const { return guide_->Visible(); }

    // ---- WizardView ----
    void stepShown(Step step) override;
    void colour(const QString& control, Colour c) override;
    void headerFont(const QString& header, bool current) override;
    void rfProgress(int elapsedSeconds, int totalSeconds) override;
    void rfPicture(int type, bool keyfob) override;
    void modelPicture(bool tundel) override;
    void busyFrame(int frame) override;
    void busyShown(bool on) override;
    void repaint() override;
    void message(const QString& title, const QString& text) override;
    Answer question(const QString& title, const QString& text) override;
    void closed() override;
    void exitProgram() override;
    void wirelessWindowOwned(bool owned) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void addPictures();
    void scrollHeaders(Step step);
    QWidget* panelOf(const QString& name);
    void connectControls();
    void placeBackButton(bool atNext);
    void followEnrolments();
    WirelessWindows* wireless() const { return env_.wireless ? env_.wireless() : nullptr; }

    StartupWizardEnv env_;
    std::unique_ptr<usb::TimerFactory> ownTimers_;
    QHash<QString, QWidget*> widgets_;
    QHBoxLayout* buttons_ = nullptr;
    QtControlAccess controls_;
    std::unique_ptr<QuickStartGuide> guide_;
    QPointer<RFManagement> rfWindow_;
    QPointer<QWidget> rfHome_;       // where the wireless window lives outside the wizard
    QRect rfHomeGeometry_;
    int rfHomeMode_ = 2;
    QMetaObject::Connection started_, finished_;
    QList<WizardPicture*> panelPictures_, busyPictures_;  // intro and finish; writing and adding
    WizardPicture* devicePicture_ = nullptr;
};

} // namespace wizard
