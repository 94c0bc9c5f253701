#include "link/usb/ui/qt_usb_host.h"

#include "core/paths.h"
#include "link/usb/ui/pin_request.h"
#include "link/usb/usb_link.h"
#include "ui/dialogs/form4.h"
#include "ui/start_page/indication_management.h"

#include <QMessageBox>

namespace usb {

void QtUsbHost::showMessage(MsgIcon icon, const QString& title, const QString& text) {
    const auto i = icon == MsgIcon::Error     ? QMessageBox::Critical
                   : icon == MsgIcon::Warning ? QMessageBox::Warning
                                              : QMessageBox::Information;
    auto* box = new QMessageBox(i, title, text, QMessageBox::Ok, window_);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

bool QtUsbHost::askYesNo(const QString& title, const QString& text) {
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

void QtUsbHost::openPasswordPrompt(const PasswordPromptRequest& r) {
    if (!link_) return;
    auto* prompt = new Form4(window_);
    prompt->setAttribute(Qt::WA_DeleteOnClose);
    prompt->RodomasPranesimas = Form4::PasswordMode;
    prompt->LangoPav = r.title;
    prompt->InfoMsg = r.request;
    prompt->Pass_Value = r.firstDefault;
    prompt->ShowPass2 = r.showSecond;
    prompt->InfoMsg2 = r.secondCaption;
    prompt->Pass_Value2 = r.secondDefault;
    prompt->LeftTryCount2 = r.remaining;
    prompt->IconPlace = paths::programFolder() + "/" + r.iconPath;
    UsbLink* link = link_;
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
    auto* w = new PinRequest(request, *link_, window_);
    w->open();
}

} // namespace usb
