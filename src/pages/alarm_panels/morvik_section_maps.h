#pragma once
// The control maps of the Morvik sections: which control shows which MAIN field for which
// layouts, and how it is converted. The section loaders and savers walk these tables with the
// binder of control_map.h; what does not fit a row (periodic test, language list, channel order,
// partition names, zone and output tables) is a small hook in morvik_sections.cpp.
#include "pages/common/section_table.h"
#include "pages/alarm_panels/morvik_main.h"

#include <span>

enum class MorvikSection {
    MainSettings,
    Management,
    ZonesOnBoard,
    ZonesBelvun,
    OutputsOnBoard,
    MSSettings,
    Keyboards,
    System,
    Plumet,
    Wireless,
};

std::span<const ControlMapRow> morvikSectionMap(MorvikSection section);

// Tab pages and grid columns a layout shows or removes (loaders only).
std::span<const LayoutVisibilityRow> morvikTabVisibility();

// Field of the Morvik MAIN structure by name.
#define MORVIK_FIELD(member, ftype) MAIN_FIELD(ConfigStructureMAIN_Morvik, member, ftype)

// Object names shared by the maps, the hooks and the widgets.
namespace morvik_names {
inline const QString smsPassword = QStringLiteral("tbAlarmSmsPassword");
inline const QString configPassword = QStringLiteral("tbAlarmConfigPassword");
inline const QString masterCode = QStringLiteral("tbAlarmMasterCode");
inline QString userNumber(int i) { return QStringLiteral("tbAlarmUserNumber%1").arg(i + 1); }
inline QString userPartition(int i) { return QStringLiteral("cmbAlarmUserPartition%1").arg(i + 1); }
inline const QString smsLanguage = QStringLiteral("cmbAlarmSmsLanguage");
inline const QString testDisabled = QStringLiteral("rbAlarmTestDisabled");
inline const QString testHourly = QStringLiteral("rbAlarmTestHourly");
inline const QString testHours = QStringLiteral("tbAlarmTestHours");
inline const QString testDaily = QStringLiteral("rbAlarmTestDaily");
inline const QString testDays = QStringLiteral("tbAlarmTestDays");
inline const QString testHour = QStringLiteral("cmbAlarmTestHour");
inline const QString testMinutes = QStringLiteral("rbAlarmTestMinutes");
inline const QString testMinutesChoice = QStringLiteral("cmbAlarmTestMinutes");
inline const QString partitionsGroup = QStringLiteral("gbAlarmPartitions");
inline QString partitionName(int i) { return QStringLiteral("tbAlarmPartitionName%1").arg(i + 1); }
inline const QString exitDelay = QStringLiteral("tbAlarmExitDelay");
inline const QString armDisarmAll = QStringLiteral("chkAlarmArmDisarmSmsAll");
inline const QString atzMode = QStringLiteral("chkAlarmAtzMode");
inline const QString connectionZoneType = QStringLiteral("cmbAlarmConnectionZoneType");
inline const QString armDisarmZone = QStringLiteral("cmbAlarmArmDisarmZone");
inline const QString moduleConnectionZoneType = QStringLiteral("cmbAlarmModuleConnectionZoneType");
inline const QString usingNerako = QStringLiteral("chkAlarmUsingNerako");
inline const QString msMode = QStringLiteral("chkAlarmMsMode");
inline QString channel(int i) { return QStringLiteral("cmbAlarmChannel%1").arg(i + 1); }
inline const QString tcp = QStringLiteral("rbAlarmTcp");
inline const QString udp = QStringLiteral("rbAlarmUdp");
inline QString ipProtocol(int i) { return QStringLiteral("cmbAlarmIpProtocol%1").arg(i + 1); }
inline const QString cloudEnabled = QStringLiteral("chkAlarmCloudEnabled");
inline const QString cloudServer = QStringLiteral("tbAlarmCloudServer");
inline const QString cloudPort = QStringLiteral("tbAlarmCloudPort");
inline const QString cloudPing = QStringLiteral("tbAlarmCloudPing");
inline const QString cloudTimeZone = QStringLiteral("cmbAlarmCloudTimeZone");
inline const QString cloudSyncTz = QStringLiteral("lnkAlarmCloudSyncTz");
inline const QString cloudId = QStringLiteral("tbAlarmCloudId");
inline const QString cloudGetId = QStringLiteral("btnAlarmCloudGetId");
inline const QString rfChannel = QStringLiteral("tbAlarmRfChannel");
inline const QString smokeInterconnect = QStringLiteral("chkAlarmSmokeInterconnect");
inline QString iButton(int i) { return QStringLiteral("tbAlarmIButton%1").arg(i + 1); }
inline QString iButtonRemove(int i) { return QStringLiteral("btnAlarmIButtonRemove%1").arg(i + 1); }
inline QString iButtonPartition(int i) { return QStringLiteral("cmbAlarmIButtonPartition%1").arg(i + 1); }
inline QString keypadPartition(int i) { return QStringLiteral("cmbAlarmKeypadPartition%1").arg(i + 1); }
inline const QString duressUser = QStringLiteral("cmbAlarmDuressUser");
inline const QString sgsUser = QStringLiteral("cmbAlarmSgsUser");
inline const QString gsmLossOutput = QStringLiteral("cmbAlarmGsmLossOutput");
inline const QString getLog = QStringLiteral("btnAlarmGetLog");
inline const QString clearLog = QStringLiteral("btnAlarmClearLog");
// The module page's remove and restore controls, for its zones and for its outputs.
struct ModuleControls {
    QString remove, entries, removeAll, inactive, restore;
};
inline ModuleControls moduleControls(bool outputs) {
    const QString part = outputs ? QStringLiteral("Output") : QStringLiteral("Zone");
    return {QStringLiteral("btnAlarmModule%1Remove").arg(part), QStringLiteral("cmbAlarmModule%1s").arg(part),
            QStringLiteral("btnAlarmModule%1sRemoveAll").arg(part),
            QStringLiteral("cmbAlarmModuleInactive%1s").arg(part),
            QStringLiteral("btnAlarmModule%1Restore").arg(part)};
}
inline QString keypadDip(int i) { return QStringLiteral("cmbAlarmKeypadDip%1").arg(i + 1); }
inline QString keypadDipPicture(int i) { return QStringLiteral("picAlarmKeypadDip%1").arg(i + 1); }
inline QString keypadDipCaption(int i) { return QStringLiteral("lblAlarmKeypadDip%1").arg(i + 1); }
inline QString keypadDipWiringCaption(int i) { return QStringLiteral("lblAlarmKeypadDipWiring%1").arg(i + 1); }
} // namespace morvik_names
