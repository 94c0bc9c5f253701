/*
 * Ties the Vitrol controller to the main window: create builds the configuration structure,
 * context, view, model and answer parser, then registers them with the USB link and, if given, the
 * dispatch table. The page is not built there; VitrolFamily::page makes it on the first call, and
 * the small adapter classes go through that call, so a section load or a parser request can be
 * what brings the page into being. Before create the accessors give null or zero.
 */
#include "pages/gsm_controllers/ui/vitrol_family.h"

#include "core/device_code.h"
#include "core/dispatch/dispatch_table.h"
#include "link/usb/usb_link.h"
#include "features/users_db/ui/users_db_window.h"
#include "pages/common/later_features.h"
#include "pages/dispatch_rows/vitrol_rows.h"
#include "pages/gsm_controllers/ui/vitrol_controls.h"
#include "pages/gsm_controllers/ui/vitrol_page.h"
#include "pages/gsm_controllers/vitrol_versions.h"

// The page's sections as the context reaches them: the page, built on first use.
class VitrolLazySections final : public VitrolSections {
public:
    explicit VitrolLazySections(VitrolFamily& family) : family_(family) {}
    void loadAll() override {
        if (VitrolPage* p = family_.page()) p->sections().loadAll();
    }
    void saveAll() override {
        if (VitrolPage* p = family_.page()) p->sections().saveAll();
    }

private:
    VitrolFamily& family_;
};

// The Vitrol as the controller parser runs it.
class VitrolControllerModel final : public ControllerModel {
public:
    VitrolControllerModel(VitrolFamily& family, usb::UsbLink& link) : family_(family), link_(link) {}
    int deviceCode() const override { return devcode::Vitrol; }
    QString displayName() const override { return QStringLiteral("Vitrol"); }
    bool versionParser(std::string_view answer, DevicePageRecord& record) override {
        // Hands over the family's own uDatabaseEnabled_, reached as a friend, so the USB answer
        // settles the protocol kept there; remoteVersion passes a local instead.
        return VersionParserVitrol(answer, record, true, family_.uDatabaseEnabled_);
    }
    int readCopy(int row) override { return holmira_VarOutHID(*family_.context(), link_.record(), row); }
    QString mainSmsPassword() const override {
        const ConfigStructureVitrol_MAIN& m = *family_.main();
        // strnlen stops at the end of the array, so a password filling the whole field without a
        // closing zero is not read past it.
        return QString::fromLatin1(m.SmsPassword, qsizetype(strnlen(m.SmsPassword, sizeof(m.SmsPassword))));
    }

private:
    VitrolFamily& family_;
    usb::UsbLink& link_;
};

// What the parser needs of the page. The users database and the remote requests come with their
// own issues: until then they say so.
class VitrolControllerView final : public ControllerView {
public:
    VitrolControllerView(VitrolFamily& family, PageHost& host, std::function<void(const QByteArray&)> shared)
        : family_(family), host_(host), shared_(std::move(shared)) {}
    QString smsPasswordLabel() const override {
        VitrolPage* p = family_.page();
        return p ? p->smsPasswordLabel() : QStringLiteral("SMS Password");
    }
    void selectMainSettingsTab() override {
        if (VitrolPage* p = family_.page()) p->selectMainSettingsTab();
    }
    void refreshSmsLanguages() override {
        if (VitrolPage* p = family_.page()) p->refreshSmsLanguages();
    }
    void openClockPrompt(std::function<void(std::optional<ClockEntry>)> onAnswer) override {
        // Without a page the callback still gets an answer, nullopt, the same as Skip.
        if (VitrolPage* p = family_.page()) p->openClockPrompt(std::move(onAnswer));
        else onAnswer(std::nullopt);
    }
    void runSharedParsers(const QByteArray& line) override {
        if (shared_) shared_(line);
    }
    // Nothing is shown until the users window exists: the manager is prepared with it.
    void ensureUsersDatabaseManager(int code) override {
        if (users_db::UsersDatabaseWindow* db = family_.usersDatabase())
            db->PrepareUDatabase(kUsbRecord, code, family_.uDatabaseEnabled(), family_.usbLayoutIndex());
    }
    void reopenUsersDatabaseWrite() override {
        if (users_db::UsersDatabaseWindow* db = family_.usersDatabase()) db->reopenWrite();
    }
    void reopenUsersDatabaseRead() override {
        if (users_db::UsersDatabaseWindow* db = family_.usersDatabase()) db->readClicked();
    }
    void remoteWrite() override { remote(QStringLiteral("HIDHolmira_WriteSettings")); }
    void remoteLog(bool clear, bool diagnostic) override { remote(controllerRemoteLogOperation(clear, diagnostic)); }

private:
    void remote(const QString& operation) {
        if (const FamilyWindowParts* parts = family_.windowParts()) controllerRemoteOperation(*parts, operation);
    }
    VitrolFamily& family_;
    PageHost& host_;
    std::function<void(const QByteArray&)> shared_;
};

