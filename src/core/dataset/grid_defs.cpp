#include "core/dataset/grid_defs.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

enum GridFlags : unsigned { None = 0, Hidden = 1, AllReadOnly = 2, Tracked = 4, Enter = 8 };

// One row per grid: objectName, table, tab page, flags, columns (see parseGridColumns).
struct GridRow {
    const char* name;
    const char* table;
    const char* parent;
    unsigned flags;
    const char* columns;
};

// Zone grids of the alarm-panel keypads share one column list; "~" stands for the table ending.
constexpr const char* kKeypadZones =
    "Zone No.=Zone Number:r|Zone Name|Status:x|Zone Type:c|STAY:x|Force:x|Tamper Name|"
    "Entry Delay, sec.=Entry Delay, s|Partition:c|=Partition#1-4~:x|Shared=Shared~:x|"
    "Audio Track No.=Track~:c|Audio Track# for Tamper=TTrack~:c|Alarm Count to Bypass=AlarmCount~|"
    "Confirm Alarm by Zone=ConfirmZone~:c|Confirmation Timeout, sec.=ConfirmTimeout~|"
    "Tamper State=TamperState~:x|=Selected:x";

constexpr const char* kEventLog =
    "No.=number|Status=StatusT23|Event|Event Type=Type|CID code=CIDcode|Zone=ZoneNr|Date|Description=CIDdescription";
constexpr const char* kEventLog15 =
    "No.=NumberT15|Status=StatusT15|Event=EventT15|Event Type=TypeT15|CID code=CIDcodeT15|Zone=ZoneNrT15|"
    "Date=DateT15|Description=CIDdescriptionT15";
constexpr const char* kEventLog16 =
    "No.=NumberT16|Status=StatusT16|Event=EventT16|Event Type=TypeT16|CID code=CIDcodeT16|Zone=ZoneT16|"
    "Date=DateT16|Description=CIDdescriptionT16";
constexpr const char* kSmokeSensors =
    "Device ID=DeviceIdT41:r|Sirena Time=SirenaTimeT41|PPM=ppmT41:r|Life Time Until=lefttimeT41:r";
constexpr const char* kSmsMessages = "No.:r|ID|Message";

