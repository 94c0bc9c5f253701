/*
 * Backs the pump's timer and view interfaces with QTimers and real widgets, and owns the pump and
 * the timer handlers that run on them. A timeout travels from a QTimer through
 * QtPumpTimers::onTimeout into the binding, which hands the Pump id to StatusPump and the other
 * ids to MainTimers. Both are built from one context, so they work on the same buffer, window
 * state, view and timers, and both are built anew when the services change. The view skips a
 * widget that is absent and lets hooks stand in for message boxes and page queries.
 */
#include "ui/status/status_pump_binding.h"

#include "link/usb_log/usb_connection_log.h"
#include "ui/controls/command_button.h"
#include "ui/dialogs/message_once.h"
#include "ui/start_page/indication_management.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QProgressBar>
#include <QTimer>
#include <QWidget>

// ---- timers ---------------------------------------------------------------------------------

QtPumpTimers::QtPumpTimers(QObject* parent) : QObject(parent) {
    // Each timer is a child of this object and sits at the index of its id. start(), stop() and
    // the queries use that slot without a null check, so timerDefs() has to cover every id passed
    // to them.
    for (const TimerDef& s : timerDefs()) {
        auto* t = new QTimer(this);
        t->setObjectName(QString::fromLatin1(s.name));
        t->setInterval(s.intervalMs);  // never the toolkit's default of 0
        t->setSingleShot(s.singleShot);
        // Copied by value because the lambda runs long after this iteration. onTimeout is looked
        // up at each timeout, so it may be set after construction; until then timeouts are
        // dropped.
        const TimerId id = s.id;
        connect(t, &QTimer::timeout, this, [this, id] {
            if (onTimeout) onTimeout(id);
        });
        timers_[static_cast<int>(id)] = t;
    }
}

// Starting a running timer restarts its countdown, and the interval given here replaces the one
// from the table, so interval() then reports the new value.
void QtPumpTimers::start(TimerId id, int intervalMs) { timer(id)->start(intervalMs); }
void QtPumpTimers::stop(TimerId id) { timer(id)->stop(); }
bool QtPumpTimers::isActive(TimerId id) const { return timer(id)->isActive(); }
int QtPumpTimers::interval(TimerId id) const { return timer(id)->interval(); }

// ---- view -----------------------------------------------------------------------------------

QtPumpView::~QtPumpView() {
    // Override cursors form an application-wide stack; without this pop, a view destroyed while
    // busy would leave the wait cursor on for good.
    if (busyCursor_) QApplication::restoreOverrideCursor();
}

void QtPumpView::setStatusText(const QString& text) {
    if (w.statusButton) w.statusButton->setText(text);
}

void QtPumpView::setStatusWidth(int px) {
    // A computed width can fall below zero, which QWidget does not accept; -12 becomes 0.
    if (w.statusButton) w.statusButton->setFixedWidth(std::max(0, px));
}

int QtPumpView::statusWidth() const { return w.statusButton ? w.statusButton->width() : 0; }

void QtPumpView::setProgressVisible(bool on) {
    if (w.progressBar) w.progressBar->setVisible(on);
}

// isHidden() looks at the bar's own state. isVisible() would also be false while a parent is
// hidden, although the bar had been switched on.
bool QtPumpView::progressVisible() const { return w.progressBar && !w.progressBar->isHidden(); }

void QtPumpView::setProgressMaximum(int maximum) {
    if (w.progressBar) w.progressBar->setMaximum(maximum);
}

void QtPumpView::setProgressValue(int value) {
    if (w.progressBar) w.progressBar->setValue(value);
}

// Space the quick start button takes from the strip: 40 pixels wide with the default separator of
// 6 gives 46, while a hidden or absent button gives 0, separator included.
int QtPumpView::quickStartWidth() const {
    if (!w.quickStartButton || w.quickStartButton->isHidden()) return 0;
    return w.quickStartButton->width() + w.quickStartSeparatorWidth;
}

void QtPumpView::repaint() {
    if (w.window) w.window->repaint();
}

void QtPumpView::setWriteButtonChecked(bool checked) {
    setCommandButtonChecked(w.writeButton, checked);
}

bool QtPumpView::writeButtonChecked() const { return w.writeButton && w.writeButton->isChecked(); }

void QtPumpView::setInteractive(bool idle) {
    busySwitch_.set(w.busyDisabled, idle);
    // The cursor follows the page as well as the busy state, and busyCursor_ keeps pushes and pops
    // paired. Two busy calls on a device page push once; a further busy call after leaving that
    // page pops the cursor although the transfer still runs.
    const bool wantBusyCursor = !idle && devicePageShown();
    if (wantBusyCursor && !busyCursor_) QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!wantBusyCursor && busyCursor_) QApplication::restoreOverrideCursor();
    busyCursor_ = wantBusyCursor;
}

void QtPumpView::setLanguageMenusEnabled(bool on) {
    for (const auto& a : w.languageMenus)
        if (a) a->setEnabled(on);
}

// With no hooks set the two answers agree: no device page, start page shown.
bool QtPumpView::devicePageShown() const { return w.devicePageShown && w.devicePageShown(); }
bool QtPumpView::startPageShown() const { return w.startPageShown ? w.startPageShown() : true; }

