// The Velmora and Sokira sections headless: every control of the maps in a map, the grids in the
// window's data set. Images are the simulated panels' configured images.
#include "pages/wireless_panels/wireless_sections.h"

#include "core/dataset/data_table.h"
#include "core/dataset/dataset_schema.h"
#include "devsim/models/wireless_image.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <set>

namespace {

namespace wn = wl_names;
using VM = ConfigStructureMAIN_Velmora;
using SM = ConfigStructureMAIN_Sokira;

// The returned span points into the array's own storage and owns nothing, so the array must stay
// alive and unchanged while the span is in use. Both rigs pass their `image` member straight into
// a converter call for this reason.
std::span<const std::uint8_t> bytesOf(const QByteArray& a) {
    return {reinterpret_cast<const std::uint8_t*>(a.constData()), std::size_t(a.size())};
}

// The controls every section reaches, declared once.
void declareControls(MapControlAccess& c, const std::vector<std::span<const ControlMapRow>>& maps) {
    // The lists are built so that an index converts simply: an hour is its own index, and a time
    // zone is its index minus 12, so index 0 is "-12", index 12 is "0" and index 25 is "13".
    QStringList hours, zones;
    for (int h = 0; h < 24; ++h) hours << QString::number(h);
    for (int z = -12; z <= 13; ++z) zones << QString::number(z);
    const QStringList types = {"Int. Follower", "Instant", "24-Hour", "Delay", "Fire", "PA Silent"};
    // Controls that need a choice list are declared first. The map loop further down adds a plain
    // control for each name that is still missing, so a choice declared after that loop would meet
    // a control of the same name.
    c.addChoice(wn::kTestHour, hours);
    c.addChoice(wn::kTimeZone, zones);
    c.addChoice(wn::kLanguage, {"lt", "ru", "en", "ee", "lv", "de", "fi", "fr", "sp", "sk", "is", "cz", "gr"});
    c.addChoice(wn::zoneType(1), types);
    c.addChoice(wn::zoneType(2), types);
    c.addChoice("cmbWlProtocolSelection", {"TCP", "UDP"});
    c.addChoice(wn::kPrimaryComm, {});
    // The channel lists start empty on purpose: loading a section fills them, and their length
    // differs by layout. Tests must therefore look at their items only after a read.
    for (int i = 0; i < 4; ++i) c.addChoice(wn::channel(i), {});
    // Several maps may name the same control, and some names were already declared as choices
    // above. The has() check keeps the first declaration in each case.
    for (const auto& m : maps)
        for (const ControlMapRow& r : m)
            if (!c.has(r.control)) c.add(r.control);
    for (const QString& n : {wn::kTestDisabled, wn::kTestHourly, wn::kTestHours, wn::kTestDaily, wn::kTestDays,
                             wn::kSyncTimeZone})
        c.add(n);
    // This list is empty as well until a load fills it; for a configured Sokira it then holds
    // "Disabled", the panel and the temperature-capable device.
    c.addChoice(wn::kTempSource, {});
}

// Stands in for the window around the sections: it owns the main structure, the device record, the
// controls and the data set, and records each callback in a plain member that tests can check. The
// callbacks capture `this`, so a rig has to stay where it was built and must not be moved. Main
// and Sections must belong to the same panel family.
template <typename Main, typename Sections>
struct Rig {
    std::unique_ptr<Main> main = std::make_unique<Main>();
    DevicePageRecord rec{};
    MapControlAccess c;
    std::unique_ptr<DataSet> ds = buildNewDataSet();
    bool loading = false;
    QString firstPass;
    bool restartNotice = false;
    QString activeId;
    std::map<QString, int> nst;            // the wireless window's times by id
    std::map<QString, bool> tabs;          // tab pages shown or removed
    std::vector<int> windowRefreshes;      // read purposes the window was refreshed for
    std::vector<std::pair<int, int>> logFills;  // Contact ID grids filled: list, count
    // Optional so that a test can tell "the saver never touched the notice" (no value) from "the
    // saver switched it off" (false).
    std::optional<bool> cloudNotice;
    // Declared last so that it is destroyed first, while the structure, the controls and the data
    // set it was built with still exist.
    std::unique_ptr<Sections> s;

    Rig() {
        // Every byte starts as zero whatever the constructor set, so a non-zero value seen in a
        // test came from an image, from the sections or from the test itself.
        std::memset(main.get(), 0, sizeof(Main));
        WirelessSectionEnv env;
        // Returns a reference, not a copy: tests change `rec` between calls and read back what the
        // sections wrote to it, such as MsState.
        env.record = [this]() -> DevicePageRecord& { return rec; };
        env.loadingConfig = [this] { return loading; };
        env.usbPageShown = [] { return true; };
        env.setFirstPassword = [this](const QString& p) { firstPass = p; };
        env.restartNotification = [this](bool on) { restartNotice = on; };
        env.factorySmsPassword = "6194";
        env.activeRfId = [this] { return activeId; };
        // An unknown id answers 0, which the supervision save treats as "the window holds no
        // time". The count() check also keeps the lookup from inserting an entry for that id.
        env.approvedNstSeconds = [this](const QString& id) { return nst.count(id) ? nst[id] : 0; };
        env.showTab = [this](const QString& page, bool shown) { tabs[page] = shown; };
        // Only the purpose is recorded; no wireless window exists here. Tests compare the list to
        // see that a load asked for a refresh, how often and for which read purpose.
        env.loadWirelessTables = [this](int purpose) { windowRefreshes.push_back(purpose); };
        env.fillContactIdLog = [this](int list, int count) { logFills.push_back({list, count}); };
        env.cloudNotice = [this](bool on) { cloudNotice = on; };
        // The sections have to exist before the controls are declared, because the set of controls
        // comes from their maps. The constructor therefore runs against a still empty control set.
        s = std::make_unique<Sections>(*main, c, ds.get(), env);
        declareControls(c, s->maps());
    }
    DataTable* table(const char* name) { return ds->table(QString::fromLatin1(name)); }
};

// Drives a complete round trip for one Velmora layout: read() turns a simulated image into the
// main structure and then into controls and grids, and write() goes the opposite way. Call read()
// first, since write() takes both the image size and the layout from it.
struct VelmoraRig : Rig<VM, VelmoraPageSections> {
    QByteArray image;
    std::function<void(QByteArray&)> edit;  // changes to the simulated image before the read
    void read(int layout) {
        // The layout goes into the record before anything is loaded, and write() later converts
        // with the same value. Changing rec.LayoutIndex between the two would place the fields at
        // another layout's offsets.
        rec.LayoutIndex = layout;
        image = devsim::wirelessConfiguredImage(devsim::WirelessModel::Velmora, layout);
        // The edit is applied before the conversion, and `image` keeps the edited bytes. A later
        // diff therefore shows only what the save changed, not what the test prepared.
        if (edit) edit(image);
        velmoraImageToMain(layout, bytesOf(image), *main);
        s->loadAll(1);
    }
    QByteArray write() {
        // Saving first moves controls and grids into the main structure; without this step the
        // conversion below would write the values as they were loaded.
        s->saveAll();
        // The output starts as zeros instead of a copy of the image. A byte the conversion does
        // not write then shows up as a difference wherever the image holds something other than 0,
        // so the round trip also proves that the structure carries the whole image.
        QByteArray out(image.size(), '\0');
        velmoraMainToImage(rec.LayoutIndex, *main, std::span(reinterpret_cast<std::uint8_t*>(out.data()), std::size_t(out.size())));
        return out;
    }
};

// The same round trip with the Sokira converters. Compare its result through sokiraDiff() and not
// diff(), because a save sets a bit of its own and so moves the checksum.
struct SokiraRig : Rig<SM, SokiraPageSections> {
    QByteArray image;
    std::function<void(QByteArray&)> edit;
    void read(int layout) {
        rec.LayoutIndex = layout;
        image = devsim::wirelessConfiguredImage(devsim::WirelessModel::Sokira, layout);
        if (edit) edit(image);
        sokiraImageToMain(layout, bytesOf(image), *main);
        s->loadAll(1);
    }
    QByteArray write() {
        s->saveAll();
        QByteArray out(image.size(), '\0');
        sokiraMainToImage(rec.LayoutIndex, *main, std::span(reinterpret_cast<std::uint8_t*>(out.data()), std::size_t(out.size())));
        return out;
    }
};

// Offsets at which two images differ.
std::set<int> diff(const QByteArray& a, const QByteArray& b) {
    std::set<int> d;
    // Only the common length is compared, so a difference in size goes unreported. The rigs'
    // write() returns an array of the image's size, which keeps this valid.
    for (int i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i]) d.insert(i);
    return d;
}

