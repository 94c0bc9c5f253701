// The diagnostic exchange over the real USB line path against the simulated Talvane and its
// responder: the tree request and its time-out, requests with arguments, and which lines and PINs
// are never tried.
#include "features/diagnostics/diag_transport.h"

#include "devsim/models/talvane_diagnostics.h"
#include "devsim/models/talvane_model.h"
#include "link/usb/usb_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace diag;

// Joins a simulated device, the USB link and the transport under test. Messages and handed-over
// frames are collected in lists, so a test sends a request, calls run() and then looks at what the
// device received and what came back.
struct DiagRig {
    usbtest::LinkRig rig{devsim::createSimModel("talvane")};
    QList<std::vector<std::uint8_t>> handed;
    QList<QString> messages;  // "title|text"
    // What the handOver port returns to the transport; true stands for a window that took the
    // frame.
    bool windowTakes = true;
    // Declared after rig and so destroyed before it, because the transport is built on the rig's
    // link and timers.
    std::unique_ptr<DiagnosticTransport> transport;

    // Fills the page record with a connected device and the given PIN, then builds the transport
    // on top. The lambdas capture this, so a DiagRig must stay where it was constructed.
    explicit DiagRig(const char* pin = "1234") {
        rig.step(3);
        DevicePageRecord& rec = rig.rec();
        // The same code is expected back in handOver and is used to register the model parser in
        // the text line test.
        rec.PageDeviceCode = 14;
        // 1 counts as connected; with 0 a request ends in a message and nothing is sent.
        rec.ConnState = 1;
        setFieldText(rec.ActivePassword, pin);
        DiagnosticPorts ports;
        ports.message = [this](MsgIcon, const QString& title, const QString& text) { messages << title + "|" + text; };
        ports.handOver = [this](std::span<const std::uint8_t> frame, int connection, std::uint8_t code) {
            EXPECT_EQ(connection, 0);
            EXPECT_EQ(code, 14);
            // The span does not own its bytes, so the frame is copied for the checks made after
            // the exchange.
            handed << std::vector<std::uint8_t>(frame.begin(), frame.end());
            return windowTakes;
        };
        transport = std::make_unique<DiagnosticTransport>(*rig.usbLink, *rig.timers, ports,
                                                          devsim::TalvaneDiagnostics::testKeyTable());
        // Connects the receiving side: the link offers its lines to the transport here, and
        // without this hook no answer would reach handOver.
        rig.usbLink->setDiagnosticCheck(
            [this](const char* line, int length) { transport->CheckHIDForDiagnosticPackets(line, length); });
    }
    // Until the device has answered and every report of its answers is read.
    void run() {
        // These steps also advance the clock a little, which the time-out test has to allow for.
        rig.settle();
        rig.step(40);
        rig.settle();
    }
    devsim::TalvaneDiagnostics& device() {
        // The cast is unchecked and relies on the rig having been created with the "talvane"
        // model.
        return static_cast<devsim::TalvaneModel&>(rig.link->device().model()).diagnostics;
    }
};

TEST(DiagTransport, TreeAnswerReachesTheWindowAndStopsTheTimeOut) {
    DiagRig d;
    d.transport->RequestDiagnosticAssocTree(0);
    // Pending is set by the request itself, before the device has had a chance to answer.
    EXPECT_TRUE(d.transport->treeRequestPending());
    d.run();
    ASSERT_EQ(d.device().received.size(), 1);
    EXPECT_EQ(d.device().received[0].code, 0u);
    EXPECT_EQ(d.device().received[0].type, DiagReqType_e::Read);
    ASSERT_EQ(d.handed.size(), 1);
    const auto head = parseDiagnosticAnswerHeader(d.handed[0]);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->code, 0u);
    EXPECT_EQ(head->itemCount, d.device().tree.size());
    DiagItemReader items(d.handed[0]);
    const std::vector<DiagItem> codes = items.take(100);
    ASSERT_EQ(codes.size(), d.device().tree.size());
    EXPECT_EQ(codes[0].integer, 0x101u);
    EXPECT_FALSE(d.transport->treeRequestPending());
    // Goes past the 3000 ms limit, so a time-out that was still running after the answer would
    // show its message here.
    d.rig.timers->advance(4000);
    EXPECT_TRUE(d.messages.isEmpty()) << d.messages.join(", ").toStdString();
}

