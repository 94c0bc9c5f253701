/*
 * Runs the Sarnet and Jastel page sections without a window. The fixture registers the controls in
 * one map, builds a section object over each MAIN structure and replaces the page's environment
 * with lambdas over its own members. A test fills MAIN from a simulator image, loads it into the
 * controls, edits them, saves, and checks MAIN or the image rebuilt from it. Both section objects
 * share the control map, the device record and the flags, so the fill, which also sets the
 * record's row, has to come before the load.
 */
#include "pages/gsm_controllers/sarnet_sections.h"

#include "devsim/models/sarnet_model.h"
#include "pages/gsm_controllers/sarnet_layouts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

namespace vn = vitrol_names;
namespace sn = sarnet_names;
using S = ConfigStructureSarnet_MAIN;
using J = ConfigStructureJastel_MAIN;

// Keeps the scheduler rows in memory and hands them back unchanged, so a save after a load sees
// exactly what the load set.
struct FakeSchedulers : VitrolSchedulerRows {
    std::vector<VitrolSchedulerRow> stored;
    void setRows(const std::vector<VitrolSchedulerRow>& r) override { stored = r; }
    std::vector<VitrolSchedulerRow> rows() const override { return stored; }
};

// Copies by explicit length, so zero bytes inside an image do not end the array early.
QByteArray bytesOf(const void* p, std::size_t n) { return QByteArray(reinterpret_cast<const char*>(p), qsizetype(n)); }

// Both pages' sections headless: every control of the maps and hooks in a map.
class SarnetSectionsTest : public ::testing::Test {
protected:
    std::unique_ptr<S> main = std::make_unique<S>();
    std::unique_ptr<J> jmain = std::make_unique<J>();
    // Handed to the sections by reference through the record hook, so a new row or feature level
    // takes effect without building them again.
    DevicePageRecord rec{};
    MapControlAccess c;
    FakeSchedulers schedulers;
    // The hooks read these flags at the time of the call, so a test can flip them after SetUp. The
    // USB page counts as shown exactly when remote is false.
    bool loading = false, remote = false;
    QString firstPass;
    // Empty until the users grid hook runs. An empty value equals neither true nor false, so a
    // first check also proves that the hook was called.
    std::optional<bool> validFrom;
    bool modified = false;
    // Declared last and therefore destroyed first, before the structures, control map and
    // schedulers they were built over.
    std::unique_ptr<SarnetPageSections> s, j;

