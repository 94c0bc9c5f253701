#include "usb_test_support.h"

#include <thread>

namespace {

struct RecordingView : usb::SharedAnswerView {
    QStringList serviceButton, temperature;
    QList<int> gsm, nst;
    QStringList tips;
    QStringList languages;
    int selected = -1;
    void setServiceModeButton(const QString& t, bool) override { serviceButton << t; }
    void setGsmLevel(int l, const QString& tip) override {
        gsm << l;
        tips << tip;
    }
    void setNstSeconds(int s) override { nst << s; }
    void setTemperatureText(const QString& t) override { temperature << t; }
    QStringList cloud, crovan;
    void setCloudId(std::uint8_t, const QString& id) override { cloud << id; }
    void setWizardCloudId(const QString& t) override { cloud << "wizard:" + t; }
    void setCrovanConnected(bool c) override { crovan << (c ? "CONNECTED" : "NOT CONNECTED"); }
    void setCrovanDhcp(bool on) override { crovan << (on ? "dhcp on" : "dhcp off"); }
    void setCrovanValue(const QString& a, const QString& v) override { crovan << a + "=" + v; }
    void setCrovanVersion(const QString& t) override { crovan << t; }
    int reloads = 0;
    void reloadPageSections(std::uint8_t) override { ++reloads; }
    void setSmsLanguages(std::uint8_t, const QStringList& items, int sel) override {
        languages = items;
        selected = sel;
    }
};

struct ParserRig : usbtest::LinkRig {
    RecordingView view;
    ParserRig() {
        usbLink->setAnswerView(&view);
        step(3);
        settle();
        link->device().clearReceived();
    }
};

std::string extcomand(const QByteArray& field8, const QByteArray& field17) {
    QList<QByteArray> f(20, "1");
    f[0] = "EXTCOMAND=5";
    f[8] = field8;
    f[17] = field17;
    return (f.join(',') + "\n").toStdString();
}

} // namespace

TEST(SharedParsers, ClockShowsDateAndHourMinutesAndRestartsTheRefresh) {
    ParserRig rig;
    rig.usbLink->ParseClockpacket("clck 2026.12.21 20:41:07\n");
    EXPECT_EQ(rig.host.deviceTime.last(), "Device Time 2026.12.21 20:41");
    EXPECT_EQ(rig.interval(TimerId::ClockRefresh), 60000);
    rig.usbLink->ParseClockpacket("clck garbage\n");
    EXPECT_EQ(rig.host.deviceTime.last(), "");
    EXPECT_FALSE(rig.active(TimerId::ClockRefresh));
}

TEST(SharedParsers, GsmLevelIsRangeCheckedAndShownOnChange) {
    ParserRig rig;
    rig.usbLink->ParseGSMLevel(extcomand("x", "3"));
    rig.usbLink->ParseGSMLevel(extcomand("x", "3"));
    rig.usbLink->ParseGSMLevel(extcomand("", "4")); // field 8 empty: level 0
    rig.usbLink->ParseGSMLevel(extcomand("x", "zz")); // not a number: 0, unchanged
    rig.usbLink->ParseGSMLevel(extcomand("x", "9"));  // no such picture
    rig.usbLink->ParseGSMLevel(extcomand("x", "-1"));
    rig.usbLink->ParseGSMLevel("EXTCOMAND=5,1,2\n");  // too few fields
    EXPECT_EQ(rig.view.gsm, (QList<int>{3, 0}));
    EXPECT_EQ(rig.view.tips, (QStringList{"Good signal", "No or bad signal"}));
    EXPECT_TRUE(rig.folder.errorLog().contains("level out of range"));
}

TEST(SharedParsers, ServiceModeAnswerSetsTheButtonAndEndsTheRequest) {
    ParserRig rig;
    rig.usbLink->FlagReadOrWrite = usb::kActServiceModeOn;
    rig.usbLink->ParseServiceModeState("servicemode:off\n");
    EXPECT_EQ(rig.view.serviceButton.last(), "Enable Service Mode");
    EXPECT_EQ(rig.rec().ServiceMode, 0);
    EXPECT_EQ(rig.host.messages.last().text, "Can not enable Service Mode.");
    EXPECT_EQ(rig.usbLink->FlagReadOrWrite, 0);
    rig.usbLink->ParseServiceModeState("servicemode:on\n");
    EXPECT_EQ(rig.view.serviceButton.last(), "Disable Service Mode");
    EXPECT_EQ(rig.rec().ServiceMode, 1);
    EXPECT_EQ(rig.host.messages.size(), 1);
}

