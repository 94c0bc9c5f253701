// The Yarlo section loaders and savers headless: the edge cases of the tabs as one table, each a
// box typed after a load and what the save keeps in MAIN and shows again.
#include "core/dataset/dataset_schema.h"
#include "core/helpers/control_access.h"
#include "pages/communicators/yarlo_layouts.h"
#include "pages/communicators/yarlo_sections.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace {

using M = CIDMsgObjYarlo_MAIN;

// Every control the rows and hooks name, headless; the choice boxes as choices.
struct Controls : MapControlAccess {
    // The choice boxes go in first because the two loops below skip a name that is already
    // present. In the other order, a choice box that a row names would first be added as a plain
    // control.
    Controls() {
        static const char* const kChoices[] = {"cmbCommPrimaryChannel", "cmbCommBackupChannel", "cmbCommBackup2Channel",
                                               "cmbCommVoiceMode",      "cmbCommIp1Protocol",   "cmbCommIp2Protocol",
                                               "cmbCommIp3Protocol",    "cmbCommIp1Udp",        "cmbCommIp2Udp",
                                               "cmbCommIp3Udp",         "cmbCommIp1ConnType",   "cmbCommIp2ConnType",
                                               "cmbCommIp3ConnType",    "cmbCommOutput1Type",   "cmbCommOutput2Type",
                                               "cmbCommOutput3Type"};
        // Each choice starts without items and with no selection, so a list or an index that a
        // test sees later comes from the loader or from the test itself.
        for (const char* n : kChoices) addChoice(n, {}, -1);
        // Voice mode is the one choice that gets its items here. The connection types, by
        // contrast, have items only after a load: one in layout 11, two in layout 12.
        setItems("cmbCommVoiceMode", {"Contact ID", "SCANCOM"});
        for (const ControlMapRow& r : yarlo_sections::rows())
            if (!has(r.control)) add(r.control);
        // Controls that the layout rows may not name but the loaders and savers work with. The
        // has() check lets a name stand both here and in the rows without being added twice.
        for (const char* n : {"tbCommSmsRecipient1", "tbCommSmsRecipient2", "tbCommSmsRecipient3", "tbCommSmsRecipient4",
                              "tbCommSmsRecipient5", "tbCommHs1", "tbCommHs2", "tbCommHs3", "tbCommHs4", "tbCommHs5",
                              "tbCommHs6", "tbCommHsPause", "tbCommHsSymbolTime", "tbCommHsSymbolPause", "tbCommHsMaxPause",
                              "tbCommHsMinKissoff", "tbCommLossCode1", "tbCommLossCode2", "tbCommLossCode3",
                              "tbCommRestoreCode1", "tbCommRestoreCode2", "tbCommRestoreCode3", "lblCommTraffic",
                              "tbCommIp1Server", "tbCommIp2Server", "tbCommIp3Server", "tbCommIp1Port", "tbCommIp2Port",
                              "tbCommIp3Port", "tbCommIp1Attempts", "tbCommIp2Attempts", "tbCommIp3Attempts",
                              "tbCommIp1Delay", "tbCommIp2Delay", "tbCommIp3Delay", "gbCommSmartPstn",
                              "rbCommSmartInactive", "rbCommSmartTone", "rbCommSmartKissoff", "rbCommSmartHash",
                              "rbCommSmartVoltage", "tbCommSmartMinVoltage", "tbCommSmartMaxVoltage", "tbCommSmartDuration"})
            if (!has(n)) add(n);
    }
};

