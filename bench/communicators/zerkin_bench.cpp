// The Zerkin parameter list of all 626 items (new format): the read of the device's escaped blob
// (unescape, header and CRC check, item load, the map into MAIN) and the write build of every
// item modified (MAIN -> items, the blob of the modified items by key, the escape for the link).
#include "devsim/models/zerkin_model.h"
#include "pages/alarm_panels/fake_page_host.h"
#include "pages/communicators/zerkin_config.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace {

// The device's escape of its blob: 0A -> F5 F6, F5 -> F5 F5.
QByteArray deviceEscape(const QByteArray& raw) {
    QByteArray out;
    out.reserve(raw.size() * 2);
    for (char c : raw) {
        if (c == '\x0A') out += QByteArray("\xF5\xF6", 2);
        else if (c == '\xF5') out += QByteArray("\xF5\xF5", 2);
        else out += c;
    }
    return out;
}

struct ListRig {
    std::unique_ptr<SharedBuffer> buf = std::make_unique<SharedBuffer>();
    std::unique_ptr<CIDMsgObjZerkin_MAIN> main = std::make_unique<CIDMsgObjZerkin_MAIN>();
    FakePageHost host;
    ZerkinContext ctx{*buf, *main, host, nullptr};
    QByteArray escaped;
    int items = 0;

    ListRig() {
        buf->reset();
        devsim::ZerkinModel device("Zerkin V1.5.2", devsim::ZerkinModel::Form::NewList, 5192);
        items = int(device.items.size());
        escaped = deviceEscape(device.blob());
        DevicePageRecord& r = buf->records[0];
        r.WriteProtocol = zerkin_blob::kNewFormat;
        r.LayoutIndex = 5;
    }
    bool read() {
        const std::span<const std::uint8_t> in(reinterpret_cast<const std::uint8_t*>(escaped.constData()),
                                               std::size_t(escaped.size()));
        buf->records[0].AnnouncedSize = decodeZerkinChunks(ctx, in);
        return parseParamConfigData(ctx, 0) && loadParamList(ctx, 0) && zerkin_VarOut(ctx, 5, 0) == 0;
    }
};

void BM_ZerkinListRead626(benchmark::State& state) {
    ListRig rig;
    if (rig.items != 626) state.SkipWithError("the simulated list is not 626 items");
    for (auto _ : state)
        if (!rig.read()) state.SkipWithError("read refused");
    if (rig.ctx.m_usbParamList.size() != 626) state.SkipWithError("items not loaded");
    state.SetItemsProcessed(state.iterations() * 626);
    state.SetBytesProcessed(state.iterations() * rig.escaped.size());
}
BENCHMARK(BM_ZerkinListRead626)->Unit(benchmark::kMicrosecond);

void BM_ZerkinListWriteBuild626(benchmark::State& state) {
    ListRig rig;
    if (!rig.read()) state.SkipWithError("read refused");
    // Every item differs from what was read, so every one is written.
    std::memset(rig.main.get(), 0x11, sizeof(CIDMsgObjZerkin_MAIN));
    int n = 0;
    for (auto _ : state) {
        n = buildZerkinWrite(rig.ctx, 0);
        benchmark::DoNotOptimize(n);
    }
    std::size_t modified = 0;
    for (const ParamItem& i : rig.ctx.m_usbParamList.items()) modified += i.isModified() ? 1 : 0;
    if (n <= 0 || modified != 626) state.SkipWithError("not every item written");
    state.SetItemsProcessed(state.iterations() * 626);
}
BENCHMARK(BM_ZerkinListWriteBuild626)->Unit(benchmark::kMicrosecond);

} // namespace