TEST(SharedParsers, SimPinWindowsAndTheEnteredPin) {
    ParserRig rig;
    rig.usbLink->ParsePinRequests("SIM_PIN_ENTER\n");
    rig.usbLink->ParsePinRequests("SIM_PIN_ENTER\n"); // already open: not again
    ASSERT_EQ(rig.host.pinWindows.size(), 1);
    EXPECT_EQ(rig.host.pinWindows[0].mode, 0);
    EXPECT_EQ(rig.host.pinWindows[0].title, "[USB CONNECTION] System Request");
    EXPECT_EQ(rig.host.pinWindows[0].text,
              "System has detected that the inserted SIM card is with enabled PIN code request. It is necessary to "
              "disable PIN code request on the SIM card to ensure that it will operate correctly.");
    EXPECT_FALSE(rig.usbLink->pinEntered(""));
    EXPECT_EQ(rig.host.messages.last().text, "Can not proceed: PIN code is not provided.");
    EXPECT_TRUE(rig.usbLink->pinEntered("0000"));
    rig.settle();
    EXPECT_EQ(rig.commands(), (QList<QByteArray>{"EnterPin:0000;"}));
    EXPECT_EQ(rig.interval(TimerId::FollowUp), 25000);
    rig.usbLink->ParsePinRequests("WrongPin\n");
    EXPECT_EQ(rig.host.pinWindows.last().mode, 1);
    EXPECT_FALSE(rig.active(TimerId::FollowUp));
    rig.usbLink->ParsePinRequests("EnterPin:OK\n");
    EXPECT_EQ(rig.host.pinWindows.last().mode, 3);
    rig.usbLink->ParsePinRequests("ENTER_PUK\n");
    rig.usbLink->ParsePinRequests("ENTER_PUK\n");
    EXPECT_EQ(rig.host.pinWindows.last().mode, 2);
    EXPECT_EQ(rig.host.pinWindows.size(), 4);
    // The logged PIN is masked.
    bool masked = false;
    for (const auto& l : rig.link->logLines) masked |= l.contains("EnterPin:***");
    EXPECT_TRUE(masked);
}

TEST(SharedParsers, LanguageListWithAnUnknownCode) {
    ParserRig rig;
    setFieldText(rig.rec().SmsLanguageList, "language:en,xx,\xB0\xB3,de");
    rig.usbLink->PrepareAvailLanguages(14, 3);
    EXPECT_EQ(rig.view.languages, (QStringList{"English", "-Unknown-", "Русский", "Deutsch"}));
    EXPECT_EQ(rig.view.selected, 3);
    rig.usbLink->PrepareAvailLanguages(14, 9); // out of range: the first item
    EXPECT_EQ(rig.view.selected, 0);
    EXPECT_EQ(rig.host.valueChangeAuto, 3);
}

TEST(SharedParsers, NstAndTemperature) {
    ParserRig rig;
    rig.usbLink->ParseNstPacket("usernst:5500\r\n");
    rig.usbLink->ParseNstPacket("usernst:Err\n");
    rig.usbLink->ParseNstPacket("usernst:abc\n");
    EXPECT_EQ(rig.view.nst, (QList<int>{5}));
    EXPECT_TRUE(rig.folder.errorLog().contains("ParseNstPacket -> abc [3]"));
    rig.usbLink->ParseTemperatureInfo("RTTEMP:23.5\n", "C");
    rig.usbLink->ParseTemperatureInfo("T:1000\n", "C");
    rig.usbLink->ParseTemperatureInfo("T:??\n", "C");
    EXPECT_EQ(rig.view.temperature, (QStringList{"23 C", "N/A", "--"}));
}

