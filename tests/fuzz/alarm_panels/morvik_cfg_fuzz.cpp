// Loads arbitrary bytes as a Morvik configuration file, with and without a connected device.
#include "fuzz_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static MorvikFuzzFixture f;
    f.reset();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const CfgContents parsed = parseCfgFile(bytes);
    (void)findCfgLayout(morvikCfgRules(), parsed);
    f.buf->records[0].ConnState = size % 2;
    f.buf->records[0].LayoutIndex = int(size % 19);
    f.host.okCancelAnswers = {true};
    loadMorvikConfigBytes(f.ctx, 0, bytes);
    return 0;
}
