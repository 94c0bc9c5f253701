// UI-thread time of the wireless window: one node-polling round over 32 enrolled devices (each
// answer applied and its tile redrawn), and one broadcast burst of 32 devices in range.
#include "features/wireless/ui/rf_management.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

QString idOf(int kind, int i) { return QStringLiteral("%1%2").arg(kind, 2, 16, QLatin1Char('0')).arg(i, 6, 16, QLatin1Char('0')).toUpper(); }

struct Window {
    FakeClock clock;
    usb::FakeTimerHub hub{clock};
    std::unique_ptr<RFManagement> w;
    Window() {
        rf::RfManagerEvents ev;
        ev.send = [](const QByteArray&) { return true; };
        ev.pollAllowed = [] { return true; };
        w = std::make_unique<RFManagement>(7, 0, true, hub, clock, ev);
        w->resize(720, 480);
        w->show();
    }
};

void BM_PollingRound32(benchmark::State& state) {
    Window win;
    rf::RfManager& m = win.w->manager();
    for (int i = 0; i < 32; ++i) m.RenewRfObject(idOf(0x0B, i), 1);
    m.GenerateRFwindow(true);
    for (auto _ : state) {
        m.RFrequestEnabled(false);
        m.RFrequestEnabled(true);
        win.hub.advance(250);
        for (int i = 0; i < 32; ++i) m.onNodeInfo(idOf(0x0B, i), "Tamper=0;Auth=1;Bat=90;Temp=23C;RSSI=-61dBm;RSSIp=74;Lqi=180;Ver=105");
    }
}
BENCHMARK(BM_PollingRound32)->Unit(benchmark::kMicrosecond);

void BM_BroadcastBurst32(benchmark::State& state) {
    Window win;
    rf::RfManager& m = win.w->manager();
    std::vector<rf::Broadcast> burst;
    for (int i = 0; i < 32; ++i)
        burst.push_back(*rf::parseBroadcast("RFBRODCAST:" + idOf(0x07, i).toLatin1() + ";C8;01;5A;17;69;00;C0;B4", nullptr));
    for (const rf::Broadcast& b : burst) m.onBroadcast(b);  // the tiles exist: a burst updates them
    for (auto _ : state)
        for (const rf::Broadcast& b : burst) m.onBroadcast(b);
}
BENCHMARK(BM_BroadcastBurst32)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