TEST(SharedParsers, ClockSetterByModel) {
    ParserRig rig;
    rig.rec().DeviceCode = 14;
    rig.rec().LayoutIndex = 13;
    rig.usbLink->SetClockHID(2026, 12, 21, 20, 5, 2, false);
    rig.rec().LayoutIndex = 3;
    rig.usbLink->SetClockHID(2026, 12, 21, 20, 5, 2, false);
    rig.rec().PageDeviceCode = 15;
    rig.usbLink->SetClockHID(2026, 1, 2, 3, 4, 0, false);
    rig.settle();
    EXPECT_EQ(rig.commands(), (QList<QByteArray>{"setclock2026.12.21 20:5 tz:2", "setclock2026.12.21 20:5",
                                                 "setclock-2026.1.2 3:4"}));
}

TEST(SharedParsers, CloudIdOrTheNotYetSentinel) {
    ParserRig rig;
    rig.usbLink->ParseSmartId("Plumet ID: 1A2B 3C4D 5E6F 7A8B 9C0D 1E2F 3A4B 5C6D\r\n");
    EXPECT_EQ(rig.view.cloud, (QStringList{"1A2B 3C4D 5E6F 7A8B 9C0D 1E2F 3A4B 5C6D "}));
    // The sentinel comes from site.dat (the tests' value here).
    rig.usbLink->factory.cloudIdSentinel = "0000 0000 0000 0000 0000 0000 0000 0000";
    rig.usbLink->ParseSmartId("Plumet ID: 0000 0000 0000 0000 0000 0000 0000 0000\r\n");
    EXPECT_EQ(rig.view.cloud.last(), "wizard:-Can not obtain-");
    EXPECT_EQ(rig.host.messages.last().text, "Cloud Services ID is not generated yet. Please try again in 2 minutes.");
}

TEST(SharedParsers, EthernetModuleChainAsksForEachNextValue) {
    ParserRig rig;
    for (const char* answer :
         {"crovanstatus:connected\n", "crovandhcp: 1\n", "crovanip:10.0.0.5\r\n", "crovannetmask:255.255.255.0\n",
          "crovangetaway:10.0.0.1\n", "crovanprimarydns:10.0.0.1\n", "crovansecondarydns:8.8.8.8\n",
          "getcrovanver:1.07\n"})
        rig.usbLink->ParseCrovanSettings(answer);
    rig.settle();
    EXPECT_EQ(rig.commands(), (QList<QByteArray>{"getcrovandhcpstatus", "getcrovanip", "getcrovannetmask",
                                                 "getcrovangetaway", "getcrovanprimarydns", "getcrovansecondarydns",
                                                 "getcrovanver"}));
    EXPECT_EQ(rig.view.crovan.first(), "CONNECTED");
    EXPECT_EQ(rig.view.crovan[1], "dhcp on");
    EXPECT_EQ(rig.view.crovan[2], "crovanip=10.0.0.5");
    EXPECT_EQ(rig.view.crovan.last(), "Crovan-ALARM  v1.07");
    EXPECT_EQ(rig.rec().PageState, toInt(PageStateCode::ReadOk));
    // Not connected ends the chain.
    rig.link->device().clearReceived();
    rig.usbLink->ParseCrovanSettings("crovanstatus:disconnected\n");
    rig.settle();
    EXPECT_TRUE(rig.commands().isEmpty());
    EXPECT_EQ(rig.view.crovan.last(), "NOT CONNECTED");
}

TEST(SharedParsers, NordicOrGermanSmsLanguageOnAnAlarmPanelTakesBytesAsTheyAre) {
    ParserRig rig;
    setFieldText(rig.rec().SmsLanguageList, "language:en,se");
    rig.rec().UnicodeBase = 1040;
    rig.usbLink->UpdateLanguageList(14, 0);
    EXPECT_EQ(rig.rec().UnicodeBase, 1040);
    rig.usbLink->UpdateLanguageList(19, 1); // not an alarm panel
    EXPECT_EQ(rig.rec().UnicodeBase, 1040);
    rig.usbLink->UpdateLanguageList(14, 1);
    EXPECT_EQ(rig.rec().UnicodeBase, 128);
    EXPECT_EQ(rig.view.reloads, 1);
}

TEST(SharedParsers, CalledFromAnotherThreadTheyRunOnTheUiThread) {
    ParserRig rig;
    std::thread other([&] { rig.usbLink->ParseNstPacket("usernst:7000\n"); });
    other.join();
    EXPECT_TRUE(rig.view.nst.isEmpty()) << "not on the calling thread";
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.view.nst, (QList<int>{7}));
}
