/*
 * Ties the Tundel MAIN structure to the parser's branch interface. The constructor builds a zeroed
 * MAIN and a context around it; the overrides then pass parsing and loading on to free functions,
 * or read and change single MAIN fields directly.
 */
#include "pages/tundel/tundel_module.h"

#include "pages/common/later_features.h"

#include <cstring>

// Without a page (a parser alone): the loads and saves are counted, nothing else.
class TundelModule::LaterSections final : public TundelSections {
public:
    void saveAll() override { laterFeatureAnswer(LaterFeature::WirelessPanelPages); }
    void loadAll(int) override { laterFeatureAnswer(LaterFeature::WirelessPanelPages); }
};

TundelModule::TundelModule(SharedBuffer& buf, PageHost& host, TundelSections* sections)
    : buf_(buf), main_(std::make_unique<ConfigStructureMAIN_Tundel>()), later_(std::make_unique<LaterSections>()) {
    std::memset(main_.get(), 0, sizeof(ConfigStructureMAIN_Tundel));
    // Both main_ and later_ are dereferenced here, so they must exist before the context is made.
    ctx_ = std::make_unique<TundelContext>(TundelContext{buf, *main_, host, sections ? *sections : *later_});
}

TundelModule::~TundelModule() = default;

bool TundelModule::VersionParserTundel(std::string_view answer, DevicePageRecord& record) {
    return ::VersionParserTundel(answer, record, true);
}

int TundelModule::GetConfig_tundel(int index) { return ::GetConfig_tundel(*ctx_, buf_.records[kUsbRecord], index); }

QString TundelModule::tundelConfigPassword() const {
    const char* pw = main_->AdminPassword;
    // The five-byte field can be full with no terminating zero, so strnlen bounds the read to the
    // field.
    return QString::fromLatin1(pw, qsizetype(strnlen(pw, sizeof(main_->AdminPassword))));
}

void TundelModule::setSmsEventReport(bool on) {
    constexpr std::uint32_t kBruvaskStatus = 1u << 30;
    // Changes bit 30 alone: a stored 0x5 becomes 0x40000005 when on, and 0x5 again when off.
    main_->EventsReported = on ? main_->EventsReported | kBruvaskStatus : main_->EventsReported & ~kBruvaskStatus;
}
