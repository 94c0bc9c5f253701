#pragma once
// The Talvane model beside the shared alarm-panel parser: its MAIN structure and context, the
// parser's Talvane branch (version parser, size and CRC check) and the page's sections, which
// hand their work to the later-features list while no page is set.
#include "link/usb/usb_link.h"
#include "pages/alarm_panels/alarm_panel_parser.h"
#include "pages/alarm_panels/talvane_config.h"

#include <memory>

class TalvaneModule final : public TalvaneBranch {
public:
    // `sections` may be null: the page's loaders and savers are not there yet.
    TalvaneModule(SharedBuffer& buf, PageHost& host, usb::UsbLink& link, TalvaneSections* sections = nullptr);
    ~TalvaneModule() override;

    TalvaneContext& context() { return *ctx_; }
    // The page's sections (null: not there, the later-features answer stands in).
    void setSections(TalvaneSections* sections);
    ConfigStructureMAIN_Talvane& main() { return *main_; }

    // Fills the version table (built in) and resets the dump's automatic re-read budget.
    void talvane_pradzia();

    bool VersionParserTalvane(std::string_view answer, DevicePageRecord& record) override;
    int talvane_VarOut(int index) override;
    QString talvaneSecondPassword() const override;
    QString talvaneConfigPassword() const override;

private:
    class LaterSections;
    std::unique_ptr<ConfigStructureMAIN_Talvane> main_;
    std::unique_ptr<LaterSections> later_;
    std::unique_ptr<TalvaneContext> ctx_;
    usb::UsbLink& link_;
};
