// Feeds device lines (split at LF) to the wireless-panel parser for each of its device codes, in
// every pending-action state, over the USB link and a silent simulated panel.
#include "fuzz/fuzz_usb_rig.h"
#include "pages/alarm_panels/fake_page_host.h"
#include "pages/wireless_panels/wireless_panel_parser.h"

#include <cstring>
#include <memory>

namespace {

struct NoSections : WirelessSections {
    void saveAll() override {}
    void loadAll(int) override {}
};

struct Fixture : FuzzUsbRig {
    FakePageHost host;
    NoSections sections;
    std::unique_ptr<WirelessPanelModule> module;
    WirelessPanelState state;
    std::unique_ptr<WirelessPanelParser> parser;

    Fixture() : FuzzUsbRig("velmora", "FirstPassHID=8253\nOldVelmoraPassHID=6194\n") {
        module = std::make_unique<WirelessPanelModule>(*buf, host, &sections);
        parser = std::make_unique<WirelessPanelParser>(*link, *module, host, hub, state);
        settle(5);
    }
    void reset(int code) {
        buf->reset();
        std::memset(&module->velmoraMain(), 0, sizeof(ConfigStructureMAIN_Velmora));
        std::memset(&module->sokiraMain(), 0, sizeof(ConfigStructureMAIN_Sokira));
        buf->records[0].DeviceCode = std::uint8_t(code);
        buf->records[0].ConnState = 1;
        host = FakePageHost{};
        link->testHIDcount = 3;
        state = WirelessPanelState{};
        settle(3);  // drains what was sent
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture f;
    if (size == 0) return 0;
    constexpr int kCodes[] = {6, 16, 19};
    f.reset(kCodes[data[0] % 3]);
    f.link->FlagReadOrWrite = data[0] % 22;
    f.buf->records[0].LayoutIndex = data[0] % 12;
    f.buf->records[0].VersionKnown = data[0] & 0x80 ? 1 : 0;
    const QByteArray all(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    for (const QByteArray& line : all.split('\n')) {
        f.parser->HidDataParser(line + '\n');
        f.hub.advance(1000);  // the parser's waits run
    }
    return 0;
}
