/*
 * Owns the configuration structures, contexts and pages of the communicator models and connects
 * them to the USB link, the answer parser and the dispatch table. create() runs first and builds
 * everything except the pages, which appear on first use through page(), yarloPage(), zerkinPage()
 * and ubrelPage(). The last three build on the shared Wendar page, so they ask for it first.
 * Parser answers and dispatch rows reach the pages through small adapters that look the page up at
 * call time. Many callbacks hold raw pointers into this object, so it must outlive the parser and
 * the dispatch rows it registers.
 */
#include "pages/communicators/ui/communicator_family.h"

#include "core/device_code.h"
#include "core/dispatch/dispatch_table.h"
#include "core/pump/pump_texts.h"
#include "link/usb/usb_link.h"
#include "pages/communicators/communicator_parser.h"
#include "pages/communicators/ubrel_files.h"
#include "pages/communicators/ui/communicator_log_window.h"
#include "pages/communicators/ui/ubrel_page.h"
#include "pages/communicators/ui/wendar_controls.h"
#include "pages/communicators/ui/wendar_page.h"
#include "pages/communicators/ui/yarlo_controls.h"
#include "pages/communicators/ui/zerkin_controls.h"
#include "pages/communicators/ui/yarlo_page.h"
#include "pages/communicators/ui/zerkin_page.h"
#include "pages/communicators/wendar_versions.h"
#include "pages/communicators/yarlo_versions.h"
#include "pages/communicators/zerkin_versions.h"
#include "pages/dispatch_rows/ubrel_rows.h"
#include "pages/dispatch_rows/wendar_rows.h"
#include "pages/dispatch_rows/yarlo_rows.h"
#include "pages/dispatch_rows/zerkin_rows.h"
#include "core/site_settings.h"
#include "texts/text_tables.h"

#include <QLabel>

#include <cstring>

// The parser's view of the communicator pages (the page is built when an answer first needs it).
class CommunicatorFamily::View final : public CommunicatorView {
public:
    explicit View(CommunicatorFamily& f) : f_(f) {}
    void ShowMsgInLogWindow(const QString& text) override {
        // page() may build the page here; while that build is still running it returns null and
        // the text is dropped.
        if (WendarPage* p = f_.page(); p && p->logWindow()) p->logWindow()->ShowMsgInLogWindow(text);
    }
    void appendToLogWindow(const QString& text) override {
        if (WendarPage* p = f_.page(); p && p->logWindow()) p->logWindow()->append(text);
    }
    void openClockWindow() override {
        f_.window_->host->showMessage(pumpText("Clock settings") + ": " + pumpText("not available yet."),
                                      pumpText("Information"), MsgIcon::Information);
    }
    // The GSM level pictures and the panel-bus label are Yarlo's and Zerkin's (their pages).
    void setGsmLevel(int level) override {
        if (YarloPage* p = statusPage()) p->setGsmLevel(level);
    }
    void setPanelBusStatus(const QString& text, const QString& color) override {
        if (YarloPage* p = statusPage()) p->setPanelBusStatus(text, color);
    }
    // The caller's code picks the structure, not the page shown; codes other than 15 and 22 give
    // 0.
    int panelBusMode(int code) const override {
        return code == 15 ? f_.yarloMain_->PanelBusMode : code == 22 ? f_.zerkinMain_->PanelBusMode : 0;
    }
    QString passwordLabelCaption() const override {
        WendarPage* p = f_.page();
        // Until the page exists, the translated default caption stands in for its own.
        return p ? p->passwordCaption() : texts::translate("SMS Password");
    }
    bool lanSettingsChanged() const override {
        const int code = f_.window_->buffer->records[0].PageDeviceCode;
        // Looks at the page pointers directly, so the question never builds a page; one not built
        // yet counts as unchanged.
        if (code == 22) return f_.zerkinPage_ && f_.zerkinPage_->lanChanged();
        YarloPage* p = f_.yarloPage_.get();
        return p && code == 15 && p->lanChanged();
    }
    QString configPassword(int code) const override {
        if (code != 15 && code != 22) return {};
        const char* p = code == 15 ? f_.yarloMain_->ConfigPassword : f_.zerkinMain_->ConfigPassword;
        // The read is bounded to five characters because a password that fills them has no
        // terminator within that range.
        return QString::fromLatin1(p, qsizetype(strnlen(p, 5)));
    }
    void configurationLoaded(int, int) override { f_.window_->host->setLanguageMenusEnabled(false); }

private:
    // The shown page of the USB device's model when it has the status controls.
    YarloPage* statusPage() const {
        // Status values belong to the connected device, so they are dropped while another model's
        // page is shown: with device 15 connected and page 22 open the result is null.
        const DevicePageRecord& r = f_.window_->buffer->records[kUsbRecord];
        if (r.PageDeviceCode != r.DeviceCode) return nullptr;
        if (r.DeviceCode == 15) return f_.yarloPage_.get();
        // The Zerkin page contains a YarloPage, which is why one return type serves both models.
        if (r.DeviceCode == 22 && f_.zerkinPage_) return &f_.zerkinPage_->page();
        return nullptr;
    }
    CommunicatorFamily& f_;
};

