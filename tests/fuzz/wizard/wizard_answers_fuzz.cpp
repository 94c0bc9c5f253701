// The wizard's "EXTCOMAND" and "gprstest:" readers on arbitrary text: the pure parsers and the
// cloud step that shows their results, with a GPRS test running.
#include "core/helpers/control_access.h"
#include "features/wizard/quick_start_guide.h"

#include <cstddef>
#include <cstdint>

namespace {

struct NullView : wizard::WizardView {
    void message(const QString&, const QString&) override {}
    wizard::Answer question(const QString&, const QString&) override { return wizard::Answer::Cancel; }
    void closed() override {}
    void exitProgram() override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FakeClock clock;
    static usb::FakeTimerHub hub(clock);
    static MapControlAccess controls;
    static NullView view;
    static wizard::QuickStartGuide guide(controls, view, hub, {});
    static bool declared = false;
    if (!declared) {
        wizard::declareWizardControls(controls);
        declared = true;
    }
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)wizard::ParseExtCommandMsg(text);
    (void)wizard::ParseGPRStestMsg(text);
    guide.IsGPRStestOn = true;
    guide.ParseExtCommandMsg(text);
    guide.ParseGPRStestMsg(text);
    hub.advance(100000);
    return 0;
}
