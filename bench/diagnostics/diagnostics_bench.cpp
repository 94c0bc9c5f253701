// The UI-thread cost the diagnostic check adds to every line received from the USB device: each
// line is tried as an encrypted answer before the model parser sees it. Text lines of the usual
// lengths (an answer, a dump line, a 48-byte line that is a whole number of cipher blocks and is
// decrypted) against the same lines with no check, CPU time per line.
#include "devsim/models/talvane_diagnostics.h"
#include "features/diagnostics/diag_transport.h"
#include "link/usb/usb_test_support.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include "bench_main.h"

namespace {

QByteArray lineOf(int length) {
    QByteArray line = "PFW:0,";
    while (line.size() < length) line += "0123456789ABCDEF";
    return line.left(length);
}

struct CheckRig {
    usbtest::LinkRig rig{devsim::createSimModel("talvane")};
    std::unique_ptr<diag::DiagnosticTransport> transport;
    int handed = 0;
    CheckRig() {
        DevicePageRecord& rec = rig.rec();
        rec.PageDeviceCode = 14;
        rec.ConnState = 1;
        setFieldText(rec.ActivePassword, "1234");
        diag::DiagnosticPorts ports;
        ports.handOver = [this](std::span<const std::uint8_t>, int, std::uint8_t) { return ++handed > 0; };
        transport = std::make_unique<diag::DiagnosticTransport>(*rig.usbLink, *rig.timers, ports,
                                                                devsim::TalvaneDiagnostics::testKeyTable());
    }
};

void BM_LineWithDiagnosticCheck(benchmark::State& state) {
    CheckRig r;
    const QByteArray line = lineOf(int(state.range(0)));
    for (auto _ : state) r.transport->CheckHIDForDiagnosticPackets(line.constData(), int(line.size()));
    if (r.handed != 0) state.SkipWithError("a text line was taken as a diagnostic answer");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LineWithDiagnosticCheck)->Arg(9)->Arg(40)->Arg(48)->Arg(200);

// The floor: the same line copied as the link hands it over, with no check.
void BM_LineWithoutCheck(benchmark::State& state) {
    const QByteArray line = lineOf(int(state.range(0)));
    for (auto _ : state) {
        QByteArray copy(line.constData(), line.size());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LineWithoutCheck)->Arg(9)->Arg(40)->Arg(48)->Arg(200);

} // namespace

int main(int argc, char** argv) { return runQtBenchmarks<QCoreApplication>(argc, argv); }