TEST(DiagTransport, NoTreeAnswerIn3000MsShowsTheFailure) {
    DiagRig d;
    // A silent device still records the request, so the test can tell a missing answer from a
    // request that never arrived.
    d.device().silent = true;
    d.transport->RequestDiagnosticAssocTree(0);
    d.run();
    ASSERT_EQ(d.device().received.size(), 1);
    d.rig.timers->advance(2900);  // with the steps of the exchange, still short of 3000 ms
    EXPECT_TRUE(d.messages.isEmpty());
    // 2900 + 200 ms is past the limit whatever the exchange took, and the failure must be shown
    // once.
    d.rig.timers->advance(200);
    ASSERT_EQ(d.messages.size(), 1);
    EXPECT_EQ(d.messages[0], "Error|Failed to read/write data to device: Device is not responding.");
}

TEST(DiagTransport, OutputSwitchCarriesTheRowAndTheNewState) {
    DiagRig d;
    const RequestArg row3[] = {{false, 3}, {true, 1}};
    EXPECT_EQ(d.transport->sendRequest(0, DiagReqType_e::MethodWithArgs, 0x401, row3), SendResult::Sent);
    d.run();
    ASSERT_EQ(d.device().received.size(), 1);
    const auto& r = d.device().received[0];
    EXPECT_EQ(r.type, DiagReqType_e::MethodWithArgs);
    EXPECT_EQ(r.code, 0x401u);
    // The device reports type and code apart from the arguments, so two of the frame's four items
    // remain here.
    ASSERT_EQ(r.args.size(), 2u);
    EXPECT_EQ(r.args[0].integer, 3u);
    EXPECT_TRUE(r.args[1].boolean);
    ASSERT_EQ(d.handed.size(), 1);  // the device answers the new list
}

// A request that cannot be sent shows one message and starts no time-out. The message text is
// compared just for the unconnected case; for a PIN with a letter or an empty one nullptr skips
// the comparison.
TEST(DiagTransport, NotConnectedOrBadPinSendsNothing) {
    struct Case { const char* pin; int connState; const char* message; };
    const Case kCases[] = {
        {"1234", 0, "Information|Comunication with Board Not Set! Check connection."},
        {"12a4", 1, nullptr},
        {"", 1, nullptr},
    };
    for (const Case& c : kCases) {
        DiagRig d(c.pin);
        // Replaces the connected state the rig has just set, and must come before the request.
        d.rig.rec().ConnState = std::uint8_t(c.connState);
        d.transport->RequestDiagnosticAssocTree(0);
        d.run();
        EXPECT_TRUE(d.device().received.isEmpty()) << c.pin;
        EXPECT_FALSE(d.transport->treeRequestPending()) << c.pin;
        ASSERT_EQ(d.messages.size(), 1) << c.pin;
        if (c.message) EXPECT_EQ(d.messages[0], c.message);
    }
}

TEST(DiagTransport, AnswersUnderAnotherPinAreNeverHandedOver) {
    DiagRig d("4321");
    // The page record keeps 4321, so the two ends work with different PINs from here on.
    d.device().pin = "1234";  // the device keys its answers differently
    d.transport->sendRequest(0, DiagReqType_e::Read, 0);
    d.run();
    EXPECT_TRUE(d.device().received.isEmpty());  // it cannot open the request either
    EXPECT_TRUE(d.handed.isEmpty());
}

TEST(DiagTransport, TextLinesStillReachTheModelParser) {
    DiagRig d;
    QList<QByteArray> parsed;
    // Registered under 14, the code in the rig's page record, so that lines which are not
    // diagnostic frames end up in this list.
    d.rig.usbLink->registerModelParser(14, [&](const char* t, int n) { parsed << QByteArray(t, n); });
    d.rig.usbLink->WriteToHid("uptime\r");
    d.run();
    ASSERT_FALSE(parsed.isEmpty());
    EXPECT_TRUE(parsed.last().startsWith("UPT "));
    EXPECT_TRUE(d.handed.isEmpty());
}

} // namespace