// Stands in for the page inside the Wendar context, which is created before any page. The first
// load or save builds the page; a call that arrives during that build finds none and does nothing.
class CommunicatorFamily::LazySections final : public WendarSections {
public:
    explicit LazySections(CommunicatorFamily& f) : f_(f) {}
    void loadAll(int layout) override {
        if (WendarPage* p = f_.page()) p->loadAll(layout);
    }
    void saveAll(int layout) override {
        if (WendarPage* p = f_.page()) p->saveAll(layout);
    }

private:
    CommunicatorFamily& f_;
};

class CommunicatorFamily::LazyYarloSections final : public WendarSections {
public:
    explicit LazyYarloSections(CommunicatorFamily& f) : f_(f) {}
    void loadAll(int layout) override {
        if (YarloPage* p = f_.yarloPage()) p->loadAll(layout);
    }
    void saveAll(int layout) override {
        if (YarloPage* p = f_.yarloPage()) p->saveAll(layout);
    }

private:
    CommunicatorFamily& f_;
};

// The Zerkin counterpart, resolved through zerkinPage() at each call.
class CommunicatorFamily::LazyZerkinSections final : public WendarSections {
public:
    explicit LazyZerkinSections(CommunicatorFamily& f) : f_(f) {}
    void loadAll(int layout) override {
        if (ZerkinPage* p = f_.zerkinPage()) p->loadAll(layout);
    }
    void saveAll(int layout) override {
        if (ZerkinPage* p = f_.zerkinPage()) p->saveAll(layout);
    }

private:
    CommunicatorFamily& f_;
};

CommunicatorFamily::CommunicatorFamily() = default;
// Defined here because the header only forward-declares several of the owned types, and their
// unique_ptr members need the complete types for deletion.
CommunicatorFamily::~CommunicatorFamily() = default;

void CommunicatorFamily::buildControls(ControlBuilder& builder) {
    builder.build(wendarSectionControls());
    builder.build(yarloSectionControls());
    builder.build(yarloMoreControls());
    builder.build(zerkinSectionControls());
}

WendarPage* CommunicatorFamily::page() {
    // The flag stops recursion: buildPages_ may lead back here, and such a call gets null instead
    // of starting a second build.
    if (page_ || !window_ || buildingPage_) return page_.get();
    buildingPage_ = true;
    if (buildPages_) buildPages_();
    page_ = std::make_unique<WendarPage>(*main_, *window_);
    buildingPage_ = false;
    // Runs after page_ is set and the flag is cleared, so code that calls page() from within it
    // gets this page.
    page_->wendar_pradiniai_nustatymai();
    return page_.get();
}