    void SetUp() override {
        std::memset(main.get(), 0, sizeof(S));
        std::memset(jmain.get(), 0, sizeof(J));
        // The rows of all five maps go into the same control map, which serves the Sarnet and the
        // Jastel object alike.
        for (auto rows : {SarnetPageSections::mainRows(), SarnetPageSections::ioRows(), SarnetPageSections::gprsRows(),
                          SarnetPageSections::systemRows(), SarnetPageSections::cloudRows()})
            for (const ControlMapRow& r : rows) c.add(r.control);
        for (const QString& n : {vn::kSmsPassword, vn::kTestDisabled, vn::kTestHourly, vn::kTestHours, vn::kTestDaily,
                                 vn::kTestDays, vn::kCallBackPeriod, vn::kOutputPulse, vn::kDns1, vn::kDns2,
                                 vn::kGprsSession, vn::kCloudServer, vn::kTimeSyncFrequency, vn::kCloudSyncTz,
                                 sn::kOutput2Pulse, sn::kCallDropEnabled, sn::kCallDropDelay, sn::kDayLimitEnabled,
                                 sn::kDayLimit, sn::kMonthLimitEnabled, sn::kMonthLimit, sn::kDiagnosticLog,
                                 QStringLiteral("gbVitrolGprsConnection"), QStringLiteral("gbVitrolGprsServerSettings")})
            c.add(n);
        for (int z = 1; z <= 3; ++z) {
            c.add(vn::inputDelay(z));
            c.addChoice(vn::inputState(z), {"Disabled", "Enabled"});
        }
        for (int a = 1; a <= 5; ++a) {
            // The lists start without entries. The administrator test reads "1", "2" and the BOTH
            // text after a load, so loading has to fill them.
            c.addChoice(sn::adminOutput(a), {});
            c.add(QStringLiteral("lblVitrolPlus%1").arg(a));
        }
        c.addChoice(vn::kOutputStartup, {"ON", "OFF"});
        c.addChoice(sn::kOutput2Startup, {"ON", "OFF"});
        QStringList hours, zones;
        for (int h = 0; h < 24; ++h) hours << QString::number(h);
        // Gives 26 entries from -12 to 13, so a zone sits at index zone + 12: -12 at 0 and 0 at
        // 12. In the hour list the index equals the hour.
        for (int z = -12; z <= 13; ++z) zones << QString::number(z);
        c.addChoice(vn::kTestHour, hours);
        c.addChoice(vn::kCloudTimeZone, zones);
        c.addChoice(vn::kLanguage, {"a", "b", "c"});
        SarnetSectionEnv env;
        env.base.record = [this]() -> DevicePageRecord& { return rec; };
        env.base.fileLoading = [this] { return loading; };
        env.base.usbPageShown = [this] { return !remote; };
        env.base.nationalFormat = [] { return false; };
        env.base.setFirstPassword = [this](const QString& p) { firstPass = p; };
        env.base.factorySmsPassword = "3333";
        env.usersGridValidFrom = [this](bool shown) { validFrom = shown; };
        env.udatabaseModified = [this] { return modified; };
        env.remotePageShown = [this] { return remote; };
        env.oldCloudServer = "old.cloud.example";
        env.newCloudServer = "new.cloud.example";
        env.bothText = "BOTH";
        // CallDropDelay is a member of the Sarnet structure itself, outside the common part f, so
        // it is passed as a separate pointer. The Jastel object gets null there and is expected to
        // keep the system settings group hidden.
        s = std::make_unique<SarnetPageSections>(SarnetPageSections::Model::Sarnet, main->f, &main->CallDropDelay, c,
                                                 schedulers, env);
        j = std::make_unique<SarnetPageSections>(SarnetPageSections::Model::Jastel, jmain->f, nullptr, c, schedulers, env);
    }
    // Puts the simulator's image for the row's layout into MAIN and sets the record to match. The
    // image is chosen by layout but converted by row, because several rows can share a layout.
    // Family2x is 1 on the listed rows, in line with the version parser. FeatureLevel is not
    // touched, so a test that depends on it sets it after this call.
    void fill(int row) {
        const QByteArray img = devsim::sarnetConfiguredImage(*sarnetLayoutOfRow(row));
        sarnetImageToMain(row, std::span(reinterpret_cast<const std::uint8_t*>(img.constData()), std::size_t(img.size())),
                          *main);
        rec.LayoutIndex = row;
        rec.Family2x = row == 1 || row == 2 || row == 5 || row == 10 || row == 12 || row == 13;
    }
    // Rows 1 and 2 both use the configured image of layout 1; row 0 has its own.
    void fillJastel(int row) {
        const QByteArray img = devsim::jastelConfiguredImage(row == 0 ? 0 : 1);
        jastelImageToMain(row, std::span(reinterpret_cast<const std::uint8_t*>(img.constData()), std::size_t(img.size())),
                          *jmain);
        rec.LayoutIndex = row;
        rec.Family2x = 1;
    }
    // Rebuilds the device image from MAIN, so a check on it covers the save and the layout
    // conversion together. The row must have a size, since the optional is dereferenced unchecked.
    QByteArray sarnetImage(int row) {
        std::vector<std::uint8_t> out(*sarnetRowSize(row));
        sarnetMainToImage(row, *main, out);
        return bytesOf(out.data(), out.size());
    }
};

TEST_F(SarnetSectionsTest, LoadThenSaveLeavesEveryImageAsItWas) {
    // The control map is not reset between rows. A save that wrote a value left over from the
    // previous row, or a control the load did not set, would show up as a changed image.
    for (int row : {0, 1, 3, 4, 5, 6, 8, 9, 10, 11, 13}) {
        fill(row);
        s->loadAll();
        s->saveAll();
        EXPECT_EQ(sarnetImage(row), devsim::sarnetConfiguredImage(*sarnetLayoutOfRow(row))) << "row " << row;
    }
    for (int row : {0, 1, 2}) {
        fillJastel(row);
        j->loadAll();
        j->saveAll();
        std::vector<std::uint8_t> out(*jastelRowSize(row));
        jastelMainToImage(row, *jmain, out);
        EXPECT_EQ(bytesOf(out.data(), out.size()), devsim::jastelConfiguredImage(row == 0 ? 0 : 1)) << "Jastel " << row;
    }
}

