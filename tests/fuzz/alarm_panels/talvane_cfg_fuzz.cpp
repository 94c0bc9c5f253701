// Loads arbitrary bytes as a Talvane configuration file, with and without a connected device.
#include "talvane_fuzz_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static TalvaneFuzzFixture f;
    f.reset();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const CfgContents parsed = parseCfgFile(bytes);
    (void)findCfgLayout(talvaneCfgRules(), parsed);
    f.buf->records[0].ConnState = size % 2;
    f.buf->records[0].LayoutIndex = int(size % 19);
    f.host.okCancelAnswers = {true};
    loadTalvaneConfigBytes(f.ctx, 0, bytes);
    // A refused file leaves MAIN unused for writing.
    if (f.buf->records[0].PageState != toInt(PageStateCode::CfgLoaded) && f.ctx.mainChecked) __builtin_trap();
    return 0;
}
