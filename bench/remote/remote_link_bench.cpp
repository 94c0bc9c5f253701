// The remote link's costs on the UI thread: one pump tick and one loop pass with an idle
// connected device (relay on loopback), and de-framing plus deciphering the longest frame.
#include "core/site_settings.h"
#include "devsim/remote/sim_remote_servers.h"
#include "link/remote/remote_basic_replies.h"
#include "link/remote/remote_manager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <benchmark/benchmark.h>

#include "bench_main.h"

using namespace ConnectionManagement;

namespace {

struct NoHost final : RemoteHost {
    void showMessage(MsgIcon, const QString&, const QString&) override {}
    void openCodeRequest(const QString&, int) override {}
};

void loadSite() {
    QFile f(QStringLiteral(TARVIK_SOURCE_RESOURCES) + "/site.dat");
    if (f.open(QIODevice::ReadOnly)) SiteSettings::setInstance(SiteSettings::parse(f.readAll()));
}

void BM_IdleConnectedTick(benchmark::State& state) {
    loadSite();
    devsim::SimRelayServer relay;
    relay.listen();
    devsim::SimRemoteDevice device("123456789012345", "1234");
    relay.attach(device);
    NoHost host;
    FakeClock clock;
    RemoteOptions o;
    o.relayPort = relay.toolPort();
    o.networkCheck = [](const QString&) { return true; };
    o.clock = &clock;
    o.runTimers = false;
    RemoteManager m(host, o);
    RemoteBasicReplies replies(m);
    m.setParser(&replies);
    m.RemoteServerIp("127.0.0.1");
    m.Password("1234");
    QElapsedTimer t;
    t.start();
    while (relay.attachedDevices() == 0 && t.elapsed() < 3000) QCoreApplication::processEvents();
    m.ConnectToRemoteServer("123456789012345");
    while ((m.DeviceState() != 1 || m.pendingRequest() != 0) && t.elapsed() < 6000) {
        QCoreApplication::processEvents();
        m.pumpTick();
        m.loopPass();
    }
    if (m.DeviceState() != 1) {
        state.SkipWithError("the simulated device did not connect");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        clock.advance(10);
        m.pumpTick();
        if (++i % 2 == 0) m.loopPass();
        if (i % 400 == 0) QCoreApplication::processEvents();  // pings and their traffic
    }
}
BENCHMARK(BM_IdleConnectedTick);

void BM_DeframeAndDecipherLongestFrame(benchmark::State& state) {
    const RemoteKeyTable table{};
    // The longest frame the reader takes: 1,040 payload bytes, every one escaped (2,084 bytes).
    const QByteArray frame = EncodePacketToServer(2, QByteArray(1040, char(0x7F)));
    state.counters["frame_bytes"] = double(frame.size());
    for (auto _ : state) {
        StreamDeframer d;
        const auto r = d.push(frame);
        const Unframed u = DecodePacketFromServer(r.frames.front());
        const DecipheredReply reply = ParseDataPacket(u.body, 15, "1234", table);
        benchmark::DoNotOptimize(reply.content.data());
    }
}
BENCHMARK(BM_DeframeAndDecipherLongestFrame);

} // namespace

int main(int argc, char** argv) { return runQtBenchmarks<QCoreApplication>(argc, argv); }