// A MAIN with known contents, a new data set, the fake controls and the logic bound to all three.
// The logic is declared last because members are built in declaration order and its initialiser
// uses the three before it.
struct Rig {
    std::unique_ptr<M> main = std::make_unique<M>();
    std::unique_ptr<DataSet> tables = buildNewDataSet();
    Controls c;
    YarloSectionLogic logic{*main, c, tables.get()};
    Rig() {
        // Clears every byte first, so a field not set below starts at 0 and the expectations can
        // rely on it.
        std::memset(main.get(), 0, sizeof(M));
        main->SpeakerLevel = 40;
        // In the channel lists 2 is "IP 1" and 255 is "N/A", so the first channel starts on a
        // value that the layout lists offer.
        main->Channels[0] = 2, main->Channels[1] = 6, main->Channels[2] = 255;
        std::memcpy(main->Lan.Ip, "\xC0\xA8\x01\x0A", 4);
        std::strcpy(main->PanelCodes[3], "12AB");
        std::strcpy(main->SiaKey, "0123456789ABCDEF");
        std::strcpy(main->ConfigPassword, "1234");
        // In seconds: 600 / 60 gives the "10" minutes that the data link row expects back in its
        // box.
        main->DataLinkPeriod = 600;
        main->DataLinkEnabled = 1;
        main->DirectPstnTimeout = 60;
        // Id 5 with the digits 4, 5 and 6, which the event code test reads as "456" in row 5.
        main->EventCodes[5] = YarloEventCode{5, {4, 5, 6}};
        for (auto& r : main->Receivers) r.Protocol = 255;
        main->Handshake[0] = WendarHandshakeSet{{2, 2, 2, 2, 2, 2}, 1, 0, 720, 720, 100, 20, 0};
    }
    // Only the layout varies between tests. The SL flag is off here, and the smart PSTN test
    // switches it on itself.
    YarloSectionLogic::Conditions at(int layout) { return {layout, 0, 0, false, true}; }
};

