#pragma once
// The USB-disk controllers in the main window: Holmira (device code 4, on tabControl4) and Gandor
// (3, on tabControl17), one family object per model: its MAIN structure, the disk routines'
// context, the page on the borrowed tab pages (built the first time it is needed), the dispatch
// rows and the clock.
#include "pages/common/device_family.h"
#include "pages/legacy/controller_disk.h"

#include <memory>

class ControllerDiskPage;

class ControllerDiskFamily final : public DeviceFamily {
public:
    explicit ControllerDiskFamily(std::uint8_t deviceCode);
    ~ControllerDiskFamily() override;

    void create(const FamilyWindowParts& parts) override;
    bool setLegacyClock(std::uint8_t deviceCode, const QStringList& yearMonthDayHourMinute) override;

    ControllerDiskContext* context() { return ctx_.get(); }
    ControllerDiskPage* page();
    std::span<std::uint8_t> main() { return main_; }

private:
    std::uint8_t code_;
    FamilyWindowParts parts_;
    std::vector<std::uint8_t> main_;
    std::unique_ptr<ControllerDiskContext> ctx_;
    std::unique_ptr<ControllerDiskPage> page_;
    bool building_ = false;
};