// Sokira images differ in bit 0 of 2769 (set by every save) and so in the CRC; the rest must not.
std::set<int> sokiraDiff(const QByteArray& before, const QByteArray& after, int layout) {
    std::set<int> d = diff(before, after);
    // The two checksum bytes start 6 bytes before the end in layout 0 and 8 bytes before it in the
    // other layouts. Any further bytes behind them are still compared.
    const int crcAt = int(before.size()) - (layout == 0 ? 6 : 8);
    d.erase(crcAt);
    d.erase(crcAt + 1);
    // The byte is forgiven only if the save did nothing but set bit 0. A change from 0x40 to 0x41
    // is dropped, while 0x41 to 0x40 or 0x40 to 0x43 stays in the set and fails the test.
    if (d.count(2769) && (std::uint8_t(before[2769]) | 1) == std::uint8_t(after[2769])) d.erase(2769);
    return d;
}

TEST(WirelessSections, VelmoraLoadThenSaveKeepsEveryLayoutsImage) {
    for (int layout = 0; layout < kVelmoraLayoutCount; ++layout) {
        VelmoraRig r;
        // Set before read(), because loading already runs inside it.
        r.rec.FeatureLevel = layout >= 6 ? 1 : 0;
        r.read(layout);
        const QByteArray out = r.write();
        EXPECT_EQ(diff(r.image, out), std::set<int>{}) << "layout " << layout;
    }
}

TEST(WirelessSections, SokiraLoadThenSaveKeepsEveryLayoutsImageButTheSaveBit) {
    for (int layout = 0; layout < kSokiraLayoutCount; ++layout) {
        SokiraRig r;
        r.read(layout);
        const QByteArray out = r.write();
        EXPECT_EQ(sokiraDiff(r.image, out, layout), std::set<int>{}) << "layout " << layout;
        // Checked separately because sokiraDiff() drops exactly this change: the test above would
        // also pass if the save never set the bit.
        EXPECT_EQ(std::uint8_t(out[2769]) & 1, 1) << "layout " << layout;
    }
}

// One expected control state. As empty text stands for "hidden", a control that is visible but
// blank cannot be expressed with this type.
struct Shown {
    int layout;
    QString control;
    QString text;  // empty: the control is hidden for the layout
};

TEST(WirelessSections, VelmoraControlsShowTheImageAtTheLayoutsOffsets) {
    // Most controls appear with two or more layouts, so that a wrong offset or a wrong visibility
    // limit in one layout cannot hide behind a correct one in another. For example, the cloud
    // address shows in layouts 7 and 10 but is hidden in 9.
    const Shown cases[] = {
        {10, wn::kSmsPassword, "4321"},        {0, wn::kSmsPassword, "4321"},
        {10, wn::kExitDelay, "30"},            {6, wn::kExitDelay, "30"},
        {10, "tbWlAlarmDuration", "3"},        {0, "tbWlAlarmDuration", "3"},
        {10, wn::zoneName(1), "Zone 1"},       {0, wn::zoneTamper(1), "Tamper 1"},
        {6, wn::zoneName(2), "Zone 2"},        {0, wn::zoneName(2), ""},
        {10, wn::kServerIp, "192.168.1.10"},   {3, wn::kServerIp, "192.168.1.10"},
        {2, wn::kServerIp, ""},                {10, wn::kUnitId, "1234"},
        {6, "tbWlServerPort", "5000"},         {10, wn::msPhone(1), "37061111111"},
        {0, wn::kMsAccount, "12AB"},           {10, "tbWlPirLevel", "50"},
        {6, "tbWlMicGain", "8"},               {0, "tbWlMicGain", ""},
        {10, wn::kAdminPassword, "1357"},      {6, wn::kAdminPassword, ""},
        {10, "tbWlCloudAddress", "cloud.example.net"}, {7, "tbWlCloudAddress", "cloud.example.net"},
        {9, "tbWlCloudAddress", ""},           {8, "tbWlCloudPing", "60"},
        {6, "tbWlGuardPhone", "37062222222"},  {3, "tbWlGuardPhone", ""},
    };
    for (const Shown& k : cases) {
        VelmoraRig r;
        r.read(k.layout);
        if (k.text.isEmpty()) {
            // A hidden control's text is not compared, since nothing is expected of it.
            EXPECT_FALSE(r.c.visible(k.control)) << k.layout << " " << k.control.toStdString();
            continue;
        }
        EXPECT_TRUE(r.c.visible(k.control)) << k.layout << " " << k.control.toStdString();
        EXPECT_EQ(r.c.text(k.control), k.text) << k.layout << " " << k.control.toStdString();
    }
}