// Each row runs one full cycle: load MAIN into the boxes, type into one box, save, then check both
// the stored field and the text left in the box. A refused value must leave the field alone and
// bring the stored text back.
TEST(YarloSections, TheEdgeCasesOfTheTabs) {
    struct Case {
        const char* what;
        int layout;
        const char* box;
        const char* typed;
        std::function<bool(const M&)> stored;
        const char* shownAfter;  // nullptr: as typed
    };
    // Some rows convert between box and field: 24 hours become 24 * 3600 = 86400 seconds, and a
    // 160 ms tone becomes 160 / 20 = 8 units. The 200 ms tone is the exception, stored as 2 and
    // not as 10. The 2880 minute row clears the enable flag but keeps the period of 600, and the
    // direct PSTN time-out of 5 is raised to 10 in the field and in the box.
    const Case cases[] = {
        {"speaker 101 refused", 19, "tbCommSpeakerLevel", "101", [](const M& m) { return m.SpeakerLevel == 40; }, "40"},
        {"speaker 100 taken", 19, "tbCommSpeakerLevel", "100", [](const M& m) { return m.SpeakerLevel == 100; }, nullptr},
        {"1400 Hz 200 ms stores 2", 19, "tbCommHs1", "200", [](const M& m) { return m.Handshake[0].Tone20ms[0] == 2; }, nullptr},
        {"1400 Hz 160 ms stores 8", 19, "tbCommHs1", "160", [](const M& m) { return m.Handshake[0].Tone20ms[0] == 8; }, nullptr},
        {"LAN with two dots keeps", 19, "tbCommLanIp", "10.0.7",
         [](const M& m) { return std::memcmp(m.Lan.Ip, "\xC0\xA8\x01\x0A", 4) == 0; }, "192.168.1.10"},
        {"LAN part 300 keeps", 19, "tbCommLanIp", "192.168.1.300",
         [](const M& m) { return std::memcmp(m.Lan.Ip, "\xC0\xA8\x01\x0A", 4) == 0; }, "192.168.1.10"},
        {"LAN taken", 12, "tbCommLanIp", "10.0.0.7", [](const M& m) { return std::memcmp(m.Lan.Ip, "\x0A\0\0\x07", 4) == 0; }, nullptr},
        {"partition code with G refused", 19, "tbCommPanelPartition3", "12G4",
         [](const M& m) { return std::strcmp(m.PanelCodes[3], "12AB") == 0; }, "12AB"},
        {"partition code upper-cased", 11, "tbCommPanelPartition3", "9f", [](const M& m) { return std::strcmp(m.PanelCodes[3], "9F") == 0; }, nullptr},
        {"15-character key refused", 19, "tbCommSiaKey", "0123456789ABCDE",
         [](const M& m) { return std::strcmp(m.SiaKey, "0123456789ABCDEF") == 0; }, "0123456789ABCDEF"},
        {"16-character key taken", 2, "tbCommSiaKey", "FEDCBA9876543210",
         [](const M& m) { return std::strcmp(m.SiaKey, "FEDCBA9876543210") == 0; }, nullptr},
        {"run test every 24 h", 19, "tbCommPeriodicTestHours", "24", [](const M& m) { return m.PeriodicTestPeriod == 86400; }, nullptr},
        {"data link 2880 min switches the test off", 19, "tbCommDataLinkMinutes", "2880",
         [](const M& m) { return m.DataLinkPeriod == 600 && m.DataLinkEnabled == 0; }, "10"},
        {"direct PSTN time-out 5 kept at 10", 18, "tbCommDirectPstnTimeout", "5", [](const M& m) { return m.DirectPstnTimeout == 10; }, "10"},
        {"password of 3 refused", 19, "tbCommSmsPassword", "123", [](const M& m) { return std::strcmp(m.ConfigPassword, "1234") == 0; }, "1234"},
        {"output text upper-cased, no blanks", 0, "tbCommOutput1Text", "c1 on", [](const M& m) { return std::strcmp(m.OutputText[0], "C1ON") == 0; }, nullptr},
        {"admin phone without blanks", 4, "tbCommAdmin1", "+370 600 1", [](const M& m) { return std::strcmp(m.AdminPhones[0], "+3706001") == 0; }, nullptr},
        {"recipient's leading 00 dropped", 0, "tbCommSmsRecipient1", "0037060", [](const M& m) { return std::strcmp(m.SmsRecipients[0], "37060") == 0; }, nullptr},
        {"an absent control keeps its field (layout 3, LAN)", 3, "tbCommLanIp", "10.0.0.7",
         [](const M& m) { return std::memcmp(m.Lan.Ip, "\xC0\xA8\x01\x0A", 4) == 0; }, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A new rig for each row, so that a value stored by one row cannot pass for the starting
        // value of the next.
        Rig rig;
        // The load must come before the typing, since it fills the boxes from MAIN and would
        // overwrite the typed text. The save gets the same layout, as the layout decides which
        // controls take part.
        rig.logic.loadAll(rig.at(k.layout));
        rig.c.setText(k.box, k.typed);
        rig.logic.saveAll(rig.at(k.layout));
        EXPECT_TRUE(k.stored(*rig.main));
        // With nullptr the box must still hold the typed text, even where the stored form differs:
        // "9f" stays in the box while MAIN gets "9F", and "0037060" stays while MAIN gets "37060".
        EXPECT_EQ(rig.c.text(k.box), k.shownAfter ? QString(k.shownAfter) : QString(k.typed));
    }
}

// Smart PSTN detection by layout and build: the choice the loader shows, what a save of another
// choice stores, and advanced mode taking the detection choices off.
TEST(YarloSections, SmartPstnDetectionByLayout) {
    struct Case {
        const char* what;
        int layout;
        bool sl, advanced;
        // A setter here, unlike the field of the same name in the table above: it puts the
        // starting detection into MAIN before the load. The check after the save is the member
        // called saved.
        std::function<void(M&)> stored;
        const char* shown;   // the checked choice; nullptr: the group is hidden
        const char* choose;  // then chosen and saved (nullptr: saved as loaded)
        std::function<bool(const M&)> saved;
    };
    // Where the choice is stored depends on the layout. Layouts 6 and 9 use separate tone and
    // kissoff flags, layout 12 uses OldCheckHash, and layouts 16 and 19 use SmartPstnMode with 0
    // for inactive, 1 for # and 2 for voltage. In the advanced rows of 12 and 16 the box shows
    // inactive although # is stored, and a save with nothing chosen must not turn that display
    // into a stored 0.
    const Case cases[] = {
        {"layout 3 has none", 3, true, false, [](M& m) { m.PstnToneCheck = 1; }, nullptr, nullptr,
         [](const M& m) { return m.PstnToneCheck == 1; }},
        {"layout 6 tone", 6, false, false, [](M& m) { m.PstnToneCheck = 1; }, "rbCommSmartTone", "rbCommSmartInactive",
         [](const M& m) { return m.PstnToneCheck == 0; }},
        {"layout 9 without SL hidden", 9, false, false, [](M& m) { m.PstnKissoffCheck = 1; }, nullptr, nullptr,
         [](const M& m) { return m.PstnKissoffCheck == 1; }},
        {"layout 9 SL kissoff", 9, true, false, [](M& m) { m.PstnKissoffCheck = 1; }, "rbCommSmartKissoff", "rbCommSmartTone",
         [](const M& m) { return m.PstnToneCheck == 1 && m.PstnKissoffCheck == 0; }},
        {"layout 12 the old # flag", 12, true, false, [](M& m) { m.OldCheckHash = 1; }, "rbCommSmartHash", "rbCommSmartInactive",
         [](const M& m) { return m.OldCheckHash == 0; }},
        {"layout 12 advanced: inactive shown, # kept", 12, true, true, [](M& m) { m.OldCheckHash = 1; }, "rbCommSmartInactive",
         nullptr, [](const M& m) { return m.OldCheckHash == 1; }},
        {"layout 16 voltage", 16, true, false, [](M& m) { m.SmartPstnMode = 2; }, "rbCommSmartVoltage", "rbCommSmartHash",
         [](const M& m) { return m.SmartPstnMode == 1; }},
        {"layout 16 advanced keeps #", 16, true, true, [](M& m) { m.SmartPstnMode = 1; }, "rbCommSmartInactive", nullptr,
         [](const M& m) { return m.SmartPstnMode == 1; }},
        {"layout 19 advanced voltage stays", 19, true, true, [](M& m) { m.SmartPstnMode = 2; }, "rbCommSmartVoltage",
         "rbCommSmartInactive", [](const M& m) { return m.SmartPstnMode == 0; }},
    };
    const char* const choices[] = {"rbCommSmartInactive", "rbCommSmartTone", "rbCommSmartKissoff", "rbCommSmartHash",
                                   "rbCommSmartVoltage"};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Rig rig;
        // Advanced mode is a field of MAIN and not one of the conditions, so it has to be set
        // before loadAll reads it.
        rig.main->AdvancedMode = k.advanced ? 1 : 0;
        k.stored(*rig.main);
        YarloSectionLogic::Conditions c = rig.at(k.layout);
        c.slFlag = k.sl;
        rig.logic.loadAll(c);
        EXPECT_EQ(rig.c.visible("gbCommSmartPstn"), k.shown != nullptr);
        if (k.shown) {
            // Comparing through string_view compares the characters; two plain char pointers would
            // compare addresses. All five choices are checked, so a second one left on also fails.
            for (const char* choice : choices) EXPECT_EQ(rig.c.checked(choice), std::string_view(choice) == k.shown) << choice;
            EXPECT_TRUE(rig.c.visible(k.shown));
            EXPECT_EQ(rig.c.enabled("rbCommSmartHash"), !k.advanced);
        }
        // Sets all five choices, one on and four off, so the row does not depend on the fake
        // controls clearing the others as a real radio group would.
        if (k.choose)
            for (const char* choice : choices) rig.c.setChecked(choice, std::string_view(choice) == k.choose);
        // Runs for the hidden rows too, where the save must leave the stored flag as it was.
        rig.logic.saveAll(c);
        EXPECT_TRUE(k.saved(*rig.main));
    }
    // The voltage boxes: a typed value is stored, an empty box refilled.
    Rig rig;
    // Mode 2 is voltage detection, which is why the minimum voltage box is expected to be enabled
    // after the load.
    rig.main->SmartPstnMode = 2;
    rig.main->SmartPstnMaxVoltage = 48;
    YarloSectionLogic::Conditions c = rig.at(19);
    c.slFlag = true;
    rig.logic.loadAll(c);
    EXPECT_TRUE(rig.c.enabled("tbCommSmartMinVoltage"));
    rig.c.setText("tbCommSmartMinVoltage", "12");
    // The empty box must not be stored as 0: MAIN keeps 48 and the save writes "48" back into the
    // box.
    rig.c.setText("tbCommSmartMaxVoltage", "");
    rig.c.setText("tbCommSmartDuration", "300");
    rig.logic.saveAll(c);
    EXPECT_EQ(rig.main->SmartPstnMinVoltage, 12);
    EXPECT_EQ(rig.main->SmartPstnMaxVoltage, 48);
    EXPECT_EQ(rig.c.text("tbCommSmartMaxVoltage"), "48");
    EXPECT_EQ(rig.main->SmartPstnDuration, 300);
}

