#pragma once
// The control maps of the Talvane sections on the shared alarm-panel pages: which control shows
// which field of the Talvane MAIN for which layouts, and how it is converted. What a row cannot
// say (password length, periodic test, lost time-out, users, channel order, SMS limits, language
// list) is a hook in talvane_sections.cpp.
#include "pages/alarm_panels/talvane_main.h"
#include "pages/common/section_table.h"

#include <span>

enum class TalvaneSection {
    TemperatureSensors,
    MainSettings,
    Management,
    MSSettings,
    System,
    Wireless,
};
inline constexpr int kTalvaneSectionCount = 6;

std::span<const ControlMapRow> talvaneSectionMap(TalvaneSection section);

// A row flag of the Talvane maps: the Krastel variant has no such setting (not shown, not saved).
inline constexpr unsigned NotKrastel = 1u << 6;
// A row flag: the Krastel variant has the setting only from layout 15.
inline constexpr unsigned KrastelFrom15 = 1u << 7;

#define TALVANE_FIELD(member, ftype) MAIN_FIELD(ConfigStructureMAIN_Talvane, member, ftype)

// Object names of the Talvane-only controls and of the hooks' controls.
namespace talvane_names {
inline const QString passwordLength = QStringLiteral("cmbAlarmPasswordLength");
inline QString exitDelay(int i) { return i == 0 ? QStringLiteral("tbAlarmExitDelay") : QStringLiteral("tbAlarmExitDelay%1").arg(i + 1); }
inline const QString askSmsPassword = QStringLiteral("chkAlarmAskSmsPassword");
inline const QString armDisabledOnFault = QStringLiteral("chkAlarmArmDisabledOnFault");
inline const QString faultsAdvanced = QStringLiteral("gbAlarmFaultsAdvanced");
inline const QString callAll = QStringLiteral("chkAlarmCallAll");
inline const QString callCount = QStringLiteral("tbAlarmCallCount");
inline const QString lostTimeout = QStringLiteral("cmbAlarmLostTimeout");
inline const QString lostTimeoutSeconds = QStringLiteral("tbAlarmLostTimeoutSeconds");
inline const QString lostTimeoutNote = QStringLiteral("lblAlarmLostTimeoutNote");
inline QString channel(int i) { return QStringLiteral("cmbAlarmChannel%1").arg(i + 1); }
inline const QString settingsCode = QStringLiteral("tbAlarmMsSettingsCode");
inline const QString smsDailyLimit = QStringLiteral("cmbAlarmSmsDailyLimit");
inline const QString smsMonthlyLimit = QStringLiteral("cmbAlarmSmsMonthlyLimit");
inline QString smsForward(int bit) { return QStringLiteral("chkAlarmSmsForward%1").arg(bit + 1); }
inline const QString smsForwardNumber = QStringLiteral("tbAlarmSmsForwardNumber");
inline const QString timeSyncNumber = QStringLiteral("tbAlarmTimeSyncNumber");
inline const QString timeSyncDays = QStringLiteral("tbAlarmTimeSyncDays");
inline QString lanAddress(int i) { return QStringLiteral("tbAlarmLanAddress%1").arg(i + 1); }
inline const QString lanDhcp = QStringLiteral("chkAlarmLanDhcp");
inline const QString wirelessSirenLost = QStringLiteral("chkAlarmWirelessSirenOnLoss");
// Dual SIM
inline const QString returnToMainSim = QStringLiteral("chkAlarmReturnToMainSim");
inline const QString dualSimMode = QStringLiteral("cmbAlarmDualSimMode");
inline QString simChannel(int i) { return QStringLiteral("cmbAlarmSimChannel%1").arg(i + 1); }
inline const QString simCurrent = QStringLiteral("cmbAlarmSimCurrent");
inline const QString mainSim = QStringLiteral("cmbAlarmMainSim");
// GPRS access points of the second SIM
inline const QString apn2 = QStringLiteral("tbAlarmApn2");
inline const QString gprsUser2 = QStringLiteral("tbAlarmGprsUser2");
inline const QString gprsPassword2 = QStringLiteral("tbAlarmGprsPassword2");
// Plumet
inline const QString cloudDst = QStringLiteral("chkAlarmCloudDst");
// Time synchronisation: two check boxes, or three radio buttons
inline const QString timeSyncGsm = QStringLiteral("chkAlarmTimeSyncGsm");
inline const QString timeSyncLoop = QStringLiteral("chkAlarmTimeSyncLoop");
inline QString timeSyncRadio(int v) { return QStringLiteral("rbAlarmTimeSync%1").arg(v); }
// SIA IP
inline const QString siaAccount = QStringLiteral("tbAlarmSiaAccount");
inline const QString siaReceiver = QStringLiteral("tbAlarmSiaReceiver");
inline const QString siaKey = QStringLiteral("tbAlarmSiaKey");
inline const QString siaKeyHex = QStringLiteral("chkAlarmSiaKeyHex");
inline const QString siaEncryption = QStringLiteral("chkAlarmSiaEncryption");
inline const QString siaTimeStamp = QStringLiteral("chkAlarmSiaTimeStamp");
inline const QString siaCidPing = QStringLiteral("chkAlarmSiaCidPing");
inline QString siaPing(int i) { return QStringLiteral("tbAlarmSiaPing%1").arg(i + 1); }
inline const QString siaTimeSyncMs = QStringLiteral("chkAlarmSiaTimeSyncMs");
} // namespace talvane_names