TEST(WirelessSections, SokiraControlsAndGridsShowTheImage) {
    // The two layouts lie on either side of the limits checked below: channel 4 and CSD appear
    // after layout 0, the alarm delay from layout 2 and the eighteenth Contact ID row from layout
    // 3.
    for (int layout : {0, 3}) {
        SokiraRig r;
        r.read(layout);
        EXPECT_EQ(r.c.text(wn::kSmsPassword), "4321");
        EXPECT_EQ(r.c.text(wn::kAdminPassword), "1357");
        EXPECT_EQ(r.c.text(wn::kExitDelay), "30");
        EXPECT_EQ(r.c.text(wn::kTempMin), "-10");
        EXPECT_EQ(r.c.text(wn::kIndicationPeriod), "5");
        EXPECT_EQ(r.c.text(wn::kServerIp), "192.168.1.10");
        EXPECT_EQ(r.c.text("tbWlCloudPing"), "60");
        EXPECT_EQ(r.firstPass, "1357");  // the configuration password is the administrator's
        DataTable* users = r.table("Table37");
        ASSERT_EQ(users->rowCount(), 10);
        EXPECT_EQ(users->value(1, "UserNameT37").toString(), "User 2");
        EXPECT_EQ(users->value(0, "UserPhoneT37").toString(), "37060012345");
        EXPECT_EQ(users->value(2, "UserPhoneT37").toString(), "");
        EXPECT_EQ(r.table("Table38")->rowCount(), 16);
        EXPECT_EQ(r.table("Table40")->rowCount(), layout >= 3 ? 18 : 17);
        EXPECT_EQ(r.table("Table40")->value(1, "CodeT40").toString(), "237");
        EXPECT_EQ(r.table("Table36")->value(0, "CodeT36").toString(), "1111");
        // Layout 0 has three reporting channels and no CSD.
        EXPECT_EQ(r.c.visible(wn::channel(3)), layout > 0);
        EXPECT_EQ(r.c.visible("tbWlCsdPhone1"), layout > 0);
        EXPECT_EQ(r.c.visible(wn::kAlarmDelay), layout >= 2);
    }
}

// One typed change and the full set of image offsets it may touch. Offsets whose old and new byte
// happen to be equal must be left out of the set.
struct Edit {
    int layout;
    QString control;
    QString value;
    std::set<int> bytes;  // the image bytes that change
};

TEST(WirelessSections, VelmoraOneEditPerSectionChangesExactlyItsBytes) {
    // The sets follow from comparing old and new bytes. An exit delay of 30 is stored as 300
    // tenths (0x012C) and 45 as 450 (0x01C2), so only the low byte changes. Writing "Hall" over
    // "Zone 1" changes six bytes: four letters and two that are cleared behind them. Writing "T2"
    // over "Tamper 2" keeps the "T" at offset 52 + 25, so the set begins at 52 + 26 and runs to
    // the last cleared byte.
    const Edit edits[] = {
        {10, wn::kExitDelay, "45", {2616}},  // 450 tenths
        {0, wn::kExitDelay, "45", {892}},
        {10, "tbWlAlarmDuration", "9", {2608}},
        {10, wn::kSmsPassword, "9876", {2620, 2621, 2622, 2623}},
        {10, wn::kAdminPassword, "2468", {4233, 4234, 4235, 4236}},
        {10, wn::zoneName(1), "Hall", {0, 1, 2, 3, 4, 5}},
        {6, wn::zoneTamper(2), "T2", {52 + 26, 52 + 27, 52 + 28, 52 + 29, 52 + 30, 52 + 31, 52 + 32}},
        {10, "tbWlServerPort", "5001", {3564}},
        {6, "tbWlServerPort", "5001", {3432}},
        {10, "tbWlPirLevel", "77", {2820}},
        {10, "tbWlCloudPort", "8081", {4372}},
        {7, "tbWlCloudPort", "8081", {4168}},
        {10, wn::kUnitId, "1235", {3584}},
    };
    for (const Edit& e : edits) {
        // Each case gets a fresh rig, so one edit cannot leak into the next case's difference.
        VelmoraRig r;
        r.read(e.layout);
        r.c.setText(e.control, e.value);
        EXPECT_EQ(diff(r.image, r.write()), e.bytes) << e.layout << " " << e.control.toStdString();
    }
}

TEST(WirelessSections, SokiraOneEditPerSectionChangesExactlyItsBytes) {
    // The zone name shows how the sets are derived: "Door" over "Zone 2" leaves offset 53 out,
    // because both names have "o" as their second letter, while the bytes of the former " 2" at 56
    // and 57 are cleared.
    const Edit edits[] = {
        {3, wn::kExitDelay, "31", {2478}},
        {3, wn::kAdminPassword, "2468", {4178, 4179, 4180, 4181}},
        {3, wn::kTempMax, "41", {4664}},
        {0, wn::kTempMax, "41", {4652}},
        {2, wn::kAlarmDelay, "3", {4760}},  // 180 s
        {3, wn::kIndicationPeriod, "7", {4084}},
        {3, "tbWlCloudPing", "61", {4170}},
        {1, "tbWlCsdAttempts", "4", {4758}},
        {3, wn::zoneName(2), "Door", {52, 54, 55, 56, 57}},
    };
    for (const Edit& e : edits) {
        SokiraRig r;
        r.read(e.layout);
        r.c.setText(e.control, e.value);
        EXPECT_EQ(sokiraDiff(r.image, r.write(), e.layout), e.bytes) << e.layout << " " << e.control.toStdString();
    }
}

