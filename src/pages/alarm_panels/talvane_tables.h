#pragma once
// The Talvane zone and output tables on the shared alarm-panel grids. The 76 zone records (44
// before layout 2) are shown on the grid of their origin: on board, keypads 1-4, Belvun modules 1
// and 2, virtual and wireless; outputs likewise. One column table {column, field, conversion,
// layout gate} maps every zone grid both ways. A cell the user left as the loader showed it is not
// saved: its bytes stay as read, so a display-only fallback (a type outside the list shows
// "follow", a track the list lacks shows none) is written back unchanged. No widgets: the window
// supplies TalvaneTableGrids; tests use MemoryTalvaneTableGrids.
#include "core/helpers/control_access.h"
#include "pages/alarm_panels/talvane_main.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace talvane_tables {

inline constexpr std::uint8_t kFree = 255;
enum ZoneKind : std::uint8_t { KindWireless = 2, KindModule = 3, KindKeypad = 4, KindVirtual = 5 };
inline constexpr std::uint8_t kModule1Owner = 6;
inline constexpr std::uint8_t kModule2Owner = 7;
inline constexpr int kModuleInputs = 16;
inline constexpr int kKeypads = 4;

// Zone records of a layout: 44 before layout 2, else 76.
int zoneCount(int layout);
// Wireless device records: 16 before layout 2, else 32.
int wirelessSlots(int layout);
// On-board zones: 12 with ATZ (byte 2), else 6; on-board outputs 12 with the Nerako module, else 4.
int onBoardZones(const ConfigStructureMAIN_Talvane& main);
int onBoardOutputs(const ConfigStructureMAIN_Talvane& main);

// One cell of a grid: its value (text or yes/no) and, for a choice, the index of the choice.
struct GridCell {
    QVariant value;
    QVariant code;
    bool operator==(const GridCell& o) const {
        return value == o.value && code.isValid() == o.code.isValid() && (!code.isValid() || code == o.code);
    }
};
// A row by column name.
using GridRow = QMap<QString, GridCell>;

// The grids the tables are shown on, addressed by their data-set table and column names.
class TalvaneTableGrids {
public:
    virtual ~TalvaneTableGrids() = default;
    virtual void setRows(const QString& table, const std::vector<GridRow>& rows) = 0;
    virtual std::vector<GridRow> rows(const QString& table) const = 0;
    virtual void setCell(const QString& table, int row, const QString& column, const GridCell& cell) = 0;
    virtual void setChoices(const QString& table, const QString& column, const QStringList& items) = 0;
    virtual void setColumnShown(const QString& table, const QString& column, bool shown) = 0;
};

class MemoryTalvaneTableGrids final : public TalvaneTableGrids {
public:
    void setRows(const QString& table, const std::vector<GridRow>& rows) override { tables[table] = rows; }
    std::vector<GridRow> rows(const QString& table) const override { return tables.value(table); }
    void setCell(const QString& table, int row, const QString& column, const GridCell& cell) override {
        auto& t = tables[table];
        if (row >= 0 && row < int(t.size())) t[std::size_t(row)][column] = cell;
    }
    void setChoices(const QString& table, const QString& column, const QStringList& items) override {
        choices[table + '/' + column] = items;
    }
    void setColumnShown(const QString& table, const QString& column, bool shown) override {
        shownColumns[table + '/' + column] = shown;
    }
    bool columnShown(const QString& table, const QString& column) const {
        return shownColumns.value(table + '/' + column, false);
    }
    QHash<QString, std::vector<GridRow>> tables;
    QHash<QString, QStringList> choices;
    QHash<QString, bool> shownColumns;
};

enum class ZoneGrid { OnBoard, Keypad1, Keypad2, Keypad3, Keypad4, Module1, Module2, Virtual, Wireless };
inline constexpr int kZoneGridCount = 9;
QString zoneTable(ZoneGrid grid);

enum class OutputGrid { OnBoard, Module1, Module2, Wireless };
inline constexpr int kOutputGridCount = 4;
QString outputTable(OutputGrid grid);

// The columns every zone grid may have; each grid names them its own way ("" = not on the grid).
enum class ZoneColumn {
    Number, DeviceId, Channel, Name, TamperName, Status, Type, DelayMs, Force, EntryDelay, Partition,
    Part1, Part2, Part3, Part4, Shared, Track, TamperTrack, AlarmCount, ConfirmZone, ConfirmTimeout,
    TamperState, Circuit, Selected,
};
QString zoneColumnName(ZoneGrid grid, ZoneColumn column);