TEST_F(SarnetSectionsTest, AdministratorOutputCombos) {
    fill(13);
    s->loadMainSettings();
    EXPECT_EQ(c.text(sn::adminOutput(1)), "1");
    EXPECT_EQ(c.text(sn::adminOutput(2)), "2");
    EXPECT_EQ(c.text(sn::adminOutput(3)), "BOTH");
    // A chosen index is stored as index + 1, so 0 gives 1 and 2 gives 3. An empty combo has index
    // -1 and must not become 0.
    struct Case {
        int index;
        int stored;
    } cases[] = {{0, 1}, {1, 2}, {2, 3}, {-1, 3}};  // left empty: both outputs
    for (const Case& k : cases) {
        for (int a = 1; a <= 5; ++a) c.setIndex(sn::adminOutput(a), k.index);
        s->saveMainSettings();
        // The image holds one byte per administrator from offset 174, so five equal bytes prove
        // that all the combos were saved.
        EXPECT_EQ(sarnetImage(13).mid(174, 5), QByteArray(5, char(k.stored))) << k.index;
    }
}

TEST_F(SarnetSectionsTest, SmsForwardAndValidFromColumnsOnRowFourOnly) {
    fill(4);
    modified = true;
    s->loadMainSettings();
    EXPECT_TRUE(c.visible("gbSarnetSmsForward"));
    EXPECT_EQ(validFrom, true);
    EXPECT_TRUE(c.checked(sn::smsForward(1)));
    EXPECT_FALSE(c.checked(sn::smsForward(2)));
    EXPECT_TRUE(c.checked(sn::smsForward(3)));
    c.setChecked(sn::smsForward(1), false);
    c.setChecked(sn::smsForward(5), true);
    s->saveMainSettings();
    // Box n is bit n - 1. The load gives 1 and 3, that is 0x05; clearing 1 leaves 0x04 and setting
    // 5 adds 0x10, which makes 0x14.
    EXPECT_EQ(+main->f.SmsForward, 0x14);
    // The modified flag is still true here, so the columns must be hidden because of the row
    // alone.
    fill(6);
    s->loadMainSettings();
    EXPECT_FALSE(c.visible("gbSarnetSmsForward"));
    EXPECT_EQ(validFrom, false);
    fillJastel(1);
    j->loadMainSettings();
    EXPECT_EQ(validFrom, false);
}

// Rows below 6 know only the international format; the password follows the box also while a
// file is loaded.
TEST_F(SarnetSectionsTest, PhoneFormatAndPasswordWhileLoading) {
    fill(4);
    // Set after the fill, so the load meets a format that row 4 does not support and has to put it
    // back to 0.
    main->f.PhoneNumberFormat = 33;
    loading = true;
    s->loadMainSettings();
    EXPECT_EQ(+main->f.PhoneNumberFormat, 0);
    EXPECT_EQ(firstPass, "4321");
    EXPECT_TRUE(c.visible("lblVitrolPlus1"));
    // The image of row 6 does carry the format. The 33 must survive the load, and the plus labels
    // disappear with it.
    fill(6);
    s->loadMainSettings();
    EXPECT_EQ(+main->f.PhoneNumberFormat, 33);
    EXPECT_FALSE(c.visible("lblVitrolPlus1"));
}

