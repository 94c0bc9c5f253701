/*
 * Carries out page requests on the main window: messages, questions, password prompts, file
 * choice, page selection, and the start page and header displays. It keeps no display state of its
 * own here; each call reaches through w_ to the window state, the status pump's widgets or the USB
 * host. Widgets and the USB host are tested before use, so a call made while they are absent
 * leaves that part of the display unchanged.
 */
#include "ui/main_window/window_page_host.h"

#include "core/helpers/ui/file_dialogs.h"
#include "texts/text_tables.h"
#include "ui/dialogs/form4.h"
#include "ui/dispatch/window_dispatch.h"
#include "ui/main_window/form1_ui.h"
#include "ui/main_window/form1.h"
#include "ui/start_page/indication_management.h"
#include "ui/status/status_pump_binding.h"
#include "ui/usb/qt_usb_host.h"

#include <QAction>

#include <memory>

namespace {

// Any value other than Warning or Error is shown as Information.
WindowMessageIcon iconOf(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::Warning: return WindowMessageIcon::Warning;
    case MsgIcon::Error: return WindowMessageIcon::Error;
    default: return WindowMessageIcon::Information;
    }
}

// The shared prompt (Form4) in its password mode for a page's request.
Form4* passwordPrompt(const PasswordPrompt& p, QWidget* parent) {
    // Only the two button captions are translated here; the other texts go into the form just as
    // the request holds them.
    return newPasswordForm4(parent, {.title = p.title,
                                     .request = p.message,
                                     .first = p.firstPrefill,
                                     .showSecond = p.showSecond,
                                     .secondCaption = p.secondCaption,
                                     .second = p.secondPrefill,
                                     .tries = p.triesLine,
                                     .iconPath = p.iconPath,
                                     .continueText = texts::translate(p.continueText),
                                     .closeText = texts::translate(p.closeText)});
}

} // namespace

void WindowPageHost::showMessage(const QString& text, const QString& title, MsgIcon icon) {
    showWindowMessage(title, text, iconOf(icon));
}

bool WindowPageHost::askYesNo(const QString& text, const QString& title) {
    return askWindowQuestion(title, text, WindowQuestionButtons::YesNo);
}

bool WindowPageHost::askOkCancel(const QString& text, const QString& title) {
    return askWindowQuestion(title, text, WindowQuestionButtons::OkCancel);
}

// The shared prompt in its password mode, as the USB link's own prompt.
std::optional<PasswordAnswer> WindowPageHost::askPassword(const PasswordPrompt& p) {
    // exec() blocks until the user answers. The prompt has the window as its parent, but the
    // unique_ptr deletes it on return, so prompts don't pile up as children of the window. Both
    // passwords are copied into the answer before that happens.
    std::unique_ptr<Form4> prompt(passwordPrompt(p, &w_));
    if (prompt->exec() != QDialog::Accepted) return std::nullopt;
    return PasswordAnswer{prompt->EnteredPass, prompt->EnteredPass2};
}

// The non-blocking counterpart of askPassword: it returns at once and the answer comes later
// through onAnswer, with nullopt for a prompt that was not accepted.
void WindowPageHost::openPasswordPrompt(const PasswordPrompt& p,
                                        std::function<void(std::optional<PasswordAnswer>)> onAnswer) {
    Form4* prompt = passwordPrompt(p, &w_);
    // Nobody holds this prompt after the function returns, so it has to delete itself when closed.
    prompt->setAttribute(Qt::WA_DeleteOnClose);
    // The lambda keeps its own copy of onAnswer, since the caller's reference may be gone by the
    // time the user answers. It reads the passwords inside the finished signal, while the form
    // still exists.
    QObject::connect(prompt, &QDialog::finished, prompt, [prompt, onAnswer](int result) {
        if (result == QDialog::Accepted) onAnswer(PasswordAnswer{prompt->EnteredPass, prompt->EnteredPass2});
        else onAnswer(std::nullopt);
    });
    prompt->open();
}