namespace {

// Over the remote link the frames travel plain, ended by 0x0D, as requests 61 (tree), 62 (read)
// and 63 (method); answers are checked and cut to their frame before a window sees them.
TEST(DiagTransport, RemoteRequestsAndAnswers) {
    DiagRig d;
    // Record 1 belongs to connection 1, the remote one; the rig's USB device is connection 0.
    DevicePageRecord& remote = d.rig.buf->records[1];
    remote.ConnState = 1;
    remote.PageDeviceCode = 14;
    QList<std::pair<int, QByteArray>> sent;
    QStringList log;
    bool accepted = true;
    // The first port sends a request number with its bytes and reports whether that was accepted;
    // the second writes to the log. Both capture by reference, so clearing accepted later changes
    // the port already installed.
    d.transport->setRemotePorts({[&](int id, const QByteArray& b) {
                                     sent.append({id, b});
                                     return accepted;
                                 },
                                 [&](const QString& t, bool advanced) { log << t + (advanced ? " [A]" : ""); }});
    d.transport->RequestDiagnosticAssocTree(1);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].first, 61);
    EXPECT_EQ(sent[0].second.toHex(' '), "00 0c 00 02 02 00 00 00 00 02 00 00 00 00 7e c2 0d");
    EXPECT_FALSE(d.transport->treeRequestPending());  // no time-out on the remote link
    EXPECT_TRUE(d.messages.isEmpty());

    EXPECT_EQ(d.transport->sendRequest(1, DiagReqType_e::Read, 0x104), SendResult::Sent);
    EXPECT_EQ(sent.last().first, 62);
    // The whole log is compared, so this also shows that the tree request before it wrote no
    // entry.
    EXPECT_EQ(log, QStringList{"Diagnostic request. ID: 0104 [A]"});
    const RequestArg row3[] = {{false, 3}, {true, 1}};
    d.transport->sendRequest(1, DiagReqType_e::MethodWithArgs, 0x401, row3);
    EXPECT_EQ(sent.last().first, 63);
    EXPECT_EQ(sent.last().second.toHex(' '),
              "00 13 00 04 02 00 00 00 01 02 00 00 04 01 02 00 00 00 03 01 ff ab fc 0d");
    accepted = false;
    EXPECT_EQ(d.transport->sendRequest(1, DiagReqType_e::Read, 0x104), SendResult::Failed);

    // An answer with its 0x0D behind it reaches the windows of connection 1 as the frame alone.
    std::vector<std::uint8_t> answer(14);
    // Offsets count from the frame start: length at 0, code at 2, type at 7, item count at 12. The
    // content is 5 + 5 + 2 = 12 bytes, the value given to AddLenTobuffer.
    ConstructInt32(answer.data() + 2, 0x104);
    ConstructInt32(answer.data() + 7, 0);
    ConstructLen(answer.data() + 12, 0);
    AddLenTobuffer(answer.data(), 12);
    // Makes room for the CRC at 14 and 15 before it is written; the vector held just the 14 bytes
    // being summed.
    answer.resize(16);
    AddCRC16(answer.data(), 14);
    std::vector<std::uint8_t> line = answer;
    line.push_back(0x0D);
    int handedRemote = 0;
    std::vector<std::uint8_t> got;
    DiagnosticPorts ports;
    ports.handOver = [&](std::span<const std::uint8_t> frame, int connection, std::uint8_t code) {
        EXPECT_EQ(connection, 1);
        EXPECT_EQ(code, 14);
        got.assign(frame.begin(), frame.end());
        return ++handedRemote > 0;
    };
    // A second transport with ports of its own, fed directly through ParseDiagnosticMsg, so the
    // rig's handOver and its checks for connection 0 are not involved.
    DiagnosticTransport t(*d.rig.usbLink, *d.rig.timers, ports, devsim::TalvaneDiagnostics::testKeyTable());
    EXPECT_TRUE(t.ParseDiagnosticMsg(line, 1));
    EXPECT_EQ(got, answer);
    // Index 15 is the low CRC byte, as the 0x0D sits at 16. The count checked afterwards stays at
    // 1, so a refused line does not reach handOver at all.
    line[15] ^= 1;  // a bad CRC
    EXPECT_FALSE(t.ParseDiagnosticMsg(line, 1));
    EXPECT_EQ(handedRemote, 1);
}

} // namespace