TEST_F(SarnetSectionsTest, CallDropDelayOnRowThirteen) {
    fill(13);
    s->loadSystem();
    EXPECT_TRUE(c.visible("gbSarnetSystemSettings"));
    EXPECT_TRUE(c.checked(sn::kCallDropEnabled));
    EXPECT_EQ(c.text(sn::kCallDropDelay), "5");
    // The cases build on each other, because a refused entry falls back to what the case before it
    // stored: "20" returns to the 7 of the first case. After the unticked case has stored 0 there
    // is nothing to return to, so "0" ends unticked with 5 in the box.
    struct Case {
        bool ticked;
        QString entry;
        int stored;
        QString shown;
        bool tickedAfter;
    } cases[] = {
        {true, "7", 7, "7", true},
        {true, "20", 7, "7", true},   // refused: the stored value back
        {true, "x", 7, "7", true},
        {false, "9", 0, "9", false},  // unticked stores 0
        {true, "0", 0, "5", false},   // refused with 0 stored: unticked
        {true, "15", 15, "15", true},
    };
    for (const Case& k : cases) {
        c.setChecked(sn::kCallDropEnabled, k.ticked);
        c.setText(sn::kCallDropDelay, k.entry);
        s->saveSystem();
        EXPECT_EQ(+main->CallDropDelay, k.stored) << k.entry.toStdString();
        EXPECT_EQ(static_cast<unsigned char>(sarnetImage(13)[789]), k.stored) << k.entry.toStdString();
        EXPECT_EQ(c.text(sn::kCallDropDelay), k.shown) << k.entry.toStdString();
        EXPECT_EQ(c.checked(sn::kCallDropEnabled), k.tickedAfter) << k.entry.toStdString();
    }
    // A stored 0 means switched off: the box is unticked but still offers 5 as the entry.
    main->CallDropDelay = 0;
    s->loadSystem();
    EXPECT_FALSE(c.checked(sn::kCallDropEnabled));
    EXPECT_EQ(c.text(sn::kCallDropDelay), "5");
    fill(11);
    s->loadSystem();
    EXPECT_FALSE(c.visible("gbSarnetSystemSettings"));
}

TEST_F(SarnetSectionsTest, SmsLimits) {
    fill(13);
    s->loadSystem();
    EXPECT_TRUE(c.checked(sn::kDayLimitEnabled));
    EXPECT_EQ(c.text(sn::kDayLimit), "50");
    EXPECT_FALSE(c.checked(sn::kMonthLimitEnabled));
    // Unlike the call drop delay, a refused limit does not bring back the stored value: "abc"
    // after 120 stores 0. Unticking also stores 0 but leaves the typed 40 in the box. The last
    // case is the largest 32-bit unsigned value, which a signed conversion would lose.
    struct Case {
        bool ticked;
        QString entry;
        std::uint32_t stored;
        QString shown;
        bool tickedAfter;
    } cases[] = {
        {true, "120", 120, "120", true},
        {true, "abc", 0, "0", false},  // a non-number ends unticked with 0
        {true, "-3", 0, "0", false},
        {false, "40", 0, "40", false},
        {true, "4294967295", 4294967295u, "4294967295", true},
    };
    for (const Case& k : cases) {
        c.setChecked(sn::kMonthLimitEnabled, k.ticked);
        c.setText(sn::kMonthLimit, k.entry);
        s->saveSystem();
        EXPECT_EQ(+main->f.SmsMonthLimit, k.stored) << k.entry.toStdString();
        EXPECT_EQ(c.text(sn::kMonthLimit), k.shown) << k.entry.toStdString();
        EXPECT_EQ(c.checked(sn::kMonthLimitEnabled), k.tickedAfter) << k.entry.toStdString();
    }
}