TEST(WirelessSections, TypedNumbersOutOfRangeShowTheStoredValueAgain) {
    struct Case { QString control; QString typed; QString shown; };
    // Each entry holds a value the save has to refuse, either for its range or because it is not a
    // number, and the text expected afterwards, which is the value loaded from the image.
    const Case velmora[] = {
        {wn::kExitDelay, "300000000", "30"}, {wn::kExitDelay, "-1", "30"}, {wn::kExitDelay, "abc", "30"},
        {"tbWlMicGain", "16", "8"},          {"tbWlSpeakerLevel", "101", "70"},
        {"tbWlCloudPing", "9", "60"},        {"tbWlPirLevel", "19", "50"},
    };
    for (const Case& k : velmora) {
        VelmoraRig r;
        r.read(10);
        r.c.setText(k.control, k.typed);
        // write() must come before the text check: it is the save that refuses the typed value and
        // puts the stored one back into the control.
        EXPECT_EQ(diff(r.image, r.write()), std::set<int>{}) << k.control.toStdString();
        EXPECT_EQ(r.c.text(k.control), k.shown) << k.control.toStdString();
    }
    const Case sokira[] = {
        {wn::kIndicationPeriod, "6554", "5"}, {wn::kTempMin, "-56", "-10"}, {wn::kTempMax, "126", "40"},
        {wn::kTempMax, "", "40"},            {wn::kExitDelay, "65536", "30"}, {"tbWlMsMicGain", "16", "5"},
    };
    for (const Case& k : sokira) {
        SokiraRig r;
        r.read(3);
        r.c.setText(k.control, k.typed);
        EXPECT_EQ(sokiraDiff(r.image, r.write(), 3), std::set<int>{}) << k.control.toStdString();
        EXPECT_EQ(r.c.text(k.control), k.shown) << k.control.toStdString();
    }
}

TEST(WirelessSections, FactoryDefaultSmsPasswordClearsUserOnesPhone) {
    VelmoraRig v;
    v.read(10);
    // This is the value the rig passes as env.factorySmsPassword; the comparison with it is what
    // drives the states below.
    v.c.setText(wn::kSmsPassword, "6194");
    v.s->saveAll();
    // The unary plus turns a narrow field into an int, so a failure prints a number and not a
    // character. The tests below use it for the same purpose.
    EXPECT_EQ(+v.main->PasswordState, 1);
    // A "#" is how an empty phone number is stored, so the field is not an empty string after it
    // has been cleared.
    EXPECT_STREQ(v.main->UserPhones[0], "#");
    v.c.setText(wn::kSmsPassword, "5555");
    v.s->saveAll();
    // Going back to a password of one's own does not restore the phone. The state is therefore 2
    // and not the 3 that the Sokira below reports for its own password together with a stored
    // phone.
    EXPECT_EQ(+v.main->PasswordState, 2);  // user 1's phone is empty now

    SokiraRig s;
    s.read(3);
    s.s->saveAll();
    EXPECT_EQ(+s.main->PasswordState, 3);
    s.c.setText(wn::kSmsPassword, "6194");
    s.s->saveAll();
    EXPECT_EQ(+s.main->PasswordState, 1);
    EXPECT_STREQ(s.main->UserPhones[0], "#");
}

TEST(WirelessSections, ContactIdCodesStoreThreeDigits) {
    struct Case { const char* typed; int d1, d2, d3; const char* shown; };
    // Short input is filled with zeros on the right, so "45" becomes 4, 5, 0 and is shown as
    // "450". A character that is not a digit is stored as 0, yet the three typed characters of
    // "9x1" stay in the cell.
    const Case cases[] = {{"45", 4, 5, 0, "450"}, {"130", 1, 3, 0, "130"}, {"9x1", 9, 0, 1, "9x1"}, {"", 0, 0, 0, "000"}};
    for (const Case& k : cases) {
        SokiraRig r;
        r.read(3);
        DataTable* t = r.table("Table40");
        t->setValue(4, "CodeT40", QString::fromLatin1(k.typed));
        // Element 0 of a code is not part of the three digits; the save has to leave it as it was
        // loaded.
        const int kept = r.main->ContactIdCodes[4][0];
        r.s->saveAll();
        EXPECT_EQ(+r.main->ContactIdCodes[4][0], kept);
        EXPECT_EQ(+r.main->ContactIdCodes[4][1], k.d1) << k.typed;
        EXPECT_EQ(+r.main->ContactIdCodes[4][2], k.d2) << k.typed;
        EXPECT_EQ(+r.main->ContactIdCodes[4][3], k.d3) << k.typed;
        EXPECT_EQ(t->value(4, "CodeT40").toString(), QString::fromLatin1(k.shown)) << k.typed;
    }
}

TEST(WirelessSections, SmsEventMatrixSavesOnlyItsSixteenBits) {
    SokiraRig r;
    r.read(3);
    // Bit 30 is set after the read, directly in the structure, so the grid knows nothing of it. It
    // survives only if the save merges the grid's bits 0 to 15 into the stored word instead of
    // replacing the word.
    r.main->SmsEvents[0] |= 1u << 30;
    r.main->EventsReported |= 1u << 30;
    DataTable* t = r.table("Table38");
    // The row number is the bit number and the user column selects the word: row 10 under User1 is
    // bit 10 of SmsEvents[0]. The report column goes to bits of EventsReported in the same way.
    t->setValue(10, "User1", true);
    t->setValue(3, "ReportT38", false);
    r.s->saveAll();
    EXPECT_TRUE((r.main->SmsEvents[0] >> 30) & 1);
    EXPECT_TRUE((r.main->EventsReported >> 30) & 1);
    EXPECT_TRUE((r.main->SmsEvents[0] >> 10) & 1);
    EXPECT_FALSE((r.main->EventsReported >> 3) & 1);
}

TEST(WirelessSections, ReportingChannelNotUsedIsStoredByLayout) {
    for (int layout : {0, 1}) {
        SokiraRig r;
        r.read(layout);
        // "N/A" is the last entry, so its index is taken from the list's length. The stored number
        // depends on the layout as well: 3 in layout 0, 4 in layout 1.
        const int last = int(r.c.items(wn::channel(1)).size()) - 1;
        r.c.setIndex(wn::channel(1), last);
        r.s->saveAll();
        EXPECT_EQ(+r.main->Channels[1], layout == 0 ? 3 : 4);
        EXPECT_EQ(r.c.items(wn::channel(1)).last(), "N/A");
    }
}

TEST(WirelessSections, ProtocolChangeRaisesTheRestartNotice) {
    VelmoraRig r;
    r.read(10);
    EXPECT_EQ(r.rec.MsState, 2);  // MS on, TCP
    // The control set here does not link the two options as a radio group would, so the test has
    // to switch one off and the other on itself.
    r.c.setChecked(wn::kTcp, false);
    r.c.setChecked(wn::kUdp, true);
    r.s->saveAll();
    EXPECT_TRUE(r.restartNotice);
    EXPECT_EQ(r.rec.MsState, 3);
    // The first save has already put the new state 3 into the record. The second one finds no
    // change against it and takes the notice back.
    r.s->saveAll();
    EXPECT_FALSE(r.restartNotice);
}

