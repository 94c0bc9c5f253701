// Loads arbitrary bytes as a Wendar configuration file, with and without a connected device: a
// refused file leaves MAIN as it was, and a taken one is a layout whose size the file has and
// whose last four bytes are the end marker.
#include "pages/alarm_panels/fake_page_host.h"
#include "pages/communicators/wendar_config.h"

#include <cstring>
#include <memory>

namespace {

struct Fixture {
    std::unique_ptr<SharedBuffer> buf = std::make_unique<SharedBuffer>();
    std::unique_ptr<CIDMsgObjWendar_MAIN> main = std::make_unique<CIDMsgObjWendar_MAIN>();
    std::unique_ptr<CIDMsgObjWendar_MAIN> before = std::make_unique<CIDMsgObjWendar_MAIN>();
    FakePageHost host;
    WendarContext ctx{*buf, *main, host, nullptr};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture f;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<int> layout = wendarFileLayout(bytes);
    if (layout) {
        if (*layout == 5 || *layout == 7 || *layout == 11) __builtin_trap();  // never chosen by size
        const int n = int(bytes.size());
        std::uint32_t marker = 0;
        std::memcpy(&marker, bytes.constData() + n - 4, 4);
        if (marker != 0x1A158804u) __builtin_trap();
    }
    for (const bool connected : {false, true}) {
        f.buf->reset();
        std::memset(f.main.get(), 0x5A, sizeof(CIDMsgObjWendar_MAIN));
        std::memcpy(f.before.get(), f.main.get(), sizeof(CIDMsgObjWendar_MAIN));
        f.host = FakePageHost{};
        f.host.okCancelAnswers = {true};
        f.buf->records[0].ConnState = connected ? 1 : 0;
        f.buf->records[0].LayoutIndex = int(size % 12);
        loadWendarConfigBytes(f.ctx, bytes);
        const bool loaded = f.buf->records[0].PageState == int(PageStateCode::CfgLoaded);
        if (loaded != layout.has_value()) __builtin_trap();
        if (!loaded && std::memcmp(f.main.get(), f.before.get(), sizeof(CIDMsgObjWendar_MAIN)) != 0) __builtin_trap();
    }
    return 0;
}
