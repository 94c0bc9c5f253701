// The Kemora's serial read and write on the UI thread, layout 8 (the largest image): the read's
// version exchange and dump (2,048 hexadecimal digits taken one byte at a time through
// WaitDataKemora's rule), the layout copy and the sections on headless controls; the write's
// sections, image and 56 "PFW:" lines. The line answers at once (the wire's own time is the
// device's, not the UI thread's): what is measured is the UI thread's share.
#include "../../tests/pages/alarm_panels/fake_page_host.h"
#include "../../tests/pages/legacy/kemora_controls_headless.h"
#include "../../tests/support/sim_serial_line.h"
#include "devsim/models/kemora_model.h"
#include "link/usb/legacy/serial_port.h"
#include "pages/legacy/kemora_link.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include "bench_main.h"

#include <memory>

namespace {

struct Rig {
    Rig() : device(std::make_unique<devsim::KemoraSimModel>("Ostrel V7.02", 8)),
            port(std::make_unique<supporttest::SimLine>(device), hub, settings) {
        addKemoraControls(controls);
        KemoraSectionEnv env;
        env.record = [this]() -> DevicePageRecord& { return buf->records[kUsbRecord]; };
        sections = std::make_unique<KemoraSections>(*s, controls, env);
        ctx.port = &port;
        ctx.serialChosen = [] { return true; };
        ctx.loadSections = [this] { sections->loadAll(); };
        ctx.saveSections = [this] { sections->saveAll(); };
    }
    FakeClock clock;
    usb::FakeTimerHub hub{clock};
    legacy::SerialSettings settings;
    devsim::SimDevice device;
    legacy::SerialPort port;
    std::unique_ptr<SharedBuffer> buf = std::make_unique<SharedBuffer>();
    std::unique_ptr<KemoraSettings> s = std::make_unique<KemoraSettings>();
    FakePageHost host;
    MapControlAccess controls;
    std::unique_ptr<KemoraSections> sections;
    KemoraContext ctx{*buf, host, *s};
};

void BM_KemoraSerialRead(benchmark::State& state) {
    Rig rig;
    for (auto _ : state) {
        rig.buf->records[kUsbRecord].PageState = 0;
        kemora_read_settings(rig.ctx);
        if (rig.buf->records[kUsbRecord].PageState != int(PageStateCode::ReadOk)) state.SkipWithError("read failed");
        rig.device.clearReceived();
    }
    state.SetBytesProcessed(state.iterations() * 2048);
}
BENCHMARK(BM_KemoraSerialRead)->Unit(benchmark::kMicrosecond);

void BM_KemoraSerialWrite(benchmark::State& state) {
    Rig rig;
    kemora_read_settings(rig.ctx);
    if (rig.buf->records[kUsbRecord].ConnState != 1) state.SkipWithError("not connected");
    for (auto _ : state) {
        if (kemora_write_settings(rig.ctx) != 0) state.SkipWithError("write failed");
        rig.device.clearReceived();
    }
    state.SetBytesProcessed(state.iterations() * 880);
}
BENCHMARK(BM_KemoraSerialWrite)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return runQtBenchmarks<QCoreApplication>(argc, argv); }
