#pragma once
// The pages of the USB-disk controllers on the tab pages they borrow: Holmira on the Vitrol's
// (tabControl4), Gandor on the Lorvik's (tabControl17). Each keeps a view of its MAIN in the
// borrowed page's structure, shown at the borrowed page's oldest row (Vitrol row 0 is Holmira's
// layout 2; Gandor's fields are a subset of the Lorvik's first layout), so the borrowed sections
// load and save it; what the model's layout lacks is hidden afterwards.
#include "core/helpers/ui/qt_control_access.h"
#include "pages/common/device_family.h"
#include "pages/gsm_controllers/lorvik_sections.h"
#include "pages/gsm_controllers/vitrol_sections.h"
#include "pages/gsm_controllers/ui/vitrol_page.h"
#include "pages/legacy/gandor_main.h"
#include "pages/legacy/holmira_main.h"

#include <memory>

class ControllerDiskPage {
public:
    virtual ~ControllerDiskPage() = default;
    virtual void show() = 0;  // holmira_page / gandor_page
    virtual void load() = 0;  // MAIN -> controls, by the record's layout
    virtual void save() = 0;  // controls -> MAIN
};

// Gandor MAIN <-> the Lorvik structure the borrowed sections work on.
void gandorToLorvik(const ConfigStructureGandor_MAIN& g, ConfigStructureLorvik_MAIN& l);
void lorvikToGandor(const ConfigStructureLorvik_MAIN& l, ConfigStructureGandor_MAIN& g);
// Holmira MAIN <-> the Vitrol structure (Holmira's MAIN is the Vitrol's row-0 image).
void holmiraToVitrol(const ConfigStructureHolmira_MAIN& h, ConfigStructureVitrol_MAIN& v);
void vitrolToHolmira(const ConfigStructureVitrol_MAIN& v, ConfigStructureHolmira_MAIN& h);

class HolmiraPage final : public ControllerDiskPage {
public:
    HolmiraPage(ConfigStructureHolmira_MAIN& main, const FamilyWindowParts& parts);
    ~HolmiraPage() override;
    void show() override;
    void load() override;
    void save() override;
    ControlAccess& controls() { return controls_; }

private:
    DevicePageRecord& rec() const;
    void layoutGroups(int layout);
    ConfigStructureHolmira_MAIN& main_;
    const FamilyWindowParts& parts_;
    QtControlAccess controls_;
    std::unique_ptr<ConfigStructureVitrol_MAIN> view_;
    DataSetVitrolSchedulers schedulers_;
    std::unique_ptr<VitrolPageSections> sections_;
};

class GandorPage final : public ControllerDiskPage {
public:
    GandorPage(ConfigStructureGandor_MAIN& main, const FamilyWindowParts& parts);
    ~GandorPage() override;
    void show() override;
    void load() override;
    void save() override;
    ControlAccess& controls() { return controls_; }

private:
    DevicePageRecord& rec() const;
    void layoutGroups(int layout);
    void gandorLanguages();
    ConfigStructureGandor_MAIN& main_;
    const FamilyWindowParts& parts_;
    QtControlAccess controls_;
    std::unique_ptr<ConfigStructureLorvik_MAIN> view_;
    std::unique_ptr<LorvikPageSections> sections_;
};