TEST(WirelessSections, FileLoadLeavesTheLanguageListAndStates) {
    VelmoraRig r;
    // While `loading` is set, the load must leave the device's language list, MsState and first
    // password alone; the values planted here show whether it did. The same load after clearing
    // the flag fills them.
    r.loading = true;
    r.rec.MsState = 0;
    setFieldText(r.rec.SmsLanguageList, "x");
    r.read(10);
    EXPECT_EQ(fieldText(r.rec.SmsLanguageList), "x");
    EXPECT_EQ(r.rec.MsState, 0);
    EXPECT_TRUE(r.firstPass.isEmpty());
    r.loading = false;
    r.s->loadAll(1);
    EXPECT_EQ(fieldText(r.rec.SmsLanguageList), ":lt,ru,en,ee,lv,de,fi,fr,sp,sk,is,cz,gr");
    EXPECT_EQ(r.firstPass, "1357");  // layout 10: the administrator password
}

TEST(WirelessSections, VirtualZonesAreAddedAndFreed) {
    SokiraRig r;
    r.read(3);
    DataTable* t = r.table("Table18");
    ASSERT_EQ(t->rowCount(), 1);  // zone 5 of the configured panel
    EXPECT_EQ(t->value(0, "Number").toString(), "Z5");
    // The first free record (zone 4) becomes a virtual zone.
    ASSERT_TRUE(r.s->AddVirtualZSokira());
    // The new row is appended behind Z5 although zone 4 comes before it, so rows are not in zone
    // order. Find a zone by its Number cell, not by its row.
    ASSERT_EQ(t->rowCount(), 2);
    EXPECT_EQ(t->value(1, "Number").toString(), "Z4");
    // Zones counts from 0, so zone 4 is Zones[3]. Kind 5 marks a virtual zone, and 255 in Kind and
    // DeviceSlot marks a free record, as the removal below leaves it.
    EXPECT_EQ(+r.main->Zones[3].Kind, 5);
    EXPECT_EQ(+r.main->Zones[3].EntryDelay, 15);
    EXPECT_EQ(+r.main->Zones[3].Enabled, 0);
    t->setValue(0, "Remove", true);
    // Removes the rows ticked under Remove and returns how many there were. Z4 moves up to row 0,
    // which is why the edits below address that row.
    EXPECT_EQ(r.s->DeleteVirtualZSokira(), 1);
    ASSERT_EQ(t->rowCount(), 1);
    EXPECT_EQ(t->value(0, "Number").toString(), "Z4");
    EXPECT_EQ(+r.main->Zones[4].Kind, 255);
    EXPECT_EQ(+r.main->Zones[4].DeviceSlot, 255);
    // A typed delay for Delay is stored by the next save.
    t->setValue(0, "Type", "Delay");
    // A choice cell holds a text and a code beside it. Both are set, as a selection in the grid
    // would do; the code 3 is what ends up in ZoneType.
    t->setCode(0, t->columnIndex("Type"), 3);
    t->setValue(0, "DelayTime", "25");
    r.s->saveAll();
    EXPECT_EQ(+r.main->Zones[3].ZoneType, 3);
    EXPECT_EQ(+r.main->Zones[3].EntryDelay, 25);
    // With every record taken nothing is added.
    for (auto& z : r.main->Zones) z.Kind = 2;
    EXPECT_FALSE(r.s->AddVirtualZSokira());
}

// ---- wireless tables: settings grids, partitions, supervision times, temperature source ----

// Device records beside the configured motion sensor (slot 0, 02A1B2C3): a keypad, a smoke
// sensor, a CO sensor and a repeater; `at` is the first device record of the layout.
void addDevices(QByteArray& img, int at) {
    // Writes only the id and the listed bytes of a 32-byte record; the rest keeps what the image
    // had. The id goes in low byte first, so 0x01000003 is stored as 03 00 00 01 and the grids
    // show it as "03000001".
    auto put = [&](int slot, std::uint32_t id, std::initializer_list<std::pair<int, std::uint8_t>> bytes) {
        const int r = at + 32 * slot;
        for (int k = 0; k < 4; ++k) img[r + k] = char((id >> (8 * k)) & 0xFF);
        for (auto [o, v] : bytes) img[r + o] = char(v);
    };
    put(1, 0x01000003u, {{14, 10}, {16, 1}});            // keypad: backlight 10, bell on
    put(2, 0x0200000Bu, {{10, 0x2C}, {11, 0x01}});       // smoke sensor: siren time 300
    put(3, 0x03000015u, {{27, 7}});                      // CO sensor: siren time 7
    put(4, 0x04000011u, {{10, 0x81}});                   // repeater on, bit 7 kept
    put(5, 0x05000009u, {{4, 0x10}, {5, 0x27}});         // key-fob, 10 s
}

// Image offset of the first device record: one for the Sokira layout 3 and one for the Velmora
// layout 10. Using them with another layout would plant the devices in the wrong place.
constexpr int kSokiraDevices = 2796;
constexpr int kVelmoraDevices10 = 2844;

// The offsets in `bytes` count from the first device record, so slot n begins at 32 * n. An empty
// set means that the edit has to be refused.
struct GridEdit {
    const char* table;
    const char* id;      // the row's device id
    const char* column;
    QVariant value;
    std::set<int> bytes;  // image offsets that change (from the first device record)
};

