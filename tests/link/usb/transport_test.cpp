#include "link/usb/hid_report.h"
#include "link/usb/log_mask.h"
#include "usb_test_support.h"

#include <QEvent>

using usbtest::SimLink;
using usbtest::writtenLengths;

struct SplitCase {
    int length;
    std::vector<int> reports;
};
const SplitCase kSplits[] = {
    {1, {1}}, {46, {46}}, {47, {46, 1}}, {92, {46, 46, 0}}, {93, {46, 46, 1}}, {138, {46, 46, 46, 0}},
};

TEST(HidTransport, MessagesAreSplitIntoReportsOf46Bytes) {
    for (const auto& c : kSplits) {
        SimLink link;
        link.step();
        QByteArray msg(c.length - 1, 'a');
        msg.append('\r');
        ASSERT_EQ(link.hid->WriteToHid(msg), 1);
        link.step();
        EXPECT_EQ(writtenLengths(*link.sim), c.reports) << c.length;
        // The reassembled payloads are the message itself.
        QByteArray joined;
        for (const auto& r : link.sim->writtenReports()) joined += usb::reportPayload(r);
        EXPECT_EQ(joined, msg);
        for (const auto& r : link.sim->writtenReports()) EXPECT_EQ(r[0], 0) << "report id";
    }
}

TEST(HidTransport, MessageOver2047BytesIsCut) {
    const auto reports = usb::splitIntoReports(QByteArray(3000, 'x'));
    int total = 0;
    for (const auto& r : reports) total += r[1];
    EXPECT_EQ(total, 2047);
}

TEST(HidTransport, OversizedLengthByteIsCutTo47AndLogged) {
    usbtest::ProgramFolder folder;
    SimLink link;
    link.step();
    usb::Report r{};
    r[1] = 200;
    for (int i = 2; i < usb::kReportSize; ++i) r[i] = 'A';
    r[usb::kReportSize - 1] = '\n';
    link.sim->injectReport(r);
    link.step();
    ASSERT_EQ(link.lines.size(), 1);
    EXPECT_EQ(link.lines[0].size(), 47);
    EXPECT_TRUE(folder.errorLog().contains("HidThread: received packet is oversized - 200"));
}

TEST(HidTransport, LineOverThreeReportsIsDeliveredOnceWhenTheLfArrives) {
    SimLink link;
    link.step();
    link.sim->injectReport(usb::makeReport("Talvane V11"));
    link.sim->injectReport(usb::makeReport(".05 build"));
    link.step(2);
    EXPECT_TRUE(link.lines.isEmpty());
    link.sim->injectReport(usb::makeReport(" 1234\n"));
    link.step(3);
    ASSERT_EQ(link.lines.size(), 1);
    EXPECT_EQ(link.lines[0], "Talvane V11.05 build 1234\n");
}

TEST(HidTransport, TwoLinesInOneReportAreOneMessage) {
    SimLink link;
    link.step();
    link.sim->injectReport(usb::makeReport("cfgpsw:ok\nclck 2026.01.02 10:11\n"));
    link.step(2);
    ASSERT_EQ(link.lines.size(), 1);
    EXPECT_EQ(link.lines[0], "cfgpsw:ok\nclck 2026.01.02 10:11\n");
}

TEST(HidTransport, IdleReportsDeliverNothing) {
    SimLink link;
    link.step(20);
    EXPECT_TRUE(link.lines.isEmpty());
    EXPECT_EQ(link.hid->incomingCount(), 0u);
}

TEST(HidTransport, LineWithoutEndIsBoundedDroppedAndLogged) {
    usbtest::ProgramFolder folder;
    SimLink link;
    link.step();
    const int reports = usb::LineAssembler::kMaxLineBytes / 47 + 2;
    for (int i = 0; i < reports; ++i) link.sim->injectReport(usb::makeReport(QByteArray(47, 'z')));
    link.step(reports + 1);
    EXPECT_TRUE(link.lines.isEmpty());
    EXPECT_TRUE(folder.errorLog().contains("dropped"));
    // The rest of the over-long line goes with it; the next line is assembled from scratch.
    link.sim->injectReport(usb::makeReport("zzz\n"));
    link.sim->injectReport(usb::makeReport("ok\n"));
    link.step(3);
    ASSERT_EQ(link.lines.size(), 1);
    EXPECT_EQ(link.lines[0], "ok\n");
}

