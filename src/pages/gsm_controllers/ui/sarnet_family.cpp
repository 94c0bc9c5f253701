/*
 * Joins two controller models to one USB link, one answer parser and one shared page.
 * SarnetFamily::create builds the structures, contexts, view, models and parser in the order in
 * which they refer to each other, then registers the parser and the dispatch rows under both
 * device codes. The parser works through the model and view objects, which lead back to the
 * family's structures and to the page. The page itself is left out of create: page() builds it
 * when something first needs it and may return null, so callers check the result. The handlers for
 * the cloud id and the language list use builtPage() instead and never cause a build.
 */
#include "pages/gsm_controllers/ui/sarnet_family.h"

#include "core/device_code.h"
#include "core/dispatch/dispatch_table.h"
#include "link/usb/usb_link.h"
#include "features/users_db/ui/users_db_window.h"
#include "pages/common/later_features.h"
#include "pages/dispatch_rows/sarnet_rows.h"
#include "pages/gsm_controllers/sarnet_versions.h"
#include "pages/gsm_controllers/ui/sarnet_controls.h"
#include "pages/gsm_controllers/ui/sarnet_page.h"

#include <cstring>

// A model's sections as its context reaches them: the page, built on first use.
class SarnetLazySections final : public VitrolSections {
public:
    SarnetLazySections(SarnetFamily& family, int deviceCode) : family_(family), code_(deviceCode) {}
    // Does nothing when page() gives null, which happens while the page is still being built; the
    // model's code selects its sections.
    void loadAll() override {
        if (SarnetPage* p = family_.page()) p->sections(code_).loadAll();
    }
    void saveAll() override {
        if (SarnetPage* p = family_.page()) p->sections(code_).saveAll();
    }

private:
    SarnetFamily& family_;
    int code_;
};

// Sarnet/Pemalo or Jastel as the controller parser runs it.
class SarnetControllerModel final : public ControllerModel {
public:
    SarnetControllerModel(SarnetFamily& family, usb::UsbLink& link, int deviceCode)
        : family_(family), link_(link), code_(deviceCode) {}
    int deviceCode() const override { return code_; }
    QString displayName() const override { return code_ == devcode::Jastel ? QStringLiteral("Jastel") : QStringLiteral("Sarnet"); }
    // The family's two users-database fields go in as the last arguments, so that the USB device's
    // version answer can update them; remoteVersion passes throwaway locals in the same places.
    bool versionParser(std::string_view answer, DevicePageRecord& record) override {
        return code_ == devcode::Jastel
                   ? VersionParserJastel(answer, record, true, family_.uDatabaseEnabled_, family_.udatabaseModified_)
                   : VersionParserSarnet(answer, record, true, family_.uDatabaseEnabled_, family_.udatabaseModified_);
    }
    // Relies on both contexts existing, which holds because create makes them before the models.
    int readCopy(int row) override {
        return code_ == devcode::Jastel ? jastel_VarOut(*family_.jastelContext(), link_.record(), row)
                                        : pemalo_VarOut(*family_.sarnetContext(), link_.record(), row);
    }
    QString mainSmsPassword() const override {
        const SarnetControllerFields& f = code_ == devcode::Jastel ? family_.jastelMain()->f : family_.sarnetMain()->f;
        // The length is bounded by the field size, so a password that fills the whole array
        // without a closing zero is still read correctly.
        return QString::fromLatin1(f.SmsPassword, qsizetype(strnlen(f.SmsPassword, sizeof(f.SmsPassword))));
    }

private:
    SarnetFamily& family_;
    usb::UsbLink& link_;
    int code_;
};