constexpr GridRow kGrids[] = {
    // Alarm panels Kemora, Morvik, Talvane (tabControl9)
    {"gridAlarmUsers", "Table32", "tpAlarmMainSettings", Hidden | Tracked,
     "No.=NoT32:r|User Name=UserNameT32|[+] Phone Number=TelNumberT32|=Part#1-4T32:x|"
     "Call in case of Alarm=CallIfAlarmT32:x|Allow Arm=ArmT32:x|Allow Disarm=DisarmT32:x|E-mail=EmailT32"},
    {"gridAlarmCodes", "Table26", "tpAlarmManagementCodes", Tracked,
     "=KeyboardPassNo:r|Code=Password|Name=UserNameT26|Partition:c|=Part#1-4T26:x"},
    {"gridAlarmFaults", "TableTrVermask", "tpAlarmManagementFaults", Tracked,
     "Event=EventTrVermask:r|Enabled=EnabledTrVermask:x"},
    {"gridAlarmNotifications", "TableSMS", "tpAlarmManagementNotifications", Tracked,
     "Event=EventSMS:r|=EnabledSMS:x|=U#1-10TS:x|Send to All selected Users simultaneously=SimulTS:x|"
     "SMS Delivery Report=DelivTS:x"},
    {"gridAlarmZonesOnBoard", "Table4", "tpAlarmZonesOnBoard", Tracked | Enter,
     "Zone No.=Zone Number:r|Zone Name|Status:x|Zone Type:c|Delay, ms=Delay, mS|STAY:x|Force:x|Tamper Name|"
     "Entry Delay, sec.=Entry Delay, s|Partition:c|=Partition#1-4T4:x|Shared=SharedT4:x|Audio Track=TrackNo:c|"
     "Audio Track# for Tamper=TTrackT4:c|Alarm Count to Bypass=AlarmCountT4|Confirm Alarm by Zone=ConfirmZoneIdT4:c|"
     "Confirmation Timeout, sec.=ConfirmTimeoutT4|Tamper State=TamperState:x|Zone Type=ZoneTypeT4:c"},
    {"gridAlarmZonesModule1", "Table14", "tpAlarmZonesBelvunModule1", Tracked | Enter,
     "Zone No.=Number:r|Zone Name=Name|Status:x|Zone Type=Type:c|Delay, ms=Delay|STAY=Stay:x|Force:x|"
     "Tamper Name=Tamper|Entry Delay, sec.=Entry|Partition:c|=Partition#1-4T14:x|Shared=SharedT14:x|"
     "Audio Track No.=TrackT14:c|Audio Track# for Tamper=TTrackT14:c|Alarm Count to Bypass=AlarmCountT14|"
     "Confirm Alarm by Zone=ConfirmZoneIdT14:c|Confirmation Timeout, sec.=ConfirmTimeoutT14|"
     "Tamper State=TamperStateT14:x"},
    {"gridAlarmZonesModule2", "Table33", "tpAlarmZonesBelvunModule2", Tracked | Enter,
     "Zone No.=NumberT33:r|Zone Name=NameT33|Status=StatusT33:x|Zone Type=TypeT33:c|Delay, ms=DelayT33|"
     "STAY=StayT33:x|Force=ForceT33:x|Tamper Name=TamperT33|Entry Delay, sec.=EntryT33|Partition=PartitionT33:c|"
     "=Partition#1-4T33:x|Shared=SharedT33:x|Audio Track #=TrackT33:c|Audio Track# for Tamper=TTrackT33:c|"
     "Alarm Count to Bypass=AlarmCountT33|Confirm Alarm by Zone=ConfirmZoneIdT33:c|"
     "Confirmation Timeout, sec.=ConfirmTimeoutT33|Tamper State=TamperStateT33:x"},
    {"gridAlarmZonesWireless", "Table5", "tpAlarmZonesWireless", Tracked | Enter,
     "Device ID:r|Zone No.=Zone Number:r|Zone Name|Tamper Name|Zone Status=ZoneStatus:r|Tamper Status:r|"
     "Zone Type:c|Entry Delay, sec.=Entry Delay, s|Status:x|STAY:x|Force:x|Partition=RFPartition:c|"
     "=Partition#1-4T5:x|Shared=SharedT5:x|Audio Track No.=TrackT5:c|Audio Track# for Tamper=TTrackT5:c|"
     "Alarm Count to Bypass=AlarmCountT5|Additional Settings:b|Confirm Alarm by Zone=ConfirmZoneIdT5:c|"
     "Confirmation Timeout, sec.=ConfirmTimeoutT5|Tamper State=TamperStateT5:x"},
    {"gridAlarmZonesKeyboard1", "Table10", "tpAlarmZonesKeyboard1", Tracked | Enter, "T10"},
    {"gridAlarmZonesKeyboard2", "Table11", "tpAlarmZonesKeyboard2", Tracked | Enter, "T11"},
    {"gridAlarmZonesKeyboard3", "Table12", "tpAlarmZonesKeyboard3", Tracked | Enter, "T12"},
    {"gridAlarmZonesKeyboard4", "Table13", "tpAlarmZonesKeyboard4", Tracked | Enter, "T13"},
    {"gridAlarmZonesVirtual", "Table19", "tpAlarmZonesVirtual", Tracked | Enter,
     "Zone No.=Number:r|Zone Name=Name|Status:c|Zone Type=Type:c|Entry Delay, sec.=Pulse|Force:x|Partition:c|"
     "=Partition#1-4T19:x|Shared=SharedT19:x|Alarm Count to Bypass=AlarmCountT19|"
     "Confirm Alarm by Zone=ConfirmZoneT19:c|Confirmation Timeout, sec.=ConfirmTimeout19|=Remove:x"},
    {"gridAlarmOutputsOnBoard", "Table7", "tpAlarmOutputsOnBoard", Tracked,
     "Output No.=Output Number:r|Output Name|State=Status:c|Armed ON:x|Enabled=EnabledT7:x"},
    {"gridAlarmOutputsModule1", "Table22", "tpAlarmOutputsBelvunModule1", Tracked | Enter,
     "Output No.=OutputNo:r|Output Name=OutputName|State=Status:c|Enabled=EnabledT22:x"},
    {"gridAlarmOutputsModule2", "Table34", "tpAlarmOutputsBelvunModule2", Tracked | Enter,
     "Output No.=OutputNoT34:r|Output Name=OutputNameT34|State=StatusT34:c|Enabled=EnabledT34:x"},
    {"gridAlarmOutputsWireless", "Table6", "tpAlarmOutputsWireless", Tracked,
     "Device ID:r|Output No.=Output Number:r|Output Name|Type:c|State=Status:c|Enabled=EnabledT6:x"},
    {"gridAlarmDataMessages", "TableCID", "tpAlarmMsDataMessages", Hidden | Tracked,
     "CID Event=CID_Event:r|Code=CID_Code|Enabled=CID_Enabled:x"},
    {"gridAlarmEventsLog1", "Table23", "tpAlarmMsEventsLogServer1", AllReadOnly, kEventLog},
    {"gridAlarmEventsLog2", "Table15", "tpAlarmMsEventsLogServer2", AllReadOnly, kEventLog15},
    {"gridAlarmEventsLog3", "Table16", "tpAlarmMsEventsLogServer3", AllReadOnly, kEventLog16},
    {"gridAlarmThermostatOutputs", "Table45", "tpAlarmControlThermostat", Tracked,
     "No.=NoT45:r|Output=OutputT45:c|Action=OutputStateT45:c"},
    {"gridAlarmThermostats", "TableTH", "tpAlarmControlThermostat", Tracked,
     "No.=NoTH:r|Enabled=EnabledTH:x|Temperature, oC=TempTH|Scheduler ID=SchedulerTH:c|"
     "System Status=SystemStatusTH:c|P#1-4=Partition#1-4TH:x"},
    {"gridAlarmSystemControl", "Table30", "tpAlarmControlSystem", Tracked,
     "No.=NoT30:r|Action=ActionT30:c|Partition=PartitionT30:c|Scheduler=SchedulerT30:c|"
     "Scheduler Description=DescriptionT30:r|:b"},
    {"gridAlarmKeypads", "Table27", "tpAlarmPeripheralKeyboardsTilvor", Tracked | Enter,
     "Device ID=DeviceIDtab:r|Partition=PartitionT27:c|Backligth Timeout, s=BackLigthTab|Bell=BellTab:x"},
    {"gridAlarmRentolKeypads", "Table47", "tpAlarmPeripheralKeyboardsRentol", Tracked | Enter,
     "Device ID=DeviceIdT47:r|P#1-4=Part#1-4T47:x"},
    {"gridAlarmSirens", "TableGravik", "tpAlarmPeripheralSirens", Tracked,
     "Device ID=deIdGravik:r|Accelerometer Enabled=accEnabledGravik:x|"
     "Accelerometer Pre-Alarm Enabled=accPrealarmGravik:x|Accelerometer Sensitivity=accSensGravik:c|"
     "Siren Cover Type=sirenCoverGravik:c|Light Sensor Enabled=lightEnabledGravik:x|"
     "Foam Sensor Enabled=foamEnabledGravik:x"},
    {"dataGridView35", "Table29", "tpAlarmPeripheralPir", Tracked,
     "Device ID=DeviceIdTab29:r|LED Indication Enabled=ledIndicTab29:x|PIR Sensitivity=pirSensTab29|"
     "Power Saving Mode=powerT29:x"},
    {"gridAlarmIButtons", "Table39", "tpAlarmPeripheralIButton", Hidden | Tracked,
     "No.=NumberT39:r|iButton ID=ibuttonId:r|Name=UserNameT39|=Part#1-4T39:x|Action:b"},
    {"gridAlarmSmokeSensors", "Table41", "tpAlarmPeripheralSmoke", Tracked, kSmokeSensors},
    {"gridAlarmRepeaters", "Table31", "tpAlarmPeripheralRepeaters", Tracked,
     "Device ID=DeviceIdT31:r|Repeater Enabled=RepeaterOnT31:x|Temperature Sensor Enabled=DallasOnT31:x|"
     "Temperature Check Period, sec=DallasPeriodT31|Temperature Sensor No.#1-8 Name=Temp#1-8NameT31"},
    {"gridAlarmExpansionModule", "Table35", "tpAlarmPeripheralExpansion", Tracked,
     "Device ID=DeviceIdT35:r|Temp Cfg=TempCfgT35:c|Temp Beta=TempBetaT35"},
    {"gridAlarmCamera", "TableHarvosk", "tpAlarmPeripheralCamera", Tracked,
     "Device ID=DeviceIdTharvosk:r|LED Indication Enabled=LedIndicTharvosk:x|Sensitivity=PirSensTharvosk|"
     "Picture Counter=PictureCounterTharvosk|User#1-10=User#1-10Tharvosk:x"},

    // Wireless alarm panels Quenta, Velmora, Sokira, Tundel (tabControl8)
    {"dataGridView45", "Table37", "tpWirelessMainSettings", Tracked,
     "No.=NrT37:r|User Name=UserNameT37|Phone Number=UserPhoneT37|Call in case of Alarm=CallAlarmT37:x|"
     "Arm Enabled=AllowArmT37:xh|Disarm Enabled=AllowDisarmT37:xh"},
    {"gridWirelessCodes", "Table36", "tpWirelessManagementCodes", Tracked, "=NoT36:r|Code=CodeT36|Name=NameT36"},
    {"dataGridView47", "Table38", "tpWirelessManagementNotifications", Tracked,
     "No.=NrT38:r|Event=EventT38:r|=User#1-10:x|Send to All selected Users simultaneously=SimulT38:x|"
     "SMS Delivery Report=ReportT38:x"},
    {"dataGridView2", "Table2", "tpWirelessZonesWireless", Tracked | Enter,
     "Device ID:r|Zone No.=Zone Number:r|Zone Name|Tamper Name|Zone Status=ZoneStatusT2:r|Tamper Status:r|"
     "Zone Type:c|Entry Delay, sec.=Entry Delay, ms|Status:x|Force=ForceTab:x|STAY=StayTab:x|"
     "Additional Settings:b|Partition:c|Tamper Enabled=TamperStateT2:x|Alarm Count to Bypass [0...255]=AlarmCountT2"},
    {"dataGridView26", "Table18", "tpWirelessZonesVirtual", Tracked | Enter,
     "Zone No.=Number|Zone Name=ZoneName|Status:c|Zone Type=Type:c|Entry Delay, sec.=DelayTime|=Remove:x"},
    {"dataGridView7", "Table3", "tpWirelessOutputsWireless", Tracked | Enter,
     "Device ID:r|Output No.=Output Number:r|Output Name|Type:c|Status:c"},
    {"gridWirelessDataMessages", "Table40", "tpWirelessMsDataMessages", Hidden | Tracked,
     "Event=EventT40:r|Code=CodeT40|Enabled=EnabledT40:x"},
    {"gridWirelessEventsLog1", "Table23", "tpWirelessMsEventsLogServer1", None,
     "No.=number:r|Status=StatusT23|Event:r|Event Type=Type:r|CID code=CIDcode:r|Zone=ZoneNr:r|Date:r|"
     "Description=CIDdescription:r"},
    {"gridWirelessEventsLog2", "Table15", "tpWirelessMsEventsLogServer2", AllReadOnly, kEventLog15},
    {"gridWirelessEventsLog3", "Table16", "tpWirelessMsEventsLogServer3", AllReadOnly, kEventLog16},
    {"gridWirelessSchedulers", "Table25", "tpWirelessScheduler", Tracked | Enter,
     "Sch. No.=NumberTab:r|Status=StatusTab:x|Hour=HourTab|Minutes=MinutesTab|Mo=Monday:x|Tu=Tuesday:x|"
     "We=Wednesday:x|Th=Thursday:x|Fr=Friday:x|Sa=Saturday:x|Su=Sunday:x"},
    {"gridWirelessSchedulerActions", "Table24", "tpWirelessScheduler", Tracked | Enter,
     "No.=NoTab:r|Action=ActionTab:c|Event=EventTab:c|Sch. No.=SchedulerTab:c"},
    {"gridWirelessKeypads", "Table27", "tpWirelessPeripheralKeyboards", Tracked,
     "Device ID=DeviceIDtab:r|Backligth Timeout, s=BackLigthTab|Bell=BellTab:x"},
    {"dataGridView29", "Table28", "tpWirelessPeripheralPir", Tracked,
     "Device ID=DeviceIDtab28:r|LED Indication Enabled=ledIndicEnabledTab28:x|PIR Sensitivity=pirSensTab28|"
     "Power Saving Mode=powerSaveT28:x"},
    {"gridWirelessSmokeSensors", "Table41", "tpWirelessPeripheralSmoke", Tracked, kSmokeSensors},
    {"gridWirelessRepeaters", "Table31", "tpWirelessPeripheralRepeaters", Tracked,
     "Device ID=DeviceIdT31:r|Repeater Enabled=RepeaterOnT31:x"},
    {"gridWirelessTemperatureDevices", "Table35", "tpWirelessPeripheralTemperature", Tracked,
     "Device ID=DeviceIdT35:r|Temp Cfg=TempCfgT35:c|Temp Beta=TempBetaT35"},
    {"gridWirelessFerlanUsers", "Table43", "tpWirelessFerlanSettings", Tracked,
     "No.=NoT43:r|Name=NameT43|Mobile Number=MobileT43|SMS=smsT43:x|RING=ringT43:x"},

    // Controllers Gandor, Lorvik, Dustan (tabControl17)
    {"gridGandorDataMessages", "Table42", "tpGandorMsDataMessages", Tracked,
     "CID Event=EventT42:r|=PreCodeT42:r|=CodeT42|Enabled=EnabledT42:x"},
    {"gridGandorEventsLog", "Table23", "tpGandorMsEventsLog", AllReadOnly,
     "No.=number|Status=StatusT23|Event|Event Type=Type|Zone=ZoneNr|Date|Description=CIDdescription"},

    // Controllers Holmira, Vitrol, Sarnet/Pemalo, Jastel (tabControl4)
    {"gridVitrolUsers", "Table1", "tpVitrolUsersDatabase", Tracked,
     "No.:r|User Name=UserName|Tel Number|Output No.=RelayNr:c|=Scheduler#1-8:x|=StartTime_Year|"
     "=StartTime_Month|=StartTime_Day|=StartTime_Hour|=StartTime_Minute|=DeleteTime_year|=DeleteTime_month|"
     "=DeleteTime_day|=DeleteTime_hour|=DeleteTime_minute|Ring Counter=RingCounter|"
     "Ring Counter Status=RingCounterStatus:r|=Remove Or Not:x"},
    {"gridVitrolSchedulers", "Table20", "tpVitrolSchedulers", Tracked,
     "No.=SchedulerNo:r|Start Hour=StartHour|Start Min=StartMin|End Hour=EndHour|End Min=EndMin|Mo:x|Tu:x|We:x|"
     "Th:x|Fr:x|Sa:x|Su:x|Always:x"},

    // Communicators Ubrel, Wendar, Yarlo, Zerkin (tabControl5)
    {"gridCommDataLinkTest", "TableET47", "tpCommSystemDataLinkTest", Tracked,
     "Event=EventT47:r|CID=CidT47|SMS Message=MessageT47|User#1-5=User#1-5T47:x"},
    {"gridCommSmsXyz", "TableXYZ", "tpCommMessagingSms", Tracked, "No.:r|ID|Message|User#1-5:x"},
    {"gridCommSmsQ", "TableQ", "tpCommMessagingSms", Tracked, kSmsMessages},
    {"gridCommSmsGg", "TableGG", "tpCommMessagingSms", Tracked, kSmsMessages},
    {"gridCommSmsCcc", "TableCCC", "tpCommMessagingSms", Tracked, "No.:r|ID|Message|User Name=UserName:h"},
    {"gridCommKeypadEvents", "Table46", "tpCommMessagingKeypad", Tracked,
     "Received from Panel=EventT56:r|CID Code=CodeT46|Transmit to MS=TransmitT46:x"},
};