// What the tables need of the page besides MAIN and the grids.
struct TableEnv {
    int layout = 18;
    int unicodeBase = 1040;
    QStringList partitionNames;   // two before layout 3, else four
    QStringList tracks;           // the voice messages offered ("1".."16" while not connected)
    QString noneText;             // none_str
    std::function<void(const QString&)> log;  // the error log
};

// The zone-type texts of a layout: follow .. silent, and from layout 13 three more.
QStringList zoneTypeChoices(int layout);
// The circuit types offered: with ATZ type4/type5 (codes 3, 4), without type1..type3 (0..2).
QStringList circuitChoices(bool atz);

// The id of a wireless device record ("{0:X2}{1:X2}{2:X2}{3:X2}"), "" for an empty record.
QString wirelessId(const ConfigStructureMAIN_Talvane& main, int slot);
// The supervision period of a record in milliseconds.
std::uint32_t wirelessPeriodMs(const ConfigStructureMAIN_Talvane& main, int slot);
// A repeater's temperature-check period (block byte 5) in seconds: v x 10 up to 6, then (v - 5) x 60.
int repeaterPeriodSeconds(int v);

// The supervision time-out hand-off after an enrolment: the "usernst:" line, or nothing.
struct HandOff {
    int purpose = 0;              // the read purpose (2 add)
    bool usb = true;
    int layout = 0;
    std::int32_t lostTimeoutMs = 0;  // the stored wireless-lost time-out
    std::uint32_t largestPeriodMs = 0;
    bool secondPassword = false;  // bit 0 of the option word
    QString firstPass, secondPass;
};
std::optional<QByteArray> supervisionHandOff(const HandOff& h, const std::function<void(const QString&)>& log);

class TalvaneTables {
public:
    TalvaneTables(ConfigStructureMAIN_Talvane& main, TalvaneTableGrids& grids, std::function<TableEnv()> env);

    // The sections of the order tables (name as in the page's order tables); unknown names do nothing.
    bool runSection(const QString& name);

    void SecTalvane_ZonesOnBoard();
    void SecTalvane_ZonesOnBoardSAVE();
    void SecTalvane_ZonesBelvun();
    void SecTalvane_ZonesBelvunSAVE();
    void SecTalvane_ZonesKeyboards();
    void SecTalvane_ZonesKeyboardsSAVE();
    void SecTalvane_ZonesVirtual();
    void SecTalvane_ZonesVirtualSAVE();
    void SecTalvane_ZonesWireless();
    void SecTalvane_ZonesWirelessSAVE();
    void SecTalvane_OutputsOnBoard();
    void SecTalvane_OutputsOnBoardSAVE();
    void SecTalvane_OutputsBelvun();
    void SecTalvane_OutputsBelvunSAVE();
    void SecTalvane_OutputsWireless();
    void SecTalvane_OutputsWirelessSAVE();

    // One zone grid from MAIN, and back.
    void loadZones(ZoneGrid grid);
    void saveZones(ZoneGrid grid);
    void loadOutputs(OutputGrid grid);
    void saveOutputs(OutputGrid grid);
    // The rows a zone grid holds now.
    std::vector<GridRow> rowsOf(ZoneGrid grid) const { return grids_.rows(zoneTable(grid)); }
    // The zones a grid shows (1-based), in order.
    std::vector<int> zonesOf(ZoneGrid grid) const;
    std::vector<int> outputsOf(OutputGrid grid) const;

    // "ATZ Mode Enabled": on, from layout 13 circuit types 1..3 become type 4, zones 7..12 join
    // the on-board grid; off, types 4 and 5 become type 1, zones 7..12 are freed and leave the
    // "Arm-Disarm by Zone" choices. The grid's edits are kept.
    void ATZmode_SelectedTalvane(bool on);
    // "Using Module Nerako": on, 12 on-board outputs; off, 4 and outputs 5..12 freed.
    void SkorvelModule_SelectedTalvane(bool on);
    // "Create New...": the first free record from zone 13 becomes a virtual zone; its number, or
    // nothing when zones 13..last are all in use.
    std::optional<int> AddVirtualZTalvane();
    // "Remove Selected": frees the ticked virtual zones; returns them.
    std::vector<int> DeleteVirtualZTalvane();
    // "Remove Selected" of keypad k (0-3).
    std::vector<int> removeKeypadZones(int keypad);