TEST(HidTransport, NoDeviceMeansNothingSentOrLogged) {
    usbtest::ProgramFolder folder;
    SimLink link(devsim::makeGenericModel(), /*plugged=*/false);
    link.step(3);
    EXPECT_FALSE(link.hid->HidConnected());
    EXPECT_EQ(link.hid->WriteToHid("getvertion\r"), 0);
    EXPECT_FALSE(link.hid->SendDataToHid("\xAA\x01"));
    link.step(3);
    EXPECT_TRUE(link.sim->writtenReports().empty());
    EXPECT_TRUE(link.logLines.isEmpty());
    EXPECT_TRUE(link.statusEvents.isEmpty());
    EXPECT_TRUE(folder.errorLog().isEmpty());
}

TEST(HidTransport, PresenceChangesRaiseStatusChangedOnce) {
    SimLink link(devsim::makeGenericModel(), false);
    link.step(2);
    link.sim->plug();
    link.step(3);
    link.sim->unplug();
    link.step(3);
    EXPECT_EQ(link.statusEvents, (QList<bool>{true, false}));
}

// The device goes and comes back between two UI ticks (a quick replug, a device that restarts):
// the window still hears it go, then come, and asks it anew.
TEST(HidTransport, AReplugBetweenTwoTicksIsHeardAsGoneThenBack) {
    SimLink link;
    link.step(2);
    ASSERT_EQ(link.statusEvents, QList<bool>{true});
    link.sim->unplug();
    link.hid->workerStep();  // the read fails
    link.hid->workerStep();  // absent
    link.sim->plug();
    link.hid->workerStep();  // present again, reopened
    link.hid->tick();
    EXPECT_EQ(link.statusEvents, (QList<bool>{true, false, true}));
    EXPECT_TRUE(link.hid->HidConnected());
    link.step(3);
    EXPECT_EQ(link.statusEvents.size(), 3) << "nothing more";
}

TEST(HidTransport, RetryTimerRaisesStatusAgainAndStops) {
    SimLink link;
    link.step();
    link.hid->RunRespondTimer(true);
    EXPECT_TRUE(link.hid->respondTimerRunning());
    link.hid->respondTimerTick();
    EXPECT_FALSE(link.hid->respondTimerRunning());
    EXPECT_EQ(link.statusEvents, (QList<bool>{true, true}));
}

TEST(HidTransport, SentLinesAreLoggedMaskedButSentUnchanged) {
    SimLink link;
    link.step();
    ASSERT_EQ(link.hid->WriteToHid("cfgpsw:1234;5678\r"), 1);
    link.step();
    ASSERT_EQ(link.logLines.size(), 1);
    EXPECT_EQ(link.logLines[0], " >> Sent:cfgpsw:***\r");
    EXPECT_EQ(link.device().receivedCommands(), (QList<QByteArray>{"cfgpsw:1234;5678"}));
}

