// The light and temperature sensor rows headless: live answers, the staleness counters on a fake
// clock, the choice rules, records to rows and back, the replacement answers.
#include "features/sensors/light_sensors.h"
#include "features/sensors/temp_sensors.h"

#include "core/clock.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cstring>

using namespace sensors;

namespace {

// ---- light ----

struct LightRig {
    LightSensorManager m{14, 0};
    QStringList logged;
    LightRig() {
        m.log = [this](const QString& s) { logged << s; };
    }
};

TEST(LightSensors, LevelsReachTheRowOfTheirSensorAndUnknownSensorsAreOffered) {
    LightRig rig;
    const QString key = lightSensorText("0A123456");
    EXPECT_FALSE(rig.m.ParseMsg("LIGHTM:0A123456\r\n"));  // no ";"
    EXPECT_TRUE(rig.m.rfValues.isEmpty());
    for (const char* bad : {"LIGHTM:0A12;7", "LIGHTM:0A12345G;7", "LIGHTM:;7"}) EXPECT_FALSE(rig.m.ParseMsg(bad)) << bad;
    EXPECT_TRUE(rig.m.ParseMsg("LIGHTM:0a123456;120\r\n"));
    for (const LightSensorRow& r : rig.m.objectsList) EXPECT_TRUE(r.choices.contains(key));
    rig.m.SensorSelectionChanged(1, key);
    EXPECT_EQ(rig.m.objectsList[1].level, "120");
    EXPECT_EQ(rig.m.objectsList[1].state, StateConnected);
    EXPECT_TRUE(rig.m.ParseMsg("LIGHTM:0A123456;95"));
    EXPECT_EQ(rig.m.objectsList[1].level, "95");
    EXPECT_FALSE(rig.m.objectsList[0].choices.contains(key));  // chosen on row 2 only
}

TEST(LightSensors, OneReportThenSilenceIsNotWorkingAtTick91) {
    LightRig rig;
    FakeClock clock;
    const QString key = lightSensorText("0A123456");
    rig.m.ParseMsg("LIGHTM:0A123456;120");
    rig.m.SensorSelectionChanged(0, key);
    rig.m.advanceTo(clock.nowMs());
    for (int t = 1; t <= 90; ++t) {
        clock.advance(1000);
        rig.m.advanceTo(clock.nowMs());
    }
    EXPECT_EQ(rig.m.objectsList[0].state, StateConnected);
    clock.advance(1000);
    rig.m.advanceTo(clock.nowMs());
    EXPECT_EQ(rig.m.objectsList[0].state, StateNotWorking);
    // The counter stays bounded.
    for (int t = 0; t < 200; ++t) rig.m.tick();
    EXPECT_LE(rig.m.rfDelays.value(key), 180);
    EXPECT_EQ(tickedDelay(180), 91);
    EXPECT_EQ(tickedDelay(-180), -91);
}

TEST(LightSensors, ChoosingRowOnesSensorOnRowTwoResetsRowOne) {
    LightRig rig;
    const QString key = lightSensorText("0A123456");
    rig.m.ParseMsg("LIGHTM:0A123456;120");
    rig.m.SensorSelectionChanged(0, key);
    rig.m.objectsList[1].choices << key;
    rig.m.SensorSelectionChanged(1, key);
    EXPECT_EQ(rig.m.objectsList[0].sensor, kNA);
    EXPECT_EQ(rig.m.objectsList[0].level, kNA);
    EXPECT_EQ(rig.m.objectsList[1].sensor, key);
}

TEST(LightSensors, RecordsToRowsAndBack) {
    LightRig rig;
    LightSensorCfg_t records[4] = {};
    std::memcpy(records[0].Name, "Hall", 4);
    records[0].Limit = 40;
    records[0].Device = 2;
    records[0].Assigned = 1;
    std::memcpy(records[1].Name, "NA", 2);
    records[1].Device = 255;
    records[2].Assigned = 1;  // an empty device record: no sensor
    records[2].Device = 3;
    const QStringList ids = {"", "", "06ABCDEF", "00000000"};
    rig.m.LoadSettings(4, records, ids, 1040);
    EXPECT_EQ(rig.m.objectsList[0].sensor, lightSensorText("06ABCDEF"));
    EXPECT_EQ(rig.m.objectsList[0].level, "--");
    EXPECT_EQ(rig.m.objectsList[1].name, kNA);
    EXPECT_EQ(rig.m.objectsList[2].sensor, kNA);
    EXPECT_EQ(rig.m.GetLightByIndex(0), "40");
    EXPECT_EQ(rig.m.GetLightByIndex(4), "0");  // "#5"

    rig.m.objectsList[0].name = "5abc";  // refused: the stored name comes back
    rig.m.objectsList[0].limit = "300";  // clamped
    rig.m.objectsList[1].limit = "x";    // kept
    rig.m.SaveSettings(4, records, ids, 1040);
    EXPECT_EQ(rig.m.objectsList[0].name, "Hall");
    EXPECT_EQ(records[0].Limit, 255);
    EXPECT_EQ(rig.m.objectsList[1].limit, "0");
    EXPECT_EQ(records[0].Device, 2);
    EXPECT_EQ(records[0].Assigned, 1);
    EXPECT_EQ(records[1].Assigned, 0);
    EXPECT_EQ(records[1].Device, 255);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(records[1].Name)), "NA");
    // A sensor no record holds any more is stored as none.
    rig.m.objectsList[0].sensor = lightSensorText("06000001");
    rig.m.SaveSettings(4, records, ids, 1040);
    EXPECT_EQ(records[0].Assigned, 0);
    EXPECT_EQ(records[0].Device, 255);
}

