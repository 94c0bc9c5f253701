// Feeds device lines (split at LF) to the alarm-panel parser in every pending-action state.
#include "fuzz_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static MorvikFuzzFixture f;
    f.reset();
    if (size == 0) return 0;
    f.link->FlagReadOrWrite = data[0] % 22;
    f.buf->records[0].LayoutIndex = data[0] % 20;
    const QByteArray all(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    for (const QByteArray& line : all.split('\n')) {
        f.parser->HidDataParserMorvik(line + '\n');
        f.host.passwordAnswers = {PasswordAnswer{"1234", ""}};
    }
    return 0;
}