TEST(YarloSections, EventCodesTypedShortAreStoredAndShownAsThreeDigits) {
    Rig rig;
    rig.logic.loadAll(rig.at(19));
    // The reference is kept across the save, because saveAll writes the normalised code back into
    // this same table.
    DataTable& codes = *rig.tables->table("Table46");
    ASSERT_EQ(codes.rowCount(), 43);
    EXPECT_EQ(codes.value(5, "EventT56").toString(), "Quick arming");
    EXPECT_EQ(codes.value(5, "CodeT46").toString(), "456");
    // A short code is filled with zeros on the right: "12" becomes the digits 1, 2, 0 and is shown
    // as "120", not as "012".
    codes.setValue(5, "CodeT46", "12");
    // Row 42 is the last of the 43. Its flag lands in mask 42 / 32 = 1 at bit 42 - 32 = 10, which
    // the mask check below expects to be the only bit set.
    codes.setValue(42, "TransmitT46", true);
    rig.logic.saveAll(rig.at(19));
    // The unary plus promotes the small integer to int, so a failed check prints a number and not
    // a character.
    EXPECT_EQ(+rig.main->EventCodes[5].Digits[0], 1);
    EXPECT_EQ(+rig.main->EventCodes[5].Digits[1], 2);
    EXPECT_EQ(+rig.main->EventCodes[5].Digits[2], 0);
    EXPECT_EQ(codes.value(5, "CodeT46").toString(), "120");
    EXPECT_EQ(+rig.main->EventEnableMasks[1], 1u << 10);
    // 43 is one past the last row index and gives the placeholder text.
    EXPECT_EQ(yarlo_sections::getCidTextByCode(43), "--");
}

