// Loads Tundel configuration files: arbitrary bytes as they come, and sealed images of every row
// with the input laid over them (so the checks pass and the loaders run on odd field values),
// with and without a connected device. A refused file leaves MAIN as it was.
#include "devsim/models/tundel_image.h"
#include "pages/alarm_panels/fake_page_host.h"
#include "pages/tundel/tundel_config.h"
#include "pages/tundel/tundel_module.h"
#include "pages/tundel/tundel_versions.h"

#include <cstring>
#include <memory>

namespace {

struct NoSections : TundelSections {
    void saveAll() override {}
    void loadAll(int) override {}
};

struct Fixture {
    std::unique_ptr<SharedBuffer> buf = std::make_unique<SharedBuffer>();
    FakePageHost host;
    NoSections sections;
    TundelModule module{*buf, host, &sections};
};

// A file of `row` holding the configured image with `over` copied in at `at`, sealed again.
QByteArray sealedFile(int row, int at, const QByteArray& over) {
    const int layout = tundelLayoutOfRow(row).value_or(10);
    QByteArray image = devsim::tundelConfiguredImage(layout);
    const int crc = devsim::tundelCrcOffset(layout);
    if (image.isEmpty() || crc <= 0) return image;
    at %= crc;
    std::memcpy(image.data() + at, over.constData(), std::size_t(std::min<qsizetype>(over.size(), crc - at)));
    devsim::tundelSeal(image, layout);
    return QByteArray("dev=19;\nver=") + QByteArray::number(row) + ";\nverFw=2.5.03;\ncon=" + image;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture f;
    if (size < 3) return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data + 3), qsizetype(size - 3));
    const bool sealed = data[0] & 1;
    const QByteArray file = sealed ? sealedFile(data[1] % 14, data[2] * 23, rest)
                                   : QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
    f.buf->reset();
    f.host = FakePageHost{};
    f.host.okCancelAnswers = {bool(data[0] & 2), bool(data[0] & 4)};
    DevicePageRecord& usb = f.buf->records[kUsbRecord];
    usb.ConnState = (data[0] >> 3) & 1;
    if (usb.ConnState) {
        usb.DeviceCode = 19;
        usb.LayoutIndex = data[1] % 14;
    }
    ConfigStructureMAIN_Tundel& main = f.module.main();
    std::memset(&main, 0, sizeof main);
    const QByteArray before(reinterpret_cast<const char*>(&main), sizeof main);
    loadTundelConfigBytes(f.module.context(), kUsbRecord, file);
    const bool loaded = usb.PageState == toInt(PageStateCode::CfgLoaded);
    if (!loaded && QByteArray(reinterpret_cast<const char*>(&main), sizeof main) != before) __builtin_trap();
    return 0;
}