YarloPage* CommunicatorFamily::yarloPage() {
    if (yarloPage_ || !window_) return yarloPage_.get();
    WendarPage* shared = page();
    // Null before create() has run or while the shared page is being built; a later call tries
    // again.
    if (!shared) return nullptr;
    yarloPage_ = std::make_unique<YarloPage>(*yarloMain_, *window_, *shared);
    YarloContext* ctx = yarloCtx_.get();
    // The context is captured by pointer so that the page reads the current flag at each call, not
    // its value at build time.
    yarloPage_->notFromDevice = [ctx] { return ctx->notFromDevice; };
    usb::UsbLink* link = window_->link;
    yarloPage_->rememberPassword = [link](const QString& password) { link->FirstPassHID = password; };
    // Also runs after the pointer is stored, so a nested yarloPage() call returns this page and
    // does not build another.
    yarloPage_->yarlo_pradzia();
    return yarloPage_.get();
}

UbrelPage* CommunicatorFamily::ubrelPage() {
    // Both the serial port and its settings are required, since the page takes them by reference;
    // they must outlive it.
    if (ubrelPage_ || !window_ || !serial_ || !serialSettings_) return ubrelPage_.get();
    WendarPage* shared = page();
    if (!shared) return nullptr;
    ubrelPage_ = std::make_unique<UbrelPage>(*ContactIDObject_, *window_, *shared, *serial_, *serialSettings_);
    ubrelPage_->selectDeviceMenu = selectDeviceMenu_;
    ubrelPage_->deviceTimeCleared = [this] {
        // An empty string tells the window that there is no device time to show.
        if (deviceTime_) deviceTime_(QString());
    };
    UbrelLink* link = &ubrelPage_->link();
    // The reset button lives on the shared page, so its action is attached here: reset the
    // settings, with a fresh read handed over as the follow-up. The link belongs to the Ubrel
    // page, so this action is valid only as long as that page.
    shared->ubrelReset = [link] { link->ubrel_settings_reset([link] { link->ubrel_com_data(); }); };
    return ubrelPage_.get();
}

void CommunicatorFamily::leaveUbrel() {
    // Uses the pointer, not ubrelPage(), so that leaving never builds the page.
    if (ubrelPage_) ubrelPage_->leave();
}

ZerkinPage* CommunicatorFamily::zerkinPage() {
    if (zerkinPage_ || !window_) return zerkinPage_.get();
    WendarPage* shared = page();
    if (!shared) return nullptr;
    // Built like the Yarlo page: shared page first, then the callbacks, then the start-up call
    // once the pointer is stored.
    zerkinPage_ = std::make_unique<ZerkinPage>(*zerkinMain_, *window_, *shared);
    ZerkinContext* ctx = zerkinCtx_.get();
    zerkinPage_->notFromDevice = [ctx] { return ctx->notFromDevice; };
    usb::UsbLink* link = window_->link;
    zerkinPage_->rememberPassword = [link](const QString& password) { link->FirstPassHID = password; };
    zerkinPage_->zerkin_pradzia();
    return zerkinPage_.get();
}

void CommunicatorFamily::releaseDeviceManagers() {
    // The Zerkin page is represented by its inner YarloPage, so one loop clears both models; pages
    // never built are skipped.
    for (YarloPage* p : {yarloPage_.get(), zerkinPage_ ? &zerkinPage_->page() : nullptr}) {
        if (!p) continue;
        p->ClearOutControlsComponents();
        p->ClearSecurityPanelComponents();
    }
}

UbrelRoutines CommunicatorFamily::ubrelRoutines() {
    UbrelRoutines r;
    // Without a serial port the Ubrel routines say so, as every serial failure does.
    auto withPage = [this](auto fn) {
        // The page is looked up when the routine runs, not when it is registered, so registering
        // the rows builds nothing.
        return [this, fn] {
            if (UbrelPage* p = ubrelPage()) return fn(*p);
            window_->host->showMessage(texts::field("CoNotSetMsg_str"), pumpText("Error"), MsgIcon::Error);
        };
    };
    r.page = withPage([](UbrelPage& p) { p.ubrel_page(); });
    r.refreshValues = withPage([](UbrelPage& p) { p.ubrel_RefreshValues(); });
    r.renewVariables = withPage([](UbrelPage& p) { p.ubrel_RenewVariables(); });
    r.read = withPage([](UbrelPage& p) { p.link().ubrel_com_data(); });
    r.write = withPage([](UbrelPage& p) { p.link().ubrel_write_settings(); });
    auto file = [this](int record, bool save) {
        // Unlike the routines above, files do not insist on a page: without a serial port p is
        // null, the two section callbacks stay empty and the file call gets the image alone.
        UbrelPage* p = ubrelPage();
        // Record 1 is passed as it is and any other number becomes 0.
        UbrelFileContext ctx{*window_->buffer, *ContactIDObject_, *window_->host, record == 1 ? 1 : 0, {}, {}};
        if (p) {
            ctx.saveSections = [p] { p->ubrel_RenewVariables(); };
            ctx.loadSections = [p] { p->ubrel_RefreshValues(); };
        }
        save ? save_config_ubrel(ctx) : load_config_ubrel(ctx);
    };
    r.load = [file](int record) { file(record, false); };
    r.save = [file](int record) { file(record, true); };
    return r;
}

