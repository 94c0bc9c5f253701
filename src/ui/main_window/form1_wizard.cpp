// The start-up wizard on the main window: the one wizard under key 3, its page operations from
// the family of the shown page, showing it (RunWizardNew), closing it (QuentaWizardClosed), the
// automatic start after an identification (WizardNeed) and what the status pump tells it.
#include "ui/main_window/form1.h"

#include "core/site_settings.h"
#include "features/wireless/ui/wireless_windows.h"
#include "features/wizard/ui/quick_start_wizard.h"
#include "features/wizard/wizard_page_access.h"
#include "link/usb/hid_control.h"
#include "link/usb/usb_link.h"
#include "pages/common/device_family.h"
#include "ui/dispatch/window_dispatch.h"
#include "ui/main_window/form1_commands.h"
#include "ui/main_window/form1_ui.h"
#include "ui/main_window/form1_wizard.h"
#include "ui/status/status_pump_binding.h"

#include <QTabWidget>
#include <QToolBar>

namespace {

// Every start of the wizard depends on this list. A code outside it, such as 7, gets no page
// object, and RunWizardNew and WizardNeed leave the window as it is.
constexpr int kWizardCodes[] = {6, 16, 19};

bool wizardCode(int code) { return std::find(std::begin(kWizardCodes), std::end(kWizardCodes), code) != std::end(kWizardCodes); }

} // namespace

// The wizard's page operations, made afresh for the page shown each time the wizard shows.
struct Form1::WizardSeat {
    // Owns the page whose raw pointer startupWizardPage() hands to the wizard, so that pointer is
    // good only until the next call replaces it.
    std::unique_ptr<wizard::WirelessWizardPage> page;
};

// The cast yields null when the object under the key is not a QuickStartWizard, so callers must
// test the result.
wizard::QuickStartWizard* Form1::startupWizard() const {
    return qobject_cast<wizard::QuickStartWizard*>(controlsList.value(kQuickStartGuide));
}

void Form1::createStartupWizard() {
    wizardSeat_ = std::make_shared<WizardSeat>();
    wizard::StartupWizardEnv env;
    // Passed as a callback rather than a pointer, so the selected record and its device code are
    // read again on each request.
    env.page = [this]() -> wizard::WizardPage* { return startupWizardPage(); };
    env.wireless = [this] { return RFlist_.get(); };
    env.message = [](const QString& title, const QString& text) {
        showWindowMessage(title, text, WindowMessageIcon::Information);
    };
    env.closed = [this] { QuentaWizardClosed(); };
    env.exitProgram = [this] { close(); };
    env.repaintWindow = [this] { repaint(); };
    auto* w = new wizard::QuickStartWizard(std::move(env), this);
    controlsList.insert(kQuickStartGuide, w);
    // A start through this callback passes intro as false; the automatic start in WizardNeed
    // passes true.
    dispatch_->host().wizard = [this] { RunWizardNew(false); };
    dispatch_->host().wizardNeeded = [this] { WizardNeed(); };
}

// Any selection other than the remote record counts as the USB record. The assignment destroys the
// previous page, so a pointer kept from an earlier call dangles. The result is null when the
// record's code has no wizard or no family accepts it.
wizard::WizardPage* Form1::startupWizardPage() {
    const int rec = windowState().SelectedDevicePage == kRemoteRecord ? kRemoteRecord : kUsbRecord;
    wizardSeat_->page = makeWizardPage(rec, buf99->records[rec].PageDeviceCode);
    return wizardSeat_->page.get();
}