TEST(WirelessTables, SettingsGridsShowTheirBlockBytesAndSaveOnlyThose) {
    // Siren time 300 is 0x012C and 301 is 0x012D, so only the low byte at 64 + 10 changes.
    // Switching the repeater off turns 0x81 into 0x80, which leaves bit 7 as it was.
    const GridEdit edits[] = {
        {"Table28", "02A1B2C3", "pirSensTab28", "9", {9}},
        {"Table28", "02A1B2C3", "ledIndicEnabledTab28", false, {14}},
        {"Table27", "03000001", "BackLigthTab", "20", {32 + 14}},
        {"Table27", "03000001", "BellTab", false, {32 + 16}},
        {"Table41", "0B000002", "SirenaTimeT41", "301", {64 + 10}},
        {"Table41", "15000003", "SirenaTimeT41", "8", {96 + 27}},
        {"Table31", "11000004", "RepeaterOnT31", false, {128 + 10}},
        {"Table28", "02A1B2C3", "pirSensTab28", "256", {}},  // does not fit a byte: kept
        {"Table41", "0B000002", "SirenaTimeT41", "x", {}},
    };
    for (const GridEdit& e : edits) {
        SokiraRig r;
        r.edit = [](QByteArray& img) { addDevices(img, kSokiraDevices); };
        r.read(3);
        DataTable* t = r.table(e.table);
        int row = -1;
        // The row is looked up by device id, because a grid can list more than one kind: Table41
        // holds both the smoke and the CO sensor.
        for (int i = 0; i < t->rowCount(); ++i)
            if (t->value(i, 0).toString() == QLatin1String(e.id)) row = i;
        ASSERT_GE(row, 0) << e.table << " " << e.id;
        // Taken before the edit, so that a refused value can be compared with what the cell showed
        // at first.
        const QVariant shown = t->value(row, e.column);
        t->setValue(row, e.column, e.value);
        std::set<int> expected;
        for (int b : e.bytes) expected.insert(kSokiraDevices + b);
        EXPECT_EQ(sokiraDiff(r.image, r.write(), 3), expected) << e.table << " " << e.column;
        if (e.bytes.empty()) EXPECT_EQ(t->value(row, e.column), shown) << "the stored value is shown again";
    }
    SokiraRig r;
    r.edit = [](QByteArray& img) { addDevices(img, kSokiraDevices); };
    r.read(3);
    EXPECT_EQ(r.table("Table28")->value(0, "pirSensTab28").toString(), "5");
    EXPECT_EQ(r.table("Table28")->value(0, "ledIndicEnabledTab28").toBool(), true);
    EXPECT_EQ(r.table("Table27")->value(0, "BackLigthTab").toString(), "10");
    ASSERT_EQ(r.table("Table41")->rowCount(), 2);
    EXPECT_EQ(r.table("Table41")->value(0, "SirenaTimeT41").toString(), "300");
    EXPECT_EQ(r.table("Table41")->value(0, "ppmT41").toString(), "N/A");
    EXPECT_EQ(r.table("Table41")->value(1, "lefttimeT41").toString(), "--");
    EXPECT_TRUE(r.table("Table31")->value(0, "RepeaterOnT31").toBool());
    // With nothing edited, a save must not change a byte, although cells such as "N/A" and "--"
    // have no stored value to go back to.
    EXPECT_EQ(sokiraDiff(r.image, r.write(), 3), std::set<int>{});
    // The Peripheral Devices tabs follow the kinds present.
    EXPECT_TRUE(r.tabs["tpWirelessPeripheralPir"]);
    EXPECT_TRUE(r.tabs["tpWirelessPeripheralKeyboards"]);
    EXPECT_TRUE(r.tabs["tpWirelessPeripheralSmoke"]);
    EXPECT_TRUE(r.tabs["tpWirelessPeripheralRepeaters"]);
    EXPECT_TRUE(r.tabs["tpWirelessPeripheralKeyfobs"]);
    EXPECT_FALSE(r.tabs["tpWirelessPeripheralSirens"]);
    // Exactly one refresh is expected, from the loadAll(1) inside read(); the save just above must
    // not add another.
    EXPECT_EQ(r.windowRefreshes, std::vector<int>{1});

    // The Velmora has no smoke-sensor or repeater grids; a layout below 4 no key-fob tab.
    VelmoraRig v;
    v.edit = [](QByteArray& img) { addDevices(img, kVelmoraDevices10); };
    v.read(10);
    EXPECT_EQ(v.table("Table28")->rowCount(), 1);
    EXPECT_EQ(v.table("Table27")->rowCount(), 1);
    EXPECT_EQ(v.table("Table41")->rowCount(), 0);
    EXPECT_EQ(v.table("Table31")->rowCount(), 0);
    EXPECT_FALSE(v.tabs["tpWirelessPeripheralRepeaters"]);
    EXPECT_EQ(diff(v.image, v.write()), std::set<int>{});
    VelmoraRig old;
    old.read(3);
    EXPECT_FALSE(old.tabs["tpWirelessPeripheralKeyfobs"]);
}

// The Tundel's temperature devices (kind "13"): sensor type in block byte 17, the NTC beta in
// block bytes 3-4 (low byte first); every other byte of the record round-trips.
TEST(WirelessTables, TundelTemperatureDevicesGrid) {
    // One stored sensor type, what the grid shows for it, up to two typed changes and the bytes
    // expected after the save. A null pointer means that the cell is not touched.
    struct Case {
        std::uint8_t type;      // block byte 17 in the record
        const char* shownType;
        const char* shownBeta;
        const char* typedType;  // nullptr: the type cell is left alone
        const char* typedBeta;  // nullptr: the beta cell is left alone
        std::uint8_t savedType;
        int savedBeta;          // bytes 3-4 after the save
        const char* betaAfter;  // the beta cell after the save
    };
    const Case cases[] = {
        {1, "NTC", "3950", nullptr, nullptr, 1, 3950, "3950"},
        {1, "NTC", "3950", nullptr, "4100", 1, 4100, "4100"},
        {1, "NTC", "3950", nullptr, "x", 1, 3950, "3950"},        // does not parse: kept, shown again
        {1, "NTC", "3950", nullptr, "70000", 1, 3950, "3950"},    // does not fit: kept
        {2, "PT1000", "--", nullptr, nullptr, 2, 3950, "--"},
        {7, "Disable", "--", nullptr, nullptr, 0, 3950, "--"},    // unknown type: the save stores 0
        {0, "Disable", "--", "NTC", nullptr, 1, 3950, "3950"},    // switched to NTC: the stored beta shows
        {1, "NTC", "3950", "PT1000", nullptr, 2, 3950, "3950"},
    };
    for (const Case& k : cases) {
        auto ds = buildNewDataSet();
        std::array<WirelessDeviceRecord, 16> devices{};
        // A slot in the middle of the array, so a loader or saver that used the grid row as the
        // slot number would go to record 0 and be noticed.
        WirelessDeviceRecord& d = devices[3];
        const std::uint8_t id[4] = {0x13, 0x0A, 0x0B, 0x0C};
        std::memcpy(d.Id, id, 4);
        std::uint8_t* block = reinterpret_cast<std::uint8_t*>(&d) + 8;
        // Each byte gets a different filler, so a stray write or a value saved at a shifted offset
        // shows in the comparison at the end.
        for (int b = 0; b < 24; ++b) block[b] = std::uint8_t(0x40 + b);
        // 3950 is 0x0F6E, so byte 3 holds 0x6E and byte 4 holds 0x0F.
        block[3] = 3950 & 0xFF;
        block[4] = 3950 >> 8;
        block[17] = k.type;
        // The copy is taken after the block is filled and before the grid loads, so it holds the
        // record exactly as the grid saw it.
        const WirelessDeviceRecord before = d;
        loadWirelessKindGrids(ds.get(), devices, 10, KindGridModel::Tundel);
        DataTable* t = ds->table("Table35");
        ASSERT_EQ(t->rowCount(), 1);
        EXPECT_EQ(t->value(0, "DeviceIdT35").toString(), "130A0B0C");
        EXPECT_EQ(t->value(0, "TempCfgT35").toString(), k.shownType);
        EXPECT_EQ(t->value(0, "TempBetaT35").toString(), k.shownBeta);
        if (k.typedType) {
            const int c = t->columnIndex("TempCfgT35");
            t->setValue(0, c, QString::fromLatin1(k.typedType));
            // Without a code the save has to work out the type from the text alone: "NTC" becomes
            // 1 and "PT1000" becomes 2.
            t->setCode(0, c, QVariant());  // a typed text without its code
        }
        if (k.typedBeta) t->setValue(0, "TempBetaT35", QString::fromLatin1(k.typedBeta));
        saveWirelessKindGrids(ds.get(), devices, 10, KindGridModel::Tundel);
        EXPECT_EQ(+block[17], +k.savedType) << k.shownType << " " << (k.typedBeta ? k.typedBeta : "");
        EXPECT_EQ(block[3] | (block[4] << 8), k.savedBeta);
        if (k.typedType == nullptr) {
            EXPECT_EQ(t->value(0, "TempBetaT35").toString(), k.betaAfter);
        }
        const auto* a = reinterpret_cast<const std::uint8_t*>(&before);
        const auto* b = reinterpret_cast<const std::uint8_t*>(&d);
        for (int i = 0; i < 32; ++i) {
            // The block starts at record byte 8, so the grid may change only record bytes 11, 12
            // and 25; the id and everything else must stay the same.
            if (i != 8 + 3 && i != 8 + 4 && i != 8 + 17) {
                EXPECT_EQ(a[i], b[i]) << "record byte " << i;
            }
        }
    }
    // The other panels have no temperature-device grid.
    auto ds = buildNewDataSet();
    std::array<WirelessDeviceRecord, 16> devices{};
    devices[0].Id[0] = 0x13;
    loadWirelessKindGrids(ds.get(), devices, 3, KindGridModel::Sokira);
    EXPECT_EQ(ds->table("Table35")->rowCount(), 0);
}

