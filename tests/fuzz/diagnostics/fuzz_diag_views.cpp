// Any bytes as an answer frame handed to a diagnostic window that lists every object: the
// dispatch, the value views and the layout stay inside the frame and never fail on what the
// items claim. The first two bytes pick the selected tree node, the rest is the frame's content.
#include "features/diagnostics/diag_center.h"
#include "link/usb/link_timer.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

std::vector<std::uint8_t> treeFrame() {
    const std::uint32_t codes[] = {0x101, 0x102, 0x103, 0x104, 0x201, 0x202, 0x301, 0x302, 0x303, 0x401, 0x402, 0x403,
                                   0xF01, 0xF02, 0xF03, 0xF04, 0x501, 0x502, 0x503, 0x504, 0x505, 0x601, 0x701, 0x702,
                                   0x703, 0x801, 0x802, 0x803, 0x901, 0xA01, 0xB01, 0xB02, 0xB03, 0xC01, 0xD01, 0xE01};
    std::vector<std::uint8_t> f(14);
    diag::ConstructLen(f.data() + 12, std::uint16_t(std::size(codes)));
    for (std::uint32_t c : codes) {
        const std::size_t at = f.size();
        f.resize(at + 5);
        diag::ConstructInt32(f.data() + at, c);
    }
    diag::AddLenTobuffer(f.data(), int(f.size()) - 2);
    f.resize(f.size() + 2);
    diag::AddCRC16(f.data(), int(f.size()) - 2);
    return f;
}

struct Window {
    FakeClock clock;
    usb::FakeTimerHub timers{clock};
    std::unique_ptr<diag::DiagnosticCenter> center;
    Window() {
        diag::DiagnosticCenter::Ports p;
        p.send = [](diag::DiagReqType_e, std::uint32_t, std::span<const diag::RequestArg>) { return diag::SendResult::Sent; };
        center = std::make_unique<diag::DiagnosticCenter>(14, 0, timers, p);
        center->DiagnosticParser(treeFrame());
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static int argc = 1;
    static char arg0[] = "fuzz_diag_views";
    static char* argv[] = {arg0, nullptr};
    static QCoreApplication app(argc, argv);
    static Window w;
    if (size < 2) return 0;
    const int roots = int(w.center->TreeList.size());
    w.center->TreeList_AfterSelect(data[0] % roots, int(data[1] % 4) - 1);
    // The rest is the content of a frame with a good CRC (the transport lets no other through).
    const std::size_t content = std::min<std::size_t>(size - 2, diag::kMaxContent);
    std::vector<std::uint8_t> frame(content + 4);
    diag::AddLenTobuffer(frame.data(), int(content));
    std::copy(data + 2, data + 2 + content, frame.begin() + 2);
    diag::AddCRC16(frame.data(), int(content) + 2);
    w.center->DiagnosticParser(frame);
    if (w.center->SectionsArray.empty()) w.center->DiagnosticParser(treeFrame());
    return 0;
}
