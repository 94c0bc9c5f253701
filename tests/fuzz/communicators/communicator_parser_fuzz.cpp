// Feeds device lines (split at LF, raw bytes kept) to the communicator answer parser for the
// three models, in every pending-action state, over the USB link and a silent simulated Wendar.
// The read copy is the real Wendar one; the list form's seams check what they are handed.
#include "fuzz/fuzz_usb_rig.h"
#include "pages/alarm_panels/fake_page_host.h"
#include "pages/communicators/communicator_parser.h"
#include "pages/communicators/wendar_config.h"
#include "pages/communicators/wendar_versions.h"

#include <cstring>
#include <memory>

namespace {

struct View : CommunicatorView {
    void ShowMsgInLogWindow(const QString&) override {}
    void appendToLogWindow(const QString&) override {}
    void openClockWindow() override {}
    void setGsmLevel(int) override {}
    void setPanelBusStatus(const QString&, const QString&) override {}
    int panelBusMode(int) const override { return 1; }
    QString passwordLabelCaption() const override { return QStringLiteral("SMS Password"); }
    bool lanSettingsChanged() const override { return false; }
    QString configPassword(int) const override { return QStringLiteral("1234"); }
    void configurationLoaded(int, int) override {}
};

struct Fixture : FuzzUsbRig {
    FakePageHost host;
    View view;
    std::unique_ptr<CIDMsgObjWendar_MAIN> main = std::make_unique<CIDMsgObjWendar_MAIN>();
    WendarContext ctx{*buf, *main, host, nullptr};
    std::unique_ptr<CommunicatorParser> parser;

    Fixture() : FuzzUsbRig("wendar", "FirstPassHID=8253\nOldVelmoraPassHID=6194\n") {
        CommunicatorModels m;
        m.versionParser[0] = [](std::string_view a, DevicePageRecord& r) { return VersionParserWendar(a, r, true); };
        m.versionParser[1] = m.versionParser[2] = [](std::string_view, DevicePageRecord&) { return false; };
        m.varOut[0] = [this](int layout) { return wendar_VarOut(ctx, layout); };
        m.varOut[1] = m.varOut[2] = [this](int) {
            if (buf->records[0].AnnouncedSize > int(kAreaSize)) __builtin_trap();
            return 0;
        };
        m.decodeParamConfigData = [](std::span<const std::uint8_t> in, std::uint8_t* out, std::size_t capacity) {
            if (in.size() > std::size_t(CommunicatorParser::kWendarBufSize)) __builtin_trap();
            const std::size_t n = std::min(in.size(), capacity);
            std::memcpy(out, in.data(), n);
            return int(n);
        };
        m.parseParamConfigData = [](int) { return true; };
        m.loadParamList = [](int) { return true; };
        parser = std::make_unique<CommunicatorParser>(*link, host, view, std::move(m));
        parser->now = [] { return QDateTime(QDate(2026, 12, 26), QTime(23, 40, 5)); };
        settle(5);
    }
    void reset(int code) {
        buf->reset();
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
    constexpr int kCodes[] = {8, 15, 22};
    const int code = kCodes[data[0] % 3];
    f.reset(code);
    f.link->FlagReadOrWrite = data[0] % 21;
    f.buf->records[0].PageDeviceCode = data[0] & 0x40 ? std::uint8_t(code) : 0;
    f.buf->records[0].LayoutIndex = (data[0] >> 2) % 12;
    const QByteArray all(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    for (const QByteArray& piece : all.split('\n')) {
        const QByteArray line = piece + '\n';
        f.parser->HidDataParserWendar(line.constData(), int(line.size()));
        if (f.parser->HIDcfQ() < 0 || f.parser->HIDcfQ() > CommunicatorParser::kWendarBufSize) __builtin_trap();
        if (f.parser->LogPosition() > CommunicatorParser::kDataLogRows) __builtin_trap();
        if (f.host.pendingPrompt) {
            auto answer = std::move(f.host.pendingPrompt);
            f.host.pendingPrompt = nullptr;
            answer(PasswordAnswer{QString::fromLatin1(piece.left(6)), {}});
        }
        f.hub.advance(1000);
    }
    return 0;
}
