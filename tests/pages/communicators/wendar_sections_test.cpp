/*
 * Drives the Wendar section logic through headless controls and checks what reaches the MAIN
 * struct. A test normally fills MAIN, calls loadAll to show it in the controls, edits some of
 * them, calls saveAll and then compares MAIN or the boxes. The edits must come after loadAll,
 * which writes the boxes from MAIN. The number passed to both calls is the layout, and it decides
 * which fields take part. Two tests call plain text functions instead and need no controls.
 */
#include "core/helpers/control_access.h"
#include "pages/communicators/wendar_layouts.h"
#include "pages/communicators/wendar_sections.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using M = CIDMsgObjWendar_MAIN;

// Every control the section rows and hooks name, headless.
struct Controls : MapControlAccess {
    Controls() {
        // Taking the names from the rows lets a control added to a row appear here by itself; the
        // lists below have to be extended by hand.
        for (const ControlMapRow& r : wendar_sections::rows()) add(r.control);
        for (const char* n : {"tbCommSmsRecipient1", "tbCommSmsRecipient2", "tbCommSmsRecipient3", "tbCommSmsRecipient4",
                              "tbCommSmsRecipient5", "tbCommHs1", "tbCommHs2", "tbCommHs3", "tbCommHs4", "tbCommHs5",
                              "tbCommHs6", "tbCommHsPause", "tbCommHsSymbolTime", "tbCommHsSymbolPause", "tbCommHsMaxPause",
                              "tbCommHsMinKissoff", "tbCommLossCode1", "tbCommLossCode2", "tbCommLossCode3",
                              "tbCommRestoreCode1", "tbCommRestoreCode2", "tbCommRestoreCode3", "lblCommTraffic"})
            add(n);
        addChoice("cmbCommVoiceMode", {"Contact ID", "SCANCOM"}, 0);
        // The order matters: a stored channel that is neither IP nor CSD has to show as index 2,
        // "N/A".
        addChoice("cmbCommBackupChannel", {"IP", "CSD", "N/A"}, 0);
        for (const char* n : {"cmbCommPrimaryChannel", "cmbCommReceiverProtocol", "cmbCommOutputMode",
                              "cmbCommScancomChannels", "cmbCommIpProtocol"})
            addChoice(n, {"a", "b", "c"}, 0);
    }
};

struct Rig {
    std::unique_ptr<M> main = std::make_unique<M>();
    Controls c;
    // Must stay below main and c, because members are initialised in declaration order and the
    // logic is given both of them.
    WendarSectionLogic logic{*main, c};
    // With all bytes zero at the start, a non-zero value found later was put there by the test or
    // by the logic.
    Rig() { std::memset(main.get(), 0, sizeof(M)); }
};

TEST(WendarSections, UnitIdIsSavedDigitByDigitFirstCharacterLast) {
    Rig rig;
    rig.logic.loadAll(10);
    rig.c.setText("tbCommUnitId", "1a2B");
    rig.logic.saveAll(10);
    std::vector<std::uint8_t> img(2544);
    wendarMainToImage(10, *rig.main, img);
    // The bytes are listed from the highest offset down to match the typed order: "1a2B" leaves
    // 0x0B at 2229, 0x02 at 2230, 0x0A at 2231 and 0x01 at 2232.
    EXPECT_EQ((std::vector<std::uint8_t>{img[2232], img[2231], img[2230], img[2229]}),
              (std::vector<std::uint8_t>{0x01, 0x0A, 0x02, 0x0B}));
    rig.logic.loadAll(10);
    // The digits are stored as values from 0 to 15, so the case of a letter is lost and "B"
    // returns as "b".
    EXPECT_EQ(rig.c.text("tbCommUnitId"), "1a2b");
    rig.c.setText("tbCommUnitId", "1x");  // another or missing character stores 0
    rig.logic.saveAll(10);
    // The first save left 0x0A in UnitId[2] and 0x02 in UnitId[1], so these zeros prove that the
    // bad and the missing character were written, not skipped.
    EXPECT_EQ((std::vector<std::uint8_t>{rig.main->UnitId[3], rig.main->UnitId[2], rig.main->UnitId[1]}),
              (std::vector<std::uint8_t>{1, 0, 0}));
}

