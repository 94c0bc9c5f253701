// WaitData over a scripted line on the fake clock, and over a real pseudo-terminal with the Ubrel
// simulator on the other end.
#include "link/usb/legacy/serial_port.h"

#include "devsim/models/ubrel_model.h"
#include "devsim/sim_serial_pty.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <optional>

using namespace legacy;

namespace {

class ScriptedLine final : public SerialLine {
public:
    bool open(const SerialSettings& s, QString& error) override {
        if (s.portPath == "missing") {
            error = QStringLiteral("No such file or directory");
            return false;
        }
        open_ = true;
        return true;
    }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    QByteArray read(int max) override {
        const QByteArray b = input.left(max);
        input.remove(0, b.size());
        return b;
    }
    bool write(const QByteArray& bytes) override {
        written += bytes;
        return open_;
    }
    void arrive(const QByteArray& bytes) {
        input += bytes;
        if (onReadyRead) onReadyRead();
    }
    QByteArray input, written;
    bool open_ = false;
};

struct Rig {
    FakeClock clock;
    usb::FakeTimerHub hub{clock};
    SerialSettings settings;
    ScriptedLine* line = new ScriptedLine;
    SerialPort port{std::unique_ptr<SerialLine>(line), hub, settings};
    std::optional<int> result;
    QByteArray data;
    std::int64_t doneAt = -1;
    void wait(int tries = 10) {
        port.WaitData(tries, '\n', [this](int r, const QByteArray& d) {
            result = r;
            data = d;
            doneAt = clock.nowMs();
        });
    }
};

} // namespace

TEST(WaitData, StopsAtTheTerminatorAndLeavesTheRest) {
    Rig rig;
    ASSERT_EQ(rig.port.com_port(), 1);
    rig.line->input = "TEL V1.05\r\nreadeep:";
    rig.wait();
    EXPECT_EQ(rig.result, SerialPort::kTerminated);
    EXPECT_EQ(rig.data, "TEL V1.05\r\n");
    EXPECT_EQ(rig.line->input, "readeep:") << "the bytes after the terminator stay for the next wait";
}

TEST(WaitData, TenIdlePollsEndTheWait) {
    Rig rig;
    rig.port.com_port();
    rig.wait();
    rig.line->arrive("TE");
    rig.hub.advance(1000);
    EXPECT_FALSE(rig.result) << "the poll that saw bytes counts no try";
    rig.hub.advance(100);
    ASSERT_EQ(rig.result, SerialPort::kTriesOut);
    EXPECT_EQ(rig.doneAt, 1100);
    EXPECT_EQ(rig.data, "TE");

    Rig silent;
    silent.port.com_port();
    silent.wait();
    silent.hub.advance(5000);
    EXPECT_EQ(silent.doneAt, 1000) << "ten polls of 100 ms";
}

TEST(WaitData, BytesBetweenPollsKeepTheWaitAlive) {
    Rig rig;
    rig.port.com_port();
    rig.wait(3);
    for (int i = 0; i < 20; ++i) {
        rig.line->arrive("x");
        rig.hub.advance(100);
    }
    EXPECT_FALSE(rig.result);
    rig.line->arrive("\n");
    EXPECT_EQ(rig.result, SerialPort::kTerminated);
    EXPECT_EQ(rig.data, QByteArray(20, 'x') + '\n');
}

TEST(WaitData, TheRingWrapsAt4096) {
    Rig rig;
    rig.port.com_port();
    rig.line->input = QByteArray(4096, 'a') + "bc\n";
    rig.wait();
    ASSERT_EQ(rig.result, SerialPort::kTerminated);
    EXPECT_EQ(rig.data, "bc\n");
}

TEST(WaitData, ANewWaitReplacesTheRunningOne) {
    Rig rig;
    rig.port.com_port();
    int firstCalls = 0;
    rig.port.WaitData(10, '\n', [&](int, const QByteArray&) { ++firstCalls; });
    rig.wait();
    rig.line->arrive("ok\n");
    EXPECT_EQ(firstCalls, 0);
    EXPECT_EQ(rig.data, "ok\n");
}

TEST(SerialPort, WritesUpToTheNulAndOnlyWhenOpen) {
    Rig rig;
    EXPECT_FALSE(rig.port.WriteToWart("getvertion\r"));
    ASSERT_EQ(rig.port.com_port(), 1);
    EXPECT_TRUE(rig.port.WriteToWart(QByteArray("getvertion\r\0junk", 16)));
    EXPECT_EQ(rig.line->written, "getvertion\r");
    rig.settings.portPath = "missing";
    EXPECT_EQ(rig.port.com_port(), 0);
    EXPECT_FALSE(rig.port.isOpen());
    EXPECT_FALSE(rig.port.lastError().isEmpty());
}

TEST(SerialPort, PauseRunsOnce) {
    Rig rig;
    int runs = 0;
    rig.port.pause(100, [&] { ++runs; });
    rig.hub.advance(99);
    EXPECT_EQ(runs, 0);
    rig.hub.advance(500);
    EXPECT_EQ(runs, 1);
}

TEST(SerialPort, BaudRateChoicesAreTheFifteenRates) {
    const QStringList& r = baudRateChoices();
    ASSERT_EQ(r.size(), 15);
    EXPECT_EQ(r.first(), "110");
    EXPECT_EQ(r[6], "9600");
    EXPECT_EQ(r.last(), "256000");
}

// The real port over a pseudo-terminal: the version answer arrives, then silence ends a wait.
TEST(SerialPortPty, AnswerThenSilenceOverARealTerminal) {
    devsim::SimSerialPty sim(std::make_unique<devsim::UbrelSimModel>());
    ASSERT_TRUE(sim.isOpen());
    SerialSettings settings;
    settings.portPath = sim.slavePath();
    usb::QtTimerFactory timers;
    SerialPort port(makeQtSerialLine(), timers, settings);
    ASSERT_EQ(port.com_port(), 1) << port.lastError().toStdString();

    std::optional<int> result;
    QByteArray data;
    auto waitFor = [&](int ms) {
        QElapsedTimer t;
        t.start();
        while (!result && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    };
    auto done = [&](int r, const QByteArray& d) {
        result = r;
        data = d;
    };
    ASSERT_TRUE(port.WriteToWart("getvertion\r"));
    port.WaitData(10, '\n', done);
    waitFor(3000);
    EXPECT_EQ(result, SerialPort::kTerminated);
    EXPECT_EQ(data, "TEL V1.05\r\n");
    EXPECT_EQ(sim.device().receivedCommands().value(0), "getvertion");

    result.reset();
    sim.device().setFailure(devsim::Failure::NoAnswer);
    QElapsedTimer t;
    t.start();
    port.WriteToWart("getvertion\r");
    port.WaitData(10, '\n', done);
    waitFor(5000);
    EXPECT_EQ(result, SerialPort::kTriesOut);
    EXPECT_GE(t.elapsed(), 900);
}
