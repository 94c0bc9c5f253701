// Loads arbitrary bytes as a Vitrol configuration file, with and without a connected device, and
// checks that a refused file leaves MAIN as it was.
#include "pages/alarm_panels/fake_page_host.h"
#include "pages/gsm_controllers/vitrol_config.h"

#include <cstring>
#include <memory>

namespace {

// Loads each input twice, without and then with a connected device, on a static fixture whose
// buffer, MAIN and host are reset before each pass. The record's page state decides whether the
// load counts as refused, and only then must MAIN match its copy.
struct NoSections : VitrolSections {
    void saveAll() override {}
    void loadAll() override {}
};

struct Fixture {
    std::unique_ptr<SharedBuffer> buf = std::make_unique<SharedBuffer>();
    std::unique_ptr<ConfigStructureVitrol_MAIN> main = std::make_unique<ConfigStructureVitrol_MAIN>();
    std::unique_ptr<ConfigStructureVitrol_MAIN> before = std::make_unique<ConfigStructureVitrol_MAIN>();
    FakePageHost host;
    NoSections sections;
    VitrolContext v{*buf, *main, host, sections};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture f;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const bool connected : {false, true}) {
        f.buf->reset();
        // The pattern is non-zero so that a loader zeroing MAIN and then refusing the file is
        // caught too.
        std::memset(f.main.get(), 0x5A, sizeof(ConfigStructureVitrol_MAIN));
        std::memcpy(f.before.get(), f.main.get(), sizeof(ConfigStructureVitrol_MAIN));
        f.host = FakePageHost{};
        f.host.yesNoAnswers = {true};
        f.buf->records[0].ConnState = connected ? 1 : 0;
        // Rows run from 0 to 10 with the input length; 25 bytes give row 3.
        f.buf->records[0].LayoutIndex = int(size % 11);
        loadVitrolConfigBytes(f.v, 0, bytes);
        const bool loaded = f.buf->records[0].PageState == int(PageStateCode::CfgLoaded);
        // A loaded file may change MAIN freely, so its contents are not judged.
        if (!loaded && std::memcmp(f.main.get(), f.before.get(), sizeof(ConfigStructureVitrol_MAIN)) != 0)
            __builtin_trap();
    }
    return 0;
}