VitrolFamily::VitrolFamily() = default;

const FamilyWindowParts* VitrolFamily::windowParts() const { return window_ ? &window_->parts : nullptr; }

users_db::UsersDatabaseWindow* VitrolFamily::usersDatabase() const { return window_ ? window_->parts.usersDatabase : nullptr; }

int VitrolFamily::usbLayoutIndex() const {
    return window_ && window_->parts.buffer ? window_->parts.buffer->records[kUsbRecord].LayoutIndex : 0;
}
// Defined here because the unique_ptr members point to classes the header only declares. They go
// in reverse order of declaration: the parser before the model and view it works with, the page
// before the window parts and MAIN structure it refers to.
VitrolFamily::~VitrolFamily() = default;

void VitrolFamily::buildControls(ControlBuilder& builder) { builder.build(vitrolSectionControls()); }

void VitrolFamily::create(const FamilyWindowParts& parts) {
    usb::UsbLink* link = parts.link;
    PageHost* host = parts.host;
    // window_ doubles as the mark that create has already run, so a second call changes nothing.
    if (!link || !host || window_) return;
    main_ = std::make_unique<ConfigStructureVitrol_MAIN>();
    std::memset(main_.get(), 0, sizeof(ConfigStructureVitrol_MAIN));
    window_ = std::make_unique<VitrolWindow>();
    window_->parts = parts;
    // The order matters from here: the context is made from *main_ and *sections_, the parser from
    // *view_, and addModel takes *model_, so each must exist before the line that dereferences it.
    sections_ = std::make_unique<VitrolLazySections>(*this);
    ctx_ = std::make_unique<VitrolContext>(VitrolContext{*parts.buffer, *main_, *host, *sections_});
    view_ = std::make_unique<VitrolControllerView>(*this, *host, parts.sharedAnswers);
    model_ = std::make_unique<VitrolControllerModel>(*this, *link);
    parser_ = std::make_unique<ControllerParser>(ControllerParser::Variant::Holmira, *link, *host, *view_);
    parser_->addModel(*model_);
    window_->parser = parser_.get();
    // The validation goes through page(), so it may build the page first, and is false when there
    // is none to check.
    registerControllerParser(
        *link, *parser_, devcode::Vitrol, [this] { return page() && page()->validate(); },
        [this, link](std::uint8_t*, std::size_t) {
            // The buffer arguments are ignored: ConfigToDataBufVitrol fills the shared
            // TransmitArea itself and returns the byte count, 0 for a row without a layout.
            return int(ConfigToDataBufVitrol(*ctx_, link->record().LayoutIndex, kUsbRecord));
        });
    // uDatabaseEnabled_ is read when the row runs, not when it is registered, so a version answer
    // that arrived in between is taken into account.
    if (parts.dispatch)
        registerVitrolRows(*parts.dispatch, *ctx_, *parser_, [this](DispatchContext&) {
            if (VitrolPage* p = page()) p->vitrol_page();
            if (users_db::UsersDatabaseWindow* db = usersDatabase()) db->prepareShown(devcode::Vitrol, uDatabaseEnabled_);
        }, [this](DispatchContext&) { return page() && page()->validate(); });
}

bool VitrolFamily::remoteVersion(std::string_view text, DevicePageRecord& record) {
    int remoteProtocol = 0;
    return VersionParserVitrol(text, record, false, remoteProtocol);
}

VitrolPage* VitrolFamily::page() {
    // buildingPage_ stops recursion: if buildPages or the page's constructor calls back into
    // page(), it gets nullptr instead of starting a second page.
    if (page_ || !window_ || buildingPage_) return page_.get();
    buildingPage_ = true;
    if (window_->parts.buildPages) window_->parts.buildPages();
    page_ = std::make_unique<VitrolPage>(*main_, *window_, window_->parts.window);
    buildingPage_ = false;
    // Runs after page_ is set and the flag is cleared, so a nested page() call now finds the
    // finished object.
    page_->vitrol_pradiniai_nustatymai();
    return page_.get();
}
