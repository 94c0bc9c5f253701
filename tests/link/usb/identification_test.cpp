#include "link/usb/identification.h"
#include "usb_test_support.h"

using usb::IdentifyOutcome;

struct IdCase {
    const char* line;
    IdentifyOutcome outcome;
    int code;
    bool purpose;
    int variant;
};

// One row per identification row, plus the ambiguous neighbours.
const IdCase kIdCases[] = {
    {"Lorvik V2.10\n", IdentifyOutcome::Identified, 9, false, -1},
    {"Dustan V1.03\n", IdentifyOutcome::Identified, 12, false, -1},
    {"Wendar V3.1\n", IdentifyOutcome::Identified, 8, false, -1},
    {"Yarlo V5.02 HW3\n", IdentifyOutcome::Identified, 15, false, -1},
    {"Zerkin V1.00\n", IdentifyOutcome::Identified, 22, false, -1},
    {"Fendro V2.10\n", IdentifyOutcome::Identified, 9, false, -1},
    {"Vitrol V1.2\n", IdentifyOutcome::Identified, 10, false, -1},
    {" V1.2\n", IdentifyOutcome::Identified, 10, false, -1},
    {"Sarnet V4.0\n", IdentifyOutcome::Identified, 13, false, -1},
    {"Jastel V1.0\n", IdentifyOutcome::Identified, 21, false, 0},
    {"Jastel_2G V1.0\n", IdentifyOutcome::Identified, 21, false, 1},
    {"Nubero V1.0\n", IdentifyOutcome::Identified, 13, false, -1},
    {"Talvane V11.05\n", IdentifyOutcome::Identified, 14, true, 0},
    {"Dravosk V11.05\n", IdentifyOutcome::Identified, 14, true, 0},
    {"Krastel V11.05\n", IdentifyOutcome::Identified, 14, true, 1},
    {"AUDIO V7.03\n", IdentifyOutcome::Identified, 7, true, 0},
    {"Sokira V2.0\n", IdentifyOutcome::Identified, 16, true, -1},
    {"Tundel V5.1\n", IdentifyOutcome::Identified, 19, true, -1},
    {"Bruvask-PRO V5.1\n", IdentifyOutcome::Identified, 19, true, -1},
    {"Ferlan V2.0\n", IdentifyOutcome::Identified, 16, true, -1},
    {"Mavlet V1.0\n", IdentifyOutcome::Identified, 17, true, -1},
    {"Mavlet STARTED\n", IdentifyOutcome::AskAgainLater, 0, false, -1},
    {"Korvin V3.3\n", IdentifyOutcome::Identified, 18, true, -1},
    {"Ostrel V17.2\n", IdentifyOutcome::Identified, 7, true, 0},
    {"Ostrel V7.1\n", IdentifyOutcome::Identified, 7, true, 0},
    {"Jendra V5.1\n", IdentifyOutcome::Identified, 6, true, -1},
    {"Jendra V15.0\n", IdentifyOutcome::Identified, 6, true, -1},
    {"Jendra V9.0\n", IdentifyOutcome::None, 0, false, -1},
    {"Jendra Vx.1\n", IdentifyOutcome::BadVersion, 0, false, -1},
    {"Jendra no version\n", IdentifyOutcome::BadVersion, 0, false, -1},
    {"cfgpsw:ok\n", IdentifyOutcome::None, 0, false, -1},
    {"talvane V11.05\n", IdentifyOutcome::None, 0, false, -1}, // case-sensitive
};

TEST(Identification, TableRowsInOrder) {
    for (const auto& c : kIdCases) {
        const auto r = usb::identifyDevice(c.line);
        EXPECT_EQ(r.outcome, c.outcome) << c.line;
        if (c.outcome != IdentifyOutcome::Identified) continue;
        EXPECT_EQ(r.id.deviceCode, c.code) << c.line;
        EXPECT_EQ(r.id.setsReadPurpose, c.purpose) << c.line;
        EXPECT_EQ(r.id.modelVariant, c.variant) << c.line;
    }
}

