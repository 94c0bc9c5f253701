// The Ubrel configuration file loader: the bytes of a file (at most 20,480 read) onto a record and
// the image, through the sections on headless controls.
#include "core/dataset/dataset_schema.h"
#include "core/paths.h"
#include "core/helpers/control_access.h"
#include "pages/communicators/ubrel_config.h"
#include "pages/communicators/ubrel_files.h"
#include "pages/communicators/ubrel_sections.h"

#include "pages/alarm_panels/fake_page_host.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The refusals write the error log: into a folder of the fuzzer's own.
    static const bool folder = [] {
        paths::setProgramFolder(QDir::tempPath() + QStringLiteral("/tarvik-fuzz"));
        return true;
    }();
    (void)folder;
    static auto buf = std::make_unique<SharedBuffer>();
    static std::unique_ptr<DataSet> tables = buildNewDataSet();
    static MapControlAccess controls = [] {
        MapControlAccess c;
        for (int i = 1; i <= 8; ++i) c.add(QStringLiteral("tbCommTiming%1").arg(i));
        for (int i = 1; i <= 5; ++i) c.add(QStringLiteral("tbCommSmsRecipient%1").arg(i));
        return c;
    }();
    static FakePageHost host;
    host.messages.clear();
    CIDMsgObj image{};
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(std::min<std::size_t>(size, 20480)));
    UbrelFileContext ctx{*buf, image, host, kUsbRecord, {}, {}};
    ctx.loadSections = [&] {
        ubrel::SecUbrel_MessagingSettings(image, controls, tables.get());
        ubrel::SecUbrel_System(image, controls);
        CIDMsgObj back = image;
        ubrel::SecUbrel_MessagingSettingsSAVE(back, controls, tables.get());
        ubrel::SecUbrel_SystemSAVE(back, controls);
    };
    buf->records[kUsbRecord].ConfigPresent = 0;
    loadUbrelConfigBytes(ctx, bytes, qint64(size));
    const bool ours = size >= 1128 && size <= 20480 && std::memcmp(data + 1124, "ubrl", 4) == 0;
    if (ours != (buf->records[kUsbRecord].ConfigPresent == 1)) std::abort();
    return 0;
}