// What the parser needs of the page. The users database and the remote requests come with their
// own issues: until then they say so.
class SarnetControllerView final : public ControllerView {
public:
    SarnetControllerView(SarnetFamily& family, PageHost& host, usb::UsbLink& link,
                         std::function<void(const QByteArray&)> shared)
        : family_(family), host_(host), link_(link), shared_(std::move(shared)) {}
    QString smsPasswordLabel() const override {
        SarnetPage* p = family_.page();
        return p ? p->smsPasswordLabel() : QStringLiteral("SMS Password");
    }
    void selectMainSettingsTab() override {
        if (SarnetPage* p = family_.page()) p->selectMainSettingsTab();
    }
    void refreshSmsLanguages() override {
        if (SarnetPage* p = family_.page()) p->refreshSmsLanguages();
    }
    // With no page to ask on, the callback is answered at once with nullopt, so the caller still
    // gets a reply.
    void openClockPrompt(std::function<void(std::optional<ClockEntry>)> onAnswer) override {
        if (SarnetPage* p = family_.page()) p->openClockPrompt(std::move(onAnswer));
        else onAnswer(std::nullopt);
    }
    // Each line goes to the shared parsers first, if there are any, and only then is searched for
    // the cloud id.
    void runSharedParsers(const QByteArray& line) override {
        if (shared_) shared_(line);
        // The cloud-service id of "Get ID": the link's parser stops the follow-up and knows the
        // id of a device that has none yet; the page shows a real one.
        const qsizetype at = line.indexOf("Plumet ID:");
        if (at < 0) return;
        link_.ParseSmartId(std::string_view(line.constData(), std::size_t(line.size())));
        // The marker is 10 characters long, so "Plumet ID: 12345\r" found at 0 leaves " 12345\r",
        // trimmed to "12345".
        QString id = QString::fromLatin1(line.mid(at + 10)).trimmed();
        // The size check comes first because every text contains the empty one: without it an
        // unset sentinel would reject every id. An id that arrives before the page is built is not
        // shown.
        if (SarnetPage* p = family_.builtPage(); p && !id.isEmpty() &&
                                                 !(link_.factory.cloudIdSentinel.size() && id.contains(link_.factory.cloudIdSentinel)))
            p->setCloudId(id);
    }
    void afterLanguageList() override {
        if (SarnetPage* p = family_.builtPage()) p->afterLanguageList();
    }
    // Always prepares for the USB record, with the protocol and layout index known at the time of
    // the call.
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
    // Does nothing before create, when there are no window parts to run the operation on.
    void remote(const QString& operation) {
        if (const FamilyWindowParts* parts = family_.windowParts()) controllerRemoteOperation(*parts, operation);
    }
    SarnetFamily& family_;
    PageHost& host_;
    usb::UsbLink& link_;
    std::function<void(const QByteArray&)> shared_;
};

SarnetFamily::SarnetFamily() = default;

const FamilyWindowParts* SarnetFamily::windowParts() const { return window_ ? &window_->parts : nullptr; }

users_db::UsersDatabaseWindow* SarnetFamily::usersDatabase() const { return window_ ? window_->parts.usersDatabase : nullptr; }

// Falls back to layout 0 before create or without a record buffer.
int SarnetFamily::usbLayoutIndex() const {
    return window_ && window_->parts.buffer ? window_->parts.buffer->records[kUsbRecord].LayoutIndex : 0;
}
// Defined here because the header only forward-declares several of the owned types. Members go in
// reverse order of declaration: the parser before its models and view, and the page before the
// window it refers to.
SarnetFamily::~SarnetFamily() = default;

void SarnetFamily::buildControls(ControlBuilder& builder) { builder.build(sarnetSectionControls()); }

