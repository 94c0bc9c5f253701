/*
 * Runs a RemoteManager over real loopback sockets while its clock and loop passes advance as the
 * test steps them, so time-outs of many seconds take little real time. A test builds a simulated
 * far side, calls make() with its port, starts a connection and then calls runUntil(), which
 * repeats step() until a condition holds. Callbacks from the manager fill the fixture's lists of
 * versions, log lines, modes and device states, and the tests read their results there. Site
 * settings are shared by the whole process: SetUp() installs the shipped ones and TearDown()
 * reloads them after the manager is gone.
 */
#pragma once
// The connection manager over loopback TCP against the simulated far sides: the fixture with the
// request timer on a fake clock and the loop passes driven by the test.
#include "core/site_settings.h"
#include "devsim/remote/sim_remote_servers.h"
#include "link/remote/remote_basic_replies.h"
#include "link/remote/remote_manager.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace ConnectionManagement;
using devsim::SimRemoteDevice;

namespace remotetest {

inline const QByteArray kImei = "123456789012345";

inline QByteArray shippedSite() {
    QFile f(QStringLiteral(TARVIK_SOURCE_RESOURCES) + "/site.dat");
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// The shipped site.dat with RemoteKeyWords replaced.
inline void useKeyWords(const QByteArray& words) {
    QByteArray site = shippedSite();
    site.replace(QRegularExpression("RemoteKeyWords=[^\n]*").pattern().toLatin1(), {});
    QByteArray out;
    // Other lines pass through unchanged. Splitting and appending '\n' to each piece leaves one
    // extra newline at the end.
    for (const QByteArray& line : site.split('\n'))
        out += (line.startsWith("RemoteKeyWords=") ? "RemoteKeyWords=" + words : line) + '\n';
    SiteSettings::setInstance(SiteSettings::parse(out));
}

// Stands in for the window: answers come from fields the test sets, and message boxes and code
// prompts are recorded for it to check.
struct FakeHost final : RemoteHost {
    QStringList boxes;  // "title|text"
    bool ackRequired = false;
    QList<int> prompts;
    void showMessage(MsgIcon, const QString& title, const QString& text) override { boxes << title + '|' + text; }
    bool CheckDisconnectionAckRequired() override { return ackRequired; }
    void openCodeRequest(const QString&, int attemptsLeft) override { prompts << attemptsLeft; }
    int devType = 7;
    bool activePage = false;
    int GetActiveDevType() override { return devType; }
    bool CheckActivePage() override { return activePage; }
};

class RemoteLoopback : public ::testing::Test {
protected:
    void SetUp() override { SiteSettings::setInstance(SiteSettings::parse(shippedSite())); }
    void TearDown() override {
        // The manager goes while its parser and the lists its signal lambdas write to still exist.
        // Left to member destruction it would outlive them, since they are declared after it.
        manager.reset();
        SiteSettings::reload();
    }

    void make(quint16 relayPort, quint16 modulePort = 5000) {
        RemoteOptions o;
        o.relayPort = relayPort;
        o.modulePort = modulePort;
        o.networkCheck = [this](const QString&) { return networkUp; };
        o.clock = &clock;
        o.runTimers = false;
        // On a second call the old manager is destroyed here, before the next line replaces the
        // parser it points to. The recorded lists are not cleared.
        manager = std::make_unique<RemoteManager>(host, o);
        replies = std::make_unique<RemoteBasicReplies>(*manager);
        manager->setParser(replies.get());
        replies->onVersion([this](const QByteArray& v) { versions << v; });
        QObject::connect(manager.get(), &RemoteManager::logLine, [this](const QString& l, bool) { log << l; });
        QObject::connect(manager.get(), &RemoteManager::ConnectionStateUpdated, [this](int m) { modes << m; });
        QObject::connect(manager.get(), &RemoteManager::DeviceStateChanged, [this](int s) { deviceStates << s; });
        // The code is handed over now, so a test that wants another one sets it before make().
        manager->Password(code);
        manager->RemoteServerIp("127.0.0.1");
    }

    // One 10 ms step: socket events, the pump, and every second step a pass of the mode's loop.
    void step() {
        // Both ends of each in-process connection live in this thread, so the second round of
        // events can deliver what the first one wrote.
        QCoreApplication::processEvents();
        QThread::usleep(100);
        QCoreApplication::processEvents();
        clock.advance(10);
        manager->pumpTick();
        if (++steps % 2 == 0) {
            manager->loopPass();
            ++passes;
        }
    }
    // Tests the condition before each step and once after the last. The default 3000 steps are 30
    // s on the fake clock and 1500 loop passes.
    bool runUntil(const std::function<bool()>& done, int maxSteps = 3000) {
        for (int i = 0; i < maxSteps; ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }
    bool logged(const QString& text) const {
        for (const QString& l : log)
            if (l.endsWith(text)) return true;
        return false;
    }
    // The tool's data frames the relay saw, deciphered by the device's rules: "<command>".
    QList<QByteArray> toolFramesOfType(const devsim::SimRelayServer& relay, quint8 type) const {
        // Frames are kept as they were on the wire, in order of arrival; the type is the third
        // byte.
        QList<QByteArray> out;
        for (const QByteArray& f : relay.toolFrames)
            if (f.size() > 3 && quint8(f[2]) == type) out << f;
        return out;
    }

    FakeClock clock;
    FakeHost host;
    bool networkUp = true;
    QString code = "4680";
    std::unique_ptr<RemoteManager> manager;
    std::unique_ptr<RemoteBasicReplies> replies;
    QStringList log;
    QList<int> modes, deviceStates;
    QList<QByteArray> versions;
    int steps = 0, passes = 0;
};

} // namespace remotetest

using namespace remotetest;