TEST(AnswerDispatch, IdentificationSetsTheRecordAndPicksTheModelParser) {
    usbtest::LinkRig rig(devsim::makeGenericModel("Krastel V11.05"));
    QList<QByteArray> talvane, lorvik;
    rig.usbLink->registerModelParser(14, [&](const char* t, int n) { talvane.append(QByteArray(t, n)); });
    rig.usbLink->registerModelParser(9, [&](const char* t, int n) { lorvik.append(QByteArray(t, n)); });
    rig.step(2);
    // A device arriving is asked who it is.
    EXPECT_EQ(rig.count("getvertion"), 1);
    rig.step(3);
    EXPECT_EQ(rig.rec().ConnState, 1);
    EXPECT_EQ(rig.rec().DeviceCode, 14);
    EXPECT_EQ(rig.rec().ModelVariant, 1);
    EXPECT_EQ(rig.rec().ReadPurpose, 1);
    ASSERT_EQ(talvane.size(), 1);
    EXPECT_EQ(talvane[0], "Krastel V11.05\n");
    // Any later line that names another model switches the parser.
    rig.link->sim->injectLine("Lorvik V2.10\n");
    rig.step(3);
    EXPECT_EQ(rig.rec().DeviceCode, 9);
    EXPECT_EQ(lorvik.size(), 1);
    EXPECT_EQ(talvane.size(), 1);
}

TEST(AnswerDispatch, LongLineReachesTheParserCutTo2047BytesWithAnErrorLogLine) {
    usbtest::LinkRig rig;
    int length = -1;
    bool terminated = false;
    rig.usbLink->registerModelParser(14, [&](const char* t, int n) {
        length = n;
        terminated = t[n] == '\0';
    });
    rig.rec().DeviceCode = 14;
    QByteArray line(2999, 'x');
    line.append('\n');
    rig.usbLink->HidParserControl(line);
    EXPECT_EQ(length, 2047);
    EXPECT_TRUE(terminated);
    EXPECT_TRUE(rig.folder.errorLog().contains("HID Parser: string is too long."));
}

TEST(AnswerDispatch, LongLineThroughTheTransportToo) {
    usbtest::LinkRig rig;
    QList<int> lengths;
    rig.usbLink->registerModelParser(14, [&](const char*, int n) { lengths.append(n); });
    rig.step(2);
    rig.rec().DeviceCode = 14;
    QByteArray line(2999, 'y');
    line.append('\n');
    rig.link->sim->injectLine(line);
    rig.step(80);
    EXPECT_TRUE(lengths.contains(2047));
}

TEST(AnswerDispatch, MavletStartedAsksAgainAfterHalfASecondAndSetsNothing) {
    usbtest::LinkRig rig;
    rig.step(2);
    rig.link->device().clearReceived();
    rig.rec().DeviceCode = 0;
    rig.usbLink->HidParserControl("Mavlet STARTED\n");
    EXPECT_EQ(rig.rec().DeviceCode, 0);
    rig.step(450);
    EXPECT_EQ(rig.count("getvertion"), 0);
    rig.step(100);
    EXPECT_EQ(rig.count("getvertion"), 1);
}

TEST(AnswerDispatch, ALineArrivingWhileAParserRunsIsDroppedAndAnExceptionIsContained) {
    usbtest::LinkRig rig;
    QList<QByteArray> seen;
    rig.usbLink->registerModelParser(7, [&](const char* t, int n) {
        seen.append(QByteArray(t, n));
        if (seen.size() == 1) rig.usbLink->HidParserControl("nested\n"); // as while a message box runs
        if (QByteArray(t, n).startsWith("boom")) throw std::runtime_error("parser failed");
    });
    rig.rec().DeviceCode = 7;
    rig.usbLink->HidParserControl("first\n");
    EXPECT_EQ(seen, (QList<QByteArray>{"first\n"}));
    rig.usbLink->HidParserControl("boom\n");
    rig.usbLink->HidParserControl("after\n");
    EXPECT_EQ(seen.size(), 3);
    EXPECT_TRUE(rig.folder.errorLog().contains("parser failed"));
}

TEST(AnswerDispatch, EveryLineReachesTheDiagnosticCheckFirst) {
    usbtest::LinkRig rig;
    QList<int> lengths;
    rig.usbLink->setDiagnosticCheck([&](const char*, int n) { lengths.append(n); });
    rig.usbLink->HidParserControl("abc\n");
    EXPECT_EQ(lengths, (QList<int>{3}));
}
