// The remote link's costs on the UI thread: one pump tick and one loop pass with an idle
// connected device (relay on loopback), de-framing plus deciphering the longest frame, and a whole
// configuration read of the largest image from a device answering at once.
#include "core/site_settings.h"
#include "devsim/remote/sim_remote_servers.h"
#include "link/remote/remote_basic_replies.h"
#include "link/remote/remote_manager.h"
#include "link/remote/remote_parser.h"
#include "link/remote/remote_requests.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <deque>

#include <benchmark/benchmark.h>

#include "bench_main.h"

using namespace ConnectionManagement;

namespace {

// Runs the remote link against simulated devices in this process. The tick benchmark connects a
// whole RemoteManager through a relay on loopback, with its timers off and a fake clock, so the
// loop itself makes the ticks. The other two call the framing, cipher and parser functions
// directly. In the image read a queue of frames takes the place of the socket: SendCommand puts
// the device's answers in, the loop takes them out, and parsing them can send the next request.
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
    // Answers yes without looking, so the result does not depend on the machine's network.
    o.networkCheck = [](const QString&) { return true; };
    // This clock moves only when advance() is called: it stands still while connecting and goes on
    // by 10 per iteration in the measured loop.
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
    // The 6,000 ms count from the same start as the wait above, so a slow attach leaves less time
    // here. The manager's timers are off, so the loop must call both pump functions itself.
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
        // One iteration is a tick plus half a loop pass: 400 iterations make 400 ticks, 200 passes
        // and one round of Qt events, with the clock 4,000 further on.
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
        // A new deframer each time keeps bytes of an earlier pass out; front() relies on the whole
        // frame going in with one push.
        StreamDeframer d;
        const auto r = d.push(frame);
        const Unframed u = DecodePacketFromServer(r.frames.front());
        const DecipheredReply reply = ParseDataPacket(u.body, 15, "1234", table);
        benchmark::DoNotOptimize(reply.content.data());
    }
}
BENCHMARK(BM_DeframeAndDecipherLongestFrame);

// The read sequence of a 20,480-byte image in chunks of 1,000 ("GETVERSION", "GETDATA:ALL", the
// 21 chunks) with the device in the process: requests built, enciphered and framed, the device's
// frames unframed, deciphered, parsed and collected into the image. No sockets.
struct ReadEvents final : RemoteParserEvents {
    std::function<void()> onRead;
    QByteArray image;
    bool ProceedDeviceID(const RemoteDeviceId&, int) override { return true; }
    bool ProvideDeviceVersion(const QByteArray&) override { return true; }
    void ReadSettings(int) override { onRead(); }
    void SettingsReaded(const QByteArray& i) override { image = i; }
    void SetIndications(bool, int, bool, int, int) override {}
};

void BM_RemoteRead20480(benchmark::State& state) {
    const QByteArray imei = "123456789012345";
    const QString code = "4680";
    const RemoteKeyTable table{};
    devsim::SimRemoteDevice device(imei, code, table);
    device.serveMorvik();
    device.image = QByteArray(20480, '\0');
    for (int i = 0; i < device.image.size(); ++i) device.image[i] = char(i * 7 + 3);
    device.chunkSize = 1000;
    std::deque<QByteArray> frames;
    int pending = 0;
    ReadEvents events;
    // RemoteParser needs the link when it is built and SendCommand needs the parser, so the lambda
    // reads this pointer, which is set before the first request goes out.
    RemoteParser* parser = nullptr;
    RemoteParserLink link;
    link.SendCommand = [&](int id) {
        const RemoteRequest* row = remoteRequest(id);
        if (!row) return false;
        QByteArray command = row->command;
        if (row->kind == RequestKind::TextNext) command += QByteArray::number(parser->nextChunk());
        else if (row->kind != RequestKind::Text) return false;
        parser->RequestId(id);
        pending = id;
        const BuiltRequest r = PrepareDataArrayFromStr(command, code, imei, table);
        // The device answers inside this call, but its frames are only queued. Parsing them here
        // would nest each following request inside the one before.
        for (const QByteArray& f : device.handle(EncodePacketToServer(2, r.payload))) frames.push_back(f);
        return true;
    };
    // A reply counts only for the request still pending. A stream request stays pending for
    // further replies; any other is cleared, so a second reply to it is refused.
    link.RequestValidation = [&](int id) {
        if (id == 0 || id != pending) return false;
        if (!remoteRequest(id) || !remoteRequest(id)->stream) pending = 0;
        return true;
    };
    link.SetNewRequestId = [&](int id) { pending = id; };
    RemoteParser p(link, events);
    parser = &p;
    events.onRead = [&] {
        p.clearStore();
        link.SendCommand(4);
    };
    std::int64_t bytes = 0;
    for (auto _ : state) {
        // Emptied so that an image left from the pass before cannot satisfy the size check.
        events.image.clear();
        link.SendCommand(3);
        while (!frames.empty()) {
            const QByteArray f = frames.front();
            frames.pop_front();
            const Unframed u = DecodePacketFromServer(f);
            const DecipheredReply reply = ParseDataPacket(u.body, int(imei.size()), code, table);
            if (reply.ok) p.parse(reply.content);
        }
        if (events.image.size() != device.image.size()) {
            state.SkipWithError("the image was not read whole");
            return;
        }
        bytes += events.image.size();
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_RemoteRead20480)->MeasureProcessCPUTime();

} // namespace

int main(int argc, char** argv) { return runQtBenchmarks<QCoreApplication>(argc, argv); }
