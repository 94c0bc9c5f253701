// The Velmora and Sokira sections headless: every control of the maps in a map, the grids in the
// window's data set. Images are the simulated panels' configured images.
#include "pages/wireless_panels/wireless_sections.h"

#include "core/dataset/data_table.h"
#include "core/dataset/dataset_schema.h"
#include "devsim/models/wireless_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>

namespace {

namespace wn = wl_names;
using VM = ConfigStructureMAIN_Velmora;
using SM = ConfigStructureMAIN_Sokira;

std::span<const std::uint8_t> bytesOf(const QByteArray& a) {
    return {reinterpret_cast<const std::uint8_t*>(a.constData()), std::size_t(a.size())};
}

// The controls every section reaches, declared once.
void declareControls(MapControlAccess& c, const std::vector<std::span<const ControlMapRow>>& maps) {
    QStringList hours, zones;
    for (int h = 0; h < 24; ++h) hours << QString::number(h);
    for (int z = -12; z <= 13; ++z) zones << QString::number(z);
    const QStringList types = {"Int. Follower", "Instant", "24-Hour", "Delay", "Fire", "PA Silent"};
    c.addChoice(wn::kTestHour, hours);
    c.addChoice(wn::kTimeZone, zones);
    c.addChoice(wn::kLanguage, {"lt", "ru", "en", "ee", "lv", "de", "fi", "fr", "sp", "sk", "is", "cz", "gr"});
    c.addChoice(wn::zoneType(1), types);
    c.addChoice(wn::zoneType(2), types);
    c.addChoice("cmbWlProtocolSelection", {"TCP", "UDP"});
    c.addChoice(wn::kPrimaryComm, {});
    for (int i = 0; i < 4; ++i) c.addChoice(wn::channel(i), {});
    for (const auto& m : maps)
        for (const ControlMapRow& r : m)
            if (!c.has(r.control)) c.add(r.control);
    for (const QString& n : {wn::kTestDisabled, wn::kTestHourly, wn::kTestHours, wn::kTestDaily, wn::kTestDays,
                             wn::kSyncTimeZone})
        c.add(n);
}

template <typename Main, typename Sections>
struct Rig {
    std::unique_ptr<Main> main = std::make_unique<Main>();
    DevicePageRecord rec{};
    MapControlAccess c;
    std::unique_ptr<DataSet> ds = buildNewDataSet();
    bool loading = false;
    QString firstPass;
    bool restartNotice = false;
    std::unique_ptr<Sections> s;

    Rig() {
        std::memset(main.get(), 0, sizeof(Main));
        WirelessSectionEnv env;
        env.record = [this]() -> DevicePageRecord& { return rec; };
        env.loadingConfig = [this] { return loading; };
        env.usbPageShown = [] { return true; };
        env.setFirstPassword = [this](const QString& p) { firstPass = p; };
        env.restartNotification = [this](bool on) { restartNotice = on; };
        env.factorySmsPassword = "6194";
        s = std::make_unique<Sections>(*main, c, ds.get(), env);
        declareControls(c, s->maps());
    }
    DataTable* table(const char* name) { return ds->table(QString::fromLatin1(name)); }
};

struct VelmoraRig : Rig<VM, VelmoraPageSections> {
    QByteArray image;
    void read(int layout) {
        rec.LayoutIndex = layout;
        image = devsim::wirelessConfiguredImage(devsim::WirelessModel::Velmora, layout);
        velmoraImageToMain(layout, bytesOf(image), *main);
        s->loadAll(1);
    }
    QByteArray write() {
        s->saveAll();
        QByteArray out(image.size(), '\0');
        velmoraMainToImage(rec.LayoutIndex, *main, std::span(reinterpret_cast<std::uint8_t*>(out.data()), std::size_t(out.size())));
        return out;
    }
};

struct SokiraRig : Rig<SM, SokiraPageSections> {
    QByteArray image;
    void read(int layout) {
        rec.LayoutIndex = layout;
        image = devsim::wirelessConfiguredImage(devsim::WirelessModel::Sokira, layout);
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
    for (int i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i]) d.insert(i);
    return d;
}

// Sokira images differ in bit 0 of 2769 (set by every save) and so in the CRC; the rest must not.
std::set<int> sokiraDiff(const QByteArray& before, const QByteArray& after, int layout) {
    std::set<int> d = diff(before, after);
    const int crcAt = int(before.size()) - (layout == 0 ? 6 : 8);
    d.erase(crcAt);
    d.erase(crcAt + 1);
    if (d.count(2769) && (std::uint8_t(before[2769]) | 1) == std::uint8_t(after[2769])) d.erase(2769);
    return d;
}

TEST(WirelessSections, VelmoraLoadThenSaveKeepsEveryLayoutsImage) {
    for (int layout = 0; layout < kVelmoraLayoutCount; ++layout) {
        VelmoraRig r;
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
        EXPECT_EQ(std::uint8_t(out[2769]) & 1, 1) << "layout " << layout;
    }
}

struct Shown {
    int layout;
    QString control;
    QString text;  // empty: the control is hidden for the layout
};

TEST(WirelessSections, VelmoraControlsShowTheImageAtTheLayoutsOffsets) {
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
            EXPECT_FALSE(r.c.visible(k.control)) << k.layout << " " << k.control.toStdString();
            continue;
        }
        EXPECT_TRUE(r.c.visible(k.control)) << k.layout << " " << k.control.toStdString();
        EXPECT_EQ(r.c.text(k.control), k.text) << k.layout << " " << k.control.toStdString();
    }
}

