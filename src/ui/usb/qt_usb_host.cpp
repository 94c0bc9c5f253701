/*
 * Carries the USB layer's requests to the window: states and texts go to the start page, messages
 * and questions to boxes, passwords and PINs to dialogs. Those dialogs open without waiting, so
 * their answers reach UsbLink later instead of coming back as return values. setLink() has to be
 * called first, as neither dialog opens without a link.
 */
#include "ui/usb/qt_usb_host.h"

#include "ui/usb/pin_request.h"
#include "core/pump/pump_texts.h"
#include "link/usb/usb_link.h"
#include "ui/dialogs/form4.h"
#include "ui/dialogs/message_once.h"
#include "ui/start_page/indication_management.h"

#include <QMessageBox>

namespace usb {

void QtUsbHost::showMessage(MsgIcon icon, const QString& title, const QString& text) {
    // Error and Warning keep their icons; Question and None are both shown as Information.
    const auto i = icon == MsgIcon::Error     ? QMessageBox::Critical
                   : icon == MsgIcon::Warning ? QMessageBox::Warning
                                              : QMessageBox::Information;
    openMessageBoxOnce(i, title, text, window_);
}

bool QtUsbHost::askYesNo(const QString& title, const QString& text) {
    // Blocks until answered; closing the box without a choice counts as No.
    return QMessageBox::warning(window_, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void QtUsbHost::startPageUsbState(int state) {
    if (!indication) return;
    indication->StartPageUsbDevState(state);
    indication->HeaderDevState(state);
}

void QtUsbHost::startPageUsbMessage(const QString& text, bool warningIcon) {
    if (!indication) return;
    indication->StartPageUsbStateMsg(text);
    indication->IsUsbWarning(warningIcon);
}

void QtUsbHost::setOpenConfigurationAvailable(bool available) {
    if (indication) indication->IsUsbConfigAvailable(available);
}

void QtUsbHost::setDeviceTime(const QString& text) {
    if (indication) indication->DeviceTime(text);
}

void QtUsbHost::openPasswordPrompt(const PasswordPromptRequest& r) {
    if (!link_) return;
    Form4* prompt = newPasswordForm4(window_, {.title = r.title,
                                               .request = r.request,
                                               .first = r.firstDefault,
                                               .showSecond = r.showSecond,
                                               .secondCaption = r.secondCaption,
                                               .second = r.secondDefault,
                                               .tries = r.remaining,
                                               .iconPath = r.iconPath,
                                               .continueText = pumpText("Continue"),
                                               .closeText = pumpText("Close")});
    prompt->setAttribute(Qt::WA_DeleteOnClose);
    // Copied so that the slot needs just the link and not this host; the link has to outlive the
    // prompt.
    UsbLink* link = link_;
    // One filled field is enough for passwordPromptContinue; two empty ones are answered directly
    // through AnswerToHIDPasswordRequest. With the prompt as context, the connection ends when the
    // prompt is deleted.
    QObject::connect(prompt, &Form4::SendPass, prompt, [link](const QString& first, const QString& second) {
        if (first.isEmpty() && second.isEmpty())
            link->AnswerToHIDPasswordRequest(first, second);
        else
            link->passwordPromptContinue(first, second);
    });
    prompt->open();
}

void QtUsbHost::openPinWindow(const PinWindowRequest& request) {
    if (!link_) return;
    // No pointer is kept: the window deletes itself when closed.
    auto* w = new PinRequest(request, *link_, window_);
    w->open();
}

} // namespace usb