TEST(WirelessTables, PartitionForceAndStayColumnsFromVelmoraLayoutNine) {
    for (int layout : {6, 10}) {
        VelmoraRig r;
        r.read(layout);
        DataTable* t = r.table("Table2");
        ASSERT_EQ(t->rowCount(), 1);  // zone 3
        if (layout < 9) {
            // Before layout 9 the cell may be either unset or an empty text; both count as "no
            // partition".
            EXPECT_FALSE(t->value(0, "Partition").isValid() && !t->value(0, "Partition").toString().isEmpty());
            continue;
        }
        EXPECT_EQ(t->value(0, "Partition").toString(), "Partition 2");
        EXPECT_FALSE(t->value(0, "ForceTab").toBool());
        t->setValue(0, "ForceTab", true);
        // Offset 4300 is the first byte of the force-arm bits. Zone 3 is bit 2 of it, which is
        // what the next check reads from the structure.
        EXPECT_EQ(diff(r.image, r.write()), (std::set<int>{4300}));
        EXPECT_TRUE((r.main->ForceArm[0] >> 2) & 1);
        t->setValue(0, "Partition", "Partition 1");
        t->setCode(0, t->columnIndex("Partition"), 0);
        // Zone 3 is record 2, and a record takes 56 bytes in this layout, so its partition byte is
        // at 2 * 56 + 52 = 164. Offset 4300 is still in the set because the difference is taken
        // against the image as first read, with the earlier edit still in place.
        EXPECT_EQ(diff(r.image, r.write()), (std::set<int>{2 * 56 + 52, 4300}));
    }
    SokiraRig s;
    s.read(3);
    DataTable* t = s.table("Table2");
    ASSERT_EQ(t->rowCount(), 1);
    EXPECT_EQ(t->value(0, "Partition").toString(), "Partition 2");
    t->setValue(0, "StayTab", !t->value(0, "StayTab").toBool());
    // Sokira records are 52 bytes long, which puts the changed byte of zone 3 at 2 * 52 + 46 =
    // 150.
    EXPECT_EQ(sokiraDiff(s.image, s.write(), 3), (std::set<int>{2 * 52 + 46}));
}

TEST(WirelessTables, SupervisionTimesComeFromTheWirelessWindow) {
    struct Case {
        int seconds;       // the window's time of the motion sensor
        int purpose;
        const char* active;
        std::int32_t stored;
    };
    // The window gives seconds and the structure stores milliseconds, so 45 becomes 45000. The
    // image holds 60000 for the sensor. In the last two cases a device has just been enrolled:
    // only that device keeps its stored time, and the others still take the window's.
    const Case cases[] = {
        {45, 1, "", 45000},
        {60, 1, "", 60000},                 // the same second: the stored time stays
        {0, 1, "", 60000},                  // the window holds none
        {45, 2, "02A1B2C3", 60000},         // just enrolled: its own time stays
        {45, 2, "11000004", 45000},
    };
    for (const Case& k : cases) {
        SokiraRig r;
        r.edit = [](QByteArray& img) { addDevices(img, kSokiraDevices); };
        r.read(3);
        r.nst["02A1B2C3"] = k.seconds;
        // The 30 seconds offered here must be ignored: the key-fob keeps the 10000 ms that
        // addDevices() wrote as bytes 0x10 and 0x27.
        r.nst["09000005"] = 30;  // key-fobs are not supervised
        r.rec.ReadPurpose = k.purpose;
        r.activeId = k.active;
        r.s->saveAll();
        EXPECT_EQ(r.main->Devices[0].SupervisionMs, k.stored) << k.seconds << " " << k.purpose;
        EXPECT_EQ(r.main->Devices[5].SupervisionMs, 10000);
    }
}