// ---- temperature ----

struct TempRig {
    TempSensorManager m{14, 0};
    QStringList logged;
    int rereads = 0;
    TempRig() {
        m.log = [this](const QString& s) { logged << s; };
        m.requestReread = [this] { ++rereads; };
        m.provideInfo = [](const TempSensorQuery& q) {
            return QStringList{QStringLiteral("Repeater"), q.kind == KindDallas ? QStringLiteral("Attic") : QString()};
        };
    }
};

sTempSensorCfg_full busRecord(std::uint8_t last, int low, int high) {
    sTempSensorCfg_full c{};
    c.Id[0] = 0x28;
    c.Id[7] = last;
    c.Low = std::int8_t(low);
    c.High = std::int8_t(high);
    c.Kind = KindBus;
    c.Device = 255;
    return c;
}

TEST(TempSensors, TempSAnswersOnThePanelsOwnBus) {
    TempRig rig;
    sTempSensorCfg_full records[8] = {};
    records[0] = busRecord(0x11, 10, 30);
    rig.m.LoadSettings(8, records, {}, 0, 1, 0, false, 12, 1040);
    struct Case {
        const char* line;
        const char* shown;
    };
    const Case cases[] = {{"temp_s[0]:215;5", "21.5 oC"}, {"temp_s[0]:-5", "-0.5 oC"}, {"temp_s[0]:abc", "-error-"},
                          {"temp_s[0]:-850", "N/A"}};
    for (const Case& c : cases) {
        EXPECT_TRUE(rig.m.parseTempS(c.line)) << c.line;
        EXPECT_EQ(rig.m.rows[0].value, c.shown) << c.line;
    }
    EXPECT_EQ(rig.m.rows[0].state, StateNotWorking);
    EXPECT_FALSE(rig.m.parseTempS("temp_s[9]:215"));
    EXPECT_FALSE(rig.logged.isEmpty());
    // A reading on a row without a sensor asks for one re-read at the last row, once.
    rig.m.parseTempS("temp_s[3]:200;5");
    EXPECT_EQ(rig.rereads, 0);
    rig.m.parseTempS("temp_s[7]:-850");
    EXPECT_EQ(rig.rereads, 1);
    rig.m.parseTempS("temp_s[3]:200;5");
    rig.m.parseTempS("temp_s[7]:-850");
    EXPECT_EQ(rig.rereads, 1);
}

