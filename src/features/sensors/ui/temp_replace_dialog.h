#pragma once
// "Replacing temperature sensor...": shown after "replacetemp:<row>" was sent. A 100 ms timer
// watches the replacement state (FlAddingTempSensor: 1 sent, 2 added, 3 failed, 4 "Done" pressed
// and the answer awaited); added or failed, the dialog says so, "Cancel" goes and "Done" reads
// "OK". "Done" while the command is pending hands over to the owner (it waits for the answer);
// "Cancel", or closing the dialog without "Done"/"OK", sets the state to 0 and calls onCancel
// (which sends "replacetemp:255\r"). The alarm panels' and device windows' temperature sensors
// use the same dialog.
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <functional>

class QLabel;
class QPushButton;

namespace sensors {

class TempReplaceDialog final : public QDialog {
    Q_OBJECT
public:
    // `state` is the owner's FlAddingTempSensor.
    TempReplaceDialog(int& state, QWidget* parent = nullptr);

    std::function<void()> onDone;    // "Done" while the state is 1 (the owner sets 4 and waits)
    std::function<void()> onCancel;  // cancelled: send "replacetemp:255\r"

    // A new dialog over `parent` (the one `current` holds is closed first, as a cancel), wired to
    // the hooks and shown; it deletes itself when closed.
    static TempReplaceDialog* open(QPointer<TempReplaceDialog>& current, int& state, QWidget* parent,
                                   std::function<void()> onDone, std::function<void()> onCancel);

    // One look at the state (the 100 ms timer's work).
    void watch();
    QPushButton* doneButton() const { return done_; }
    QPushButton* cancelButton() const { return cancel_; }
    QLabel* textLabel() const { return text_; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void cancelled();
    int& state_;
    QLabel* text_ = nullptr;
    QPushButton* done_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QTimer timer_;
    bool finished_ = false;  // "Done" or "OK" closed it
};

} // namespace sensors
