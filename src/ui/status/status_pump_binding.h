#pragma once
// The Qt side of the status pump: one QTimer per main-window timer (intervals set explicitly,
// watchdog/pacing/follow-up timers single-shot), the window view over the status strip, the
// start page and message boxes, and the owner of the pump and the timer handlers.
#include "core/pump/main_timers.h"
#include "core/pump/status_pump.h"
#include "ui/status/busy_switch.h"

#include <QObject>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class IndicationManagement;
class QAbstractButton;
class QAction;
class QProgressBar;
class QTimer;
class QWidget;

class QtPumpTimers final : public QObject, public PumpTimers {
    Q_OBJECT
public:
    explicit QtPumpTimers(QObject* parent = nullptr);
    void start(TimerId id, int intervalMs) override;
    void stop(TimerId id) override;
    bool isActive(TimerId id) const override;
    int interval(TimerId id) const override;
    QTimer* timer(TimerId id) const { return timers_[static_cast<int>(id)]; }

    std::function<void(TimerId)> onTimeout;

private:
    std::array<QTimer*, static_cast<int>(TimerId::Count)> timers_{};
};

// The widgets the pump drives; each may be absent (then that part is skipped).
struct PumpWidgets {
    QPointer<QWidget> window;                 // gets the wait cursor while busy
    QPointer<QAbstractButton> statusButton;   // tool strip status button
    QPointer<QProgressBar> progressBar;       // tool strip progress bar
    QPointer<QAbstractButton> writeButton;    // blinks while a change is unsaved
    QPointer<QWidget> quickStartButton;       // with its separator, narrows the status button
    int quickStartSeparatorWidth = 6;
    std::vector<QPointer<QWidget>> busyDisabled;  // menu strip, tool strip, model tab controls
    std::vector<QPointer<QAction>> languageMenus; // "Language" and "Select Device"
    QPointer<IndicationManagement> indication;
    // A device page (not the start page) is shown; the start page is shown. The binding derives
    // both from the records' PageDeviceCode until the window sets its own.
    std::function<bool()> devicePageShown;
    std::function<bool()> startPageShown;
    std::function<void(int record, const QString&)> connectionLog;
    // Where message boxes go (the window's own message path); unset: a modal message box.
    std::function<void(const QString& title, const QString& text, MsgIcon icon)> showMessage;
    // The pump's Yes/No questions (a message box when empty).
    std::function<bool(const QString& title, const QString& text)> askYesNo;
};

class QtPumpView final : public PumpView {
public:
    ~QtPumpView() override;
    PumpWidgets w;

    void setStatusText(const QString& text) override;
    void setStatusWidth(int px) override;
    int statusWidth() const override;
    void setProgressVisible(bool on) override;
    bool progressVisible() const override;
    void setProgressMaximum(int maximum) override;
    void setProgressValue(int value) override;
    int quickStartWidth() const override;
    void repaint() override;
    void setWriteButtonChecked(bool checked) override;
    bool writeButtonChecked() const override;
    void setInteractive(bool idle) override;
    void setLanguageMenusEnabled(bool on) override;
    bool devicePageShown() const override;
    bool startPageShown() const override;
    void setStartPageMessage(int record, const QString& text) override;
    void setStartPageWarning(int record, bool on) override;
    void setStartPageConfigAvailable(int record, bool on) override;
    void setStartPageProgressBar(int record, bool on) override;
    void setStartPageProgress(int record, int maximum, int value) override;
    void message(const QString& title, const QString& text, MsgIcon icon) override;
    bool askYesNo(const QString& title, const QString& text) override;
    void connectionLog(int record, const QString& text) override;

private:
    BusySwitch busySwitch_;
    bool busyCursor_ = false;
};

class StatusPumpBinding : public QObject {
    Q_OBJECT
public:
    explicit StatusPumpBinding(SharedBuffer& buf, QObject* parent = nullptr);
    ~StatusPumpBinding() override;

    // Starts the pump (100 ms) and the change blink (500 ms).
    void start();
    void stopAll();

    MainWindowState& state() { return state_; }
    PumpWidgets& widgets() { return view_.w; }
    QtPumpTimers& timers() { return *timers_; }
    StatusPump& pump() { return *pump_; }
    MainTimers& mainTimers() { return *mainTimers_; }
    // The component that serves the other components' requests (the window's own by default).
    void setServices(PumpServices* services);

private:
    void rebuild();

    SharedBuffer& buf_;
    MainWindowState state_;
    QtPumpView view_;
    PumpServices defaultServices_;
    PumpServices* services_ = &defaultServices_;
    QtPumpTimers* timers_;
    std::unique_ptr<StatusPump> pump_;
    std::unique_ptr<MainTimers> mainTimers_;
};
