// Arbitrary escaped bytes as a Zerkin parameter-list read of either format: unescape into the
// receive area, the header and CRC check, the item load and the copy into MAIN. The decoded
// length never exceeds the input; a refused read leaves MAIN and the shown list as they were.
#include "pages/alarm_panels/fake_page_host.h"
#include "pages/communicators/zerkin_config.h"

#include <cstring>
#include <memory>

namespace {

struct Fixture {
    std::unique_ptr<SharedBuffer> buf = std::make_unique<SharedBuffer>();
    std::unique_ptr<CIDMsgObjZerkin_MAIN> main = std::make_unique<CIDMsgObjZerkin_MAIN>();
    std::unique_ptr<CIDMsgObjZerkin_MAIN> before = std::make_unique<CIDMsgObjZerkin_MAIN>();
    FakePageHost host;
    ZerkinContext ctx{*buf, *main, host, nullptr};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture f;
    if (size == 0) return 0;
    // The first byte picks the format; the rest is the device's escaped stream.
    const int format = data[0] & 1;
    const std::span<const std::uint8_t> escaped(data + 1, size - 1);
    f.buf->reset();
    f.host = FakePageHost{};
    std::memset(f.main.get(), 0x5A, sizeof(CIDMsgObjZerkin_MAIN));
    std::memcpy(f.before.get(), f.main.get(), sizeof(CIDMsgObjZerkin_MAIN));
    f.ctx.m_usbParamList.clear();
    DevicePageRecord& r = f.buf->records[0];
    r.WriteProtocol = format;
    r.LayoutIndex = 5;
    const int decoded = decodeZerkinChunks(f.ctx, escaped);
    if (decoded < 0 || std::size_t(decoded) > escaped.size()) __builtin_trap();
    r.AnnouncedSize = decoded;
    bool ok = parseParamConfigData(f.ctx, 0) && loadParamList(f.ctx, 0);
    ok = ok && zerkin_VarOut(f.ctx, 5, 0) == 0;
    if (!ok) {
        if (std::memcmp(f.main.get(), f.before.get(), sizeof(CIDMsgObjZerkin_MAIN)) != 0) __builtin_trap();
        if (!f.ctx.m_usbParamList.empty()) __builtin_trap();
    } else if (f.ctx.m_usbParamList.empty()) {
        __builtin_trap();
    }
    return 0;
}