TEST(TempSensors, ThmAnswersOfWirelessSensors) {
    TempRig rig;
    sTempSensorCfg_full records[8] = {};
    rig.m.LoadSettings(8, records, {}, 0, 1, 0, true, 18, 1040);
    EXPECT_FALSE(rig.m.parseThm("THM:11ABCDEF;4;28000000000000AA;1270;0"));  // no reading
    EXPECT_FALSE(rig.m.parseThm("THM:11ABCDEF;4;28AA;215;0"));              // a short 1-Wire id
    EXPECT_FALSE(rig.m.parseThm("THM:14ABCDEF;1;0;215;0"));                 // the panel itself
    EXPECT_FALSE(rig.m.parseThm("THM:11ABCDEF;4;28000000000000AA;215"));    // four parts
    ASSERT_TRUE(rig.m.parseThm("THM:11ABCDEF;4;28000000000000AA;-850;0"));
    const QString key = "Repeater [ID:11ABCDEF][DALLAS][ID:28000000000000AA]";
    EXPECT_EQ(rig.m.rfTempValues.value(key), "-850 oC");
    const QString entry = key + "[-Attic-]";
    EXPECT_TRUE(rig.m.rows[5].choices.contains(entry));
    rig.m.SensorSelectionChanged(2, entry);
    EXPECT_EQ(rig.m.rows[2].kind, KindDallas);
    ASSERT_TRUE(rig.m.parseThm("THM:11ABCDEF;4;28000000000000AA;215;0"));
    EXPECT_EQ(rig.m.rows[2].value, "21.5 oC");
    EXPECT_EQ(rig.m.rows[2].state, StateConnected);
    ASSERT_TRUE(rig.m.parseThm("THM:0BABCDEF;2;1;-12;0"));
    EXPECT_TRUE(rig.m.rows[0].choices.contains("Repeater [ID:0BABCDEF][NTC][Slot 2]"));
    // The device goes: its sensors leave every row.
    rig.m.RemoveTempSensorByRfid("11abcdef");
    EXPECT_EQ(rig.m.rows[2].sensor, kNA);
    EXPECT_FALSE(rig.m.rows[0].choices.contains(entry));
}

