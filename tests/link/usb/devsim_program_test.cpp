// The standalone tarvik-devsim program serves a simulated device on a Unix socket; the real
// transport reads it there, and the failure modes of the command line are in force.
#include "link/usb/socket_backend.h"
#include "usb_test_support.h"

#include <QProcess>

namespace {

struct DevsimProcess {
    QTemporaryDir dir;
    QString socket = dir.path() + "/devsim.sock";
    QProcess process;
    explicit DevsimProcess(const QStringList& extra) {
        process.start(TARVIK_DEVSIM_PATH, QStringList{"--socket", socket} + extra);
        process.waitForReadyRead(5000); // "serving ..." once the socket listens
    }
    ~DevsimProcess() {
        process.terminate();
        process.waitForFinished(3000);
    }
};

QList<QByteArray> askOverSocket(const QString& socket, const QByteArray& command, int wantLines) {
    usb::HIDControl::Options o;
    o.startTimers = false;
    usb::HIDControl hid(std::make_unique<usb::UnixSocketHidBackend>(socket), o);
    QList<QByteArray> lines;
    QObject::connect(&hid, &usb::HIDControl::MsgReceived, [&](const QByteArray& l) { lines.append(l); });
    for (int i = 0; i < 3000 && !hid.HidConnected(); ++i) {
        hid.tick();
        QThread::msleep(1);
    }
    if (!hid.HidConnected()) return {};
    hid.WriteToHid(command);
    for (int i = 0; i < 5000 && lines.size() < wantLines; ++i) {
        hid.tick();
        QThread::msleep(1);
    }
    return lines;
}

} // namespace

TEST(DevsimProgram, ServesTheModelOnAUnixSocket) {
    DevsimProcess sim({"--model", "generic", "--version", "Sokira V2.00"});
    ASSERT_EQ(sim.process.state(), QProcess::Running) << sim.process.readAllStandardError().toStdString();
    const auto lines = askOverSocket(sim.socket, "getvertion\r", 1);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0], "Sokira V2.00\n");
}

TEST(DevsimProgram, FailureModesFromTheCommandLine) {
    const struct {
        QStringList args;
        QByteArray answer;
    } cases[] = {
        {{"--fail", "armed"}, "cfgpsw:error:2:5\n"},
        {{"--fail", "lock-timeout-once"}, "configLockTimeout:30\n"},
        {{"--model", "morvik", "--armed", "4"}, "cfgpsw:error:2:4\n"},   // partition 3, disarmable
        {{"--password", "4321"}, "cfgpsw:error:0:4:3\n"},
    };
    for (const auto& c : cases) {
        DevsimProcess sim(c.args);
        const auto lines = askOverSocket(sim.socket, "getdatadump\r", 1);
        ASSERT_EQ(lines.size(), 1) << c.args.join(' ').toStdString();
        EXPECT_EQ(lines[0], c.answer) << c.args.join(' ').toStdString();
    }
}

TEST(DevsimProgram, ALockTimeoutIsAnsweredOnceThenTheDeviceServes) {
    devsim::SimDevice device(devsim::makeGenericModel());
    device.setFailure(devsim::Failure::LockTimeoutOnce);
    device.receive("getdatadump\r");
    device.receive("getdatadump\r");
    QList<QByteArray> answers;
    while (auto a = device.takeAnswer(0)) answers << *a;
    ASSERT_GE(answers.size(), 2);
    EXPECT_EQ(answers[0], "configLockTimeout:30\n");
    EXPECT_EQ(answers[1], "Max index=1024\n");
    EXPECT_FALSE(device.failing(devsim::Failure::LockTimeoutOnce));
}

TEST(DevsimProgram, UnknownModelOrFailureIsRefused) {
    for (const QStringList& args : {QStringList{"--model", "nosuch"}, QStringList{"--fail", "nosuch"},
                                    QStringList{"--armed", "5"}, QStringList{"--model", "morvik", "--armed", "x"}}) {
        QProcess p;
        p.start(TARVIK_DEVSIM_PATH, args);
        ASSERT_TRUE(p.waitForFinished(5000));
        EXPECT_EQ(p.exitCode(), 2);
    }
}

TEST(DevsimProgram, ServesTheWirelessPanels) {
    const struct {
        const char* model;
        QByteArray version;
        QByteArray announce;
    } cases[] = {{"velmora", "Ostrel V15.6.05\n", "Max index=4400\n"}, {"sokira", "Sokira V1.3.05\n", "Max index=4780\n"}};
    for (const auto& c : cases) {
        DevsimProcess sim({"--model", c.model});
        ASSERT_EQ(sim.process.state(), QProcess::Running) << c.model;
        EXPECT_EQ(askOverSocket(sim.socket, "getvertion\r", 1), QList<QByteArray>{c.version}) << c.model;
        const auto dump = askOverSocket(sim.socket, "getdatadump\r", 1);
        ASSERT_GE(dump.size(), 1) << c.model;
        EXPECT_EQ(dump[0], c.announce) << c.model;
    }
}