// Runs once: without a link or a host, or when window_ already exists, it returns and changes
// nothing.
void SarnetFamily::create(const FamilyWindowParts& parts) {
    usb::UsbLink* link = parts.link;
    PageHost* host = parts.host;
    if (!link || !host || window_) return;
    sarnet_ = std::make_unique<ConfigStructureSarnet_MAIN>();
    jastel_ = std::make_unique<ConfigStructureJastel_MAIN>();
    // All-zero structures mean, for example, that mainSmsPassword returns an empty text until a
    // configuration is read.
    std::memset(sarnet_.get(), 0, sizeof(ConfigStructureSarnet_MAIN));
    std::memset(jastel_.get(), 0, sizeof(ConfigStructureJastel_MAIN));
    window_ = std::make_unique<SarnetWindow>();
    window_->parts = parts;
    // Has to be set before the page is built, because the page's constructor copies it into the
    // environment of its sections.
    window_->udatabaseModified = [this] { return udatabaseModified_ != 0; };
    sarnetSections_ = std::make_unique<SarnetLazySections>(*this, devcode::SarnetPemalo);
    jastelSections_ = std::make_unique<SarnetLazySections>(*this, devcode::Jastel);
    // The callback looks the page up when it runs, so the context can exist long before the page
    // does.
    sarnetCtx_ = std::make_unique<SarnetContext>(SarnetContext{*parts.buffer, *sarnet_, *host, *sarnetSections_, [this] {
        if (SarnetPage* p = page()) p->replaceCloudServerInBox(devcode::SarnetPemalo);
    }});
    jastelCtx_ = std::make_unique<JastelContext>(JastelContext{*parts.buffer, *jastel_, *host, *jastelSections_, [this] {
        if (SarnetPage* p = page()) p->replaceCloudServerInBox(devcode::Jastel);
    }});
    view_ = std::make_unique<SarnetControllerView>(*this, *host, *link, parts.sharedAnswers);
    sarnetModel_ = std::make_unique<SarnetControllerModel>(*this, *link, devcode::SarnetPemalo);
    jastelModel_ = std::make_unique<SarnetControllerModel>(*this, *link, devcode::Jastel);
    parser_ = std::make_unique<ControllerParser>(ControllerParser::Variant::Pemalo, *link, *host, *view_);
    parser_->addModel(*sarnetModel_);
    parser_->addModel(*jastelModel_);
    window_->parser = parser_.get();
    // May build the page; if that gives null, validation counts as failed.
    auto validate = [this] { return page() && page()->validate(); };
    // The buffer arguments are ignored: the data is made from the context, with the layout index
    // the link's record holds at that moment.
    registerControllerParser(*link, *parser_, devcode::SarnetPemalo, validate, [this, link](std::uint8_t*, std::size_t) {
        return int(ConfigToDataBufSarnet(*sarnetCtx_, link->record().LayoutIndex, kUsbRecord));
    });
    registerControllerParser(*link, *parser_, devcode::Jastel, validate, [this, link](std::uint8_t*, std::size_t) {
        return int(ConfigToDataBufJastel(*jastelCtx_, link->record().LayoutIndex, kUsbRecord));
    });
    if (parts.dispatch)
        registerSarnetRows(
            *parts.dispatch, *sarnetCtx_, *jastelCtx_, *parser_,
            [this](DispatchContext&) {
                // The page is shown first, then the users tab is prepared with the current
                // protocol value.
                if (SarnetPage* p = page()) p->pemalo_page();
                if (users_db::UsersDatabaseWindow* db = usersDatabase()) db->prepareShown(devcode::SarnetPemalo, uDatabaseEnabled_);
            },
            [this](DispatchContext&) {
                if (SarnetPage* p = page()) p->jastel_page();
                if (users_db::UsersDatabaseWindow* db = usersDatabase()) db->prepareShown(devcode::Jastel, uDatabaseEnabled_);
            },
            [validate](DispatchContext&) { return validate(); });
}

// The record's DeviceCode must be set beforehand, as it picks the parser; any code other than
// Jastel takes the Sarnet one.
bool SarnetFamily::remoteVersion(std::string_view text, DevicePageRecord& record) {
    int remoteProtocol = 0, modified = 0;
    return record.DeviceCode == devcode::Jastel ? VersionParserJastel(text, record, false, remoteProtocol, modified)
                                                : VersionParserSarnet(text, record, false, remoteProtocol, modified);
}

SarnetPage* SarnetFamily::page() {
    // While buildPages or the page's constructor runs, a nested call gets null here instead of
    // starting a second build.
    if (page_ || !window_ || buildingPage_) return page_.get();
    buildingPage_ = true;
    if (window_->parts.buildPages) window_->parts.buildPages();
    page_ = std::make_unique<SarnetPage>(*sarnet_, *jastel_, *window_, window_->parts.window);
    buildingPage_ = false;
    // The set-ups run after page_ is stored and the flag cleared, so anything they trigger can
    // already reach the page.
    page_->sarnet_pradiniai_nustatymai();
    page_->jastel_pradiniai_nustatymai();
    return page_.get();
}