// A zone or repeater-sensor name of a device edited: every sensor of that device known (loaded
// or reported) shows the page's name now, on every row, chosen or offered; other devices' stay.
// The page is only asked to look (no free sensor-name record taken), and a save after the rename
// stores nothing: the sensor is the same.
TEST(TempSensors, ANameEditedOnThePageRenewsTheSuffixOfThatDevicesSensors) {
    const QStringList ids = {"", "11ABCDEF", "0BABCDEF"};
    TempRig rig;
    QHash<QString, QString> names = {{"11ABCDEF/4", "Attic"}, {"11ABCDEF/1", "Hall"}, {"0BABCDEF/2", "Porch"}};
    QList<bool> records;
    rig.m.provideInfo = [&](const TempSensorQuery& q) {
        records << q.record;
        return QStringList{QStringLiteral("Dev"), names.value(q.deviceId + '/' + QString::number(q.kind))};
    };
    sTempSensorCfg_full cfg[8] = {};
    // Row 1: the repeater's 1-Wire sensor, loaded.
    cfg[0].Kind = KindDallas;
    cfg[0].Device = 1;
    std::memcpy(cfg[0].Id, "\x28\0\0\0\0\0\0\xAA", 8);
    rig.m.LoadSettings(8, cfg, ids, 0, 1, 0, true, 18, 1040);
    const QString dallas = "Dev [ID:11ABCDEF][DALLAS][ID:28000000000000AA]";
    ASSERT_EQ(rig.m.rows[0].sensor, dallas + "[-Attic-]");
    // Reported: the repeater's own sensor (chosen on row 2) and another device's probe (offered).
    ASSERT_TRUE(rig.m.parseThm("THM:11ABCDEF;1;0;215;0"));
    ASSERT_TRUE(rig.m.parseThm("THM:0BABCDEF;2;1;215;0"));
    const QString own = "Dev [ID:11ABCDEF][On Board]";
    const QString probe = "Dev [ID:0BABCDEF][NTC][Slot 2]";
    rig.m.SensorSelectionChanged(1, own + "[-Hall-]");
    rig.m.SaveSettings(8, cfg, ids, 0, 18, 1040);
    ASSERT_EQ(cfg[1].Kind, KindOwn);
    sTempSensorCfg_full saved[8];
    std::memcpy(saved, cfg, sizeof cfg);

    names["11ABCDEF/4"] = "Loft";
    names["11ABCDEF/1"] = "Lobby";
    names["0BABCDEF/2"] = "Deck";
    records.clear();
    rig.m.RFzoneNameChanged("11abcdef");
    EXPECT_FALSE(records.isEmpty());
    EXPECT_FALSE(records.contains(true)) << "a rename only looks the names up";
    EXPECT_EQ(rig.m.rows[0].sensor, dallas + "[-Loft-]");
    EXPECT_EQ(rig.m.rows[1].sensor, own + "[-Lobby-]");
    for (int r = 0; r < 8; ++r) {
        SCOPED_TRACE(r);
        const QStringList& c = rig.m.rows[std::size_t(r)].choices;
        EXPECT_FALSE(c.contains(dallas + "[-Attic-]"));
        EXPECT_FALSE(c.contains(own + "[-Hall-]"));
        EXPECT_TRUE(c.contains(probe + "[-Porch-]")) << "another device's sensor keeps its name";
    }
    EXPECT_TRUE(rig.m.rows[0].choices.contains(dallas + "[-Loft-]"));
    // A name emptied: the entry is the bare key.
    names["11ABCDEF/1"] = "";
    rig.m.RFzoneNameChanged("11ABCDEF");
    EXPECT_EQ(rig.m.rows[1].sensor, own);
    // The same sensors under new names: nothing to store.
    EXPECT_FALSE(rig.m.SaveSettings(8, cfg, ids, 0, 18, 1040).has_value());
    EXPECT_EQ(std::memcmp(cfg, saved, sizeof cfg), 0);
    // A device with no sensor known: nothing changes.
    const auto rows = rig.m.rows;
    rig.m.RFzoneNameChanged("22ABCDEF");
    for (int r = 0; r < 8; ++r) EXPECT_EQ(rig.m.rows[std::size_t(r)].choices, rows[std::size_t(r)].choices);
}

