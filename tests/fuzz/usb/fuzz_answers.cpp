// Any received line through the dispatcher into a parser that runs the handshake, the dump
// reader and every shared answer parser (the outside input of the command layer).
#include "link/usb/usb_test_support.h"

namespace {

struct Rig {
    QCoreApplication* app;
    usbtest::LinkRig* rig;
};

Rig& rig() {
    static int argc = 1;
    static char arg0[] = "fuzz_usb_answers";
    static char* argv[] = {arg0, nullptr};
    static Rig r{new QCoreApplication(argc, argv), nullptr};
    if (!r.rig) {
        r.rig = new usbtest::LinkRig(devsim::makeGenericModel("Talvane V11.05"));
        r.rig->device().setFailure(devsim::Failure::NoAnswer);
        usb::UsbLink& link = *r.rig->usbLink;
        for (std::uint8_t code : {std::uint8_t(14), std::uint8_t(16)}) {
            link.registerModelParser(code, [&link, code](const char* t, int n) {
                const std::string_view s(t, n);
                link.handlePasswordAnswer(s);
                link.readDumpLine(s, code == 14 ? usb::kAlarmPanelDump : usb::kPanelDump);
                link.ParsePinRequests(s);
                link.ParseServiceModeState(s);
                link.ParseClockpacket(s);
                link.ParseGSMLevel(s);
                link.ParseNstPacket(s);
                link.ParseTemperatureInfo(s, "C");
                link.ParseSmartId(s);
                link.ParseCrovanSettings(s);
                setFieldText(link.record().SmsLanguageList, s);
                link.UpdateLanguageList(code, int(n % 40));
            });
        }
        r.rig->step(3);
    }
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    usbtest::LinkRig& r = *rig().rig;
    r.rec().DeviceCode = size % 2 ? 14 : 16;
    r.usbLink->FlagReadOrWrite = int(size % 29);
    r.usbLink->HidParserControl(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    // The link's own bounds hold whatever came.
    if (r.rec().AnnouncedSize < 0 || r.rec().AnnouncedSize > 20480) __builtin_trap();
    if (r.rec().PasswordLength != 0 && r.rec().PasswordLength != 4 && r.rec().PasswordLength != 6) __builtin_trap();
    r.link->device().clearReceived();
    r.link->hid->workerStep(); // drain what the parsers sent
    return 0;
}
