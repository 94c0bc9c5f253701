/*
 * Owns the MAIN structures of the Velmora and the Sokira and builds the context each model's
 * functions work with. Both contexts share the buffer and the host, and the password lookup reads
 * the structures directly.
 */
#include "pages/wireless_panels/wireless_module.h"

#include "pages/common/later_features.h"

namespace {

// Stops at the field's end too, so a text that fills it without a closing zero is read whole.
template <std::size_t N> QString text(const char (&field)[N]) {
    std::size_t n = 0;
    while (n < N && field[n]) ++n;
    return QString::fromLatin1(field, qsizetype(n));
}

} // namespace

// Without a page (a parser alone): the loads and saves are counted, nothing else.
class WirelessPanelModule::LaterSections final : public WirelessSections {
public:
    void saveAll() override { laterFeatureAnswer(LaterFeature::WirelessPanelPages); }
    void loadAll(int) override { laterFeatureAnswer(LaterFeature::WirelessPanelPages); }
};

WirelessPanelModule::WirelessPanelModule(SharedBuffer& buf, PageHost& host, WirelessSections* sections,
                                         WirelessSections* sokiraSections)
    : velmoraMain_(std::make_unique<ConfigStructureMAIN_Velmora>()),
      sokiraMain_(std::make_unique<ConfigStructureMAIN_Sokira>()), later_(std::make_unique<LaterSections>()) {
    WirelessSections& s = sections ? *sections : *later_;
    velmora_ = std::make_unique<VelmoraContext>(VelmoraContext{buf, *velmoraMain_, host, s});
    sokira_ = std::make_unique<SokiraContext>(SokiraContext{buf, *sokiraMain_, host, sokiraSections ? *sokiraSections : s});
}

// Defined here because the unique_ptr needs the complete LaterSections to delete it.
WirelessPanelModule::~WirelessPanelModule() = default;

QString WirelessPanelModule::configPassword(const DevicePageRecord& record) const {
    if (record.DeviceCode == kDeviceCodeSokira) return text(sokiraMain_->AdminPassword);
    // Layout 9 with FeatureLevel 0 still gives the SMS password.
    const bool admin = record.LayoutIndex > 9 || (record.LayoutIndex == 9 && record.FeatureLevel);
    return admin ? text(velmoraMain_->AdminPassword) : text(velmoraMain_->SmsPassword);
}
