/*
 * Shows the PIN prompt or a notice in one dialog and reports the outcome to the link. The presence
 * of the input field decides what the button does: without it the dialog just closes, with it the
 * text goes to the link first and the dialog closes if the link takes it.
 */
#include "ui/usb/pin_request.h"

#include "link/usb/usb_link.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace usb {

PinRequest::PinRequest(const PinWindowRequest& request, UsbLink& link, QWidget* parent)
    : QDialog(parent), link_(link), mode_(request.mode) {
    setObjectName("PinRequest");
    setWindowTitle(request.title);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* icon = new QLabel(this);
    const auto standard = mode_ == 3 ? QStyle::SP_MessageBoxInformation : QStyle::SP_MessageBoxWarning;
    icon->setPixmap(style()->standardIcon(standard).pixmap(48, 48));
    row->addWidget(icon);
    auto* text = new QLabel(request.text, this);
    text->setObjectName("PinRequestText");
    text->setWordWrap(true);
    row->addWidget(text, 1);
    layout->addLayout(row);
    // In the other modes pin_ stays null, which is what buttonClicked() tests.
    if (mode_ == 0 || mode_ == 1) {
        layout->addWidget(new QLabel(request.fieldLabel, this));
        pin_ = new QLineEdit(this);
        pin_->setObjectName("PinCode");
        pin_->setEchoMode(QLineEdit::Password);
        pin_->setMaxLength(8);
        layout->addWidget(pin_);
    }
    auto* button = new QPushButton(request.button, this);
    button->setObjectName("PinRequestButton");
    button->setDefault(true);
    layout->addWidget(button, 0, Qt::AlignRight);
    connect(button, &QPushButton::clicked, this, &PinRequest::buttonClicked);
    setAttribute(Qt::WA_DeleteOnClose);
}

void PinRequest::buttonClicked() {
    if (!pin_) {
        accept();
        return;
    }
    if (!link_.pinEntered(pin_->text())) return; // empty: the warning was shown, the window stays
    // Must be set before accept(), which runs done() at once; otherwise a sent PIN would also be
    // reported as a closed window.
    sent_ = true;
    accept();
}

void PinRequest::done(int result) {
    if (!sent_) link_.pinWindowClosed(mode_);
    QDialog::done(result);
}

} // namespace usb
