// Loads arbitrary bytes as a Yarlo configuration file, with and without a connected device: a
// refused file leaves MAIN as it was, and a taken one ends with the end marker at its layout's
// size after the header.
#include "pages/alarm_panels/fake_page_host.h"
#include "pages/communicators/yarlo_config.h"

#include <cstring>
#include <memory>

namespace {

struct Fixture {
    std::unique_ptr<SharedBuffer> buf = std::make_unique<SharedBuffer>();
    std::unique_ptr<CIDMsgObjYarlo_MAIN> main = std::make_unique<CIDMsgObjYarlo_MAIN>();
    std::unique_ptr<CIDMsgObjYarlo_MAIN> before = std::make_unique<CIDMsgObjYarlo_MAIN>();
    FakePageHost host;
    YarloContext ctx{*buf, *main, host, nullptr};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture f;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<int> layout = yarloFileLayout(bytes);
    if (layout && (*layout < 0 || *layout > 19)) __builtin_trap();
    for (const bool connected : {false, true}) {
        f.buf->reset();
        std::memset(f.main.get(), 0x5A, sizeof(CIDMsgObjYarlo_MAIN));
        std::memcpy(f.before.get(), f.main.get(), sizeof(CIDMsgObjYarlo_MAIN));
        f.host = FakePageHost{};
        f.host.okCancelAnswers = {true};
        f.buf->records[0].ConnState = connected ? 1 : 0;
        f.buf->records[0].LayoutIndex = int(size % 20);
        loadYarloConfigBytes(f.ctx, bytes);
        const bool loaded = f.buf->records[0].PageState == int(PageStateCode::CfgLoaded);
        if (loaded && !layout) __builtin_trap();
        if (!loaded && std::memcmp(f.main.get(), f.before.get(), sizeof(CIDMsgObjYarlo_MAIN)) != 0) __builtin_trap();
        if (loaded && f.main->EndMarker != 0x1A158804u) __builtin_trap();
    }
    return 0;
}
