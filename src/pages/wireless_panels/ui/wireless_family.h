#pragma once
// The wireless alarm panels in the main window (device codes 6, 16 and 19, a Ferlan served as 16):
// the Velmora, Sokira and Tundel MAIN structures and contexts, their dispatch rows and page entries, their
// answer parser on the USB link, and the shared pages on tabControl8, built the first time
// something reaches them.
#include "pages/common/device_family.h"

#include <memory>

class ControlBuilder;
class WirelessPanelModule;
class WirelessPanelParser;
class WirelessPage;
class WirelessLazySections;
class TundelModule;
class WirelessAnswerView;
struct WirelessPanelState;
namespace rf {
class RfFamilyPort;
} // namespace rf
namespace usb {
class TimerFactory;
} // namespace usb
namespace sensors {
class SensorFamilyPort;
} // namespace sensors

class WirelessPanelFamily final : public DeviceFamily {
public:
    WirelessPanelFamily();
    ~WirelessPanelFamily() override;

    void create(const FamilyWindowParts& parts) override;
    bool fillStartupWizardPage(std::uint8_t pageDeviceCode, wizard::PageAccessEnv& env) override;
    // Record 1: the "VER:" version text by the record's model, and the polled zone status.
    // The Tundel's pages are this family's too (the Sokira's code the window maps itself).
    bool serves(std::uint8_t deviceCode) const override { return deviceCode == 19; }
    bool remoteVersion(std::string_view text, DevicePageRecord& record) override;
    void remoteReply(const QByteArray& reply) override;

    WirelessPanelModule* module() const { return module_.get(); }  // nullptr before create
    TundelModule* tundel() const { return tundel_.get(); }
    WirelessPanelParser* parser() const { return parser_.get(); }
    // The pages, built on first use; nullptr before create.
    WirelessPage* page();
    WirelessPage* builtPage() const { return page_.get(); }

    static void buildControls(ControlBuilder& builder);
    // The keyfob and door-sensor windows of a model after its page loaded, and before its image
    // is built.
    void loadSensorWindows(std::uint8_t deviceCode);
    void saveSensorWindows(std::uint8_t deviceCode);

private:
    int sensorConnection() const;
    void adjustTundelDoorZones(int conn);
    FamilyWindowParts parts_;
    std::unique_ptr<WirelessLazySections> velmoraSections_;
    std::unique_ptr<WirelessLazySections> sokiraSections_;
    std::unique_ptr<WirelessLazySections> tundelSections_;
    std::unique_ptr<WirelessPanelModule> module_;
    std::unique_ptr<TundelModule> tundel_;
    std::unique_ptr<usb::TimerFactory> timers_;
    std::unique_ptr<WirelessPanelState> state_;
    std::unique_ptr<WirelessPanelParser> parser_;
    std::unique_ptr<rf::RfFamilyPort> velmoraRf_;
    std::unique_ptr<rf::RfFamilyPort> sokiraRf_;
    std::unique_ptr<rf::RfFamilyPort> tundelRf_;
    std::unique_ptr<sensors::SensorFamilyPort> velmoraSensors_;
    std::unique_ptr<sensors::SensorFamilyPort> sokiraSensors_;
    std::unique_ptr<sensors::SensorFamilyPort> tundelSensors_;
    std::unique_ptr<WirelessPage> page_;
    std::unique_ptr<WirelessAnswerView> answerView_;  // the shared answers the Tundel page shows
    bool buildingPage_ = false;
    bool created_ = false;
};