// Builds the page in two steps: the first family that accepts the code fills its part of env, then
// the callbacks below are set on top and replace anything the family put in those same fields. The
// caller owns the result, and the callbacks capture this window, so the page must not outlive it.
std::unique_ptr<wizard::WirelessWizardPage> Form1::makeWizardPage(int rec, std::uint8_t code) {
    if (!wizardCode(code)) return nullptr;
    wizard::PageAccessEnv env;
    // The record is looked up on each call by its index and returned by reference, so the page
    // works on the live data and not on a snapshot.
    env.record = [this, rec]() -> DevicePageRecord& { return buf99->records[rec]; };
    env.connection = [rec] { return rec; };
    bool filled = false;
    for (auto& [familyCode, f] : families_)
        if (f->fillStartupWizardPage(code, env)) {
            filled = true;
            break;
        }
    if (!filled) return nullptr;
    // The remote record goes through remoteSetClock. For USB, true means only that the command was
    // handed to a connected link; the outcome reaches the guide separately through
    // WizardPumpHooks::wizardClockResult.
    env.setClock = [this, rec](int year, int month, int day, int hour, int minute) {
        if (rec == kRemoteRecord) return remoteSetClock(year, month, day, hour, minute);
        usb::UsbLink* link = usbLink();
        if (!link || !link->hid().HidConnected()) return false;
        link->SetClockHID(year, month, day, hour, minute, 0, false);
        return true;
    };
    env.enrolAgain = [this, code, rec](const QString& id) {
        return RFlist_ && RFlist_->AddRemoveRFobject(code, rec, id, false, false);
    };
    env.write = [this] { dispatch_->commands().main_write_settings(); };
    // Only a return value of 1 from WriteToHid counts as sent; a missing link gives false.
    env.sendUsb = [this](const QByteArray& line) {
        usb::UsbLink* link = usbLink();
        return link && link->WriteToHid(line) == 1;
    };
    env.usbLinkUp = [this] {
        usb::UsbLink* link = usbLink();
        return link && link->hid().HidConnected();
    };
    env.remoteCloudId = [this] { return remoteGetSmartId(); };
    const SiteSettings& site = SiteSettings::instance();
    env.factorySmsPassword = site.value("SmsPassDefault");
    env.factoryAdminPassword = site.value("FirstPassHID");
    env.factoryUserCode = site.value("UserCodeDefault");
    return std::make_unique<wizard::WirelessWizardPage>(std::move(env));
}

// Works on a temporary page, so the one held in wizardSeat_ for the wizard is untouched. If
// PageDeviceCode is 0 the record's DeviceCode is used instead: with 0 and 16, the page is built
// for 16. Without a page for the code the answer is false.
bool Form1::usbPageHoldsFactorySmsPassword() {
    const DevicePageRecord& r = buf99->records[kUsbRecord];
    const auto page = makeWizardPage(kUsbRecord, r.PageDeviceCode ? r.PageDeviceCode : r.DeviceCode);
    return page && page->GetQuentaBasicParams().value("SMSPass").toString() == SiteSettings::instance().value("SmsPassDefault");
}

// All the checks come before the first hide(), so an early return does not take away the tabs or
// the toolbar with no wizard to replace them.
void Form1::RunWizardNew(bool intro) {
    wizard::QuickStartWizard* w = startupWizard();
    if (!w || !ui) return;
    const int rec = windowState().SelectedDevicePage == kRemoteRecord ? kRemoteRecord : kUsbRecord;
    if (!wizardCode(buf99->records[rec].PageDeviceCode)) return;
    if (QTabWidget* tabs = modelTabs(*ui, buf99->records[rec].PageDeviceCode)) tabs->hide();
    if (ui->toolStrip1) ui->toolStrip1->hide();
    w->showWizard(intro);
}

// Reverses what RunWizardNew hid. The toolbar comes back even when the record's device code has no
// tab widget.
void Form1::QuentaWizardClosed() {
    if (!ui) return;
    const int rec = windowState().SelectedDevicePage == kRemoteRecord ? kRemoteRecord : kUsbRecord;
    if (ui->toolStrip1) ui->toolStrip1->show();
    if (QTabWidget* tabs = modelTabs(*ui, buf99->records[rec].PageDeviceCode)) {
        tabs->setGeometry(3, 118, 765, 520);
        tabs->show();
    }
}

