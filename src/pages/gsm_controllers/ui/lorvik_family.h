#pragma once
// The Lorvik (device code 9, also Fendro and Jendra) and Dustan (12) family in the main window:
// the two MAIN structures and contexts, the answer parser on the USB link for both codes, the
// dispatch rows of both codes, and the shared page on tabControl17, built the first time
// something reaches it.
#include "pages/common/device_family.h"
#include "pages/gsm_controllers/lorvik_config.h"
#include "pages/gsm_controllers/lorvik_parser.h"

#include <memory>

class LorvikPage;
class LorvikLazySections;
class LorvikFamilyView;
struct LorvikWindow;

class LorvikFamily final : public DeviceFamily {
public:
    LorvikFamily();
    ~LorvikFamily() override;

    void create(const FamilyWindowParts& parts) override;
    bool serves(std::uint8_t deviceCode) const override { return deviceCode == 12; }
    // A remote device's "VER:" text through the model's version parser (remote: not the USB link).
    bool remoteVersion(std::string_view text, DevicePageRecord& record) override;

    // The page, built on first use; nullptr before create.
    LorvikPage* page();
    LorvikPage* builtPage() const { return page_.get(); }
    ConfigStructureLorvik_MAIN* lorvikMain() const { return lorvik_.get(); }
    ConfigStructureDustan_MAIN* dustanMain() const { return dustan_.get(); }
    LorvikContext* lorvikContext() const { return lorvikCtx_.get(); }
    DustanContext* dustanContext() const { return dustanCtx_.get(); }
    LorvikParser* parser() const { return parser_.get(); }

    static void buildControls(ControlBuilder& builder);

private:
    friend class LorvikFamilyView;
    std::unique_ptr<ConfigStructureLorvik_MAIN> lorvik_;
    std::unique_ptr<ConfigStructureDustan_MAIN> dustan_;
    std::unique_ptr<LorvikWindow> window_;
    std::unique_ptr<LorvikPage> page_;
    bool buildingPage_ = false;
    std::unique_ptr<LorvikLazySections> lorvikSections_, dustanSections_;
    std::unique_ptr<LorvikContext> lorvikCtx_;
    std::unique_ptr<DustanContext> dustanCtx_;
    std::unique_ptr<LorvikFamilyView> view_;
    std::unique_ptr<LorvikParser> parser_;
};
