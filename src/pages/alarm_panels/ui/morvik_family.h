#pragma once
// The Morvik family in the main window: its page on the alarm-panel tab pages, its MAIN
// structure and context, the alarm-panel answer parser on the USB link (device codes 7 and 14)
// with its view, the dispatch rows of device code 7, and the Talvane model behind the parser's
// Talvane branch with the dispatch rows of device code 14.
#include "pages/alarm_panels/alarm_panel_parser.h"
#include "pages/alarm_panels/morvik_config.h"
#include "pages/common/device_family.h"

#include <memory>

class ControlBuilder;
class MorvikPage;
class MorvikPanelView;
class TalvaneModule;
class TalvanePage;
class MorvikRfPort;

class MorvikFamily final : public DeviceFamily {
public:
    MorvikFamily();
    ~MorvikFamily() override;

    void create(const FamilyWindowParts& parts) override;
    void requestKeypadStatus() override;
    bool disarmPartitions(int mask) override;
    bool keepLockFollowUp(std::function<void()> action) override;

    MorvikPage* page() const { return page_.get(); }  // nullptr before create
    TalvaneModule* talvane() const { return talvane_.get(); }  // nullptr before create
    TalvanePage* talvanePage() const { return talvanePage_.get(); }  // nullptr before create

    // The leaf controls of the Morvik sections, into the alarm-panel outline.
    static void buildControls(ControlBuilder& builder);

private:
    std::unique_ptr<ConfigStructureMAIN_Morvik> main_;
    std::unique_ptr<MorvikPage> page_;
    std::unique_ptr<MorvikContext> ctx_;
    std::unique_ptr<MorvikPanelView> view_;
    AlarmPanelState state_;
    std::unique_ptr<AlarmPanelParser> parser_;
    // The Talvane model the shared parser reads for device code 14, and its page.
    std::unique_ptr<TalvaneModule> talvane_;
    std::unique_ptr<TalvanePage> talvanePage_;
    std::unique_ptr<MorvikRfPort> rfPort_;
};