    // The Belvun module pages (module 0 or 1): the zones or outputs a module holds ("Z<n>" /
    // "C<n>", the "Remove Zone:" / "Remove Output:" choice) and its inputs no record holds
    // ("Z<input>" / "C<input>", 1..16, the "Restore" choice).
    QStringList moduleEntries(bool outputs, int module) const;
    QStringList moduleInactiveInputs(bool outputs, int module) const;
    // Frees the record of one entry, or of all the module's entries; how many were freed.
    int removeModuleEntry(bool outputs, int module, const QString& entry);
    int removeModuleEntries(bool outputs, int module);
    // An inactive input takes the first free record from zone (output) 13: its number, or nothing
    // when no record is free or the input is not an inactive one.
    std::optional<int> restoreModuleInput(bool outputs, int module, const QString& input);

    // "Z<n>" for every zone in use (index 0 is "N/A", 1..76 the zones), and "C<n>" for outputs.
    QStringList zoneList() const;
    QStringList outputList() const;

    // The track columns of every zone grid offer none and `numbers`.
    void setTrackChoices(const QStringList& numbers);
    // Every alarm-track and tamper-track cell holding `number` shows none.
    void clearTrack(const QString& number);
    // The zones whose alarm or tamper track cell holds `number`, grid by grid (on board,
    // wireless, modules 1 and 2, keypads 1-4).
    std::vector<int> zonesUsingTrack(const QString& number) const;

    // ---- wireless ----
    QStringList slotIds() const;
    std::optional<int> wirelessSlotOf(const QString& id) const;
    // A 1-Wire sensor newly recorded for the repeater in wireless record `slot`: its name takes
    // the first "--" cell of the repeater's row on the repeater grid, and that cell now stands
    // for the repeater's sensor-name record that no cell showed yet.
    void showRepeaterSensorName(int slot, const QString& name);
    // What a device holds: zones "Z<n>: name", outputs "C<n>: name", zone types, period.
    struct DeviceEntries {
        QStringList zones, outputs, zoneTypes;
        int periodSeconds = 0;
    };
    DeviceEntries deviceEntries(const QString& id) const;
    // The names the temperature sensors of a wireless device go by on the page. Its own sensor
    // (index 0) or a probe on slot index + 1: the name of the device's index-th wireless zone as
    // the wireless zone grid shows it (MAIN's name while the grid has no rows); "" when there is
    // none. A 1-Wire sensor on a repeater: its sensor-name record's cell on the repeater grid
    // while that grid has rows and the cell names something, else the record's name.
    QString sensorZoneName(const QString& id, int index) const;
    QString repeaterSensorName(int record) const;
    // A cell changed on a grid: a zone name on the wireless zone grid or a sensor name on the
    // repeater grid calls RFzoneNameChanged with the device id of its row.
    void nameCellEdited(const QString& table, int row, const QString& column);
    std::function<void(const QString& id)> RFzoneNameChanged;
    // The largest supervision period of the devices listed, in ms.
    std::uint32_t largestPeriodMs() const;
    // The wireless grids from MAIN (zones, outputs and the per-kind grids), and back.
    void RFtablesRefreshTalvane();
    void SaveRFinfoTalvane();
    // After a wireless operation's read (purpose 2 add, 3 remove, 5 radar): the virtual rows of
    // zones that became wireless go, the removed device's zones and outputs are freed (their
    // list entries empty), then the wireless grids are refilled. A device of kind 14 just added
    // has its zones' "Status" and tamper-state cells follow the SMS-notification row of its
    // event (row 20, from layout 13 row 21). Returns the zones freed.
    std::vector<int> TalvaneRFlistRefresh(int purpose, const QString& activeId);
    // The device is gone: its zone and output records are freed; returns how many.
    int releaseDevice(const QString& id);
    // Called for a removed device's temperature sensors (the sensor window fills it).
    std::function<void(const QString& id)> RemoveTempSensorByRfid;
    // Whether any user column of a row of the SMS-notification grid is ticked (the page's grid).
    std::function<bool(int row)> notificationRowTicked;

