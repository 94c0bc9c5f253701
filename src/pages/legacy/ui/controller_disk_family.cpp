/*
 * Ties one USB-disk controller model to the main window. create() stores the window parts, sizes
 * the MAIN bytes and fills the disk context with callbacks; the load, save and show callbacks go
 * through page(), which builds the page on first use. The callbacks capture this object, so it
 * must outlive whatever holds them.
 */
#include "pages/legacy/ui/controller_disk_family.h"

#include "core/device_code.h"
#include "features/users_db/ui/users_db_window.h"
#include "link/usb/usb_link.h"
#include "pages/dispatch_rows/controller_disk_rows.h"
#include "pages/legacy/ui/controller_disk_pages.h"

ControllerDiskFamily::ControllerDiskFamily(std::uint8_t deviceCode) : code_(deviceCode) {}
ControllerDiskFamily::~ControllerDiskFamily() = default;

ControllerDiskPage* ControllerDiskFamily::page() {
    // building_ stops a nested call made while buildPages() or the page constructor runs from
    // building a second page; such a call gets null, hence the checks in the callbacks.
    if (page_ || !parts_.builder || building_) return page_.get();
    building_ = true;
    if (parts_.buildPages) parts_.buildPages();
    // The page keeps a reference into main_'s bytes, so main_ must not be resized once the page
    // exists. Any code other than Holmira's is treated as Gandor.
    if (code_ == devcode::Holmira)
        page_ = std::make_unique<HolmiraPage>(*reinterpret_cast<ConfigStructureHolmira_MAIN*>(main_.data()), parts_);
    else
        page_ = std::make_unique<GandorPage>(*reinterpret_cast<ConfigStructureGandor_MAIN*>(main_.data()), parts_);
    building_ = false;
    return page_.get();
}

void ControllerDiskFamily::create(const FamilyWindowParts& parts) {
    // The existing ctx_ makes a second create() do nothing.
    if (ctx_ || !parts.buffer || !parts.host) return;
    parts_ = parts;
    const ControllerDiskModel& model = code_ == devcode::Holmira ? holmiraModel() : gandorModel();
    main_.assign(model.mainSize, 0);
    ctx_ = std::make_unique<ControllerDiskContext>(ControllerDiskContext{*parts.buffer, *parts.host, model, main_});
    const std::uint8_t code = code_;
    ctx_->findDisk = [this, code] { return parts_.legacyDisk ? parts_.legacyDisk(code) : QString(); };
    ctx_->loadSections = [this] {
        if (ControllerDiskPage* p = page()) p->load();
    };
    ctx_->saveSections = [this] {
        if (ControllerDiskPage* p = page()) p->save();
    };
    ctx_->pageStatus = parts.pageStatus;
    ctx_->selectDeviceMenu = parts.selectDeviceMenu;
    ctx_->deviceTimeCleared = [this] {
        if (parts_.deviceTime) parts_.deviceTime(QString());
    };
    if (code_ == devcode::Holmira)
        ctx_->versionAccepted = [this] {
            if (parts_.usersDatabase) parts_.usersDatabase->PrepareUDatabase(kUsbRecord, devcode::Holmira, 0);
        };
    if (code_ == devcode::Holmira && parts.usersDatabase) {
        users_db::UsersDatabaseWindow::DiskList list;
        list.read = [this](std::vector<QByteArray>& numbers) { return controller_read_telnum(*ctx_, numbers); };
        list.write = [this](const std::vector<QByteArray>& numbers) { return controller_write_telnum(*ctx_, numbers); };
        parts.usersDatabase->setHolmiraDiskList(std::move(list));
    }
    // The list is year, month, day, hour, minute; a missing entry becomes 0.
    ctx_->hidClock = [this](const QStringList& t) {
        if (parts_.link)
            parts_.link->SetClockHID(t.value(0).toInt(), t.value(1).toInt(), t.value(2).toInt(), t.value(3).toInt(),
                                     t.value(4).toInt(), 0, false);
    };
    if (parts.dispatch)
        registerControllerDiskRows(*parts.dispatch, *ctx_, [this] {
            if (ControllerDiskPage* p = page()) p->show();
        });
}

bool ControllerDiskFamily::setLegacyClock(std::uint8_t deviceCode, const QStringList& t) {
    // True means only that this family took the request; the result of setting the clock is not
    // passed on.
    if (deviceCode != code_ || !ctx_) return false;
    controller_set_clock(*ctx_, t);
    return true;
}
