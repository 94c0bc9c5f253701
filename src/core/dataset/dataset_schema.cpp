#include "core/dataset/dataset_schema.h"

#include "core/dataset/grid_defs.h"

#include <QRegularExpression>
#include <QSet>

namespace {

// One row per table: name, then its columns in index order ('|'-separated, "#a-b" ranges).
struct TableRow {
    const char* name;
    const char* columns;
};

constexpr TableRow kTables[] = {
    {"Table1", "No.|Tel Number|Remove Or Not|UserName|Column1|RelayNr|SchedulerMask|DeleteTime|RingCounter|"
               "RingCounterStatus|Scheduler#1-8|DeleteTime_year|DeleteTime_month|DeleteTime_day|DeleteTime_hour|"
               "DeleteTime_minute|RecordIndex|StartTime_Year|StartTime_Month|StartTime_Day|StartTime_Hour|"
               "StartTime_Minute"},
    {"Table2", "Zone Name|Tamper Name|Channel No.|Status|Zone Number|Device ID|Zone Type|Entry Delay, ms|"
               "LED Indication Enable|PIR Sensitivity|Tamper Status|Partition|ForceTab|BackLigthTimeout|Bell|StayTab|"
               "ZoneStatusT2|TamperStateT2|AlarmCountT2"},
    {"Table3", "Device ID|Output Number|Output Name|Type|Channel|Status"},
    {"Table4", "Zone Number|Zone Name|Zone Type|Delay, mS|Status|STAY|Tamper Name|Entry Delay, s|Partition|Force|"
               "Partition#1-4T4|TamperStatusT4|SharedT4|TrackNo|AlarmCountT4|ConfirmZoneIdT4|ConfirmTimeoutT4|"
               "TamperState|ZoneTypeT4|TTrackT4"},
    {"Table5", "Device ID|Zone Number|Zone Name|Tamper Name|Tamper Status|Zone Type|Entry Delay, s|Status|"
               "LED Indication Enable|PIR Sensitivity|Ch.No.|STAY|RFPartition|Force|Partition#1-4T5|SharedT5|TrackT5|"
               "ZoneStatus|AlarmCountT5|ConfirmZoneIdT5|ConfirmTimeoutT5|TamperStateT5|TTrackT5"},
    {"Table6", "Device ID|Output Number|Output Name|Type|Channel No.|Status|EnabledT6"},
    {"Table7", "Output Number|Output Name|Status|Armed ON|EnabledT7"},
    {"Table8", "Output Number|Controll Status|Action|Pulse duration, s|Event|Scheduler|Start Hour|Start Min|"
               "Start Sec|End Hour|End Min|End Sec|Monday|Tuesday|Wednesday|Thursday|Friday|Saturday|Sunday|"
               "Everyday|SchNo|SMSText|Partitions|ZoneId|ControlNo|TempSensorId|FaultId"},
    {"Table10", "Zone Number|Zone Name|Status|Zone Type|STAY|Tamper Name|Entry Delay, s|Selected|Partition|Force|"
                "Partition#1-4T10|SharedT10|TrackT10|AlarmCountT10|ConfirmZoneT10|ConfirmTimeoutT10|"
                "TamperStateT10|TTrackT10"},
    {"Table11", "Zone Number|Zone Name|Status|Zone Type|STAY|Tamper Name|Entry Delay, s|Selected|Partition|Force|"
                "Partition#1-4T11|SharedT11|TrackT11|AlarmCountT11|ConfirmZoneT11|ConfirmTimeoutT11|"
                "TamperStateT11|TTrackT11"},
    {"Table12", "Zone Number|Zone Name|Status|Zone Type|STAY|Tamper Name|Entry Delay, s|Selected|Partition|Force|"
                "Partition#1-4T12|SharedT12|TrackT12|AlarmCountT12|ConfirmZoneT12|ConfirmTimeoutT12|"
                "TamperStateT12|TTrackT12"},
    {"Table13", "Zone Number|Zone Name|Status|Zone Type|STAY|Tamper Name|Entry Delay, s|Selected|Partition|Force|"
                "Partition#1-4T13|SharedT13|TrackT13|AlarmCountT13|ConfirmZoneT13|ConfirmTimeoutT13|"
                "TamperStateT13|TTrackT13"},
    {"Table14", "Number|Name|Status|Type|Delay|Stay|Tamper|Entry|Partition|Force|Partition#1-4T14|SharedT14|"
                "TrackT14|AlarmCountT14|ConfirmZoneIdT14|ConfirmTimeoutT14|TamperStateT14|TTrackT14"},
    {"Table15", "EventT15|ZoneNrT15|TypeT15|DateT15|CIDcodeT15|CIDdescriptionT15|PartitionNrT15|NumberT15|StatusT15"},
    {"Table16", "EventT16|ZoneT16|TypeT16|DateT16|CIDcodeT16|CIDdescriptionT16|PartitionT16|NumberT16|StatusT16"},
    {"Table17", "NoT17|SensorT17|SensorIdT17|SensorTypeT17|RealTimeTempT17|HysterisisT17|Sch#1-8T17|Temp#1-8T17|"
                "Status#1-8T17|Partition#1-8T17|Output1T17|OutStateT17|RoomNameT17"},
    {"Table18", "Number|ZoneName|Status|Type|DelayTime|Remove"},
    {"Table19", "Number|Name|Status|Type|Pulse|Partition|Remove|Force|Partition#1-4T19|SharedT19|AlarmCountT19|"
                "ConfirmZoneT19|ConfirmTimeout19"},
    {"Table20", "StartHour|StartMin|EndHour|EndMin|Mo|Tu|We|Th|Fr|Sa|Su|SchedulerNo|Always"},
    {"Table21", "ControlNumber|StatusType|PartitionId|ZoneId|Status"},
    {"Table22", "OutputNo|OutputName|Status|EnabledT22"},
    {"Table23", "Event|ZoneNr|Type|Date|CIDcode|CIDdescription|PartitionNr|number|StatusT23"},
    {"Table24", "NoTab|ActionTab|EventTab|SchedulerTab"},
    {"Table25", "StatusTab|HourTab|MinutesTab|Monday|Tuesday|Wednesday|Thursday|Friday|Saturday|Sunday|NumberTab"},
    {"Table26", "KeyboardPassNo|Password|Partition|Part#1-4T26|UserNameT26"},
    {"Table27", "DeviceIDtab|BackLigthTab|BellTab|StayTab|PartitionT27"},
    {"Table28", "DeviceIDtab28|ledIndicEnabledTab28|pirSensTab28|powerSaveT28"},
    {"Table29", "DeviceIdTab29|ledIndicTab29|pirSensTab29|powerT29"},
    {"Table30", "NoT30|ActionT30|PartitionT30|SchedulerT30|DescriptionT30"},
    {"Table31", "DeviceIdT31|RepeaterOnT31|DallasOnT31|DallasPeriodT31|Temp#1-8NameT31"},
    {"Table32", "UserNameT32|TelNumberT32|Part#1-4T32|NoT32|CallIfAlarmT32|ArmT32|DisarmT32|EmailT32"},
    {"Table33", "NumberT33|NameT33|StatusT33|TypeT33|DelayT33|StayT33|TamperT33|EntryT33|PartitionT33|ForceT33|"
                "Partition#1-4T33|SharedT33|TrackT33|AlarmCountT33|ConfirmZoneIdT33|ConfirmTimeoutT33|"
                "TamperStateT33|TTrackT33"},
    {"Table34", "OutputNoT34|OutputNameT34|StatusT34|EnabledT34"},
    {"Table35", "DeviceIdT35|TempCfgT35|TempBetaT35"},
    {"Table36", "NoT36|CodeT36|NameT36"},
    {"Table37", "NrT37|UserNameT37|UserPhoneT37|CallAlarmT37|AllowArmT37|AllowDisarmT37"},
    {"Table38", "NrT38|EventT38|User#1-10|SimulT38|ReportT38"},
    {"Table39", "Part#1-4T39|ibuttonId|NumberT39|UserNameT39"},
    {"Table40", "EventT40|EnabledT40|CodeT40"},
    {"Table41", "DeviceIdT41|SirenaTimeT41|ppmT41|lefttimeT41"},
    {"Table42", "EventT42|EnabledT42|CodeT42|PreCodeT42"},
    {"Table43", "NoT43|NameT43|MobileT43|smsT43|ringT43"},
    {"Table44", "SchNoT44|StartHourT44|StartMinT44|StartSecT44|EndHourT44|EndMinT44|EndSecT44|MondayT44|TuesdayT44|"
                "WednesdayT44|ThursdayT44|FridayT44|SaturdayT44|SundayT44|EverydayT44"},
    {"Table45", "NoT45|OutputT45|OutputStateT45"},
    {"Table46", "EventT56|CodeT46|TransmitT46"},
    {"Table47", "DeviceIdT47|Part#1-4T47"},
    {"TableCCC", "No.|ID|Message|UserName"},
    {"TableCID", "CID_Event|CID_Enabled|CID_Code"},
    {"TableHarvosk", "DeviceIdTharvosk|LedIndicTharvosk|PirSensTharvosk|PictureCounterTharvosk|User#1-10Tharvosk"},
    {"TableGravik", "deIdGravik|accEnabledGravik|accPrealarmGravik|accSensGravik|sirenCoverGravik|"
                    "lightEnabledGravik|foamEnabledGravik"},
    {"TableGG", "No.|ID|Message"},
    {"TableQ", "No.|ID|Message"},
    {"TableSMS", "EventSMS|EnabledSMS|U#1-10TS|SimulTS|DelivTS"},
    {"TableTH", "NoTH|TempTH|SchedulerTH|SystemStatusTH|Partition#1-4TH|EnabledTH|Output#1-16TH|OutputState#1-16TH"},
    {"TableXYZ", "No.|ID|Message|User#1-5"},
    {"TableTrVermask", "EventTrVermask|EnabledTrVermask"},
    {"TableET47", "EventT47|MessageT47|User#1-5T47|CidT47"},
};

// Columns that hold yes/no values although no grid shows them as check boxes.
constexpr TableRow kExtraYesNo[] = {
    {"Table2", "LED Indication Enable|Bell"},
    {"Table5", "LED Indication Enable"},
    {"Table27", "StayTab"},
    {"Table8", "Controll Status|Monday|Tuesday|Wednesday|Thursday|Friday|Saturday|Sunday|Everyday"},
    {"Table20", "Mo|Tu|We|Th|Fr|Sa|Su|Always"},
    {"Table44", "MondayT44|TuesdayT44|WednesdayT44|ThursdayT44|FridayT44|SaturdayT44|SundayT44|EverydayT44"},
};

// Integer columns; every other column not yes/no holds text.
constexpr TableRow kInteger[] = {
    {"Table1", "RecordIndex"},
    {"Table17", "Temp#1-8T17|Partition#1-8T17"},
};

std::vector<TableSchema> buildSchema() {
    QSet<QString> yesNo;   // "table/column"
    QSet<QString> integer;
    for (const auto& r : kExtraYesNo)
        for (const QString& c : expandNames(r.columns)) yesNo.insert(QString(r.name) + '/' + c);
    for (const auto& r : kInteger)
        for (const QString& c : expandNames(r.columns)) integer.insert(QString(r.name) + '/' + c);
    for (const GridDef& g : gridDefs())
        for (const GridColumnDef& c : g.columns)
            if (c.kind == GridColumnKind::Check && !c.tableColumn.isEmpty()) yesNo.insert(g.table + '/' + c.tableColumn);

    std::vector<TableSchema> out;
    for (const auto& r : kTables) {
        TableSchema t{r.name, {}};
        for (const QString& c : expandNames(r.columns)) {
            const QString key = t.name + '/' + c;
            const ColumnType type = yesNo.contains(key)     ? ColumnType::YesNo
                                    : integer.contains(key) ? ColumnType::Integer
                                                            : ColumnType::Text;
            t.columns.push_back({c, type});
        }
        out.push_back(std::move(t));
    }
    return out;
}

} // namespace

QStringList expandNames(const char* list) {
    static const QRegularExpression range(R"(#(\d+)-(\d+))");
    QStringList out;
    for (const QString& item : QString::fromUtf8(list).split('|')) {
        const QRegularExpressionMatch m = range.match(item);
        if (!m.hasMatch()) {
            out << item;
            continue;
        }
        const int from = m.captured(1).toInt();
        const int to = m.captured(2).toInt();
        for (int n = from; n <= to; ++n) {
            QString name = item;
            name.replace(m.capturedStart(), m.capturedLength(), QString::number(n));
            out << name;
        }
    }
    return out;
}

const std::vector<TableSchema>& dataSetSchema() {
    static const std::vector<TableSchema> schema = buildSchema();
    return schema;
}

std::unique_ptr<DataSet> buildNewDataSet() {
    auto set = std::make_unique<DataSet>("NewDataSet");
    for (const TableSchema& t : dataSetSchema()) set->addTable(t.name, t.columns);
    return set;
}