struct MaskCase {
    const char* in;
    const char* out;
};
const MaskCase kMasks[] = {
    {"cfgpsw:1234\r", "cfgpsw:***\r"},
    {"cfgpsw:ok\n", "cfgpsw:ok\n"},
    {"cfgpsw:error:1:6:3\n", "cfgpsw:error:1:6:3\n"},
    {"EnterPin:0000;\r", "EnterPin:***\r"},
    {"EnterPin:OK\n", "EnterPin:OK\n"},
    {"tampclear:1111;2222\r", "tampclear:***\r"},
    {"disarm:99991\r", "disarm:***\r"},
    {"disarm:ok:1\n", "disarm:ok:1\n"},
    {"iButton:1234;5678\r", "iButton:***\r"},
    {"iButton:new\n", "iButton:new\n"},
    {"usernst:1234900000\r", "usernst:***\r"},
    {"gprstest:internet;user;secret\r", "gprstest:***\r"},
    {"getvertion\r", "getvertion\r"},
    {"x cfgpsw:1 y\ncfgpsw:2\n", "x cfgpsw:***\ncfgpsw:***\n"},
    // Configuration-image bytes: read chunks, hex-line writes and block writes.
    {"hidcf:12:31333537FFFF\n", "hidcf:12:***\n"},
    {" >> Sent:PFW:640>32<3133353700\r", " >> Sent:PFW:640>32<***\r"},
    {"icfgwa:4:1\r\n7\r", "icfgwa:4:***\r"},   // raw bytes that look like a line end
    {"DSC:3:ab", "DSC:3:***"},                  // a count beyond the text stops at its end
    {"hidcf:5\n", "hidcf:5\n"},                 // no data: nothing to mask
    {"icfgws\r", "icfgws\r"},
    // The last read chunk carries image bytes like the others.
    {"hiden:355:31333537AA\n", "hiden:355:***\n"},
    // The parameter-list read's chunks carry the image's items (passwords among them).
    {"hidic:4:1234\n", "hidic:4:***\n"},
    {"icfgre:3:\x01\x0d\x02\n", "icfgre:3:***\n"},
    {"icfgrn:2:ab\n", "icfgrn:2:***\n"},
    {"hidec:1:x\n", "hidec:1:***\n"},
    // Prefixes in any letter case.
    {"CFGPSW:1234\r", "CFGPSW:***\r"},
    {"Cfgpsw:OK\n", "Cfgpsw:OK\n"},
    {"ibutton:1234;5678\r", "ibutton:***\r"},
    {"Disarm:12341\r", "Disarm:***\r"},
    {"HIDCF:3:31333537\n", "HIDCF:3:***\n"},
    {"pfw:0>4<31333537\r", "pfw:0>4<***\r"},
    // The controllers' SMS password inside their commands, up to its ",".
    {"getdata:4321\r", "getdata:***\r"},
    {"getdata:wrong psw\n", "getdata:wrong psw\n"},
    {"getdata:psw\n", "getdata:psw\n"},
    {"writeconfig:ok4\r", "writeconfig:***\r"},
    {"writeconfig:ok\n", "writeconfig:ok\n"},
    {"ropen:4321,system.log\r", "ropen:***,system.log\r"},
    {"ropen:system.log\r", "ropen:system.log\r"},
    {"ropen:wrong psw\n", "ropen:wrong psw\n"},
    {"clearlog:4321\r", "clearlog:***\r"},
    {"diag_log_clear:4321\r", "diag_log_clear:***\r"},
    {"writeparam:4321,3,0\r", "writeparam:***,3,0\r"},
    // The users database: "ropen:" with the password first, "writeparam:" n "," password.
    {"ropen:4321,telnum.dbm\r", "ropen:***,telnum.dbm\r"},
    {"writeparam:1,4321\r", "writeparam:1,***\r"},
    {"writeparam:0,654321\r", "writeparam:0,***\r"},
    {"writeparam:104,4321\r", "writeparam:104,***\r"},
    {"writeparam:ok\r", "writeparam:ok\r"},
};

TEST(LogMask, SecretsAreMaskedResultsStay) {
    for (const auto& c : kMasks) EXPECT_EQ(usb::maskSecrets(QString(c.in)), QString(c.out)) << c.in;
}

TEST(HidTransport, WorkerThreadDeliversAnswersFromTheSimulator) {
    // The real threaded mode against an idle-sending simulator: an answer comes back.
    auto backend = std::make_unique<devsim::SimHidBackend>(devsim::makeGenericModel("Generic V9.99"));
    usb::HIDControl::Options o;
    o.startTimers = false;
    usb::HIDControl hid(std::move(backend), o);
    QList<QByteArray> lines;
    QObject::connect(&hid, &usb::HIDControl::MsgReceived, [&](const QByteArray& l) { lines.append(l); });
    for (int i = 0; i < 2000 && !hid.HidConnected(); ++i) {
        hid.tick();
        QThread::msleep(1);
    }
    ASSERT_TRUE(hid.HidConnected());
    ASSERT_EQ(hid.WriteToHid("getvertion\r"), 1);
    for (int i = 0; i < 2000 && lines.isEmpty(); ++i) {
        hid.tick();
        QThread::msleep(1);
    }
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0], "Generic V9.99\n");
}

