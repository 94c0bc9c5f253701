#pragma once
// The Sarnet/Pemalo (and Nubero, device code 13) and Jastel (21) family in the main window: the
// two MAIN structures and contexts, one controller answer parser (HidDataParserPemalo) on the USB
// link for both codes with its view and models, the dispatch rows of both codes, and the shared
// page on tabControl4, built the first time something reaches it.
#include "core/device_code.h"
#include "pages/common/device_family.h"
#include "pages/gsm_controllers/controller_parser.h"
#include "pages/gsm_controllers/sarnet_config.h"

#include <memory>

class SarnetPage;
class SarnetLazySections;
class SarnetControllerView;
class SarnetControllerModel;
struct SarnetWindow;

class SarnetFamily final : public DeviceFamily {
public:
    SarnetFamily();
    ~SarnetFamily() override;

    void create(const FamilyWindowParts& parts) override;
    // A remote device's version: its layout row and firmware text on record 1. The users-database
    // protocol of the USB device is kept: the remote one is always the record protocol over TCP.
    bool remoteVersion(std::string_view text, DevicePageRecord& record) override;
    // The Jastel's pages are the family's too.
    bool serves(std::uint8_t deviceCode) const override { return deviceCode == devcode::Jastel; }

    // The page, built on first use; nullptr before create.
    SarnetPage* page();
    SarnetPage* builtPage() const { return page_.get(); }
    ConfigStructureSarnet_MAIN* sarnetMain() const { return sarnet_.get(); }
    ConfigStructureJastel_MAIN* jastelMain() const { return jastel_.get(); }
    ControllerParser* parser() const { return parser_.get(); }
    SarnetContext* sarnetContext() const { return sarnetCtx_.get(); }
    JastelContext* jastelContext() const { return jastelCtx_.get(); }
    int uDatabaseEnabled() const { return uDatabaseEnabled_; }
    // The window's parts (nullptr before create).
    const FamilyWindowParts* windowParts() const;
    // The users tab (nullptr before create).
    users_db::UsersDatabaseWindow* usersDatabase() const;
    int usbLayoutIndex() const;

    static void buildControls(ControlBuilder& builder);

private:
    friend class SarnetControllerModel;
    std::unique_ptr<ConfigStructureSarnet_MAIN> sarnet_;
    std::unique_ptr<ConfigStructureJastel_MAIN> jastel_;
    std::unique_ptr<SarnetWindow> window_;
    std::unique_ptr<SarnetPage> page_;
    bool buildingPage_ = false;
    std::unique_ptr<SarnetLazySections> sarnetSections_, jastelSections_;
    std::unique_ptr<SarnetContext> sarnetCtx_;
    std::unique_ptr<JastelContext> jastelCtx_;
    std::unique_ptr<SarnetControllerView> view_;
    std::unique_ptr<SarnetControllerModel> sarnetModel_, jastelModel_;
    std::unique_ptr<ControllerParser> parser_;
    int uDatabaseEnabled_ = 0;
    int udatabaseModified_ = 0;
};
