// ParseRFpacket's classifier and the parsers behind it on arbitrary lines: answers, node
// information, broadcasts and extra data applied to one window's tiles, with its polling armed.
#include "features/wireless/rf_manager.h"
#include "features/wireless/rf_packet.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FakeClock clock;
    static usb::FakeTimerHub hub(clock);
    static rf::RfManager manager(7, 0, true, hub, clock, [] {
        rf::RfManagerEvents ev;
        ev.send = [](const QByteArray&) { return true; };
        return ev;
    }());
    if (manager.tiles().empty()) {
        manager.RenewRfObject("0B123456", 1);
        manager.RenewRfObject("16CAFE01", 1);
        manager.RenewRfObject("15C0C001", 1);
    }
    const QByteArray line(reinterpret_cast<const char*>(data), qsizetype(size));
    const rf::RfPacket p = rf::classifyRfPacket(line);
    manager.RFrequestEnabled(true);
    hub.advance(250);
    switch (p.kind) {
    case rf::RfPacketKind::Broadcast:
        if (const auto b = rf::parseBroadcast(p.text, nullptr)) manager.onBroadcast(*b);
        break;
    case rf::RfPacketKind::NodeInfo: manager.onNodeInfo(p.id, p.payload); break;
    case rf::RfPacketKind::RfData: manager.onRfData(p.id, p.fields); break;
    case rf::RfPacketKind::Tamper: manager.onTamper(p.id); break;
    case rf::RfPacketKind::AddError: (void)rf::enrolmentErrorText(p.errorCode, false, nullptr); break;
    default: break;
    }
    if (manager.tiles().size() > 64) manager.Clear();
    return 0;
}