// The count names a "#a-b" range gives, in step with another range of the same column.
QStringList expandOne(const QString& text, int count) {
    static const QRegularExpression range(R"(#(\d+)-(\d+))");
    QStringList out;
    const QRegularExpressionMatch m = range.match(text);
    for (int i = 0; i < count; ++i) {
        if (!m.hasMatch()) {
            out << text;
            continue;
        }
        QString t = text;
        t.replace(m.capturedStart(), m.capturedLength(), QString::number(m.captured(1).toInt() + i));
        out << t;
    }
    return out;
}

int rangeCount(const QString& text) {
    static const QRegularExpression range(R"(#(\d+)-(\d+))");
    const QRegularExpressionMatch m = range.match(text);
    return m.hasMatch() ? m.captured(2).toInt() - m.captured(1).toInt() + 1 : 1;
}

std::vector<GridDef> buildDefs() {
    std::vector<GridDef> out;
    for (const GridRow& r : kGrids) {
        GridDef g;
        g.objectName = r.name;
        g.table = r.table;
        g.parent = r.parent;
        g.hidden = (r.flags & Hidden) != 0;
        g.tracked = (r.flags & Tracked) != 0;
        g.enter = (r.flags & Enter) != 0;
        QString columns = r.columns;
        if (columns.startsWith('T') && !columns.contains('|')) { // a keypad zone grid: its table ending
            const QString ending = columns;
            columns = QString(kKeypadZones).replace('~', ending);
        }
        g.columns = parseGridColumns(columns.toUtf8().constData(), (r.flags & AllReadOnly) != 0);
        out.push_back(std::move(g));
    }
    return out;
}

} // namespace

