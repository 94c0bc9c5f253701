// The firmware update's own work, per the largest file the packets can carry (8 MiB):
// - BM_PacketiseAndHash8MiB: the SHA-256 check and the cut into escaped packets.
// - BM_InstallAgainstInstantPanel: the manager streams a 256 KiB file to the simulated panel,
//   which answers every window at once; the time per window of eight packets is reported.
#include "core/services/test_keys.h"
#include "devsim/models/tundel_model.h"
#include "devsim/sim_device.h"
#include "features/firmware/fw_files.h"
#include "features/firmware/fw_update_manager.h"
#include "link/usb/link_timer.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "bench_main.h"

namespace {

// The step 31 is odd, so every run of 256 bytes holds each byte value once: f[0] = 7, f[1] = 38,
// f[8] = 255. Any byte the packets have to escape therefore occurs at a steady rate, and the
// content is the same on every run.
QByteArray firmware(qint64 size) {
    QByteArray f(size, '\0');
    for (qint64 i = 0; i < size; ++i) f[i] = char((i * 31 + 7) & 0xFF);
    return f;
}

void BM_PacketiseAndHash8MiB(benchmark::State& state) {
    const QByteArray file = firmware(fw::kMaxFirmwareBytes);
    for (auto _ : state) {
        const QByteArray hash = QCryptographicHash::hash(file, QCryptographicHash::Sha256);
        const std::vector<QByteArray> packets = fw::buildFwPackets(file);
        // 8 MiB in 65536 packets is 128 file bytes per packet; a SHA-256 digest is 32 bytes.
        if (packets.size() != 65536 || hash.size() != 32) state.SkipWithError("wrong packets");
        benchmark::DoNotOptimize(packets.data());
    }
    state.SetBytesProcessed(state.iterations() * file.size());
}
BENCHMARK(BM_PacketiseAndHash8MiB)->Unit(benchmark::kMillisecond);

// Stands in for the FTP server from memory, so no network time enters the run. Each file reaches
// the sink whole in one call, and the sink's result is returned as the transfer's result.
struct MemoryServer final : fw::FtpClient {
    QMap<QString, QByteArray> files;
    bool listNames(const fw::FtpEndpoint&, const QString&, QStringList& names, QString&) override {
        names = {"Tundel_V2.5.04.01.bin"};
        return true;
    }
    bool retrieve(const fw::FtpEndpoint&, const QString& path, bool, qint64,
                  const std::function<bool(const char*, qsizetype)>& sink, QString&) override {
        // Keys start with a slash, so a suffix match needs the whole file name, whatever folder
        // precedes it; "/manifest.txt.sig" does not match "/manifest.txt".
        for (auto it = files.begin(); it != files.end(); ++it)
            if (path.endsWith(it.key())) return sink(it->constData(), it->size());
        return false;
    }
    void cancel() override {}
};

void BM_InstallAgainstInstantPanel(benchmark::State& state) {
    const QByteArray file = firmware(256 * 1024);
    TestKeyPair key;
    MemoryServer server;
    // One line of name, size and hexadecimal SHA-256, here with size 262144. The signature below
    // covers these exact bytes, so the text must be final before it is signed.
    const QByteArray manifest = "Tundel_V2.5.04.01.bin " + QByteArray::number(file.size()) + " " +
                                QCryptographicHash::hash(file, QCryptographicHash::Sha256).toHex() + "\n";
    server.files["/Tundel_V2.5.04.01.bin"] = file;
    server.files["/manifest.txt"] = manifest;
    server.files["/manifest.txt.sig"] = key.sign(manifest);
    QTemporaryDir dir;
    FakeClock clock;
    usb::FakeTimerHub hub(clock);
    fw::FwUpdateManager::Settings s;
    s.servers = {fw::FtpEndpoint{}};
    s.manifestKeyPem = key.publicPem();
    s.downloadFolder = dir.filePath("fw");
    fw::FwUpdateManager m(server, hub, s);
    // Runs the work and its completion inline, so both have finished when the runner returns and
    // no event loop is needed.
    m.runner = [](std::function<void()> work, std::function<void()> done) {
        work();
        done();
    };
    m.RunFwCheckForDevice("Tundel", "2.5.03.01");
    m.RunFwFileDownload();
    devsim::SimDevice panel(devsim::createSimModel("tundel"));
    QList<QByteArray> answers;
    // Answers are queued, not parsed here, so ParseMessages is not re-entered from inside a send.
    m.SendData = [&](const QByteArray& b) {
        panel.receive(b);
        while (auto a = panel.takeAnswer(1LL << 40)) answers << *a;
        return true;
    };
    bool written = false;
    m.Reflashing = [&](int s) { written = s == 1; };
    std::int64_t windows = 0;
    for (auto _ : state) {
        written = false;
        if (!m.RunFwFileInstall()) state.SkipWithError("installation refused");
        // An empty queue before the written signal means the exchange has stalled; the loop then
        // ends and the run is reported as an error instead of hanging.
        while (!written && !answers.isEmpty()) {
            const QByteArray a = answers.takeFirst();
            if (a.startsWith("datafw:OK")) ++windows;
            m.ParseMessages(a);
        }
        if (!written) state.SkipWithError("not written");
    }
    // Rate plus invert gives seconds per window: 256 windows in 0.0256 s would show as 0.0001 s.
    // At 128 bytes a packet and eight packets a window, 256 KiB is 2048 packets, or 256 windows.
    state.counters["per_window"] =
        benchmark::Counter(double(windows), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_InstallAgainstInstantPanel)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return runQtBenchmarks<QCoreApplication>(argc, argv); }
