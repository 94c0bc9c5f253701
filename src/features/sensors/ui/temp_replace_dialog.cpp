/*
 * Asks the user to swap a temperature sensor and follows the outcome through an integer owned by
 * the caller, which a 100 ms timer polls. A value of 2 or 3 turns the window into a result message
 * with a single button. Every way of dismissing it without that button goes through one cancel
 * routine, which resets the integer to 0 and informs the caller at most once. The integer is held
 * by reference, so it must outlive the dialog.
 */
#include "features/sensors/ui/temp_replace_dialog.h"

#include "texts/text_tables.h"
#include "texts/ui/caption_texts.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace sensors {

TempReplaceDialog::TempReplaceDialog(int& state, QWidget* parent) : QDialog(parent), state_(state) {
    setObjectName(QStringLiteral("TempReplaceDialog"));
    setWindowTitle(texts::translate(QStringLiteral("Replacing temperature sensor...")));
    auto* v = new QVBoxLayout(this);
    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("lblTempReplaceText"));
    text_->setWordWrap(true);
    texts::setCaption(text_, QStringLiteral("Replace preffered temperature sensor with a new one and click button \"Done\"."));
    v->addWidget(text_);
    auto* h = new QHBoxLayout;
    h->addStretch();
    done_ = new QPushButton(this);
    done_->setObjectName(QStringLiteral("btnTempReplaceDone"));
    texts::setCaption(done_, QStringLiteral("Done"));
    cancel_ = new QPushButton(this);
    cancel_->setObjectName(QStringLiteral("btnTempReplaceCancel"));
    texts::setCaption(cancel_, QStringLiteral("Cancel"));
    h->addWidget(done_);
    h->addWidget(cancel_);
    v->addLayout(h);
    connect(done_, &QPushButton::clicked, this, [this] {
        // "OK" after the answer, or "Done" before it: the dialog's work is over either way.
        finished_ = true;
        // With 1 the answer is still pending, so the caller is told to wait for it; after 2 or 3
        // the button only closes the window.
        if (state_ == 1) {
            if (onDone) onDone();
        }
        accept();
    });
    connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
    timer_.setInterval(100);
    connect(&timer_, &QTimer::timeout, this, &TempReplaceDialog::watch);
    timer_.start();
}

TempReplaceDialog* TempReplaceDialog::open(QPointer<TempReplaceDialog>& current, int& state, QWidget* parent,
                                           std::function<void()> onDone, std::function<void()> onCancel) {
    // Closing an unfinished predecessor synchronously sets its state to 0 and runs its onCancel,
    // so a shared state set before this call is lost.
    if (current) current->close();
    auto* d = new TempReplaceDialog(state, parent);
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->onDone = std::move(onDone);
    d->onCancel = std::move(onCancel);
    // The guarded pointer clears itself when WA_DeleteOnClose destroys the dialog.
    current = d;
    d->show();
    return d;
}

void TempReplaceDialog::watch() {
    if (state_ != 2 && state_ != 3) return;
    texts::setCaption(text_, state_ == 2 ? QStringLiteral("New Temperature sensor is added successfully.")
                                         : QStringLiteral("Failed to add new temperature sensor."));
    cancel_->hide();
    texts::setCaption(done_, QStringLiteral("OK"));
    // The result is final, so later changes of the state no longer alter the text.
    timer_.stop();
}

void TempReplaceDialog::cancelled() {
    // QDialog::closeEvent calls reject() on a visible dialog, so one close can arrive here twice;
    // the flag stops a second onCancel.
    if (finished_) return;
    finished_ = true;
    timer_.stop();
    state_ = 0;
    if (onCancel) onCancel();
}

void TempReplaceDialog::closeEvent(QCloseEvent* e) {
    cancelled();
    QDialog::closeEvent(e);
}

void TempReplaceDialog::reject() {
    cancelled();
    QDialog::reject();
}

} // namespace sensors
