// The Holmira, Gandor, Quenta and Kemora configuration file loaders: the bytes of a file (at most 20,480
// read) onto a connected and an unconnected record, with the question answered both ways.
#include "core/paths.h"
#include "pages/legacy/controller_disk.h"
#include "pages/legacy/kemora_link.h"
#include "pages/legacy/quenta_disk.h"

#include "pages/alarm_panels/fake_page_host.h"

#include <QDir>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Passes the same bytes to the loaders of four device families, each with the record unconnected
// and then connected. The buffer and the host's messages are cleared before each load, while the
// settings start from zeros or defaults. No outcome is compared, so only a crash or a sanitizer
// report counts as a failure.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A static initialiser runs once, on the first input, so the program folder points to the
    // temporary one before any loader runs.
    static const bool folder = [] {
        paths::setProgramFolder(QDir::tempPath() + QStringLiteral("/tarvik-fuzz"));
        return true;
    }();
    (void)folder;
    static auto buf = std::make_unique<SharedBuffer>();
    static FakePageHost host;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(std::min<std::size_t>(size, 20480)));
    for (const ControllerDiskModel* model : {&holmiraModel(), &gandorModel()})
        for (int connected = 0; connected < 2; ++connected) {
            buf->reset();
            host.messages.clear();
            host.okCancelAnswers = {size % 2 == 0};
            // The image size differs by model, so it is made per pass, and before the context that
            // takes it.
            std::vector<std::uint8_t> main(model->mainSize, 0);
            ControllerDiskContext ctx{*buf, host, *model, main};
            DevicePageRecord& r = buf->records[kUsbRecord];
            r.ConnState = connected;
            r.LayoutIndex = int(size % std::size_t(model->layoutCount()));
            loadControllerConfigBytes(ctx, bytes);
        }
    for (int connected = 0; connected < 2; ++connected) {
        buf->reset();
        host.messages.clear();
        QuentaSettings s{};
        QuentaContext ctx{*buf, host, s};
        DevicePageRecord& r = buf->records[kUsbRecord];
        r.ConnState = connected;
        // Uses the full input length, not the capped one: 30,000 bytes give layout 0, although the
        // loader sees 20,480.
        r.LayoutIndex = int(size % 3);
        loadQuentaConfigBytes(ctx, bytes);
    }
    for (int connected = 0; connected < 2; ++connected) {
        buf->reset();
        host.messages.clear();
        static KemoraSettings k;
        // A static keeps its value between passes and inputs, so it is put back to defaults here.
        k = KemoraSettings{};
        KemoraContext ctx{*buf, host, k};
        DevicePageRecord& r = buf->records[kUsbRecord];
        r.ConnState = connected;
        r.LayoutIndex = int(size % kKemoraLayouts);
        loadKemoraConfigBytes(ctx, bytes);
    }
    return 0;
}
