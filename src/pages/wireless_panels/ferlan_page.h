#pragma once
// The Ferlan page: its sections over the Sokira MAIN (settings with the users grid, parameters,
// wireless zones and devices, and a keyfob pair that does nothing), its one-time set-up, its page
// entry, its check before a write and the handlers of its controls. The window removes the
// Ferlan's tab pages at start and no identification reaches this page (a Ferlan is served by the
// Sokira page); it runs against any ControlAccess.
#include "pages/common/page_host.h"
#include "pages/wireless_panels/sokira_main.h"
#include "pages/wireless_panels/wireless_sections.h"

#include <QString>

class DataSet;

namespace ferlan_names {
inline const QString kSettingsTab = QStringLiteral("tpWirelessFerlanSettings");
inline const QString kParametersTab = QStringLiteral("tpWirelessFerlanParameters");
inline const QString kUsersGrid = QStringLiteral("gridWirelessFerlanUsers");
inline const QString kSiren = QStringLiteral("cmbFerlanSiren");          // ON: output as siren
inline const QString kIndicator = QStringLiteral("cmbFerlanIndicator");  // ON: output as indicator
inline const QString kTestDisabled = QStringLiteral("chkFerlanTestDisabled");
inline const QString kTestHourly = QStringLiteral("chkFerlanTestHourly");
inline const QString kTestDaily = QStringLiteral("chkFerlanTestDaily");
inline const QString kTestHours = QStringLiteral("tbFerlanTestHours");
inline const QString kTestDays = QStringLiteral("tbFerlanTestDays");
QString doorZone(int zone);       // chkFerlanDoorZone1, chkFerlanDoorZone2
QString doorZoneDelay(int zone);  // tbFerlanZone1Delay, tbFerlanZone2Delay
} // namespace ferlan_names

// The check of a typed text: a text holding "ü", "ä", "ö", "β" or "ß" shows the umlaut warning
// titled "Warning" and loses every occurrence of the first of them found (in that order); any
// other text comes back unchanged.
QString Teksto_tikrinimas(const QString& text, PageHost& host);

class FerlanPageSections final : public WirelessPageSections {
public:
    FerlanPageSections(ConfigStructureMAIN_Sokira& main, ControlAccess& controls, DataSet* dataSet,
                       WirelessSectionEnv env);

    void loadAll(int readPurpose) override;
    void saveAll() override;
    std::vector<std::span<const ControlMapRow>> maps() const override;
    void applyLayout() override;

    void SecFerlan_Settings();
    void SecFerlan_SettingsSAVE();
    void SecFerlan_Parameters();
    void SecFerlan_ParametersSAVE();
    void SecFerlan_ZonesWireless();
    void SecFerlan_ZonesWirelessSAVE();
    void SecFerlan_Wireless() {}      // keyfobs: nothing is shown
    void SecFerlan_WirelessSAVE() {}

    void RFzonesRefreshFerlan();
    void RFzonesSaveFerlan();
    void RF_devicesRefreshFerlan(int readPurpose);

private:
    std::uint8_t* bytes() override { return reinterpret_cast<std::uint8_t*>(&main_); }
    bool nationalPhones() const override { return true; }
    ConfigStructureMAIN_Sokira& main_;
};

class FerlanPage {
public:
    FerlanPage(ConfigStructureMAIN_Sokira& main, ControlAccess& controls, DataSet* dataSet, PageHost& host,
               WirelessSectionEnv env);

    FerlanPageSections& sections() { return sections_; }

    // The fixed lists: ON/OFF in both output combos, users 1-10 in the users grid.
    void ferlan_pradiniai_nustatymai();
    // Shows the Ferlan tab pages for the record's layout and selects "Settings".
    void ferlan_page();
    // Before a write: a user name still holding a character the devices cannot show is refused
    // with the umlaut warning (Settings tab selected). True when the write may go on.
    bool FerlanConfigValidation();

    // Handlers. The two output combos exclude each other: ON in one sets the other OFF.
    void sirenChanged();
    void indicatorChanged();
    // The periodic-test boxes: one at a time is ticked; its number box is enabled.
    void testBoxChanged(const QString& box);
    // A door-sensor zone box enables its zone's entry delay.
    void doorZoneChanged(int zone);
    // A users-grid cell after editing: the name passes Teksto_tikrinimas.
    void usersCellChanged(int row, const QString& column);

private:
    void exclusiveCombo(const QString& changed, const QString& other);

    ControlAccess& c_;
    DataSet* ds_;
    PageHost& host_;
    WirelessSectionEnv env_;
    FerlanPageSections sections_;
};
