// Feeds device lines (split at LF) to the Lorvik and Dustan answer parsers in every pending-action
// state, over the USB link and a silent simulated device; the read copy is the real one (its
// size check and CRC check), with sections that do nothing.
#include "fuzz/fuzz_usb_rig.h"
#include "pages/alarm_panels/fake_page_host.h"
#include "pages/gsm_controllers/lorvik_config.h"
#include "pages/gsm_controllers/lorvik_parser.h"

#include <cstring>
#include <memory>

namespace {

// Turns one input into a device set-up and a run of answer lines. The first byte picks the device
// code, pending action, layout and version flag; the rest is split into lines for the matching
// parser, which can call back into View for the read copy. The rig, contexts and parser are built
// once and kept, so records and host are reset before each non-empty input.
struct NoSections : VitrolSections {
    void saveAll() override {}
    void loadAll() override {}
};

struct View : LorvikParserView {
    LorvikContext* lorvik = nullptr;
    DustanContext* dustan = nullptr;
    DevicePageRecord* record = nullptr;
    int readCopy(int code, int row) override {
        // The announced size must lie in 0..kAreaSize before either copy routine runs; trapping
        // here catches a parser that let a bad size through, ahead of the copy that would use it.
        if (record->AnnouncedSize < 0 || record->AnnouncedSize > int(kAreaSize)) __builtin_trap();
        return code == 12 ? dustan_VarOut(*dustan, *record, row) : lorvik_VarOut(*lorvik, *record, row);
    }
    bool counterAnswer(const QByteArray& line) override { return line.startsWith("counter:") || line.startsWith("clear"); }
    bool restartNotification() const override { return true; }
    void runSharedParsers(const QByteArray&) override {}
};

struct Fixture : FuzzUsbRig {
    FakePageHost host;
    NoSections sections;
    std::unique_ptr<ConfigStructureLorvik_MAIN> lmain = std::make_unique<ConfigStructureLorvik_MAIN>();
    std::unique_ptr<ConfigStructureDustan_MAIN> dmain = std::make_unique<ConfigStructureDustan_MAIN>();
    LorvikContext lctx{*buf, *lmain, host, sections};
    DustanContext dctx{*buf, *dmain, host, sections};
    View view;
    std::unique_ptr<LorvikParser> parser;

    Fixture() : FuzzUsbRig("lorvik", "FirstPassHID=8253\nSmsPassDefault=6194\n") {
        // The view's pointers start as null, so they are filled in before the parser that receives
        // the view is created.
        view.lorvik = &lctx;
        view.dustan = &dctx;
        view.record = &buf->records[0];
        parser = std::make_unique<LorvikParser>(*link, host, view);
        settle(5);
    }
    void reset(int code) {
        buf->reset();
        // Device code and link state are written after the buffer reset, which would otherwise
        // undo them.
        buf->records[0].DeviceCode = std::uint8_t(code);
        buf->records[0].ConnState = 1;
        host = FakePageHost{};
        settle(3);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture f;
    if (size == 0) return 0;
    const int code = data[0] & 1 ? 12 : 9;
    f.reset(code);
    // The fields below share bits of one byte. For example 0x83 (131) selects code 12, action 131
    // % 30 = 11, layout 65 % 7 = 2 and a known version.
    f.link->FlagReadOrWrite = data[0] % 30;
    f.buf->records[0].LayoutIndex = (data[0] >> 1) % 7;
    f.buf->records[0].VersionKnown = data[0] & 0x80 ? 1 : 0;
    const QByteArray all(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    // split drops the LF, so it is put back on each line; a one-byte input still sends one bare
    // LF.
    for (const QByteArray& line : all.split('\n')) {
        if (code == 12) f.parser->HidDataParserDustan(line + '\n');
        else f.parser->HidDataParserLorvik(line + '\n');
        f.hub.advance(1000);
    }
    return 0;
}