void QtPumpView::setStartPageMessage(int record, const QString& text) {
    if (!w.indication) return;
    if (record == 0) w.indication->StartPageUsbStateMsg(text);
    else w.indication->StartPageRemoteStateMsg(text);
}

void QtPumpView::setStartPageWarning(int record, bool on) {
    if (!w.indication) return;
    if (record == 0) w.indication->IsUsbWarning(on);
    else w.indication->IsRemoteWarning(on);
}

void QtPumpView::setStartPageConfigAvailable(int record, bool on) {
    if (!w.indication) return;
    if (record == 0) w.indication->IsUsbConfigAvailable(on);
    else w.indication->IsRemoteConfigAvailable(on);
}

void QtPumpView::setStartPageProgressBar(int record, bool on) {
    if (!w.indication) return;
    if (record == 0) w.indication->IsUsbProgressBar(on);
    else w.indication->IsRemoteProgressBar(on);
}

void QtPumpView::setStartPageProgress(int record, int maximum, int value) {
    if (w.indication) w.indication->SetProgressBar(maximum, value, record);
}

void QtPumpView::message(const QString& title, const QString& text, MsgIcon icon) {
    if (w.showMessage) {
        w.showMessage(title, text, icon);
        return;
    }
    QMessageBox::Icon i = QMessageBox::NoIcon;
    switch (icon) {
    case MsgIcon::Information: i = QMessageBox::Information; break;
    case MsgIcon::Warning: i = QMessageBox::Warning; break;
    case MsgIcon::Error: i = QMessageBox::Critical; break;
    case MsgIcon::Question: i = QMessageBox::Question; break;
    case MsgIcon::None: break;
    }
    // exec() below runs a nested event loop in which timers keep firing, so the same message can
    // be requested again while its box is open; without this check the boxes could pile up.
    if (isMessageBoxOpen(title, text)) return;  // the same message is still on screen
    QMessageBox box(i, title, text, QMessageBox::Ok, w.window);
    box.exec();
}

bool QtPumpView::askYesNo(const QString& title, const QString& text) {
    if (w.askYesNo) return w.askYesNo(title, text);
    // Closing the box or pressing Escape counts as No.
    return QMessageBox::question(w.window, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void QtPumpView::connectionLog(int record, const QString& text) {
    if (w.connectionLog) w.connectionLog(record, text);
}

// ---- binding --------------------------------------------------------------------------------

StatusPumpBinding::StatusPumpBinding(SharedBuffer& buf, QObject* parent)
    : QObject(parent), buf_(buf), timers_(new QtPumpTimers(this)) {
    // The pump and handlers are built before the hooks below are set; the view and the timers look
    // a hook up when they need it, so setting it later is enough.
    rebuild();
    // Status texts of the USB record are ordinary entries of the USB connection log; the remote
    // record's log is added by the remote windows.
    view_.w.connectionLog = [](int record, const QString& text) {
        if (record == kUsbRecord) UsbConnectionLog::instance().LogEntrie(text, false);
    };
    // A page method sets PageDeviceCode; showing the start page clears it on both records.
    view_.w.devicePageShown = [this] {
        return buf_.records[state_.SelectedDevicePage == 1 ? 1 : 0].PageDeviceCode != 0;
    };
    // Not simply the opposite of devicePageShown: with codes 0 and 5 and SelectedDevicePage 0 both
    // answer false, since this one needs both records clear and the other reads just the selected
    // record.
    view_.w.startPageShown = [this] {
        return buf_.records[0].PageDeviceCode == 0 && buf_.records[1].PageDeviceCode == 0;
    };
    // pump_ and mainTimers_ are read at each timeout, so after a rebuild the running timers reach
    // the new objects.
    timers_->onTimeout = [this](TimerId id) {
        if (id == TimerId::Pump) pump_->timer8_Tick();
        else mainTimers_->onTimeout(id);
    };
}

// The timers are QObject children and are deleted after the members pump_ and mainTimers_, so they
// are stopped while their targets still exist.
StatusPumpBinding::~StatusPumpBinding() { stopAll(); }

// What the old pump and handlers held themselves is lost, while state_, view_ and the running
// timers carry on. References obtained earlier from pump() or mainTimers() are invalid afterwards.
void StatusPumpBinding::rebuild() {
    const PumpContext ctx{buf_, state_, view_, *services_, *timers_};
    pump_ = std::make_unique<StatusPump>(ctx);
    mainTimers_ = std::make_unique<MainTimers>(ctx);
}

void StatusPumpBinding::setServices(PumpServices* services) {
    // Null goes back to the built-in services. A given object is not owned here and must outlive
    // its use by the pump.
    services_ = services ? services : &defaultServices_;
    rebuild();
}

void StatusPumpBinding::start() {
    timers_->start(TimerId::Pump, timerDef(TimerId::Pump).intervalMs);
    timers_->start(TimerId::Blink, timerDef(TimerId::Blink).intervalMs);
}

void StatusPumpBinding::stopAll() {
    for (const TimerDef& s : timerDefs()) timers_->stop(s.id);
}
