// Loads arbitrary bytes as a Sarnet/Pemalo and as a Jastel configuration file, with and without a
// connected device, and checks that a refused file leaves MAIN as it was and that the
// other-version marker is never left set.
#include "pages/alarm_panels/fake_page_host.h"
#include "pages/gsm_controllers/sarnet_config.h"

#include <cstring>
#include <memory>

namespace {

// Puts each input through the Sarnet and Jastel loaders, first without and then with a connected
// device. All passes share one static fixture, so the buffer, host and both MAIN structures are
// put back to a known state before record 0 is set up. After the load, the marker is checked
// first, then MAIN is compared with its copy unless the page state says the file was loaded.
struct NoSections : VitrolSections {
    void saveAll() override {}
    void loadAll() override {}
};

struct Fixture {
    std::unique_ptr<SharedBuffer> buf = std::make_unique<SharedBuffer>();
    std::unique_ptr<ConfigStructureSarnet_MAIN> sarnet = std::make_unique<ConfigStructureSarnet_MAIN>();
    std::unique_ptr<ConfigStructureJastel_MAIN> jastel = std::make_unique<ConfigStructureJastel_MAIN>();
    std::unique_ptr<ConfigStructureSarnet_MAIN> sarnetBefore = std::make_unique<ConfigStructureSarnet_MAIN>();
    std::unique_ptr<ConfigStructureJastel_MAIN> jastelBefore = std::make_unique<ConfigStructureJastel_MAIN>();
    FakePageHost host;
    NoSections sections;
    SarnetContext s{*buf, *sarnet, host, sections, {}};
    JastelContext j{*buf, *jastel, host, sections, {}};
};

template <class M>
void reset(M& main, M& before) {
    // Both structures get identical bytes, padding included, so memcmp can compare them whole
    // without false differences.
    std::memset(&main, 0x5A, sizeof(M));
    std::memcpy(&before, &main, sizeof(M));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture f;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const bool connected : {false, true})
        for (const bool jastel : {false, true}) {
            f.buf->reset();
            reset(*f.sarnet, *f.sarnetBefore);
            reset(*f.jastel, *f.jastelBefore);
            f.host = FakePageHost{};
            // Set after the host is replaced, since the new host would discard it; the loader then
            // finds a single scripted yes.
            f.host.yesNoAnswers = {true};
            DevicePageRecord& r = f.buf->records[0];
            r.ConnState = connected ? 1 : 0;
            // Each kind has its own row range, 0..2 for Jastel and 0..13 for Sarnet: 100 bytes
            // give 100 % 3 = 1 and 100 % 14 = 2.
            r.LayoutIndex = int(size % (jastel ? 3 : 14));
            if (jastel) loadJastelConfigBytes(f.j, 0, bytes);
            else loadSarnetConfigBytes(f.s, 0, bytes);
            // Tested whether the file was loaded or refused. The context outlives the pass and
            // nothing here puts the marker back, so a leftover value would carry into later loads.
            if (f.s.IsLoadingOtherConfigVersion != kNotLoadingOtherVersion) __builtin_trap();
            const bool loaded = r.PageState == int(PageStateCode::CfgLoaded);
            const bool unchanged = jastel ? std::memcmp(f.jastel.get(), f.jastelBefore.get(), sizeof(ConfigStructureJastel_MAIN)) == 0
                                          : std::memcmp(f.sarnet.get(), f.sarnetBefore.get(), sizeof(ConfigStructureSarnet_MAIN)) == 0;
            if (!loaded && !unchanged) __builtin_trap();
        }
    return 0;
}
