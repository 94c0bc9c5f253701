#pragma once
// The Tundel model beside the wireless-panel parser: its MAIN structure and context with the
// sections of the page (the window's, or a test's), and the parser's Tundel branch.
#include "pages/tundel/tundel_config.h"
#include "pages/wireless_panels/wireless_panel_parser.h"

#include <memory>

class TundelModule final : public TundelBranch {
public:
    // `sections` null: no page (the loads and saves are counted as answers of a feature not built).
    TundelModule(SharedBuffer& buf, PageHost& host, TundelSections* sections = nullptr);
    ~TundelModule() override;

    TundelContext& context() { return *ctx_; }
    ConfigStructureMAIN_Tundel& main() { return *main_; }
    const ConfigStructureMAIN_Tundel& main() const { return *main_; }

    // TundelBranch
    bool VersionParserTundel(std::string_view answer, DevicePageRecord& record) override;
    int GetConfig_tundel(int index) override;
    QString tundelConfigPassword() const override;  // the administrator password of MAIN
    void setSmsEventReport(bool on) override;       // bit 30 of the report bits: the Bruvask status

private:
    class LaterSections;
    SharedBuffer& buf_;
    std::unique_ptr<ConfigStructureMAIN_Tundel> main_;
    std::unique_ptr<LaterSections> later_;
    std::unique_ptr<TundelContext> ctx_;
};
