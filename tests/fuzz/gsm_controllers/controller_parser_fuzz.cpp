// Feeds device lines (split at LF) to both controller parsers (the Vitrol's and the shared one of
// codes 13 and 21), in every pending-action state, over the USB link and a silent simulated
// Vitrol. Prompts are answered at once, so their repeats run too.
#include "fuzz/fuzz_usb_rig.h"
#include "pages/alarm_panels/fake_page_host.h"
#include "pages/gsm_controllers/controller_parser.h"
#include "pages/gsm_controllers/vitrol_versions.h"

#include <cstring>
#include <memory>

namespace {

struct View : ControllerView {
    QString smsPasswordLabel() const override { return QStringLiteral("SMS Password"); }
    void selectMainSettingsTab() override {}
    void refreshSmsLanguages() override {}
    void openClockPrompt(std::function<void(std::optional<ClockEntry>)> onAnswer) override {
        onAnswer(ClockEntry{2026, 1, 2, 3, 4});
    }
    void runSharedParsers(const QByteArray&) override {}
    void ensureUsersDatabaseManager(int) override {}
    void reopenUsersDatabaseWrite() override {}
    void reopenUsersDatabaseRead() override {}
    void remoteWrite() override {}
    void remoteLog(bool, bool) override {}
};

// The version parser is the real one; the read copy only checks the size it is handed.
struct Model : ControllerModel {
    int code;
    SharedBuffer* buf;
    explicit Model(int c, SharedBuffer* b) : code(c), buf(b) {}
    int deviceCode() const override { return code; }
    QString displayName() const override { return QStringLiteral("x"); }
    bool versionParser(std::string_view answer, DevicePageRecord& r) override {
        int u = 0;
        return VersionParserVitrol(answer, r, true, u);
    }
    int readCopy(int) override {
        if (buf->records[0].AnnouncedSize < 0 || buf->records[0].AnnouncedSize > int(kAreaSize)) __builtin_trap();
        return 0;
    }
    QString mainSmsPassword() const override { return QStringLiteral("1234"); }
};

struct Fixture : FuzzUsbRig {
    FakePageHost host;
    View view;
    Model vitrol{10, buf.get()}, sarnet{13, buf.get()}, jastel{21, buf.get()};
    std::unique_ptr<ControllerParser> holmira, pemalo;

    Fixture() : FuzzUsbRig("vitrol", "FirstPassHID=8253\nSmsPassDefault=6194\n") {
        holmira = std::make_unique<ControllerParser>(ControllerParser::Variant::Holmira, *link, host, view);
        pemalo = std::make_unique<ControllerParser>(ControllerParser::Variant::Pemalo, *link, host, view);
        holmira->addModel(vitrol);
        pemalo->addModel(sarnet);
        pemalo->addModel(jastel);
        settle(5);
    }
    void reset(int code) {
        buf->reset();
        buf->records[0].DeviceCode = std::uint8_t(code);
        buf->records[0].ConnState = 1;
        host = FakePageHost{};
        settle(3);  // drains what was sent
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture f;
    if (size == 0) return 0;
    constexpr int kCodes[] = {10, 13, 21};
    const int code = kCodes[data[0] % 3];
    f.reset(code);
    f.link->FlagReadOrWrite = data[0] % 30;
    f.buf->records[0].PageDeviceCode = data[0] & 0x40 ? std::uint8_t(code) : 0;
    f.buf->records[0].LayoutIndex = data[0] % 11;
    ControllerParser& parser = code == 10 ? *f.holmira : *f.pemalo;
    const QByteArray all(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    for (const QByteArray& line : all.split('\n')) {
        parser.HidDataParserHolmira(line + '\n');
        // A prompt the parser opened is answered: the repeat runs with a password of the input.
        if (f.host.pendingPrompt) {
            auto answer = std::move(f.host.pendingPrompt);
            f.host.pendingPrompt = nullptr;
            answer(PasswordAnswer{QString::fromLatin1(line.left(6)), {}});
        }
        f.hub.advance(1000);
    }
    return 0;
}
