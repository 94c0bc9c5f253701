/*
 * Joins the Lorvik and Dustan configuration structures to the USB link, the dispatch table and one
 * shared page. create builds the objects in order of dependence, since contexts, view and parser
 * take references to what was made before them, and then registers the callbacks. page() builds
 * the page on first demand. The two adapter classes hold a reference to the family and go through
 * page(), so a section load or a counter answer may be what builds it.
 */
#include "pages/gsm_controllers/ui/lorvik_family.h"

#include "core/dispatch/dispatch_table.h"
#include "link/usb/usb_link.h"
#include "pages/dispatch_rows/lorvik_rows.h"
#include "pages/gsm_controllers/ui/lorvik_controls.h"
#include "pages/gsm_controllers/lorvik_versions.h"
#include "pages/gsm_controllers/ui/lorvik_page.h"
#include "features/voice/ui/voice_window.h"
#include "pages/common/later_features.h"

#include <cstring>

namespace {
// Each code test in this file compares with 12 alone, so 9 and any other code take the Lorvik
// branch.
constexpr int kDustanCode = 12;
}

// A model's sections as its context reaches them: the page, built on first use.
class LorvikLazySections final : public VitrolSections {
public:
    LorvikLazySections(LorvikFamily& family, int deviceCode) : family_(family), code_(deviceCode) {}
    // page() gives null while the page is still being built; the load is then skipped.
    void loadAll() override {
        if (LorvikPage* p = family_.page()) p->sections(code_).loadAll();
    }
    void saveAll() override {
        if (LorvikPage* p = family_.page()) p->sections(code_).saveAll();
    }

private:
    LorvikFamily& family_;
    int code_;
};

class LorvikFamilyView final : public LorvikParserView {
public:
    LorvikFamilyView(LorvikFamily& family, usb::UsbLink& link, std::function<void(const QByteArray&)> shared)
        : family_(family), link_(link), shared_(std::move(shared)) {}
    int readCopy(int code, int row) override {
        return code == kDustanCode ? dustan_VarOut(*family_.dustanCtx_, link_.record(), row)
                                   : lorvik_VarOut(*family_.lorvikCtx_, link_.record(), row);
    }
    // Returns false for a line that is not a counter answer. A trimmed copy is tested, so "
    // counter:3\r" matches, but the page gets the line untrimmed. A matching line is reported as
    // taken even when there is no page to show it.
    bool counterAnswer(const QByteArray& line) override {
        const QByteArray t = line.trimmed();
        if (t != "clear" && !t.startsWith("counter:")) return false;
        if (LorvikPage* p = family_.page()) return p->counterAnswer(line);
        return true;
    }
    bool restartNotification() const override { return family_.window_ && family_.window_->restartNotification; }
    void runSharedParsers(const QByteArray& line) override {
        if (shared_) shared_(line);
    }
    void voiceAnswer(const QByteArray& fromPrefix) override {
        if (voice::VoiceWindows* v = voice()) v->AudioParser(fromPrefix);
        else laterFeatureAnswer(LaterFeature::VoiceMessages);
    }
    // The window is shown before it is prepared, both for the USB record. Without voice windows
    // nothing happens, whereas voiceAnswer then falls back to laterFeatureAnswer.
    void showVoiceWindow(int code) override {
        if (voice::VoiceWindows* v = voice()) {
            v->ShowAudioWindow(kUsbRecord, code);
            v->PrepareForUpdating(kUsbRecord, code);
        }
    }
    void checkVoiceFiles() override {
        if (voice::VoiceWindows* v = voice()) v->CheckWAVinFlash();
    }

private:
    voice::VoiceWindows* voice() const { return family_.window_ ? family_.window_->parts.voice : nullptr; }
    LorvikFamily& family_;
    usb::UsbLink& link_;
    std::function<void(const QByteArray&)> shared_;
};

LorvikFamily::LorvikFamily() = default;
// Defined here, where the forward-declared member types are complete, as unique_ptr needs to
// delete them. Members are destroyed in reverse order of declaration: parser, view, contexts and
// sections go before the page, and the page before the window it refers to.
LorvikFamily::~LorvikFamily() = default;

void LorvikFamily::buildControls(ControlBuilder& builder) { builder.build(lorvikSectionControls()); }

void LorvikFamily::create(const FamilyWindowParts& parts) {
    usb::UsbLink* link = parts.link;
    PageHost* host = parts.host;
    // A second call does nothing, because window_ is already set. parts.buffer must also be set,
    // as the contexts dereference it below.
    if (!link || !host || window_) return;
    lorvik_ = std::make_unique<ConfigStructureLorvik_MAIN>();
    dustan_ = std::make_unique<ConfigStructureDustan_MAIN>();
    std::memset(lorvik_.get(), 0, sizeof(ConfigStructureLorvik_MAIN));
    std::memset(dustan_.get(), 0, sizeof(ConfigStructureDustan_MAIN));
    window_ = std::make_unique<LorvikWindow>();
    window_->parts = parts;
    lorvikSections_ = std::make_unique<LorvikLazySections>(*this, 9);
    dustanSections_ = std::make_unique<LorvikLazySections>(*this, kDustanCode);
    lorvikCtx_ = std::make_unique<LorvikContext>(LorvikContext{*parts.buffer, *lorvik_, *host, *lorvikSections_});
    dustanCtx_ = std::make_unique<DustanContext>(DustanContext{*parts.buffer, *dustan_, *host, *dustanSections_});
    view_ = std::make_unique<LorvikFamilyView>(*this, *link, parts.sharedAnswers);
    parser_ = std::make_unique<LorvikParser>(*link, *host, *view_);
    // The callbacks capture this, so the family must outlive their use by the link and the
    // dispatch table. A null page counts as a failed validation.
    auto validate = [this] { return page() && page()->validate(); };
    registerLorvikParser(*link, *parser_, validate, [this, link](int code) {
        // The layout row is read when the callback runs, so it follows the record as it is then,
        // not as it was at registration.
        const int row = link->record().LayoutIndex;
        return code == kDustanCode ? int(ConfigToDataBufDustan(*dustanCtx_, row, kUsbRecord))
                                   : int(ConfigToDataBufLorvik(*lorvikCtx_, row, kUsbRecord));
    });
    if (parts.dispatch)
        registerLorvikRows(
            *parts.dispatch, *lorvikCtx_, *dustanCtx_,
            [this](DispatchContext&) {
                if (LorvikPage* p = page()) p->lorvik_page();
            },
            [this](DispatchContext&) {
                if (LorvikPage* p = page()) p->dustan_page();
            },
            [validate](DispatchContext&) { return validate(); });
}

bool LorvikFamily::remoteVersion(std::string_view text, DevicePageRecord& record) {
    return record.DeviceCode == kDustanCode ? VersionParserDustan(text, record, false)
                                            : VersionParserLorvik(text, record, false);
}

LorvikPage* LorvikFamily::page() {
    // buildPages or the page's constructor may lead back here; the flag makes such a nested call
    // return null instead of building a second page.
    if (page_ || !window_ || buildingPage_) return page_.get();
    buildingPage_ = true;
    // The controls must exist first: the page looks them up by name in its constructor and
    // connects no handler to a missing one.
    if (window_->parts.buildPages) window_->parts.buildPages();
    page_ = std::make_unique<LorvikPage>(*lorvik_, *dustan_, *window_, window_->parts.window);
    // Cleared once page_ is set, so code reached from the set-up calls below gets the finished
    // page.
    buildingPage_ = false;
    page_->lorvik_pradiniai_nustatymai();
    page_->dustan_pradiniai_nustatymai();
    return page_.get();
}
