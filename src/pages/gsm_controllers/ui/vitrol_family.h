#pragma once
// The Vitrol family in the main window: its MAIN structure and context, the controller answer
// parser (HidDataParserHolmira) on the USB link with its view and model, the dispatch rows of
// device code 10 (and the shared write, check and log routines of the controller rows), and the
// page on tabControl4, built the first time something reaches it.
#include "pages/common/device_family.h"
#include "pages/gsm_controllers/controller_parser.h"
#include "pages/gsm_controllers/vitrol_config.h"

#include <memory>

class VitrolPage;
class VitrolLazySections;
class VitrolControllerView;
class VitrolControllerModel;
struct VitrolWindow;

class VitrolFamily final : public DeviceFamily {
public:
    VitrolFamily();
    ~VitrolFamily() override;

    void create(const FamilyWindowParts& parts) override;
    // A remote device's version: its layout row and firmware text on record 1. The users-database
    // protocol of the USB device is kept: the remote one is always the record protocol over TCP.
    bool remoteVersion(std::string_view text, DevicePageRecord& record) override;

    // The page, built on first use; nullptr before create.
    VitrolPage* page();
    VitrolPage* builtPage() const { return page_.get(); }
    ConfigStructureVitrol_MAIN* main() const { return main_.get(); }
    ControllerParser* parser() const { return parser_.get(); }
    VitrolContext* context() const { return ctx_.get(); }
    int uDatabaseEnabled() const { return uDatabaseEnabled_; }
    // The window's parts (nullptr before create).
    const FamilyWindowParts* windowParts() const;
    // The users tab (nullptr before create).
    users_db::UsersDatabaseWindow* usersDatabase() const;
    int usbLayoutIndex() const;

    static void buildControls(ControlBuilder& builder);

private:
    friend class VitrolControllerModel;
    std::unique_ptr<ConfigStructureVitrol_MAIN> main_;
    std::unique_ptr<VitrolWindow> window_;
    std::unique_ptr<VitrolPage> page_;
    bool buildingPage_ = false;
    std::unique_ptr<VitrolLazySections> sections_;
    std::unique_ptr<VitrolContext> ctx_;
    std::unique_ptr<VitrolControllerView> view_;
    std::unique_ptr<VitrolControllerModel> model_;
    std::unique_ptr<ControllerParser> parser_;
    int uDatabaseEnabled_ = 0;
};