bool CommunicatorFamily::remoteVersion(std::string_view text, DevicePageRecord& record) {
    // The remote device's version, parsed as its USB identification is (connection 1).
    if (record.DeviceCode == devcode::Yarlo) return VersionParserYarlo(text, record, false);
    if (record.DeviceCode == devcode::Zerkin) return VersionParserZerkin(text, record, false);
    // Other models have no remote version here, and the record is left as it was.
    return false;
}

bool CommunicatorFamily::loadRemoteParamList(DevicePageRecord& record) {
    // The tests run left to right, so the context is touched only for a Zerkin and only after
    // create().
    return record.DeviceCode == devcode::Zerkin && zerkinCtx_ && loadRemoteParamBlob(*zerkinCtx_);
}

std::vector<QString> CommunicatorFamily::takeDataLogLines() {
    if (!parser_) return {};
    const QStringList rows = parser_->takeDataLogLines();
    return {rows.begin(), rows.end()};
}

void CommunicatorFamily::create(const FamilyWindowParts& parts) {
    usb::UsbLink* link = parts.link;
    // Nothing is built unless these four parts are present. main_ doubles as the "already created"
    // mark, so a second call changes nothing.
    if (!link || !parts.host || !parts.buffer || !parts.dispatch || main_) return;
    main_ = std::make_unique<CIDMsgObjWendar_MAIN>();
    ContactIDObject_ = std::make_unique<CIDMsgObj>();
    // The image starts as zero bytes, so each timing is 0 and shows as an empty box until a device
    // or file fills it.
    std::memset(ContactIDObject_.get(), 0, sizeof(CIDMsgObj));
    serial_ = parts.serial;
    serialSettings_ = parts.serialSettings;
    selectDeviceMenu_ = parts.selectDeviceMenu;
    deviceTime_ = parts.deviceTime;
    yarloMain_ = std::make_unique<CIDMsgObjYarlo_MAIN>();
    // The page getters take a non-null window_ as the sign that pages may be built, and the pages
    // keep working with this object.
    window_ = std::make_unique<WendarPageWindow>();
    window_->window = parts.window;
    window_->tabs = parts.tabs;
    window_->builder = parts.builder;
    window_->buffer = parts.buffer;
    window_->dataSet = parts.dataSet;
    window_->state = parts.state;
    window_->link = link;
    window_->host = parts.host;
    window_->valueChanged = parts.valueChanged;
    window_->remoteCommand = parts.remoteCommand;
    // Only stored; page() runs it when the first page is needed.
    buildPages_ = parts.buildPages;
    sections_ = std::make_unique<LazySections>(*this);
    ctx_ = std::make_unique<WendarContext>(WendarContext{*parts.buffer, *main_, *parts.host, sections_.get()});
    yarloSections_ = std::make_unique<LazyYarloSections>(*this);
    yarloCtx_ = std::make_unique<YarloContext>(YarloContext{*parts.buffer, *yarloMain_, *parts.host, yarloSections_.get()});
    zerkinMain_ = std::make_unique<CIDMsgObjZerkin_MAIN>();
    zerkinSections_ = std::make_unique<LazyZerkinSections>(*this);
    zerkinCtx_ = std::make_unique<ZerkinContext>(ZerkinContext{*parts.buffer, *zerkinMain_, *parts.host, zerkinSections_.get()});
    zerkinCtx_->oldFormatTag = SiteSettings::instance().zerkinOldListTag();
    view_ = std::make_unique<View>(*this);

    // The index is the model's slot: 0 Wendar, 1 Yarlo, 2 Zerkin. A model's version parser and
    // varOut must use the same slot.
    CommunicatorModels models;
    // The last argument is true for the USB device; remoteVersion() passes false for the remote
    // one.
    models.versionParser[0] = [](std::string_view answer, DevicePageRecord& r) { return VersionParserWendar(answer, r, true); };
    // A plain pointer is captured because the lambdas move into the parser while the contexts stay
    // owned here.
    WendarContext* ctx = ctx_.get();
    models.varOut[0] = [ctx](int layout) { return wendar_VarOut(*ctx, layout); };
    models.versionParser[1] = [](std::string_view answer, DevicePageRecord& r) { return VersionParserYarlo(answer, r, true); };
    YarloContext* yctx = yarloCtx_.get();
    models.varOut[1] = [yctx](int layout) { return yarlo_VarOut(*yctx, layout); };
    models.versionParser[2] = [](std::string_view answer, DevicePageRecord& r) { return VersionParserZerkin(answer, r, true); };
    ZerkinContext* zctx = zerkinCtx_.get();
    PageHost* host = parts.host;
    models.varOut[2] = [zctx, host](int layout) {
        // The parser's read is the USB record's, whichever page is shown.
        const int shown = host->selectedDevicePage();
        // The host's selection is switched for the duration of the call and then restored, so a
        // user looking at the remote record returns to it.
        host->setSelectedDevicePage(kUsbRecord);
        const int result = zerkin_VarOut(*zctx, layout, kUsbRecord);
        host->setSelectedDevicePage(shown);
        return result;
    };
    // The caller's output buffer and its size are not used; the decoder is given the Zerkin
    // context instead.
    models.decodeParamConfigData = [zctx](std::span<const std::uint8_t> escaped, std::uint8_t*, std::size_t) {
        return decodeZerkinChunks(*zctx, escaped);
    };
    models.parseParamConfigData = [zctx](int connection) { return parseParamConfigData(*zctx, connection); };
    models.loadParamList = [zctx](int connection) { return loadParamList(*zctx, connection); };
    // The parser takes the view by reference, so view_ has to exist by now.
    parser_ = std::make_unique<CommunicatorParser>(*link, *parts.host, *view_, std::move(models));
    registerCommunicatorParser(*link, *parser_);
    registerWendarRows(
        *parts.dispatch, *ctx_,
        [this] {
            // Comes first so that the Ubrel arrangement is gone from the shared tab pages before
            // this page shows.
            leaveUbrel();
            if (WendarPage* p = page()) p->wendar_page();
        },
        [this] {
            // Validation follows the page on show, not the connected device: the remote record
            // when it is selected, the USB record for any other selection.
            const int code =
                window_->buffer->records[window_->state->SelectedDevicePage == kRemoteRecord ? kRemoteRecord : kUsbRecord]
                    .PageDeviceCode;
            if (code == devcode::Yarlo) {
                YarloPage* y = yarloPage();
                // A page that cannot be built counts as a failed validation.
                return y && y->validate();
            }
            if (code == devcode::Zerkin) {
                ZerkinPage* z = zerkinPage();
                return z && z->validate();
            }
            // Every code other than the two above is validated as Wendar.
            WendarPage* p = page();
            return p && p->validate();
        });
    // No validator is passed here or for Zerkin, because the one given to the Wendar rows covers
    // all three models.
    registerYarloRows(*parts.dispatch, *yarloCtx_, [this] {
        leaveUbrel();
        if (YarloPage* p = yarloPage()) p->yarlo_page();
    });
    registerZerkinRows(*parts.dispatch, *zerkinCtx_, [this] {
        leaveUbrel();
        if (ZerkinPage* p = zerkinPage()) p->zerkin_page();
    });
    // Registered even without a serial port; the routines then report it when used.
    registerUbrelRows(*parts.dispatch, *ContactIDObject_, ubrelRoutines());
}