TEST(TempSensors, SaveClampsOrdersAndMovesTheInfoSmsChoices) {
    TempRig rig;
    sTempSensorCfg_full records[8] = {};
    records[0] = busRecord(0x11, 10, 30);
    records[1] = busRecord(0x22, 0, 40);
    std::memcpy(records[1].Name, "Cellar", 6);
    rig.m.LoadSettings(8, records, {}, 2, 2, 0, true, 18, 1040);
    // Both on "#3": separated.
    EXPECT_EQ(rig.m.primary, 2);
    EXPECT_EQ(rig.m.secondary, 0);
    rig.m.rows[0].min = "130";
    rig.m.rows[0].max = "-60";
    rig.m.rows[1].min = "30";
    rig.m.rows[1].max = "10";
    rig.m.rows[1].name = "7x";
    // The choices are not edited, nor any sensor: they are not stored again.
    EXPECT_FALSE(rig.m.SaveSettings(8, records, {}, 0, 18, 1040));
    EXPECT_EQ(records[0].Low, -55);
    EXPECT_EQ(records[0].High, 125);
    EXPECT_EQ(records[1].Low, 10);
    EXPECT_EQ(records[1].High, 30);
    EXPECT_EQ(rig.m.rows[1].name, "Cellar");
    EXPECT_EQ(records[0].Id[7], 0x11);
    EXPECT_EQ(records[0].Kind, KindBus);
    // Chosen again, "#3" is empty: the primary moves to the first record in use, the secondary
    // stays off it.
    rig.m.primary = 2;
    rig.m.secondary = 2;
    const auto choices = rig.m.SaveSettings(8, records, {}, 0, 18, 1040);
    ASSERT_TRUE(choices);
    EXPECT_EQ(choices->first, 0);
    EXPECT_EQ(choices->second, 1);
    // Removal clears only the working row, and the row shows no sensor.
    rig.m.workingTempSensorId = 1;
    rig.m.SaveSettings(8, records, {}, 1, 18, 1040);
    EXPECT_EQ(records[1].Kind, KindNone);
    EXPECT_EQ(records[1].Device, 255);
    EXPECT_EQ(records[0].Kind, KindBus);
    EXPECT_EQ(rig.m.rows[1].sensor, kNA);
    EXPECT_EQ(rig.m.rows[1].state, StateNone);
    // A later save with nothing edited keeps the cleared record.
    const sTempSensorCfg_full cleared = records[1];
    EXPECT_FALSE(rig.m.SaveSettings(8, records, {}, 0, 18, 1040));
    EXPECT_EQ(std::memcmp(&records[1], &cleared, sizeof cleared), 0);
}

// Records the rows cannot show as they are: a name with bytes after its end, limits beyond
// -55..125 and out of order, a kind-1 sensor on device record 1, information-SMS bytes that name
// no record. A save with nothing edited must keep them all.
struct OddImage {
    sTempSensorCfg_full records[8] = {};
    std::uint8_t info[2] = {200, 200};
    OddImage() {
        records[0] = busRecord(0x11, 90, -100);
        std::memcpy(records[0].Name, "Hall\0junk", 9);
        records[1].Kind = KindOwn;
        records[1].Device = 1;
        records[1].Low = -128;
        records[1].High = 127;
        std::memcpy(records[1].Name, "Own", 3);
        records[2].Id[0] = 0xFF;  // kind 0 with a stray id byte
        records[2].Device = 7;
    }
};

TEST(TempSensors, ASaveStoresOnlyWhatWasEdited) {
    const QStringList ids = {"", "0BABCDEF"};
    TempRig rig;
    OddImage image;
    const OddImage before;
    rig.m.LoadSettings(8, image.records, ids, image.info[0], image.info[1], 0, true, 18, 1040);
    // A language switch between load and save renames the keys' texts, not the records.
    rig.m.on_board_str = QStringLiteral("Integruotas");
    EXPECT_FALSE(rig.m.SaveSettings(8, image.records, ids, 0, 18, 1040));  // the choice bytes stay
    EXPECT_EQ(std::memcmp(image.records, before.records, sizeof image.records), 0);

    // One name edited: only its bytes change.
    rig.m.rows[1].name = QStringLiteral("Garage");
    rig.m.SaveSettings(8, image.records, ids, 0, 18, 1040);
    EXPECT_EQ(std::memcmp(image.records[1].Name, "Garage\0", 7), 0);
    EXPECT_EQ(std::memcmp(&image.records[0], &before.records[0], sizeof image.records[0]), 0);
    EXPECT_EQ(image.records[1].Low, -128);
    EXPECT_EQ(image.records[1].Kind, KindOwn);
    EXPECT_EQ(image.records[1].Device, 1);
    // One limit edited: both are stored clamped and ordered, the other records keep theirs.
    rig.m.rows[0].min = QStringLiteral("20");
    rig.m.SaveSettings(8, image.records, ids, 0, 18, 1040);
    EXPECT_EQ(image.records[0].Low, -55);  // the stored -100, clamped, is the lower one
    EXPECT_EQ(image.records[0].High, 20);
    EXPECT_EQ(image.records[1].High, 127);
}