TEST(WendarSections, PhoneNumbersAsTheSaversStoreThem) {
    struct Case {
        const char* in;
        // True for SMS recipients, whose spaces and leading zeros are dropped: "00370 600 00001"
        // becomes "37060000001". With false the leading zeros stay, and a 19-digit number is cut
        // to 15 characters.
        bool recipient;
        const char* out;
    };
    const Case cases[] = {
        {"00370 600 00001", true, "37060000001"}, {"0600 00001", true, "60000001"}, {"+370600", true, "+370600"},
        {"00370600", false, "00370600"},          {"1234567890123456789", false, "123456789012345"}, {"", true, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(wendar_sections::cleanPhone(c.in, c.recipient), c.out) << c.in;
}

TEST(WendarSections, SmsPasswordAndAudioKeepMainWhenTheBoxIsEmptyOrBad) {
    Rig rig;
    std::strcpy(rig.main->SmsPassword, "1234");
    rig.main->MicGain = 5;
    rig.logic.loadAll(10);
    rig.c.setText("tbCommSmsPassword", "");
    rig.c.setText("tbCommMicGain", "16");
    rig.logic.saveAll(10);
    EXPECT_STREQ(rig.main->SmsPassword, "1234");
    // There is no loadAll after the save, so saveAll itself puts the kept value back into the box;
    // the gain box returns from 16 to 5 in the same way.
    EXPECT_EQ(rig.c.text("tbCommSmsPassword"), "1234");
    EXPECT_EQ(rig.main->MicGain, 5);
    EXPECT_EQ(rig.c.text("tbCommMicGain"), "5");
}

TEST(WendarSections, HandshakeSetOfTheVoiceModeIsKeptInItsBounds) {
    Rig rig;
    rig.main->Handshake[1].PauseBeforeData = 7;
    // Mode 1 selects Handshake[1], which is why the pause box shows 7 after the load.
    rig.main->VoiceMessageMode = 1;
    rig.main->AfterDtmfLevel = 9;
    rig.logic.loadAll(10);
    EXPECT_EQ(rig.c.text("tbCommHsPause"), "7");
    rig.c.setText("tbCommHs1", "9");             // above 8: 2
    rig.c.setText("tbCommHsSymbolTime", "1040"); // in range
    rig.c.setText("tbCommHsMaxPause", "99");     // below 100: 100
    rig.logic.saveAll(10);
    EXPECT_EQ(rig.main->Handshake[1].Tone20ms[0], 2);
    EXPECT_EQ(rig.main->Handshake[1].DataSymbolTime, 1040);
    EXPECT_EQ(rig.main->Handshake[1].MaxPauseBeforeKissoff, 100);
    EXPECT_EQ(rig.main->Handshake[0].DataSymbolTime, 0);  // the other set stays
    // No edit above touches this field; it goes from 9 to 0 through the load and save alone.
    EXPECT_EQ(rig.main->AfterDtmfLevel, 0);
    EXPECT_EQ(rig.main->IpSettingsPresent, 1);
    // Switching the mode shows the other set.
    rig.c.setIndex("cmbCommVoiceMode", 0);
    // Only the combo box has changed since the save, so the set is chosen from the box.
    // Handshake[0] is still zero, hence a pause of "0" in place of "7".
    rig.logic.showHandshakeSet(10);
    EXPECT_EQ(rig.c.text("tbCommHsPause"), "0");
}

TEST(WendarSections, BackupChannelPstnDelayAndVoiceCodes) {
    Rig rig;
    rig.main->BackupChannel = 7;  // any other value shows "N/A"
    std::strcpy(rig.main->VoicePstnLossCode, "12345678");
    rig.logic.loadAll(10);
    EXPECT_EQ(rig.c.index("cmbCommBackupChannel"), 2);
    // The code is spread over three boxes, three characters in the first and two in the second, so
    // "12345678" gives "45" here.
    EXPECT_EQ(rig.c.text("tbCommLossCode2"), "45");
    rig.c.setText("tbCommPstnDelay", "300");
    rig.c.setText("tbCommRestoreCode1", "987");
    rig.c.setText("tbCommRestoreCode3", "6");
    rig.logic.saveAll(10);
    // The box was never touched, yet the stored 7 becomes 255: a save writes the value that
    // belongs to "N/A", not the one that was loaded.
    EXPECT_EQ(rig.main->BackupChannel, 255);
    // 300 does not fit the limit of 255 and is capped, not wrapped to 44.
    EXPECT_EQ(rig.main->PstnDelay, 255);
    // The boxes are joined without padding: "987", an empty second box and "6" give "9876".
    EXPECT_STREQ(rig.main->VoicePstnRestoreCode, "9876");
    EXPECT_STREQ(rig.main->VoicePstnLossCode, "12345678");
}

TEST(WendarSections, TrafficEstimateUnderTheTestPeriod) {
    EXPECT_EQ(wendar_sections::trafficText("3600"), "Will generate at least 0.720 MB/month");
    // Both figures fit 1000 bytes per test over 30 days, or 2,592,000 s: 3600 s gives 720 tests
    // and 0.720 MB. A period of 7 s gives 370,285.7 tests, and the fraction is cut, not rounded.
    EXPECT_EQ(wendar_sections::trafficText("7"), "Will generate at least 370.285 MB/month");
    // A zero period has no rate to divide by, so the text is left blank.
    EXPECT_EQ(wendar_sections::trafficText("0"), "");
    EXPECT_EQ(wendar_sections::trafficText(""), "");
}

TEST(WendarSections, FieldsOfOtherLayoutsAreNeitherLoadedNorSaved) {
    Rig rig;
    std::strcpy(rig.main->Account, "9999");
    rig.main->ScancomChannels = 2;
    rig.logic.loadAll(4);  // the account exists from layout 5, the SCANCOM channels from 10
    // The typed values differ from MAIN on purpose; a save that ignored the layout would overwrite
    // "9999" and 2.
    rig.c.setText("tbCommAccount", "1111");
    rig.c.setIndex("cmbCommScancomChannels", 0);
    rig.logic.saveAll(4);
    EXPECT_STREQ(rig.main->Account, "9999");
    EXPECT_EQ(rig.main->ScancomChannels, 2);
}

} // namespace