// The newer generations keep the GPRS server details of MAIN; the older ones store them.
TEST_F(SarnetSectionsTest, GprsRulesPerRow) {
    // Row 5 appears twice because its feature level decides: at 0 the call-initiated connection is
    // hidden and not stored, at 1 it is both.
    struct Case {
        int row;
        int featureLevel;
        bool serverStored;
        bool callInitStored;
        bool connectionShown;
    } cases[] = {
        {0, 0, true, true, true},    {1, 0, false, false, false}, {5, 0, false, false, false},
        {5, 1, false, true, true},   {8, 0, true, true, true},    {9, 0, false, true, true},
        {13, 0, false, true, true},
    };
    for (const Case& k : cases) {
        // Filling again in each round restores the simulator's server, port 8080 and call flags
        // 0x03, so an edit from the previous case cannot pass for a saved one.
        fill(k.row);
        rec.FeatureLevel = k.featureLevel;
        s->loadGprs();
        EXPECT_EQ(c.visible("gbVitrolGprsConnection"), k.connectionShown) << k.row;
        EXPECT_EQ(c.visible("gbVitrolGprsSettings"), k.serverStored) << k.row;
        // The controls are edited even where their group is hidden, so the save must decide by row
        // and not simply copy what the boxes hold.
        c.setText("tbVitrolGprsServer", "other.example");
        c.setText("tbVitrolGprsPort", "1111");
        c.setText(vn::kGprsSession, "");
        c.setText("tbVitrolApn", "apn2");
        for (int a = 1; a <= 5; ++a) c.setChecked(QStringLiteral("chkVitrolCallInit%1").arg(a), true);
        s->saveGprs();
        EXPECT_STREQ(main->f.Apn, "apn2") << k.row;
        EXPECT_EQ(QByteArray(main->f.GprsServer), k.serverStored ? "other.example" : "gprs.example.net") << k.row;
        EXPECT_EQ(+main->f.GprsPort, k.serverStored ? 1111 : 8080) << k.row;
        EXPECT_EQ(+main->f.GprsSessionDuration, k.serverStored ? 20 : 20) << k.row;
        // Five ticks give 0x1F. Where the group is not stored, the 0x03 from the image stays.
        EXPECT_EQ(+main->f.CallInitiatedConnection, k.callInitStored ? 0x1F : 0x03) << k.row;
    }
}

TEST_F(SarnetSectionsTest, JastelKeepsItsGprsServerAndShowsTheDiagnosticLogOnRowsZeroAndOne) {
    for (int row : {0, 1, 2}) {
        fillJastel(row);
        j->loadAll();
        EXPECT_EQ(c.visible(sn::kDiagnosticLog), row <= 1) << row;
        EXPECT_FALSE(c.visible("gbSarnetSystemSettings"));
        EXPECT_FALSE(c.visible("gbVitrolGprsSettings"));
        EXPECT_TRUE(c.visible("gbSarnetSmsNotifications"));
        EXPECT_TRUE(c.visible("chkVitrolInputSms1"));
        // The Jastel page hides the server group, so text left in these boxes must not reach MAIN
        // on any of its rows.
        c.setText("tbVitrolGprsServer", "other.example");
        c.setText("tbVitrolGprsPort", "1111");
        j->saveAll();
        EXPECT_STREQ(jmain->f.GprsServer, "gprs.example.net");
        EXPECT_EQ(+jmain->f.GprsPort, 8080);
        EXPECT_EQ(+jmain->f.GprsLocalPort, 9090);
    }
}

TEST_F(SarnetSectionsTest, CloudTabByFamily2xAndTheOldServerOnTheRemotePage) {
    fill(11);  // 12.0: the cloud block is in the image, the page does not show it
    s->loadSystem();
    // Row 11 has Family2x 0, so the typed address is ignored and MAIN keeps the one from the
    // image.
    c.setText(vn::kCloudServer, "typed.example");
    s->saveSystem();
    EXPECT_STREQ(main->f.CloudServer, devsim::kSimCloudServer);
    fill(13);
    // The stored address only contains the old server name after a prefix, so recognising it takes
    // more than a test for equality.
    std::strcpy(main->f.CloudServer, "eu.old.cloud.example");
    s->loadSystem();
    EXPECT_EQ(c.text(vn::kCloudServer), "eu.old.cloud.example");
    // The same stored address is shown unchanged on the USB page but replaced by the new server on
    // the remote page.
    remote = true;
    s->loadSystem();
    EXPECT_EQ(c.text(vn::kCloudServer), "new.cloud.example");
    // The replacement in the box.
    c.setText(vn::kCloudServer, "eu.old.cloud.example");
    // Works on the text in the box and returns whether it replaced anything. The second call finds
    // the new server and returns false; MAIN follows with the save.
    EXPECT_TRUE(s->replaceOldCloudServer());
    EXPECT_EQ(c.text(vn::kCloudServer), "new.cloud.example");
    EXPECT_FALSE(s->replaceOldCloudServer());
    s->saveSystem();
    EXPECT_STREQ(main->f.CloudServer, "new.cloud.example");
}

} // namespace
