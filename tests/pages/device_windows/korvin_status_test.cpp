/*
 * Checks the two steps that turn a status line into what the window shows: parsing the text into
 * numbers, then choosing texts, colours and pictures for them. A line that does not parse still
 * gives a result, with -1 values or an empty optional, and the display step turns that into "N/A".
 * No device or clock is involved, so each test can feed exact values.
 */
#include "pages/device_windows/korvin_status.h"

#include <gtest/gtest.h>

namespace {

TEST(KorvinStatus, InOutLineNeedsSixIntegersElseAllAreMinusOne) {
    using A = std::array<int, 6>;
    const A none{-1, -1, -1, -1, -1, -1};
    struct Case {
        const char* line;
        A values;
    };
    const Case kCases[] = {
        {"IN_OUT:12500,0,1,2,3,1\n", {12500, 0, 1, 2, 3, 1}},
        {"IN_OUT:1,2,3,4,5,6,7", {1, 2, 3, 4, 5, 6}},
        {"IN_OUT:1,2,3,4,5\n", none},
        {"IN_OUT:1,2,x,4,5,6\n", none},
        {"IN_OUT:1,2,,4,5,6\n", none},
        {"IN_OUT:", none},
    };
    for (const auto& c : kCases) EXPECT_EQ(parseInOut(c.line), c.values) << c.line;
}

TEST(KorvinStatus, InputVoltagesOutputSimGsmAndModemAsShown) {
    InOutSettings s;
    s.input1Threshold = 2500;
    s.input1Nc = true;
    s.input2Threshold = 0;
    // The order is input 1, input 2, output, SIM, GSM signal, modem. Both inputs read 0, yet with
    // these settings just the second is shown as a voltage.
    const InOutDisplay zero = inOutDisplay({0, 0, 0, 2, 3, 1}, s);
    EXPECT_EQ(zero.input1Voltage, "N/A");
    EXPECT_EQ(zero.input2Voltage, "0.000 V");
    EXPECT_EQ(zero.output, (StatusText{"Turned OFF", StatusColor::Red}));
    EXPECT_EQ(zero.outputButton, "Turn ON");
    EXPECT_EQ(zero.sim, (StatusText{"OK", StatusColor::Green}));
    EXPECT_TRUE(zero.simShown);
    EXPECT_EQ(zero.gsmPicture, 3);
    EXPECT_EQ(zero.gsmTip, "Good signal");

    // Thousandths of a volt: 12500 becomes "12.500 V". With the modem value at 0 the SIM text is
    // hidden, and the signal value 9 has no text of its own.
    const InOutDisplay on = inOutDisplay({12500, 3300, 1, 1, 9, 0}, s);
    EXPECT_EQ(on.input1Voltage, "12.500 V");
    EXPECT_TRUE(on.input1Active) << "NC and at or above the threshold";
    EXPECT_EQ(on.output, (StatusText{"Turned ON", StatusColor::Green}));
    EXPECT_EQ(on.gsmTip, "N/A");
    EXPECT_EQ(on.modem, (StatusText{"Turned OFF", StatusColor::Red}));
    EXPECT_FALSE(on.simShown);
    EXPECT_EQ(on.gsmPicture, 0);

    const InOutDisplay unknown = inOutDisplay({-1, -1, -1, -1, -1, -1}, s);
    EXPECT_EQ(unknown.input2Voltage, "N/A");
    EXPECT_EQ(unknown.output.text, "N/A");
    // With the output state unknown the button could not tell whether to offer on or off, so it is
    // disabled.
    EXPECT_FALSE(unknown.outputButtonEnabled);
    EXPECT_EQ(unknown.modem, (StatusText{"N/A", StatusColor::Red}));

    s.input2TemperatureMode = true;
    // The output value is 1 here, but temperature mode of input 2 takes precedence over it.
    EXPECT_EQ(inOutDisplay({1, 1, 1, 2, 2, 1}, s).output.text, "--");
}

TEST(KorvinStatus, DiagNeedsNineValuesWithoutMinusOne) {
    const auto ok = diagDisplay(parseDiag("DIAG:12600,4100,23,0,1,1,45,1,15\n"));
    EXPECT_EQ(ok.externalPower.text, "12.600 V");
    EXPECT_EQ(ok.boardTemperature.text, "23 oC");
    EXPECT_EQ(ok.battery, (StatusText{"CONNECTED", StatusColor::Green}));
    EXPECT_EQ(ok.charge.text, "Charging... Left 45 sec.");
    EXPECT_EQ(ok.tamper, (StatusText{"ALARM", StatusColor::Red}));
    EXPECT_EQ(ok.batteryCurrent.text, "15 mA");
    EXPECT_EQ(diagDisplay(parseDiag("DIAG:1,1,1,1,0,3,0,0,0")).battery.text, "ERROR");
    // Eight values, a -1 in the middle and a letter in front; each turns every field into "N/A",
    // also those whose own number was good.
    for (const char* bad : {"DIAG:1,2,3,4,5,6,7,8\n", "DIAG:1,2,3,4,-1,6,7,8,9\n", "DIAG:a,2,3,4,5,6,7,8,9"}) {
        const auto d = diagDisplay(parseDiag(bad));
        for (const StatusText& t : {d.externalPower, d.batteryVoltage, d.boardTemperature, d.battery, d.charge, d.tamper,
                                    d.batteryCurrent})
            EXPECT_EQ(t, (StatusText{"N/A", StatusColor::Red})) << bad;
    }
}

TEST(KorvinStatus, EventTextsByNumber) {
    struct Case {
        int n;
        const char* text;
    };
    // 19 is the last number with a text; 20 and -3 lie on either side of the known range and are
    // shown with their ID.
    const Case kCases[] = {{0, "Modem Inicialization Started"}, {12, "Call dropped. User is saved to device as User 1."},
                           {15, "Zone 1 triggered"}, {16, "Zone 1 restored"}, {17, "Zone 2 triggered"},
                           {18, "Zone 2 restored"}, {19, "Battery Test"}, {20, "Unknown Event. ID:20"},
                           {-3, "Unknown Event. ID:-3"}};
    for (const auto& c : kCases) EXPECT_EQ(korvinEventText(c.n), c.text) << c.n;
}

TEST(KorvinStatus, TemperatureReadingNeedsIndexAndValue) {
    EXPECT_EQ(parseTempReading("temp_s[0]:-850\n")->tenths, -850);
    // The parser accepts any numeric index; dropping readings of sensors other than 0 is left to
    // the window logic.
    EXPECT_EQ(parseTempReading("temp_s[3]:215")->index, 3);
    EXPECT_FALSE(parseTempReading("temp_s[x]:1").has_value());
    EXPECT_FALSE(parseTempReading("temp_s[0]:").has_value());
    EXPECT_FALSE(parseTempReading("temp_s[0]1").has_value());
}

} // namespace
