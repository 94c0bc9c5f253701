// The connection manager over loopback TCP against the simulated relay server, Ethernet module and
// dialler, with the request timer on a fake clock and the loop passes driven by the test.
#include "remote_loopback.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace ConnectionManagement;
using devsim::SimRemoteDevice;

namespace {

// The zero byte is added by hand because a QByteArray built from a literal stops before the
// terminator, while the requests recorded by the device include it.
const QByteArray kGetVersion = QByteArray("GETVERSION") + '\0';

// TCP keeps no frame boundaries, so the same expectations run for replies that arrive whole, in
// pieces, joined to a ping or late. Each turn builds its own relay, device and manager.
TEST_F(RemoteLoopback, RelayFirstRequestIsGetVersionWhateverTheStreamShape) {
    struct Case {
        const char* name;
        devsim::SimWireShaping shaping;
    } cases[] = {
        {"whole frames", {}},
        {"7-byte writes", {0, 7, false, 0}},
        {"1-byte writes", {0, 1, false, 0}},
        {"merged with a ping", {0, 0, true, 0}},
        {"slow replies", {150, 0, false, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        devsim::SimRelayServer relay;
        ASSERT_TRUE(relay.listen());
        relay.shaping = c.shaping;
        SimRemoteDevice device(kImei, code);
        relay.attach(device);
        make(relay.toolPort());
        // The list belongs to the fixture. A version left from the previous turn would end the
        // wait below at once, before this connection had done anything.
        versions.clear();
        // The device reaches the relay over a socket of its own. Waiting for it here means the
        // tool's connect request finds it already attached.
        ASSERT_TRUE(runUntil([&] { return relay.attachedDevices() == 1; }));
        ASSERT_TRUE(manager->ConnectToRemoteServer(QString::fromLatin1(kImei)));
        ASSERT_TRUE(runUntil([&] { return !versions.isEmpty(); }));
        EXPECT_EQ(versions.front(), device.version);
        ASSERT_FALSE(device.requests.isEmpty());
        EXPECT_EQ(device.requests.front(), kGetVersion);
        EXPECT_EQ(device.codes.front(), code);
        EXPECT_EQ(manager->ServerState(), 1);
        EXPECT_EQ(manager->DeviceState(), 1);
        // The answer has cleared the request, so no time-out is left to repeat it.
        EXPECT_EQ(manager->pendingRequest(), 0);
        // The first frame on the wire is the connect request with the IMEI in clear.
        EXPECT_EQ(relay.toolFrames.front(), EncodePacketToServer(1, kImei));

        manager->StopRemoteConnection(true);
        ASSERT_TRUE(runUntil([&] { return manager->ServerState() == 0; }));
        // The lists also hold the values of earlier turns, so the last entry is the one that
        // belongs to this close.
        EXPECT_EQ(deviceStates.back(), 2);
        EXPECT_EQ(modes.back(), 0);
        // The relay and the device are locals of the loop body and end with this turn, so the
        // manager, which lives in the fixture, is dropped before them.
        manager.reset();
    }
}

// First part: a ping that arrives ahead of the device's connect message makes the tool open with
// "START", and "GETVERSION" becomes the second request. Second part: on the same connection the
// device answers under another IMEI.
TEST_F(RemoteLoopback, PingBeforeConnectMakesStartAndForeignImeiIsIgnored) {
    devsim::SimRelayServer relay;
    ASSERT_TRUE(relay.listen());
    SimRemoteDevice device(kImei, code);
    device.failure = SimRemoteDevice::Failure::PingFirst;
    relay.attach(device);
    make(relay.toolPort());
    ASSERT_TRUE(runUntil([&] { return relay.attachedDevices() == 1; }));
    manager->ConnectToRemoteServer(QString::fromLatin1(kImei));
    ASSERT_TRUE(runUntil([&] { return device.requests.size() >= 2; }));
    EXPECT_EQ(device.requests[0], QByteArray("START") + '\0');
    EXPECT_EQ(device.requests[1], kGetVersion);
    ASSERT_TRUE(runUntil([&] { return !versions.isEmpty(); }));

    // A data frame naming another IMEI is dropped: the request stays pending.
    device.failure = SimRemoteDevice::Failure::ForeignImei;
    // Emptied so that the wait below can be satisfied just by a line logged after the device
    // changed its behaviour.
    log.clear();
    manager->SendMessageToRemote(3);
    ASSERT_TRUE(runUntil([&] { return logged("Received <<-- Received packet from unknown device (IMEI)."); }));
    EXPECT_EQ(manager->pendingRequest(), 3);
    // Still the one version from the first part: the foreign answer did not reach the parser's
    // callback.
    EXPECT_EQ(versions.size(), 1);
}

// Intervals are counted in loop passes, and one pass is two steps, or 20 ms of fake time. The
// first ping is therefore due about 2 s after the connection and the next about 10 s after that.
// Both fall well before the 40 s time-out of the unanswered "GETVERSION", so no repeat gets in
// between.
TEST_F(RemoteLoopback, PingFollowsTheConnectRequestAfterAbout100PassesThenEvery501) {
    devsim::SimRelayServer relay;
    ASSERT_TRUE(relay.listen());
    SimRemoteDevice device(kImei, code);
    device.failure = SimRemoteDevice::Failure::Silent;
    relay.attach(device);
    make(relay.toolPort());
    ASSERT_TRUE(runUntil([&] { return relay.attachedDevices() == 1; }));
    manager->ConnectToRemoteServer(QString::fromLatin1(kImei));
    ASSERT_TRUE(runUntil([&] { return manager->ServerState() == 1; }));
    const int connectedAt = passes;
    // 400 steps are 200 passes, about twice what the first ping needs; the 1200 steps further down
    // are 600 passes for an interval of 501.
    ASSERT_TRUE(runUntil([&] { return !toolFramesOfType(relay, 0).isEmpty(); }, 400));
    // The margin of 2 covers where within a pass the connection and the arrival at the relay are
    // noticed.
    EXPECT_NEAR(passes - connectedAt, 101, 2);
    EXPECT_EQ(toolFramesOfType(relay, 0).front(), EncodePacketToServer(0, kImei));
    const int firstPing = passes;
    ASSERT_TRUE(runUntil([&] { return toolFramesOfType(relay, 0).size() == 2; }, 1200));
    EXPECT_NEAR(passes - firstPing, 501, 2);
}

TEST_F(RemoteLoopback, LockedFrameLogsItsSecondsAndCloses) {
    devsim::SimRelayServer relay;
    ASSERT_TRUE(relay.listen());
    SimRemoteDevice device(kImei, code);
    device.failure = SimRemoteDevice::Failure::Locked;
    relay.attach(device);
    make(relay.toolPort());
    ASSERT_TRUE(runUntil([&] { return relay.attachedDevices() == 1; }));
    manager->ConnectToRemoteServer(QString::fromLatin1(kImei));
    // ServerState() also reads 0 before the connection is up, so a recorded mode change is
    // required as well. Without it the wait could end before anything had happened.
    ASSERT_TRUE(runUntil([&] { return manager->ServerState() == 0 && !modes.isEmpty(); }));
    EXPECT_TRUE(logged("Remote connection is locked.Time Left: 30 seconds. Closing remote connection..."));
    EXPECT_TRUE(device.requests.isEmpty());  // no "OFF": the device never connected
}

// The device is set to another code than the fixture's, so the first "GETVERSION" is enciphered
// under a key it does not share. It records no request and asks for the code instead.
TEST_F(RemoteLoopback, PasswordRequestAsksTheCodeAndResendsTheRequestUnderTheNewKey) {
    devsim::SimRelayServer relay;
    ASSERT_TRUE(relay.listen());
    SimRemoteDevice device(kImei, "135790");
    relay.attach(device);
    make(relay.toolPort());
    ASSERT_TRUE(runUntil([&] { return relay.attachedDevices() == 1; }));
    manager->ConnectToRemoteServer(QString::fromLatin1(kImei));
    ASSERT_TRUE(runUntil([&] { return !host.prompts.isEmpty(); }));
    // One prompt, with two attempts left after the first failure.
    EXPECT_EQ(host.prompts, QList<int>{2});
    EXPECT_TRUE(device.requests.isEmpty());

    // The manager builds a key from the new code and sends the waiting request again by itself;
    // the test does not call SendMessageToRemote().
    manager->codeRequestContinue("135790");
    ASSERT_TRUE(runUntil([&] { return !versions.isEmpty(); }));
    // Exactly one: the attempt under the wrong code was not taken as a request.
    ASSERT_EQ(device.requests.size(), 1);
    EXPECT_EQ(device.requests.front(), kGetVersion);  // empty command, "GETVERSION\0" as data
    EXPECT_EQ(device.codes.front(), "135790");

    // A code with a non-digit never builds a key: the prompt comes back.
    host.prompts.clear();
    manager->codeRequestContinue("13a5");
    // Checked without a step in between, so the prompt has to come from within the call itself.
    EXPECT_EQ(host.prompts.size(), 1);
}

// The relay cuts the tool's socket after the first request, so that request is lost with the
// connection. The manager has to open a second connection and repeat the request there, without
// announcing itself again.
TEST_F(RemoteLoopback, KilledSocketReconnectsWithoutConnectRequestAndResendsTheSameFrame) {
    devsim::SimRelayServer relay;
    ASSERT_TRUE(relay.listen());
    relay.shaping.disconnectAfterRequest = 1;
    SimRemoteDevice device(kImei, code);
    relay.attach(device);
    make(relay.toolPort());
    ASSERT_TRUE(runUntil([&] { return relay.attachedDevices() == 1; }));
    manager->ConnectToRemoteServer(QString::fromLatin1(kImei));
    ASSERT_TRUE(runUntil([&] { return !versions.isEmpty(); }));
    EXPECT_EQ(relay.toolConnections, 2);
    EXPECT_TRUE(logged("Restarting connection..."));
    QList<QByteArray> first, second;
    // The relay numbers the tool's connections from 1 and notes the number beside each frame, in a
    // list that runs parallel to toolFrames. Sorting by it separates what was sent before and
    // after the cut.
    for (int i = 0; i < relay.toolFrames.size(); ++i)
        (relay.toolFrameConnection[i] == 1 ? first : second) << relay.toolFrames[i];
    ASSERT_EQ(first.size(), 2);  // connect request, then the lost "GETVERSION"
    ASSERT_FALSE(second.isEmpty());
    // The whole frames are compared, not just the commands inside them: the resent frame has to be
    // the stored bytes and not a newly built packet.
    EXPECT_EQ(second.front(), first.back());
    // The third byte is the frame type, and type 1 is the connect request.
    for (const QByteArray& f : second) EXPECT_NE(quint8(f[2]), 1) << "no connect request on a reconnect";
}

TEST_F(RemoteLoopback, UnansweredRequestRepeatsSixTimesThenCloses) {
    devsim::SimRelayServer relay;
    ASSERT_TRUE(relay.listen());
    SimRemoteDevice device(kImei, code);
    relay.attach(device);
    make(relay.toolPort());
    ASSERT_TRUE(runUntil([&] { return relay.attachedDevices() == 1; }));
    manager->ConnectToRemoteServer(QString::fromLatin1(kImei));
    ASSERT_TRUE(runUntil([&] { return !versions.isEmpty(); }));
    // The device falls silent after the version is in, so the request sent next is the one that
    // runs into its time-outs.
    device.failure = SimRemoteDevice::Failure::Silent;
    ASSERT_TRUE(manager->SendMessageToRemote(3));
    // Taken before any socket event is processed, so the relay has not yet read the frame just
    // sent. That frame will stand at index "before" in the list below.
    const int before = int(toolFramesOfType(relay, 2).size());
    // Each turn jumps 40 s, one whole time-out, and then runs 20 steps so that the manager notices
    // it and the relay receives the frame. Turns one to six bring a repeat and the seventh closes
    // the connection, which ends the loop.
    for (int t = 0; t < 7 && manager->ServerState() != 0; ++t) {
        clock.advance(40000);
        // The condition is never true, so this simply runs 20 steps, or 200 ms of fake time.
        runUntil([&] { return false; }, 20);
    }
    ASSERT_TRUE(runUntil([&] { return manager->ServerState() == 0; }));
    EXPECT_TRUE(logged("Device is not responding. Closing connection..."));
    const auto data = toolFramesOfType(relay, 2);
    // The request, six repeats of the same bytes, then the closing "OFF".
    ASSERT_EQ(data.size() - before, 8);
    // With "before" at 1, for example, the request is data[1], its repeats are data[2] to data[7],
    // and data[8] is the closing frame, which is left out of the comparison.
    for (int i = before; i < before + 6; ++i) EXPECT_EQ(data[i + 1], data[before]);
}

// The host's answer to CheckDisconnectionAckRequired() decides whether the close ends at once or
// stays open until the device has confirmed "OFF".
TEST_F(RemoteLoopback, CloseWaitsForCoffOnlyWhenTheModelAsksForIt) {
    for (bool ack : {true, false}) {
        SCOPED_TRACE(ack ? "acknowledged close" : "immediate close");
        devsim::SimRelayServer relay;
        ASSERT_TRUE(relay.listen());
        SimRemoteDevice device(kImei, code);
        relay.attach(device);
        make(relay.toolPort());
        host.ackRequired = ack;
        versions.clear();
        ASSERT_TRUE(runUntil([&] { return relay.attachedDevices() == 1; }));
        manager->ConnectToRemoteServer(QString::fromLatin1(kImei));
        ASSERT_TRUE(runUntil([&] { return !versions.isEmpty(); }));
        manager->StopRemoteConnection(true);
        // Of two steps in a row exactly one runs a loop pass. That is enough for the immediate
        // close, while the acknowledged one must still be waiting.
        step();
        step();
        if (ack) {
            EXPECT_EQ(manager->ServerState(), 1);
            // While the close waits for its answer, 79 stands as the pending request and the
            // connection still counts as open.
            EXPECT_EQ(manager->pendingRequest(), 79);
            ASSERT_TRUE(runUntil([&] { return manager->ServerState() == 0; }));
            // "GETVERSION" and then "OFF".
            ASSERT_EQ(device.requests.size(), 2);
            EXPECT_EQ(device.requests.back(), QByteArray("OFF") + '\0');
        } else {
            EXPECT_EQ(manager->ServerState(), 0);
        }
        // As in the other loops, the manager goes before the relay and device of this turn do.
        manager.reset();
    }
}

// A reply that ends in the middle of an escape sequence cannot be unpacked. It is logged and
// dropped, and it does not count as an answer.
TEST_F(RemoteLoopback, CorruptedRepliesAreDroppedAndLogged) {
    devsim::SimRelayServer relay;
    ASSERT_TRUE(relay.listen());
    SimRemoteDevice device(kImei, code);
    device.failure = SimRemoteDevice::Failure::TrailingEscape;
    relay.attach(device);
    make(relay.toolPort());
    ASSERT_TRUE(runUntil([&] { return relay.attachedDevices() == 1; }));
    manager->ConnectToRemoteServer(QString::fromLatin1(kImei));
    // The expected text comes from the same function that names the fault, so a change of wording
    // does not break the test.
    ASSERT_TRUE(runUntil([&] { return logged(frameFaultText(FrameFault::TrailingEscape)); }));
    // Request 3 is the version request. It stays pending, so its time-out can still repeat it.
    EXPECT_EQ(manager->pendingRequest(), 3);
    EXPECT_TRUE(versions.isEmpty());
}

TEST_F(RemoteLoopback, LostNetworkClosesWithoutOff) {
    devsim::SimRelayServer relay;
    ASSERT_TRUE(relay.listen());
    SimRemoteDevice device(kImei, code);
    relay.attach(device);
    make(relay.toolPort());
    ASSERT_TRUE(runUntil([&] { return relay.attachedDevices() == 1; }));
    manager->ConnectToRemoteServer(QString::fromLatin1(kImei));
    ASSERT_TRUE(runUntil([&] { return !versions.isEmpty(); }));
    // The networkCheck lambda given to the manager in make() reads this flag on every call, so the
    // change takes effect with the manager's next check.
    networkUp = false;
    // 2200 steps are 22 s of fake time, or 1100 loop passes; the loss has to be noticed within
    // that.
    ASSERT_TRUE(runUntil([&] { return manager->ServerState() == 0; }, 2200));
    EXPECT_TRUE(logged("Network connection lost."));
    // The version request is still the sole entry: with the network gone, no "OFF" was delivered.
    EXPECT_EQ(device.requests, QList<QByteArray>{kGetVersion});
}

// In this mode the tool is given an address and no IMEI. The module announces the IMEI after the
// connection is made, and the manager takes it from there before it sends its first request.
TEST_F(RemoteLoopback, EthernetModuleAnnouncesTheImeiAndConnects) {
    SimRemoteDevice device(kImei, code);
    devsim::SimEthernetModule module(device);
    ASSERT_TRUE(module.listen());
    // The first port is that of the relay, which this mode does not use; the module's own port is
    // the one that counts.
    make(4444, module.port());
    ASSERT_TRUE(manager->ConnectToCrovanServer("127.0.0.1"));
    ASSERT_TRUE(runUntil([&] { return !versions.isEmpty(); }));
    EXPECT_EQ(module.connectRequests, 1);
    // Each way of connecting has its own state: 1 through the relay, 2 for the own server and 3
    // for the module.
    EXPECT_EQ(manager->ServerState(), 3);
    EXPECT_EQ(manager->deviceImeiText(), QString::fromLatin1(kImei));
    EXPECT_EQ(device.requests, QList<QByteArray>{kGetVersion});
}

TEST_F(RemoteLoopback, ShortModuleAnnouncementIsRefused) {
    SimRemoteDevice device(kImei, code);
    devsim::SimEthernetModule module(device);
    module.shortAnnouncement = true;
    ASSERT_TRUE(module.listen());
    make(4444, module.port());
    ASSERT_TRUE(manager->ConnectToCrovanServer("127.0.0.1"));
    ASSERT_TRUE(runUntil([&] { return logged("Received <<-- 0x05 packet shorter than its IMEI length."); }));
    // Another 500 ms of fake time, so that a device state or an IMEI set late would still be
    // caught by the checks below.
    runUntil([] { return false; }, 50);
    EXPECT_EQ(manager->DeviceState(), 0);
    EXPECT_TRUE(manager->deviceImeiText().isEmpty());
}

// Here the manager is the listening side and the device dials in. The test follows one server
// through its life: listening, serving one device, refusing another while the first is connected,
// and closing together with the first.
TEST_F(RemoteLoopback, OwnServerAdoptsTheDiallerRefusesASecondAndStopsAfterTheFirst) {
    make(4444);
    // Port 0 lets the system choose a free port, which is then read back with listeningPort().
    ASSERT_TRUE(manager->RunServer("0"));
    const quint16 port = manager->listeningPort();
    ASSERT_NE(port, 0);
    // The state is already 2 while the server listens, before any device has dialled in.
    EXPECT_EQ(manager->ServerState(), 2);

    SimRemoteDevice device(kImei, code);
    devsim::SimDialler dialler(device);
    dialler.connectTo(QHostAddress::LocalHost, port);
    ASSERT_TRUE(runUntil([&] { return !versions.isEmpty(); }));
    EXPECT_EQ(manager->deviceImeiText(), QString::fromLatin1(kImei));
    EXPECT_EQ(device.requests, QList<QByteArray>{kGetVersion});

    // The second device has the right code and differs in its IMEI, so the refusal comes from the
    // place being taken and not from a wrong key.
    SimRemoteDevice other("111111111111111", code);
    devsim::SimDialler second(other);
    second.connectTo(QHostAddress::LocalHost, port);
    ASSERT_TRUE(runUntil([&] {
        return std::any_of(log.begin(), log.end(),
                           [](const QString& l) { return l.contains("Refused a second incoming connection"); });
    }));
    // The refusal is logged on the manager's side; these steps give the second dialler time to see
    // its socket closed.
    runUntil([] { return false; }, 40);
    EXPECT_FALSE(second.connected());
    EXPECT_TRUE(other.requests.isEmpty());

    dialler.drop();
    ASSERT_TRUE(runUntil([&] { return manager->ServerState() == 0; }));
    EXPECT_TRUE(logged("Closing local TCP/IP Server..."));
    QTcpSocket late;
    // The listener has to be gone too, not just the device's socket. The wait below blocks for up
    // to 300 ms of real time.
    late.connectToHost(QHostAddress::LocalHost, port);
    EXPECT_FALSE(late.waitForConnected(300));
}

TEST_F(RemoteLoopback, KeyTableAndNetworkAreCheckedBeforeAnyMode) {
    // In turn the list is empty, has three entries, and has ten entries of which the last is not
    // hexadecimal. A usable table, like the one in the log test below, has ten hexadecimal words.
    for (const char* words : {"", "0,0,0", "00000000,00000000,00000000,00000000,00000000,00000000,00000000,00000000,"
                                           "00000000,zz"}) {
        SCOPED_TRACE(words);
        useKeyWords(words);
        // Follows useKeyWords(), so the new manager works under the changed settings.
        make(1);
        host.boxes.clear();
        EXPECT_FALSE(manager->ConnectToRemoteServer(QString::fromLatin1(kImei)));
        EXPECT_FALSE(manager->RunServer("0"));
        EXPECT_FALSE(manager->ConnectToCrovanServer("127.0.0.1"));
        // One box for each of the three calls: all of them stop at the key table and none reaches
        // a socket.
        ASSERT_EQ(host.boxes.size(), 3);
        EXPECT_TRUE(host.boxes.front().startsWith("Error|"));
        EXPECT_EQ(manager->ServerState(), 0);
    }
    // With a usable key table again, the network is what stops the next three calls.
    SiteSettings::setInstance(SiteSettings::parse(shippedSite()));
    make(1);
    networkUp = false;
    host.boxes.clear();
    // Taken from the range reserved for documentation, so no real host is contacted and the
    // address is not loopback.
    manager->RemoteServerIp("192.0.2.1");
    EXPECT_FALSE(manager->ConnectToRemoteServer(QString::fromLatin1(kImei)));
    EXPECT_FALSE(manager->RunServer("5000"));
    EXPECT_FALSE(manager->ConnectToCrovanServer("192.0.2.1"));
    // The order follows the three calls above, and each mode has its own wording.
    EXPECT_EQ(host.boxes, (QStringList{"Warning|Can not connect to remote server: no internet connection",
                                       "Warning|Can not run TCP/IP server: no internet connection",
                                       "Warning|Can not connect to LAN server: no internet connection"}));
    EXPECT_FALSE(manager->RunServer("50x0"));
}

// Both a wrong and a right code pass through the manager, one from the fixture and one typed at
// the prompt, so that each has a chance to turn up in a log line.
TEST_F(RemoteLoopback, LogsNeverHoldTheCodeOrTheKeyWords) {
    useKeyWords("A1B2C3D4,0BADF00D,1CEB00DA,2DEADBEE,3FEEDFAC,4C0FFEE0,5ACEFACE,6BADCAFE,7E57AB1E,8D15EA5E");
    devsim::SimRelayServer relay;
    ASSERT_TRUE(relay.listen());
    // The device reads its key table from the site settings too, so it has to be built after
    // useKeyWords(); otherwise the two sides would use different tables.
    SimRemoteDevice device(kImei, "246802", *RemoteKeyTable::fromSite());
    relay.attach(device);
    // Set before make(), which passes it on. It differs from the device's code and so brings up
    // the prompt.
    code = "975313";
    make(relay.toolPort());
    ASSERT_TRUE(runUntil([&] { return relay.attachedDevices() == 1; }));
    manager->ConnectToRemoteServer(QString::fromLatin1(kImei));
    ASSERT_TRUE(runUntil([&] { return !host.prompts.isEmpty(); }));
    manager->codeRequestContinue("246802");
    ASSERT_TRUE(runUntil([&] { return !versions.isEmpty(); }));
    manager->StopRemoteConnection(true);
    ASSERT_TRUE(runUntil([&] { return manager->ServerState() == 0; }));
    const QString all = log.join('\n');
    // The comparison ignores case, because a hexadecimal word might be printed in either one.
    for (const char* secret : {"975313", "246802", "A1B2C3D4", "0BADF00D", "8D15EA5E", "MORVIK V7"})
        EXPECT_FALSE(all.contains(QLatin1String(secret), Qt::CaseInsensitive)) << secret;
    // Shows that deciphered messages were logged at all; without this line an empty log would pass
    // the checks above.
    EXPECT_TRUE(all.contains("Decrypted msg >>>> VER: ["));
}

#ifdef TARVIK_DEVSIM_PATH
// The far side runs as a process of its own, so the test cannot look inside it and relies on the
// answers alone.
TEST_F(RemoteLoopback, StandaloneRelayProgramServesADevice) {
    QProcess sim;
    sim.start(QStringLiteral(TARVIK_DEVSIM_PATH), {"relay", "--port", "0", "--imei", QString::fromLatin1(kImei),
                                                   "--code", code});
    ASSERT_TRUE(sim.waitForStarted(5000));
    // The program chooses its port and prints it. Output may arrive in pieces, so it is gathered
    // up to the first newline or until 5 s pass with nothing new.
    QByteArray banner;
    while (!banner.contains('\n') && sim.waitForReadyRead(5000)) banner += sim.readAllStandardOutput();
    const auto m = QRegularExpression("relay on 127\\.0\\.0\\.1:(\\d+)").match(QString::fromLatin1(banner));
    ASSERT_TRUE(m.hasMatch()) << banner.toStdString();
    make(quint16(m.captured(1).toUInt()));
    ASSERT_TRUE(manager->ConnectToRemoteServer(QString::fromLatin1(kImei)));
    ASSERT_TRUE(runUntil([&] { return !versions.isEmpty(); }));
    manager->StopRemoteConnection(true);
    ASSERT_TRUE(runUntil([&] { return manager->ServerState() == 0; }));
    sim.terminate();
    EXPECT_TRUE(sim.waitForFinished(5000));
}

// A proxy between the tool and the relay passes on at most 7 bytes at a time, so another program
// splits the stream in both directions and not the simulator.
TEST_F(RemoteLoopback, RelayThroughSocatGivesTheSameRequests) {
    const QString socat = QStringLiteral("/usr/bin/socat");
    if (!QFile::exists(socat)) GTEST_SKIP() << "socat is not installed";
    devsim::SimRelayServer relay;
    ASSERT_TRUE(relay.listen());
    SimRemoteDevice device(kImei, code);
    relay.attach(device);
    // Listening once without a port number makes the system name a free one. The probe is closed
    // again because socat has to bind the same port.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 p = probe.serverPort();
    probe.close();
    QProcess proxy;
    proxy.start(socat, {"-b", "7", QStringLiteral("TCP-LISTEN:%1,bind=127.0.0.1,reuseaddr").arg(p),
                        QStringLiteral("TCP:127.0.0.1:%1").arg(relay.toolPort())});
    ASSERT_TRUE(proxy.waitForStarted(5000));
    // waitForStarted() tells that the process runs, not that it listens already; the pause leaves
    // it time to open its port.
    QThread::msleep(300);
    make(p);
    ASSERT_TRUE(runUntil([&] { return relay.attachedDevices() == 1; }));
    ASSERT_TRUE(manager->ConnectToRemoteServer(QString::fromLatin1(kImei)));
    ASSERT_TRUE(runUntil([&] { return !versions.isEmpty(); }));
    EXPECT_EQ(device.requests, QList<QByteArray>{kGetVersion});
    // The manager closes its connection before the proxy under it is killed.
    manager.reset();
    proxy.kill();
    proxy.waitForFinished(2000);
}
#endif

} // namespace