// Looks at the USB record only, whichever page is selected. The password test stands last because
// it builds a whole page, and the short-circuit skips that work unless the other conditions hold.
void Form1::WizardNeed() {
    wizard::QuickStartWizard* w = startupWizard();
    DevicePageRecord& r = buf99->records[kUsbRecord];
    QTabWidget* tabs = ui ? modelTabs(*ui, r.PageDeviceCode) : nullptr;
    if (w && !w->wizardVisible() && wizardCode(r.PageDeviceCode) && r.ConnState == 1 && IsWizardAutoRunEnabled &&
        IsWizardEnabled && usbPageHoldsFactorySmsPassword()) {
        if (ui->toolStrip1) ui->toolStrip1->hide();
        if (tabs) {
            tabs->hide();
            tabs->setGeometry(3, 118, 765, 520);
        }
        RunWizardNew(true);
        // Cleared after the start, so a later identification does not open the wizard again until
        // something sets the flag.
        IsWizardAutoRunEnabled = false;
    }
}

// True means the wizard was visible and its guide took the text; false tells the caller that the
// text is still unhandled.
bool Form1::wizardAnswer(const QString& text, bool gprsTest) {
    wizard::QuickStartWizard* w = startupWizard();
    if (!w || !w->wizardVisible()) return false;
    if (gprsTest) w->guide().ParseGPRStestMsg(text);
    else w->guide().ParseExtCommandMsg(text);
    return true;
}

// ---- what the status pump tells the wizard ----

WizardPumpHooks::WizardPumpHooks(Form1& window) : w_(window) {}

// The common gate of these hooks: null for a hidden wizard as well as for a missing one, so events
// that arrive then are dropped.
wizard::QuickStartWizard* WizardPumpHooks::shown() const {
    wizard::QuickStartWizard* w = w_.startupWizard();
    return w && w->wizardVisible() ? w : nullptr;
}

void WizardPumpHooks::wizardWriteResult(bool ok) {
    if (auto* w = shown()) w->guide().WritingSettingsFinished(ok);
}

void WizardPumpHooks::wizardClockResult(bool ok) {
    if (auto* w = shown()) w->guide().ClockSetFinished(ok);
}

void WizardPumpHooks::wizardConnectionLost() {
    if (auto* w = shown()) w->guide().ConnectionLostEvent();
}

void WizardPumpHooks::wizardReloadParameters() {
    if (auto* w = shown()) w->guide().LoadParamsToWizard();
}

// The window is restored even if no wizard was visible, because QuentaWizardClosed is called
// outside the test.
void WizardPumpHooks::hideWizardShowStartPage() {
    if (auto* w = shown()) w->hideWizard();
    w_.QuentaWizardClosed();
}

bool WizardPumpHooks::wizardNeedsWirelessInfo() const {
    auto* w = shown();
    return w && w->guide().IsRFInfoRequired();
}

bool WizardPumpHooks::wizardNeedsExtendedStatus() const {
    auto* w = shown();
    return w && w->guide().IsExtInfoRequired();
}

// Handles the write only if it concerns the record the wizard's page is connected to. The new
// state is the opposite of the stored one: with PlumetOn true, on becomes false. The parameters
// are fetched again after setCloudBox, so the guide is given values read after the change.
void WizardPumpHooks::cloudServiceWritten(int record) {
    auto* w = shown();
    wizard::WizardPage* page = w ? w->guide().page() : nullptr;
    auto* access = dynamic_cast<wizard::WirelessWizardPage*>(page);
    if (!access || record != access->info().connection) return;
    const bool on = !access->GetQuentaBasicParams().value("PlumetOn").toBool();
    access->setCloudBox(on);
    w->guide().cloudServiceWritten(on, access->GetQuentaBasicParams());
}

bool WizardPumpHooks::smsPasswordIsFactoryDefault() const { return w_.usbPageHoldsFactorySmsPassword(); }