std::vector<GridColumnDef> parseGridColumns(const char* list, bool allReadOnly) {
    std::vector<GridColumnDef> out;
    for (const QString& item : QString::fromUtf8(list).split('|')) {
        QString body = item;
        QString flags;
        const int colon = item.lastIndexOf(':');
        if (colon >= 0) {
            body = item.left(colon);
            flags = item.mid(colon + 1);
        }
        const int eq = body.indexOf('=');
        const QString header = eq >= 0 ? body.left(eq) : body;
        QString column = eq >= 0 ? body.mid(eq + 1) : body;
        GridColumnKind kind = GridColumnKind::Text;
        if (flags.contains('c')) kind = GridColumnKind::Choice;
        if (flags.contains('x')) kind = GridColumnKind::Check;
        if (flags.contains('b')) {
            kind = GridColumnKind::Button;
            column.clear();
        }
        const int n = std::max(rangeCount(header), rangeCount(column));
        const QStringList headers = expandOne(header, n);
        const QStringList columns = expandOne(column, n);
        for (int i = 0; i < n; ++i) {
            GridColumnDef c;
            c.header = headers[i];
            c.tableColumn = columns[i];
            c.kind = kind;
            c.readOnly = allReadOnly || flags.contains('r');
            c.hidden = flags.contains('h');
            out.push_back(std::move(c));
        }
    }
    return out;
}

const std::vector<GridDef>& gridDefs() {
    static const std::vector<GridDef> defs = buildDefs();
    return defs;
}

const GridDef* findGridDef(const QString& objectName) {
    for (const GridDef& g : gridDefs())
        if (g.objectName == objectName) return &g;
    return nullptr;
}
