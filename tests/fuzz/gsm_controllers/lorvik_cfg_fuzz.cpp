// Loads arbitrary bytes as a Lorvik and as a Dustan configuration file, with and without a
// connected device, and checks that a refused file leaves MAIN and the unconnected record as
// they were.
#include "pages/alarm_panels/fake_page_host.h"
#include "pages/gsm_controllers/lorvik_config.h"

#include <cstring>
#include <memory>

namespace {

// Runs each input through four passes, one per mix of link state and file kind, on a single static
// fixture. A pass wipes the buffer, the host and both MAIN structures before it sets up record 0
// and calls one loader. Success is read from the record's page state, so state left by an earlier
// pass could make a refusal look like a load.
struct NoSections : VitrolSections {
    void saveAll() override {}
    void loadAll() override {}
};

struct Fixture {
    std::unique_ptr<SharedBuffer> buf = std::make_unique<SharedBuffer>();
    std::unique_ptr<ConfigStructureLorvik_MAIN> lorvik = std::make_unique<ConfigStructureLorvik_MAIN>();
    std::unique_ptr<ConfigStructureDustan_MAIN> dustan = std::make_unique<ConfigStructureDustan_MAIN>();
    std::unique_ptr<ConfigStructureLorvik_MAIN> lorvikBefore = std::make_unique<ConfigStructureLorvik_MAIN>();
    std::unique_ptr<ConfigStructureDustan_MAIN> dustanBefore = std::make_unique<ConfigStructureDustan_MAIN>();
    FakePageHost host;
    NoSections sections;
    // Members are initialised in declaration order, so what the contexts are built from must stay
    // declared above them.
    LorvikContext l{*buf, *lorvik, host, sections};
    DustanContext d{*buf, *dustan, host, sections};
};

template <class M>
void reset(M& main, M& before) {
    // Filling raw bytes covers padding as well, so the later memcmp sees only what a loader wrote;
    // a non-zero pattern also exposes a loader that clears MAIN before refusing.
    std::memset(&main, 0x5A, sizeof(M));
    std::memcpy(&before, &main, sizeof(M));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture f;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const bool connected : {false, true})
        for (const bool dustan : {false, true}) {
            f.buf->reset();
            reset(*f.lorvik, *f.lorvikBefore);
            reset(*f.dustan, *f.dustanBefore);
            f.host = FakePageHost{};
            f.host.yesNoAnswers = {true};
            DevicePageRecord& r = f.buf->records[0];
            r.ConnState = connected ? 1 : 0;
            // The layout follows the input length: 1133 bytes give row 3 for Dustan (1133 % 5) and
            // row 5 for Lorvik (1133 % 6).
            r.LayoutIndex = int(size % (dustan ? 5 : 6));
            const int rowBefore = r.LayoutIndex;
            if (dustan) loadDustanConfigBytes(f.d, 0, bytes);
            else loadLorvikConfigBytes(f.l, 0, bytes);
            const bool loaded = r.PageState == int(PageStateCode::CfgLoaded);
            const bool unchanged = dustan ? std::memcmp(f.dustan.get(), f.dustanBefore.get(), sizeof(ConfigStructureDustan_MAIN)) == 0
                                          : std::memcmp(f.lorvik.get(), f.lorvikBefore.get(), sizeof(ConfigStructureLorvik_MAIN)) == 0;
            if (!loaded && !unchanged) __builtin_trap();
            if (!loaded && (r.LayoutIndex != rowBefore || r.ConfigPresent != 0)) __builtin_trap();
        }
    return 0;
}