    // The wireless keypads' partitions (Table27 partition choice, Table47 partition bits from
    // layout 9): those of the keypad number that the owner byte of the device's zone gives.
    void SecTalvane_RFkeyboards();
    void SecTalvane_RFkeyboardsSAVE();

    // The wireless kinds enrolled, as the pages that follow them need them.
    struct KindsPresent {
        bool keyfobs = false, motion = false, smoke = false, tilvor = false, rentol = false, repeaters = false,
             expansion = false, camera = false, vesnorSiren = false, palvekSiren = false, doorSensors = false;
    };
    KindsPresent kindsPresent() const;
    // A camera's memory-card status (its live data): with status 0 or 1 its picture counter shows
    // "1*" and is not edited (nor saved); otherwise the counter shows its byte again. The row of
    // the camera in TableHarvosk and whether its counter is locked; nothing for an unknown id.
    std::optional<std::pair<int, bool>> harvoskStatus(const QString& id, const QString& status);
    // A repeater works in repeater mode: a kind-11 record whose block byte 2 has bit 1 set.
    bool repeaterMode() const;

    // A "zstatus:" answer in the bitmask form: per zone shown on a grid (not virtual), its grid
    // row and states.
    struct ZoneStatusCell {
        ZoneGrid grid;
        int row;
        int zone;
        bool zoneAlarm, tamperAlarm;
    };
    std::vector<ZoneStatusCell> zoneStatusCells(const QByteArray& answer) const;

    // The on-board zone options before the per-zone circuit types and the four arm-disarm lists:
    // the "Zone Connection Type" choice (before layout 13, of the ATZ state shown) and the
    // "Arm/Disarm Zone" choice ("N/A" and the on-board zones; before layout 9). A choice the user
    // left as shown keeps its byte.
    void loadZoneOptions(ControlAccess& c);
    void saveZoneOptions(ControlAccess& c);
    // The keypads' options: partition choice (a stored index out of the list shows the first),
    // "Show ARMED status in keyboard" (one bit per keypad), "Keyboard Partition Switch Enabled".
    void loadKeypadOptions(ControlAccess& c);
    void saveKeypadOptions(ControlAccess& c);

    // The wireless options of the page: "RF Channel" (above 5 stores 0), smoke interconnection
    // (from layout 6), no arming after 20 min. of lost communication (from layout 15).
    void loadWirelessOptions(ControlAccess& c);
    void saveWirelessOptions(ControlAccess& c);

    // Entry and alarm-count cells of a row after its type cell changed (grid row index).
    void zoneTypeChanged(ZoneGrid grid, int row);

private:
    struct ColumnRow;
    static const std::vector<ColumnRow>& columnRows();
    bool shows(const ColumnRow& c, ZoneGrid grid) const;
    GridRow zoneRow(ZoneGrid grid, int zone) const;
    void applyColumns(ZoneGrid grid) const;
    void applyOutputColumns(OutputGrid grid) const;
    GridRow outputRow(OutputGrid grid, int output) const;
    void log(const QString& text) const;
    void remember(const QString& table, const QString& numberColumn, QChar letter);
    bool inGrid(ZoneGrid grid, int zone, bool logBounds) const;
    bool inOutputGrid(OutputGrid grid, int output) const;
    void loadKindGrids();
    void saveKindGrids();
    // The names edited in the repeaters' "TempNNameT31" cells, back into their sensor-name records.
    void saveRepeaterSensorNames();
    // The wireless keypad number (the owner byte of the device's first zone), when in range.
    std::optional<int> keypadNumberOf(const QString& id) const;

    ConfigStructureMAIN_Talvane& main_;
    TalvaneTableGrids& grids_;
    std::function<TableEnv()> envFn_;
    TableEnv env_;
    // The loader's rows by table and zone or output number: what the saver compares with.
    QHash<QString, QHash<int, GridRow>> shown_;
    QHash<QString, QString> shownOptions_;
    // Per repeater (wireless record), the sensor-name record behind each "TempNNameT31" cell
    // (-1: none, the cell shows "--"), its sensor's 1-Wire id and the text the cell showed then.
    struct RepeaterNameCell {
        int record = -1;
        QByteArray id;
        QString shown;
    };
    QHash<int, std::array<RepeaterNameCell, 8>> repeaterNames_;
};

} // namespace talvane_tables
