// The wireless answers: which one a line is, and what node answers, broadcasts and extra data do
// to a tile.
#include "features/wireless/rf_packet.h"
#include "features/wireless/rf_tile.h"

#include <gtest/gtest.h>

namespace {

using namespace rf;

// Follows a line from the wireless module to the tile that shows the device. classifyRfPacket
// finds the marker and gives a kind, an id and, for a failed enrolment, a code. The payload of a
// node answer goes through parseNodeInfo and applyNodeInfo, a broadcast through parseBroadcast and
// applyBroadcast, and both change an RfTile made by makeTile. The tile's connection decides
// whether a broadcast may alter it, and its last update time, in milliseconds, is what
// silenceWarning measures from. Times are passed in as arguments, so no test depends on the clock.
TEST(RfPacket, AnswersAreClassifiedWithTheirIdsAndBadOnesAreDroppedWithAReason) {
    struct Case {
        const char* line;
        RfPacketKind kind;
        const char* id;
        int code;
    };
    // Ids come back in upper case, and -1 means that no code could be read. A line with two
    // markers is refused as a whole, since it cannot be told which answer it is. A bad result word
    // such as "maybe" still leaves the id filled, because the id itself was valid. A broadcast
    // gets no id here; its fields are read later by parseBroadcast.
    constexpr Case kCases[] = {
        {"addrfnode:0B123456:ok\n", RfPacketKind::AddOk, "0B123456", -1},
        {"addcustomnode:0b123456:ok", RfPacketKind::AddOk, "0B123456", -1},
        {"addrfnode:0B123456:error:65534\n", RfPacketKind::AddError, "0B123456", 65534},
        {"addrfnode:0B123456:error:12", RfPacketKind::AddError, "0B123456", 12},
        {"addrfnode:0B123456:error:x", RfPacketKind::AddError, "0B123456", -1},
        {"deleterfnode:0B123456:ok", RfPacketKind::RemoveOk, "0B123456", -1},
        {"deleterfnode:0B123456:error", RfPacketKind::RemoveError, "0B123456", -1},
        {"Nodeinfo:0B123456:Auth=1;RSSI=-50dBm", RfPacketKind::NodeInfo, "0B123456", -1},
        {"RFTAMPER:0B123456", RfPacketKind::Tamper, "0B123456", -1},
        {"RFDATA:15000001:CO:12:0:1700000000", RfPacketKind::RfData, "15000001", -1},
        {"zstatus:010000", RfPacketKind::ZoneStatus, "", -1},
        {"RFBRODCAST:0B123456;C8;01", RfPacketKind::Broadcast, "", -1},
        {"Ostrel V7.16.3", RfPacketKind::None, "", -1},
        // a marker after other text; a dump line's colons name no marker
        {"12 RFTAMPER:0B123456\r\n", RfPacketKind::Tamper, "0B123456", -1},
        {"hidcf:12:00FF00FF00FF", RfPacketKind::None, "", -1},
        // two markers in one line
        {"Nodeinfo:0B123456:RFTAMPER:0B123456", RfPacketKind::Corrupted, "", -1},
        // ids that are not eight hex digits, results that are neither ok nor error, short data
        {"addrfnode:0B12345:ok", RfPacketKind::Malformed, "", -1},
        {"addrfnode:0B123456G:ok", RfPacketKind::Malformed, "", -1},
        {"deleterfnode:0B123456:maybe", RfPacketKind::Malformed, "0B123456", -1},
        {"Nodeinfo:ZZ:Auth=1", RfPacketKind::Malformed, "", -1},
        {"RFDATA:16000001", RfPacketKind::Malformed, "", -1},
        {"RFTAMPER:0B12", RfPacketKind::Malformed, "", -1},
    };
    for (const Case& c : kCases) {
        const RfPacket p = classifyRfPacket(c.line);
        EXPECT_EQ(p.kind, c.kind) << c.line;
        EXPECT_EQ(p.id, QString(c.id)) << c.line;
        EXPECT_EQ(p.errorCode, c.code) << c.line;
        const bool dropped = c.kind == RfPacketKind::Corrupted || c.kind == RfPacketKind::Malformed;
        // The error text is set for dropped lines and also for an enrolment error without a
        // readable code. A failed removal carries no code either, but leaves the text empty.
        EXPECT_EQ(!p.error.isEmpty(), dropped || (c.code == -1 && c.kind == RfPacketKind::AddError)) << c.line;
    }
    EXPECT_EQ(classifyRfPacket("Nodeinfo:0B123456:RFTAMPER:0B123456").error,
              "ParseRFpacket: Corrupted packet: Nodeinfo:0B123456:RFTAMPER:0B123456");
}

TEST(RfPacket, EnrolmentErrorCodesNameTheirReason) {
    struct Case { int code; bool panel; const char* text; };
    // Codes without a reason of their own, such as 12 and -1, fall back to the general sentence.
    // The flag changes the meaning of 65531 from no free slot to the keypad limit.
    constexpr Case kCases[] = {
        {65534, false, "Installation failed. Please try again.: Specified wireless device is already added."},
        {65530, false, "Installation failed. Please try again.: No zone/output slots for new wireless device."},
        {65531, false, "Installation failed. Please try again.: No slots for new wireless device."},
        {65531, true, "Can not use more than 4 wireless keyboards for the same device."},
        {65535, false, "Installation failed. Please try again.: Processor is busy. Please try again later."},
        {12, false, "Installation failed. Please try again."},
        {-1, false, "Installation failed. Please try again."},
    };
    for (const Case& c : kCases) EXPECT_EQ(enrolmentErrorText(c.code, c.panel, nullptr), c.text) << c.code;
}

// Setting connection to 1 is what makes the tile count as enrolled. Its signal and last update
// time are still -1, which later checks use to show that nothing was written.
RfTile enrolled(const char* id) {
    RfTile t = makeTile(id, true, {}, "-unknown-");
    t.connection = 1;
    return t;
}

TEST(RfNodeInfo, SignalAndRepeaterFollowAuthenticationAndTheRepeaterFlag) {
    // Only slot 2 has an id, so R=40 in the cases below stands for a repeater that cannot be
    // found.
    const RepeaterContext direct{false, [](int slot) { return slot == 2 ? QString("11AA0002") : QString(); }};
    const RepeaterContext viaMode{true, direct.slotId};
    struct Case {
        const char* what;
        const char* payload;
        RepeaterContext panel;
        int signal;
        int state;
        const char* repeater;
    };
    // Without authentication the signal drops to 0 even though RSSIp is 80. Otherwise the signal
    // is RSSIp, or in repeater mode the stronger of Rs and Os: C0 is 192, and 222 * (192 - 161) /
    // 100 gives 68. In that mode the repeater is named only when Rs is the stronger. An RSSI of 0
    // means no new reading, so the old signal stays in both modes.
    const Case kCases[] = {
        {"not authenticated", "Auth=0;RSSI=-40dBm;RSSIp=80;F=1;R=2;Rs=C0", direct, 0, 0, "00000000"},
        {"no F, RSSI 0 keeps the signal", "Auth=1;RSSI=0;RSSIp=80", direct, 33, 0, "00000000"},
        {"no F", "Auth=1;RSSI=-40dBm;RSSIp=80", direct, 80, 0, "00000000"},
        {"F=9", "Auth=1;RSSI=-40dBm;RSSIp=70;F=9", direct, 70, 9, "00000000"},
        {"F, Rs heard, slot R", "Auth=1;RSSI=-40dBm;RSSIp=60;F=1;R=2;Rs=B5", direct, 60, 1, "11AA0002"},
        {"F, Rs heard, R outside the slots", "Auth=1;RSSI=-40dBm;RSSIp=60;F=1;R=40;Rs=B5", direct, 60, 0, "00000000"},
        {"F, no Rs", "Auth=1;RSSI=-40dBm;RSSIp=60;F=1;R=2", direct, 60, 0, "00000000"},
        {"repeater mode, Rs above Os", "Auth=1;RSSI=-40dBm;RSSIp=60;F=1;R=2;Rs=C0;Os=B5", viaMode, 68, 1, "11AA0002"},
        {"repeater mode, Os above Rs", "Auth=1;RSSI=-40dBm;RSSIp=60;F=1;R=2;Rs=B5;Os=C0", viaMode, 68, 0, "00000000"},
        {"repeater mode, RSSI 0", "Auth=1;RSSI=0;F=1;R=2;Rs=C0;Os=B5", viaMode, 33, 0, "00000000"},
    };
    for (const Case& c : kCases) {
        RfTile t = enrolled("0B123456");
        // Differs from the -1 of a new tile and from all computed levels, so a kept signal can be
        // recognised.
        t.signal = 33;
        applyNodeInfo(t, parseNodeInfo(c.payload), c.panel, 1000);
        EXPECT_EQ(t.signal, c.signal) << c.what;
        EXPECT_EQ(t.repeaterState, c.state) << c.what;
        EXPECT_EQ(t.repeaterId, QString(c.repeater)) << c.what;
    }
}

TEST(RfNodeInfo, KeysWithBlanksAndUnitsAreReadAndAnErrorPayloadIsIgnored) {
    // Blanks around a key, units after a number and a closing semicolon must not disturb the
    // reading. Ver is decimal here, unlike the hexadecimal version field of a broadcast.
    const NodeInfo n = parseNodeInfo(" Auth =1; Bat=87; Temp=23C; RSSI=-61dBm; RSSIp=74; Lqi=200; Ver=305; Tamper=0;");
    EXPECT_EQ(n.auth, 1);
    EXPECT_EQ(n.bat, 87);
    EXPECT_EQ(n.temp, 23);
    EXPECT_EQ(n.rssi, -61);
    EXPECT_EQ(n.rssip, 74);
    EXPECT_EQ(n.lqi, 200);
    EXPECT_EQ(n.ver, 305);
    EXPECT_FALSE(n.hasF);
    EXPECT_TRUE(parseNodeInfo("ERROR:timeout").error);
    RfTile t = enrolled("0B123456");
    applyNodeInfo(t, parseNodeInfo("ERROR"), {}, 5);
    // An error answer must not count as a sign of life: the time 5 is passed in but not stored.
    EXPECT_EQ(t.signal, -1);
    EXPECT_EQ(t.lastUpdateMs, -1);
}

TEST(RfBroadcast, ShortBroadcastsAreRefusedWithAReason) {
    struct Case { const char* line; bool ok; };
    // Counted from the id, a C8 broadcast needs nine fields and a CD broadcast five.
    // classifyRfPacket checks only the marker, so a short line is first stopped here.
    constexpr Case kCases[] = {
        {"RFBRODCAST:0B123456;C8;01;5A;17;0102;00;C0;C8", true},
        {"RFBRODCAST:0B123456;C8;01;5A;17;0102;00;C0", false},   // 8 fields
        {"RFBRODCAST:0B123456;CD;11AA0002;00;C0", true},
        {"RFBRODCAST:0B123456;CD;11AA0002;00", false},           // 4 fields
        {"RFBRODCAST:0B1234;C8;01;5A;17;0102;00;C0;C8", false},  // bad id
        {"RFBRODCAST:", false},
    };
    for (const Case& c : kCases) {
        QString why;
        EXPECT_EQ(parseBroadcast(c.line, &why).has_value(), c.ok) << c.line;
        EXPECT_EQ(why.isEmpty(), c.ok) << c.line;
    }
}

TEST(RfBroadcast, C8ListsADeviceNotEnrolledAndLeavesAnEnrolledOneAlone) {
    // The numbers are hexadecimal: 5A is a battery of 90, 0102 is version 258, and F6 is a signed
    // byte, 246 - 256 = -10. The radio byte C0 becomes level 68, and the last C8 is the link
    // quality, not the message type.
    const Broadcast b = *parseBroadcast("RFBRODCAST:0B123456;C8;00;5A;F6;0102;01;C0;C8", nullptr);
    RfTile seen = makeTile("0B123456", true, {}, "-unknown-");
    ASSERT_TRUE(applyBroadcast(seen, b, 7000));
    EXPECT_EQ(seen.signal, 68);
    EXPECT_EQ(seen.battery, 0x5A);
    EXPECT_EQ(seen.temperature, -10);
    EXPECT_EQ(seen.version, 0x102);
    EXPECT_EQ(seen.lqi, 0xC8);
    EXPECT_TRUE(seen.tamperAlarm);
    EXPECT_TRUE(seen.zoneAlarm);
    EXPECT_EQ(seen.auth, 1);
    EXPECT_EQ(seen.lastUpdateMs, 7000);

    RfTile mine = enrolled("0B123456");
    const RfTile before = mine;
    // The false result tells the caller that the tile was left as it was.
    EXPECT_FALSE(applyBroadcast(mine, b, 7000));
    EXPECT_EQ(mine.signal, before.signal);
    EXPECT_EQ(mine.lastUpdateMs, before.lastUpdateMs);

    // "CD": the repeater heard it.
    ASSERT_TRUE(applyBroadcast(mine, *parseBroadcast("RFBRODCAST:0B123456;CD;11AA0002;00;B5", nullptr), 8000));
    EXPECT_EQ(mine.signal, 44);
    EXPECT_EQ(mine.repeaterId, "11AA0002");
    EXPECT_EQ(mine.repeaterState, 1);
    EXPECT_EQ(mine.lastUpdateMs, -1);  // an enrolled device is not marked by a broadcast
}

TEST(RfSupervision, WarningsAfterTheLostTimeAndThreeTimesItKeyfobsNever) {
    RfTile t = enrolled("0B123456");
    // The lost time is in seconds and the clock in milliseconds. Both limits are strict: at
    // exactly 60 s there is no warning yet, and at exactly 180 s, three times the limit, it is
    // still the first one.
    t.lostTime = 60;
    t.lastUpdateMs = 0;
    EXPECT_EQ(silenceWarning(t, 60000), 0);
    EXPECT_EQ(silenceWarning(t, 61000), 1);
    EXPECT_EQ(silenceWarning(t, 180000), 1);
    EXPECT_EQ(silenceWarning(t, 200000), 2);
    RfTile fob = enrolled("09000001");
    fob.lostTime = 60;
    fob.lastUpdateMs = 0;
    EXPECT_EQ(silenceWarning(fob, 200000), 0);
    t.lostTime = 0;  // not known: no warning
    EXPECT_EQ(silenceWarning(t, 200000), 0);
    t.lastUpdateMs = 0;
    EXPECT_EQ(sinceText(t, 3723000), "01:02:03");
}

TEST(RfExtraData, CoLifeTimeIsADateInUtcOrDashes) {
    EXPECT_EQ(coLifeText("0"), "--");
    // This moment is 22:13 in UTC, so a zone two hours or more to the east would already show the
    // 15th. The value "0" means no date and must not appear as 1970/01/01.
    EXPECT_EQ(coLifeText("1700000000"), "2023/11/14");
    EXPECT_EQ(coLifeText("86399"), "1970/01/01");
    EXPECT_FALSE(coLifeText("12x"));
    EXPECT_FALSE(coLifeText("-5"));
}

TEST(RfTiles, AnUnknownKindGetsTheUnknownNameAndNoOptions) {
    // Kind 1C is not in the table. Type 0 marks this, as the known kinds count from 1.
    const RfTile t = makeTile("1C12AB34", true, {}, "-unknown-");
    EXPECT_EQ(t.model, "-unknown-");
    EXPECT_EQ(t.type, 0);
    EXPECT_EQ(t.picture, 0);
    EXPECT_FALSE(t.testOption);
    EXPECT_FALSE(t.resetOption);
    EXPECT_TRUE(makeTile("0B123456", true, {}, "").resetOption);
    EXPECT_FALSE(makeTile("0B123456", false, {}, "").resetOption);
    EXPECT_EQ(makeTile("0F000001", false, {}, "").battery, kBatteryNotApplicable);
}

} // namespace
