// Loads arbitrary bytes as a Velmora and as a Sokira configuration file (bare images), with and
// without a connected device.
#include "pages/alarm_panels/fake_page_host.h"
#include "pages/wireless_panels/wireless_files.h"

#include <cstring>
#include <memory>

namespace {

struct NoSections : WirelessSections {
    void saveAll() override {}
    void loadAll(int) override {}
};

struct Fixture {
    std::unique_ptr<SharedBuffer> buf = std::make_unique<SharedBuffer>();
    std::unique_ptr<ConfigStructureMAIN_Velmora> velmora = std::make_unique<ConfigStructureMAIN_Velmora>();
    std::unique_ptr<ConfigStructureMAIN_Sokira> sokira = std::make_unique<ConfigStructureMAIN_Sokira>();
    FakePageHost host;
    NoSections sections;
    VelmoraContext v{*buf, *velmora, host, sections};
    SokiraContext s{*buf, *sokira, host, sections};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture f;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const bool sokira : {false, true}) {
        f.buf->reset();
        f.host = FakePageHost{};
        f.host.okCancelAnswers = {true};
        f.buf->records[0].ConnState = size % 2;
        f.buf->records[0].LayoutIndex = int(size % 11);
        f.v.mainChecked = f.s.mainChecked = false;
        if (sokira) loadSokiraConfigBytes(f.s, 0, bytes);
        else loadVelmoraConfigBytes(f.v, 0, bytes);
        // A refused file leaves MAIN unused for writing.
        const bool checked = sokira ? f.s.mainChecked : f.v.mainChecked;
        if (f.buf->records[0].PageState != toInt(PageStateCode::CfgLoaded) && checked) __builtin_trap();
    }
    return 0;
}
