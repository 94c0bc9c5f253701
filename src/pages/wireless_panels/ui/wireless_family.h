#pragma once
// The wireless alarm panels in the main window (device codes 6 and 16, a Ferlan served as 16):
// the Velmora and Sokira MAIN structures and contexts, their dispatch rows, and their answer
// parser on the USB link. The pages come later: their sections are the module's seams.
#include "pages/common/device_family.h"

#include <memory>

class WirelessPanelModule;
class WirelessPanelParser;
struct WirelessPanelState;
namespace usb {
class TimerFactory;
} // namespace usb

class WirelessPanelFamily final : public DeviceFamily {
public:
    WirelessPanelFamily();
    ~WirelessPanelFamily() override;

    void create(const FamilyWindowParts& parts) override;

    WirelessPanelModule* module() const { return module_.get(); }  // nullptr before create
    WirelessPanelParser* parser() const { return parser_.get(); }

private:
    std::unique_ptr<WirelessPanelModule> module_;
    std::unique_ptr<usb::TimerFactory> timers_;
    std::unique_ptr<WirelessPanelState> state_;
    std::unique_ptr<WirelessPanelParser> parser_;
};
