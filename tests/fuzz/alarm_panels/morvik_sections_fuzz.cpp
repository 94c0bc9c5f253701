// The Morvik section loaders from an arbitrary image to a headless page, then the savers back
// into an image of the same layout.
#include "pages/alarm_panels/fake_page_host.h"
#include "pages/alarm_panels/morvik_controls.h"
#include "pages/alarm_panels/morvik_config.h"
#include "pages/alarm_panels/morvik_layouts.h"
#include "pages/alarm_panels/morvik_sections.h"

#include <QSet>

#include <cstring>
#include <memory>

namespace {

namespace n = morvik_names;

struct Page {
    std::unique_ptr<SharedBuffer> buf = std::make_unique<SharedBuffer>();
    std::unique_ptr<ConfigStructureMAIN_Morvik> main = std::make_unique<ConfigStructureMAIN_Morvik>();
    MapControlAccess controls;
    MemoryMorvikGrids grids;
    FakePageHost host;
    std::unique_ptr<MorvikPageSections> sections;
    std::unique_ptr<MorvikContext> ctx;

    Page() {
        addMorvikControls(controls);
        MorvikSectionEnv env;
        env.fileLoading = [this] { return host.loading; };
        env.nationalFormat = [] { return false; };
        env.usbPageShown = [] { return true; };
        env.setFirstPassHID = [](const QString&) {};
        env.validateGmtByPc = [](int) { return true; };
        env.factorySmsPasswords = {"6194", "619400"};
        sections = std::make_unique<MorvikPageSections>(*main, controls, grids, env,
                                                        [this]() -> DevicePageRecord& { return buf->records[0]; });
        ctx = std::make_unique<MorvikContext>(MorvikContext{*buf, *main, host, *sections});
    }
};

// The table layouts and the record's layout index for each.
constexpr struct { int table; int index; bool audio; } kLayouts[] = {
    {0, 0, false},   {1, 1, false},   {2, 2, false},   {3, 3, false},   {4, 4, false},  {5, 5, false},
    {6, 6, false},   {7, 7, false},   {8, 8, false},   {9, 9, false},   {11, 11, false}, {12, 12, false},
    {13, 13, false}, {14, 14, false}, {15, 15, false}, {16, 16, false}, {17, 17, false}, {18, 18, false},
    {kMorvikAudioLayout, 7, true},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Page page;
    if (size == 0) return 0;
    const auto& l = kLayouts[data[0] % std::size(kLayouts)];
    const std::size_t layoutSize = *morvikLayoutSize(l.table);
    page.buf->reset();
    page.host = FakePageHost{};
    page.host.yesNoAnswers = {true, false, true};
    DevicePageRecord& rec = page.buf->records[0];
    rec.LayoutIndex = l.index;
    rec.AudioVariant = l.audio;
    rec.ReadPurpose = 1;
    rec.ConnState = data[0] >> 7;
    std::memcpy(page.buf->ReceiveArea, data + 1, std::min(size - 1, layoutSize));
    writeLe32(page.buf->ReceiveArea + layoutSize - 4, kMorvikMarker);
    morvik_RefreshValues(*page.ctx, rec, l.table);
    const std::size_t built = ConfigToDataBufMorvik(*page.ctx, rec.LayoutIndex, 0);
    if (built != layoutSize) __builtin_trap();
    return 0;
}
