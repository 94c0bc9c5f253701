#pragma once
// The Velmora and Sokira models beside their answer parser: the two MAIN structures and their
// contexts with the sections of the pages (the window's, or a test's).
#include "pages/wireless_panels/wireless_config.h"

#include <memory>

class WirelessPanelModule {
public:
    // `sections` serves both models unless `sokiraSections` is given; null: no sections (the
    // loads and saves are counted as answers of a feature not built).
    WirelessPanelModule(SharedBuffer& buf, PageHost& host, WirelessSections* sections = nullptr,
                        WirelessSections* sokiraSections = nullptr);
    ~WirelessPanelModule();

    VelmoraContext& velmora() { return *velmora_; }
    SokiraContext& sokira() { return *sokira_; }
    ConfigStructureMAIN_Velmora& velmoraMain() { return *velmoraMain_; }
    ConfigStructureMAIN_Sokira& sokiraMain() { return *sokiraMain_; }

    // The configuration password of the next write, from the model's MAIN: the Sokira's
    // administrator password; the Velmora's from layout 10 (or 9 with the feature level), else
    // its SMS password.
    QString configPassword(const DevicePageRecord& record) const;

private:
    class LaterSections;
    std::unique_ptr<ConfigStructureMAIN_Velmora> velmoraMain_;
    std::unique_ptr<ConfigStructureMAIN_Sokira> sokiraMain_;
    std::unique_ptr<LaterSections> later_;
    std::unique_ptr<VelmoraContext> velmora_;
    std::unique_ptr<SokiraContext> sokira_;
};