QString WindowPageHost::chooseOpenFile(const QString& filter) { return ::chooseOpenFile(&w_, filter); }

QString WindowPageHost::chooseSaveFile(const QString& filter) { return ::chooseSaveFile(&w_, filter); }

// The status pump's answer: the selected record's page is a device page.
bool WindowPageHost::isDevicePageShown() const {
    // The callback may be unset, and that counts as no device page shown.
    const auto& shown = w_.statusPump().widgets().devicePageShown;
    return shown && shown();
}

int WindowPageHost::selectedDevicePage() const { return w_.windowState().SelectedDevicePage; }

void WindowPageHost::setSelectedDevicePage(int record) { w_.windowState().SelectedDevicePage = record; }

void WindowPageHost::CheckDevicePage(int record) { w_.windowState().SelectedDevicePage = record; }

void WindowPageHost::setIdle() { w_.statusPump().pump().DevicePageStatus(true); }

// The flag is stored as a number: any nonzero value reads as loading, while the setter writes just
// 1 or 0.
bool WindowPageHost::loadingConfig() const { return w_.windowState().FlLoadingConfig != 0; }

void WindowPageHost::setLoadingConfig(bool on) { w_.windowState().FlLoadingConfig = on ? 1 : 0; }

void WindowPageHost::setValueChangeAuto(int value) { w_.windowState().ValueChangeAuto = value; }

// Start page and header: the USB panel and the header strip of the indication manager, through
// the USB link's window side where it already sets them.
void WindowPageHost::startPageStatus(const QString& text, MsgIcon icon, bool configAvailable) {
    if (usb::QtUsbHost* usbSide = w_.usbHost()) {
        // The icon is reduced to one flag, true for Warning alone; Information and Error both pass
        // false.
        usbSide->startPageUsbMessage(text, icon == MsgIcon::Warning);
        usbSide->setOpenConfigurationAvailable(configAvailable);
    }
}

// Name and firmware go to the indication manager, the connection state to the USB host. The two
// are tested separately, so one still gets its update when the other is missing.
void WindowPageHost::startPageDevice(const QString& name, const QString& fwText, int connState) {
    if (IndicationManagement* indication = w_.statusPump().widgets().indication) {
        indication->StartPageUsbDevName(name);
        indication->StartPageUsbDevFw(fwText);
    }
    if (usb::QtUsbHost* usbSide = w_.usbHost()) usbSide->startPageUsbState(connState);
}

// The header's firmware line: the translated caption, then the version.
void WindowPageHost::headerFirmware(const QString& fwText) {
    if (IndicationManagement* indication = w_.statusPump().widgets().indication)
        indication->HeaderDevFw(IndicationManagement::headerFirmwareText(fwText));
}

// An empty firmware text is shown as "--" without the caption. The strip is made visible last,
// after every field has its new value, so the previous device's data does not appear first.
void WindowPageHost::showHeader(const QString& name, const QString& firmware, int connState, bool remote) {
    IndicationManagement* indication = w_.statusPump().widgets().indication;
    if (!indication) return;
    indication->HeaderDevName(name);
    indication->HeaderDevFw(firmware.isEmpty() ? QStringLiteral("--") : IndicationManagement::headerFirmwareText(firmware));
    indication->HeaderDevState(connState);
    indication->HeaderRemoteConfig(remote ? 1 : 0);
    indication->HeaderVisible(true);
}

// Every item is set, not just the matching one, so the earlier check mark is cleared. With
// deviceCode 16 only items carrying 16 stay checked, and a code that no item carries leaves them
// all unchecked.
void WindowPageHost::pageMenuItems(int deviceCode) {
    w_.dispatch().host().setConfigFileItemsEnabled(true);
    for (const SelectDeviceItem& item : w_.components().selectDeviceItems)
        item.action->setChecked(item.deviceCode == deviceCode);
}

void WindowPageHost::setLanguageMenusEnabled(bool on) {
    // Entries can be null and are skipped.
    for (const auto& menu : w_.statusPump().widgets().languageMenus)
        if (menu) menu->setEnabled(on);
}