TEST(YarloSections, ChannelListsByLayoutSlBuildAndKissoff) {
    using yarlo_sections::backupChannels;
    using yarlo_sections::primaryChannels;
    EXPECT_EQ(primaryChannels(0, false, false).names, QStringList({"IP", "CSD"}));
    EXPECT_EQ(primaryChannels(12, false, false).values, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // The SL flag adds 7, the PSTN channel, to the list of layout 12.
    EXPECT_EQ(primaryChannels(12, true, false).values, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    // With the kissoff flag, layout 18 loses 5 and 6, while layout 17 below keeps them under the
    // same flag.
    EXPECT_EQ(primaryChannels(18, false, true).values, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(primaryChannels(17, false, true).values, (std::vector<int>{1, 2, 3, 4, 5, 6}));  // kissoff from 18
    // The backup list drops 5 and 6 as well, but it offers 7 and ends with 255, the "N/A" entry
    // that a primary channel does not have.
    EXPECT_EQ(backupChannels(18, false, true).values, (std::vector<int>{1, 2, 3, 4, 7, 255}));
    EXPECT_EQ(backupChannels(12, false, false).names.last(), "N/A");
    // A stored primary the list lacks shows "--" (none selected) and saves as "IP 1".
    Rig rig;
    rig.main->Channels[0] = 7;  // PSTN without the SL build
    rig.logic.loadAll(rig.at(12));
    EXPECT_EQ(rig.c.index("cmbCommPrimaryChannel"), -1);
    rig.logic.saveAll(rig.at(12));
    // The save does not keep the 7 that it could not show: with no selection it stores 2, the
    // value of "IP 1".
    EXPECT_EQ(+rig.main->Channels[0], 2);
}

TEST(YarloSections, ReceiversByLayout) {
    Rig rig;
    // Set to 1 so that a save in layout 11 would be seen if it stored index 0 of its one-item
    // list.
    rig.main->Receivers[1].ConnectionType = 1;
    // Layout 11: only "via GPRS", disabled; the stored connection types stay.
    rig.logic.loadAll(rig.at(11));
    EXPECT_EQ(rig.c.items("cmbCommIp2ConnType").size(), 1);
    EXPECT_FALSE(rig.c.enabled("cmbCommIp2ConnType"));
    rig.logic.saveAll(rig.at(11));
    EXPECT_EQ(+rig.main->Receivers[1].ConnectionType, 1);
    // Layout 12: both, and what is chosen is stored.
    rig.logic.loadAll(rig.at(12));
    EXPECT_EQ(rig.c.items("cmbCommIp2ConnType").size(), 2);
    EXPECT_EQ(rig.c.index("cmbCommIp2ConnType"), 1);
    // Chooses the other entry, so that the later check for 0 proves that layout 12 stores the
    // choice, where layout 11 left the field at 1.
    rig.c.setIndex("cmbCommIp2ConnType", 0);
    // TCP/UDP is stored for "Drumel" only.
    rig.c.setIndex("cmbCommIp1Protocol", 0);
    // UDP is chosen while the protocol is the first entry and not "Drumel", so the save must store
    // Udp as 0 despite this choice.
    rig.c.setIndex("cmbCommIp1Udp", 1);
    rig.logic.saveAll(rig.at(12));
    EXPECT_EQ(+rig.main->Receivers[1].ConnectionType, 0);
    EXPECT_EQ(+rig.main->Receivers[0].Protocol, 1);
    EXPECT_EQ(+rig.main->Receivers[0].Udp, 0);
    // Layouts 1-3: the old IP area; "Drumel" stores UDP.
    rig.logic.loadAll(rig.at(2));
    // Index 1 is stored as protocol 2, just as index 0 was stored as 1 in layout 12. Here UDP
    // follows from the protocol and goes to OldIpProtocol.
    rig.c.setIndex("cmbCommIp1Protocol", 1);
    rig.c.setText("tbCommIp3Port", "7000");
    rig.logic.saveAll(rig.at(2));
    EXPECT_EQ(+rig.main->OldIpArea2[yarlo_old_ip::kIp1Protocol], 2);
    EXPECT_EQ(+rig.main->OldIpProtocol, 1);
    std::int32_t port = 0;
    // The old area is addressed by byte offsets: the start of the third receiver's block plus the
    // place of the port within it. Copying the four bytes avoids reading an int through a pointer
    // that may not be aligned.
    std::memcpy(&port, rig.main->OldIpArea2 + yarlo_old_ip::kIp3 + yarlo_old_ip::kPort, 4);
    EXPECT_EQ(port, 7000);
}

} // namespace