TEST(TempSensors, SensorsChosenUnderAnotherLanguageKeepTheirKind) {
    const QStringList ids = {"", "0BABCDEF", "13ABCDEF"};
    TempRig rig;
    sTempSensorCfg_full records[8] = {};
    rig.m.LoadSettings(8, records, ids, 0, 1, 0, true, 18, 1040);
    ASSERT_TRUE(rig.m.parseThm("THM:0BABCDEF;1;0;215;0"));
    ASSERT_TRUE(rig.m.parseThm("THM:13ABCDEF;3;2;215;0"));
    const QString own = "Repeater [ID:0BABCDEF][On Board]";
    const QString probe = "Repeater [ID:13ABCDEF][PT1000][Slot 3]";
    rig.m.SensorSelectionChanged(0, own);
    rig.m.SensorSelectionChanged(1, probe);
    rig.m.on_board_str = QStringLiteral("Integruotas");
    rig.m.slot_str = QStringLiteral("Lizdas");
    rig.m.SaveSettings(8, records, ids, 0, 18, 1040);
    EXPECT_EQ(records[0].Kind, KindOwn);
    EXPECT_EQ(records[0].Device, 1);
    EXPECT_EQ(records[1].Kind, KindPt1000);
    EXPECT_EQ(records[1].Device, 2);
    EXPECT_EQ(records[1].Id[0], 2);  // slot 3
}

TEST(TempSensors, BeforeLayout13TheRecordsHoldTheBusSensorsOnly) {
    TempRig rig;
    sTempSensorCfg_full records[8] = {};
    records[4] = busRecord(0x44, 5, 25);
    records[4].Kind = 0;  // no kind byte in these layouts: a non-zero id is the panel's own sensor
    records[1] = busRecord(0x41, 5, 25);
    records[1].Kind = 0;
    rig.m.LoadSettings(8, records, {}, 4, 4, 0, false, 12, 1040);
    EXPECT_EQ(rig.m.rows[4].kind, KindBus);
    EXPECT_EQ(rig.m.rows[4].sensor, "On Board [ID:2800000000000044]");
    EXPECT_FALSE(rig.m.rows[4].selectAnyEnabled);
    EXPECT_EQ(rig.m.primary, 4);
    EXPECT_EQ(rig.m.secondary, 0);
    // The secondary, edited onto an empty record, moves to the first one in use but the primary's.
    rig.m.secondary = 6;
    const auto choices = rig.m.SaveSettings(8, records, {}, 0, 12, 1040);
    ASSERT_TRUE(choices);
    EXPECT_EQ(choices->first, 4);
    EXPECT_EQ(choices->second, 1);
}

TEST(TempSensors, ReplaceAnswers) {
    struct Case {
        const char* line;
        int stateBefore;
        int stateAfter;
        bool message;
        bool reread;
        int working;
    };
    const Case cases[] = {
        {"replacetemp:OK", 1, 2, false, true, 3},  {"replacetemp:ok", 4, 0, true, true, 3},
        {"replacetemp:err", 1, 3, false, false, 255}, {"replacetemp:error", 4, 0, true, false, 255},
    };
    for (const Case& c : cases) {
        int state = c.stateBefore, working = 3;
        const TempReplaceAnswer a = replaceTempAnswer(c.line, state, working);
        EXPECT_EQ(state, c.stateAfter) << c.line;
        EXPECT_EQ(!a.message.isEmpty(), c.message) << c.line;
        EXPECT_EQ(a.reread, c.reread) << c.line;
        EXPECT_EQ(working, c.working) << c.line;
    }
}

TEST(TempSensors, ValuesUseAPointWhateverTheLocale) {
    QLocale::setDefault(QLocale(QLocale::Lithuanian));
    EXPECT_EQ(temperatureText(215), "21.5 oC");
    EXPECT_EQ(temperatureText(-1234), "-123.4 oC");
    QLocale::setDefault(QLocale::c());
}

} // namespace