TEST(WirelessTables, SokiraTemperatureSourceList) {
    SokiraRig r;
    r.read(3);
    // Disabled, the panel, then the motion sensor of zone 3.
    const QStringList items = r.c.items(wn::kTempSource);
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0], "Disabled");
    EXPECT_EQ(items[1], "Sokira");
    EXPECT_EQ(items[2], "02A1B2C3");
    const int at = 4661;
    const std::uint8_t stored = std::uint8_t(r.image[at]);
    // The list index is not the stored byte: 255 is "Disabled" at index 0, 0 is the panel at index
    // 1, and another value stands for a zone, here the sensor at index 2.
    EXPECT_EQ(r.c.index(wn::kTempSource), stored == 0 ? 1 : stored == 255 ? 0 : 2);
    struct Case { int choice; std::uint8_t byte; };
    for (const Case k : {Case{0, 255}, Case{1, 0}, Case{2, 2}}) {
        r.c.setIndex(wn::kTempSource, k.choice);
        r.s->saveAll();
        EXPECT_EQ(+r.main->TemperatureSource, k.byte) << k.choice;
        // Loading again from the structure just saved shows that byte and list entry translate
        // back into each other.
        r.s->loadAll(1);
        EXPECT_EQ(r.c.index(wn::kTempSource), k.choice);
    }
    // A stored zone without a temperature device shows "Disabled".
    r.main->TemperatureSource = 7;
    r.s->loadAll(1);
    EXPECT_EQ(r.c.index(wn::kTempSource), 0);
}

TEST(WirelessTables, RereadMergesByReadPurpose) {
    // After an enrolment the virtual zone 5 has become the new device's wireless zone.
    SokiraRig r;
    r.read(3);
    ASSERT_EQ(r.table("Table18")->rowCount(), 1);
    // Typed into the grid but not saved, so the main structure still has the old name. The reload
    // below has to keep the cell and not refresh it from the structure.
    r.table("Table2")->setValue(0, "Zone Name", "Kept edit");
    // Writing the structure directly takes the place of a second read from the panel, in which the
    // enrolled device now owns zone 5.
    r.main->Zones[4].Kind = 2;
    r.main->Zones[4].DeviceSlot = 0;
    r.rec.ReadPurpose = 2;
    r.s->loadAll(2);
    EXPECT_EQ(r.table("Table18")->rowCount(), 0);
    EXPECT_EQ(+r.main->Zones[4].Kind, 2);
    ASSERT_EQ(r.table("Table2")->rowCount(), 2);
    EXPECT_EQ(r.table("Table2")->value(0, "Zone Name").toString(), "Kept edit");  // the grid's edits are kept
    EXPECT_EQ(r.windowRefreshes.back(), 2);

    // After a removal the removed device's zones and outputs are freed.
    VelmoraRig v;
    v.read(10);
    ASSERT_EQ(v.table("Table2")->rowCount(), 1);
    ASSERT_EQ(v.table("Table3")->rowCount(), 1);
    // The load for a removal finds the removed device by this id. Its slot is 0, and the zone and
    // the output that refer to this slot are the records expected to be freed.
    v.activeId = "02A1B2C3";
    v.rec.ReadPurpose = 3;
    v.s->loadAll(3);
    EXPECT_EQ(v.table("Table2")->rowCount(), 0);
    EXPECT_EQ(v.table("Table3")->rowCount(), 0);
    EXPECT_EQ(+v.main->Zones[2].Kind, 255);
    EXPECT_EQ(+v.main->Zones[2].DeviceSlot, 255);
    EXPECT_EQ(+v.main->Outputs[0].DeviceSlot, 255);
    EXPECT_EQ(v.table("Table18")->rowCount(), 1);  // the virtual zone stays
    EXPECT_EQ(v.windowRefreshes.back(), 3);
}

TEST(WirelessSections, MsLoadersStartTheServerOneLogAfresh) {
    struct Case { bool sokira; int layout; bool fills; };
    for (const Case k : {Case{false, 4, false}, Case{false, 5, true}, Case{false, 10, true}, Case{true, 0, true}}) {
        // Takes either rig type, so both panels go through the same checks.
        auto check = [&](auto& r) {
            // A marker planted before the read: it is cleared to 0 where the load starts the log
            // afresh, and stays 9 in Velmora layouts below 5.
            r.rec.ContactIdLists[0][3].bytes[0] = 9;
            r.read(k.layout);
            EXPECT_EQ(r.rec.ContactIdLists[0][3].bytes[0], k.fills ? 0 : 9) << k.sokira << " " << k.layout;
            using Fills = std::vector<std::pair<int, int>>;
            // One fill of list 0 with 100 entries is expected, or none at all; a second call would
            // fail the comparison too.
            const Fills expected = k.fills ? Fills{{0, 100}} : Fills{};
            EXPECT_EQ(r.logFills, expected);
        };
        if (k.sokira) {
            SokiraRig r;
            check(r);
        } else {
            VelmoraRig r;
            check(r);
        }
    }
}

TEST(WirelessSections, CloudSaverRaisesTheNoticeWhenTheServiceIsSwitchedOff) {
    struct Case { int cloudState; bool on; bool notice; };
    for (const Case k : {Case{1, false, true}, Case{1, true, false}, Case{0, false, false}}) {
        SokiraRig r;
        r.read(3);
        // Set after the read so that the load cannot replace it. It is the state before the save,
        // and the notice is raised only when that was 1 and the box is now off.
        r.rec.CloudState = k.cloudState;
        r.c.setChecked(wn::kCloudEnabled, k.on);
        r.s->saveAll();
        // The value must exist even where no notice is due: the saver reports false then, and so
        // takes back an earlier notice.
        ASSERT_TRUE(r.cloudNotice.has_value());
        EXPECT_EQ(*r.cloudNotice, k.notice) << k.cloudState << " " << k.on;
    }
    // A Velmora layout without the cloud block leaves the notice alone.
    VelmoraRig v;
    v.read(9);
    v.rec.CloudState = 1;
    v.s->saveAll();
    EXPECT_FALSE(v.cloudNotice.has_value());
}

TEST(WirelessSections, VoiceCallsBackupOnlyWithTheIpNetworkPrimary) {
    VelmoraRig r;
    r.read(10);
    EXPECT_TRUE(r.c.visible("chkWlVoiceBackup"));
    r.c.setIndex(wn::kPrimaryComm, 1);
    // Changing the index does not update the other control by itself here; the window's reaction
    // has to be called explicitly.
    r.s->showVoiceBackup();
    EXPECT_FALSE(r.c.visible("chkWlVoiceBackup"));
    // Applying the layout sets visibility anew, and layout 10 does have this control. It must
    // still respect the primary channel chosen and not bring the box back.
    r.s->applyLayout();
    EXPECT_FALSE(r.c.visible("chkWlVoiceBackup"));
}

} // namespace