TEST(WirelessSections, SokiraControlsAndGridsShowTheImage) {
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

struct Edit {
    int layout;
    QString control;
    QString value;
    std::set<int> bytes;  // the image bytes that change
};

TEST(WirelessSections, VelmoraOneEditPerSectionChangesExactlyItsBytes) {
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
        VelmoraRig r;
        r.read(e.layout);
        r.c.setText(e.control, e.value);
        EXPECT_EQ(diff(r.image, r.write()), e.bytes) << e.layout << " " << e.control.toStdString();
    }
}

TEST(WirelessSections, SokiraOneEditPerSectionChangesExactlyItsBytes) {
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
    const Case velmora[] = {
        {wn::kExitDelay, "300000000", "30"}, {wn::kExitDelay, "-1", "30"}, {wn::kExitDelay, "abc", "30"},
        {"tbWlMicGain", "16", "8"},          {"tbWlSpeakerLevel", "101", "70"},
        {"tbWlCloudPing", "9", "60"},        {"tbWlPirLevel", "19", "50"},
    };
    for (const Case& k : velmora) {
        VelmoraRig r;
        r.read(10);
        r.c.setText(k.control, k.typed);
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
    v.c.setText(wn::kSmsPassword, "6194");
    v.s->saveAll();
    EXPECT_EQ(+v.main->PasswordState, 1);
    EXPECT_STREQ(v.main->UserPhones[0], "#");
    v.c.setText(wn::kSmsPassword, "5555");
    v.s->saveAll();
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
    const Case cases[] = {{"45", 4, 5, 0, "450"}, {"130", 1, 3, 0, "130"}, {"9x1", 9, 0, 1, "9x1"}, {"", 0, 0, 0, "000"}};
    for (const Case& k : cases) {
        SokiraRig r;
        r.read(3);
        DataTable* t = r.table("Table40");
        t->setValue(4, "CodeT40", QString::fromLatin1(k.typed));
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
    r.main->SmsEvents[0] |= 1u << 30;
    r.main->EventsReported |= 1u << 30;
    DataTable* t = r.table("Table38");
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
    r.c.setChecked(wn::kTcp, false);
    r.c.setChecked(wn::kUdp, true);
    r.s->saveAll();
    EXPECT_TRUE(r.restartNotice);
    EXPECT_EQ(r.rec.MsState, 3);
    r.s->saveAll();
    EXPECT_FALSE(r.restartNotice);
}

TEST(WirelessSections, FileLoadLeavesTheLanguageListAndStates) {
    VelmoraRig r;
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
    ASSERT_EQ(t->rowCount(), 2);
    EXPECT_EQ(t->value(1, "Number").toString(), "Z4");
    EXPECT_EQ(+r.main->Zones[3].Kind, 5);
    EXPECT_EQ(+r.main->Zones[3].EntryDelay, 15);
    EXPECT_EQ(+r.main->Zones[3].Enabled, 0);
    t->setValue(0, "Remove", true);
    EXPECT_EQ(r.s->DeleteVirtualZSokira(), 1);
    ASSERT_EQ(t->rowCount(), 1);
    EXPECT_EQ(t->value(0, "Number").toString(), "Z4");
    EXPECT_EQ(+r.main->Zones[4].Kind, 255);
    EXPECT_EQ(+r.main->Zones[4].DeviceSlot, 255);
    // A typed delay for Delay is stored by the next save.
    t->setValue(0, "Type", "Delay");
    t->setCode(0, t->columnIndex("Type"), 3);
    t->setValue(0, "DelayTime", "25");
    r.s->saveAll();
    EXPECT_EQ(+r.main->Zones[3].ZoneType, 3);
    EXPECT_EQ(+r.main->Zones[3].EntryDelay, 25);
    // With every record taken nothing is added.
    for (auto& z : r.main->Zones) z.Kind = 2;
    EXPECT_FALSE(r.s->AddVirtualZSokira());
}

} // namespace