namespace {
// Counts the events that reach an object: timer ticks and queued calls.
struct WakeCounter : QObject {
    int timers = 0, queuedCalls = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Timer) ++timers;
        if (e->type() == QEvent::MetaCall) ++queuedCalls;
        return false;
    }
};
// Runs the event loop until `done` or about two seconds passed.
template <class F> bool runUntil(F done) {
    for (int i = 0; i < 2000 && !done(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QThread::msleep(1);
    }
    return done();
}
} // namespace

TEST(HidTransport, WorkerWakesTheDrainAndNothingPollsWhileTheLinkIsQuiet) {
    // The program's mode: worker thread, the drain by itself; nobody calls tick().
    auto backend = std::make_unique<devsim::SimHidBackend>(devsim::makeGenericModel("Generic V9.99"));
    devsim::SimHidBackend* sim = backend.get();
    usb::HIDControl hid(std::move(backend));
    QList<QByteArray> lines;
    QList<bool> status;
    QObject::connect(&hid, &usb::HIDControl::MsgReceived, [&](const QByteArray& l) { lines.append(l); });
    QObject::connect(&hid, &usb::HIDControl::StatusChanged, [&](bool p) { status.append(p); });
    ASSERT_TRUE(runUntil([&] { return hid.HidConnected(); })) << "presence change delivered";

    // Lines come in the order the device sent them, each once.
    sim->injectLine("one\n");
    sim->injectLine(QByteArray(60, 'l') + "\n"); // two reports
    sim->injectLine("three\n");
    ASSERT_EQ(hid.WriteToHid("getvertion\r"), 1);
    ASSERT_TRUE(runUntil([&] { return lines.size() >= 4; }));
    EXPECT_EQ(lines, (QList<QByteArray>{"one\n", QByteArray(60, 'l') + "\n", "three\n", "Generic V9.99\n"}));

    // Idle reports only: the UI side is not woken at all.
    WakeCounter counter;
    hid.installEventFilter(&counter);
    for (int i = 0; i < 50; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QThread::msleep(2);
    }
    EXPECT_EQ(counter.timers, 0);
    EXPECT_EQ(counter.queuedCalls, 0);
    hid.removeEventFilter(&counter);

    sim->unplug();
    ASSERT_TRUE(runUntil([&] { return !hid.HidConnected(); }));
    EXPECT_EQ(status, (QList<bool>{true, false}));
}

// Only reports that end a line wake the UI side, and batches of those that do not: a line
// without end still reaches the line assembly, which drops it at its bound with no LF in sight.
TEST(HidTransport, ReportsWithoutALineEndAreStillDrainedInBatches) {
    usbtest::ProgramFolder folder;
    auto backend = std::make_unique<devsim::SimHidBackend>(devsim::makeGenericModel());
    devsim::SimHidBackend* sim = backend.get();
    usb::HIDControl hid(std::move(backend));
    QList<QByteArray> lines;
    QObject::connect(&hid, &usb::HIDControl::MsgReceived, [&](const QByteArray& l) { lines.append(l); });
    ASSERT_TRUE(runUntil([&] { return hid.HidConnected(); }));
    const int reports = usb::LineAssembler::kMaxLineBytes / 47 + 2;
    for (int i = 0; i < reports; ++i) sim->injectReport(usb::makeReport(QByteArray(47, 'z')));
    EXPECT_TRUE(runUntil([&] { return folder.errorLog().contains("dropped"); }));
    EXPECT_TRUE(lines.isEmpty());
    sim->injectReport(usb::makeReport("zz\n"));
    sim->injectReport(usb::makeReport("ok\n"));
    ASSERT_TRUE(runUntil([&] { return !lines.isEmpty(); }));
    EXPECT_EQ(lines, (QList<QByteArray>{"ok\n"}));
}
