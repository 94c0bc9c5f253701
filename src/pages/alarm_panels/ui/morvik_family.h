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
class TalvaneSections;
class MorvikRfPort;
class TalvaneRfPort;
struct MorvikPageWindow;
class QWidget;
class WirelessWindows;
class MorvikSensorPort;
class TalvaneSensorPort;
namespace control_rules {
class ControlRulesEditor;
} // namespace control_rules
namespace sensors {
class SensorWindows;
class SensorManagers;
} // namespace sensors
namespace voice {
class VoiceWindows;
}
namespace usb {
class SharedAnswerView;
class UsbLink;
}

class MorvikFamily final : public DeviceFamily {
public:
    MorvikFamily();
    ~MorvikFamily() override;

    void create(const FamilyWindowParts& parts) override;
    void requestKeypadStatus() override;
    bool disarmPartitions(int mask) override;
    bool keepLockFollowUp(std::function<void()> action) override;
    void remoteReply(const QByteArray& reply) override;
    bool remoteVersion(std::string_view text, DevicePageRecord& record) override;
    void languageChanged() override;
    // The tile editor of "Control / Scheduler" (both pages'), built with the page.
    control_rules::ControlRulesEditor* controlEditor() const { return controlEditor_.get(); }

    // The page, built the first time something reaches it (the tab pages' outline first);
    // nullptr before create.
    MorvikPage* page();
    MorvikPage* builtPage() const { return page_.get(); }  // nullptr until then
    TalvaneModule* talvane() const { return talvane_.get(); }  // nullptr before create
    // The Talvane page, built as the Morvik page is; builtTalvanePage() is nullptr until then.
    TalvanePage* talvanePage();
    TalvanePage* builtTalvanePage() const { return talvanePage_.get(); }

    // The leaf controls of the Morvik sections, into the alarm-panel outline.
    static void buildControls(ControlBuilder& builder);

private:
    std::unique_ptr<ConfigStructureMAIN_Morvik> main_;
    // What the page is built with, kept from create until it is needed.
    std::unique_ptr<MorvikPageWindow> window_;
    QWidget* parent_ = nullptr;
    std::function<void()> buildPages_;
    WirelessWindows* wireless_ = nullptr;
    bool buildingPage_ = false;
    std::unique_ptr<MorvikPage> page_;
    std::unique_ptr<MorvikSections> sections_;            // the context's way to the page
    std::unique_ptr<usb::SharedAnswerView> answerView_;   // the USB link's way to the page
    std::unique_ptr<MorvikContext> ctx_;
    std::unique_ptr<MorvikPanelView> view_;
    AlarmPanelState state_;
    std::unique_ptr<AlarmPanelParser> parser_;
    // The Talvane model the shared parser reads for device code 14, and its page.
    std::unique_ptr<TalvaneModule> talvane_;
    std::unique_ptr<TalvanePage> talvanePage_;
    std::unique_ptr<TalvaneSections> talvaneSections_;    // the Talvane model's way to its page
    std::unique_ptr<MorvikRfPort> rfPort_;
    std::unique_ptr<TalvaneRfPort> talvaneRfPort_;
    sensors::SensorWindows* sensors_ = nullptr;
    sensors::SensorManagers* sensorManagers_ = nullptr;
    void wireSensorManagers();
    std::unique_ptr<MorvikSensorPort> sensorPort_;
    std::unique_ptr<TalvaneSensorPort> talvaneSensorPort_;
    usb::UsbLink* link_ = nullptr;
    std::unique_ptr<control_rules::ControlRulesEditor> controlEditor_;
    void createControlEditor();
    voice::VoiceWindows* voice_ = nullptr;
};
