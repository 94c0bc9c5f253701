/*
 * Ties the shared parser's Talvane branch to one MAIN structure, its context and the page's
 * sections. The context is given a forwarder instead of the page itself, so a page can be attached
 * or detached later through setSections without rebuilding the context.
 */
#include "pages/alarm_panels/talvane_module.h"

#include "pages/alarm_panels/talvane_versions.h"
#include "pages/common/later_features.h"

namespace {

// Stops at the first zero byte or at the field's end, so a seven-character password that fills its
// 7 bytes without a terminator is still read whole.
template <std::size_t N> QString text(const std::uint8_t (&field)[N]) {
    std::size_t n = 0;
    while (n < N && field[n]) ++n;
    return QString::fromLatin1(reinterpret_cast<const char*>(field), qsizetype(n));
}

} // namespace

// The page's loaders and savers once the page is there; before, the later-features answer.
class TalvaneModule::LaterSections final : public TalvaneSections {
public:
    TalvaneSections* page = nullptr;
    void saveAll() override {
        if (page) page->saveAll();
        else laterFeatureAnswer(LaterFeature::TalvanePage);
    }
    void loadAll(int purpose) override {
        if (page) page->loadAll(purpose);
        else laterFeatureAnswer(LaterFeature::TalvanePage);
    }
    void enableModuleOptions() override {
        if (page) page->enableModuleOptions();
        else laterFeatureAnswer(LaterFeature::TalvanePage);
    }
    // Without a page this does nothing, while the other three calls give the later-features
    // answer.
    void saveSingleItem(int item) override {
        if (page) page->saveSingleItem(item);
    }
};

TalvaneModule::TalvaneModule(SharedBuffer& buf, PageHost& host, usb::UsbLink& link, TalvaneSections* sections)
    : main_(std::make_unique<ConfigStructureMAIN_Talvane>()), later_(std::make_unique<LaterSections>()), link_(link) {
    // main_ and later_ must exist before the context, which is built from both.
    later_->page = sections;
    ctx_ = std::make_unique<TalvaneContext>(TalvaneContext{buf, *main_, host, *later_});
}

void TalvaneModule::setSections(TalvaneSections* sections) { later_->page = sections; }

// Defined here because unique_ptr needs the complete LaterSections to delete it.
TalvaneModule::~TalvaneModule() = default;

void TalvaneModule::talvane_pradzia() { link_.testHIDcount = 3; }

bool TalvaneModule::VersionParserTalvane(std::string_view answer, DevicePageRecord& record) {
    talvane_pradzia();
    // Compares addresses, not contents: only the buffer's own USB element counts as USB.
    const bool usb = &record == &ctx_->buf.records[kUsbRecord];
    const bool ok = ::VersionParserTalvane(answer, record, usb);
    link_.host().setDeviceTime(QString());
    return ok;
}

int TalvaneModule::talvane_VarOut(int index) {
    return ::talvane_VarOut(*ctx_, ctx_->buf.records[kUsbRecord], index);
}

QString TalvaneModule::talvaneSecondPassword() const { return text(main_->SecondPassword); }
QString TalvaneModule::talvaneConfigPassword() const { return text(main_->ConfigPassword); }
