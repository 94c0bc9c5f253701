/*
 * Carries settings between a page's controls, the settings struct and a 512-byte image, which is
 * kept in "sys.cfg" on the disk or in a configuration file. A disk read takes the layout from the
 * version line, verifies the image and only then unpacks it; a disk write needs an earlier
 * successful read and a disk of the same layout. The operations share the USB record in ctx.buf,
 * whose LayoutIndex picks the layout, and the transmit and receive areas. quenta_VarIn and
 * quenta_VarOut are the crossings between settings and image.
 */
#include "pages/legacy/quenta_disk.h"

#include "core/error_log.h"
#include "core/pump/pump_texts.h"
#include "pages/alarm_panels/alarm_cfg_save.h"
#include "pages/legacy/legacy_disk.h"
#include "texts/text_tables.h"

#include <cstring>

namespace {

DevicePageRecord& usb(QuentaContext& ctx) { return ctx.buf.records[kUsbRecord]; }

void error(QuentaContext& ctx, const char* field) {
    ctx.host.showMessage(texts::field(field), pumpText("Error"), MsgIcon::Error);
}

// Ends a failed read or write: pageStatus(true) answers the pageStatus(false) the operation began
// with, so the caller must return right after it.
void fail(QuentaContext& ctx, PageStateCode code, const char* field) {
    postPageState(usb(ctx), code);
    error(ctx, field);
    if (ctx.pageStatus) ctx.pageStatus(true);
}

std::span<std::uint8_t> area(std::uint8_t* a) { return {a, kAreaSize}; }

// The disk, its "version.ini" line and the version check; the folder, or empty after the failure
// was reported with `code`.
QString acceptedDisk(QuentaContext& ctx, PageStateCode code, const QString& root, QByteArray& line) {
    if (root.isEmpty()) {
        fail(ctx, code, "CoNotSetMsg_str");
        return {};
    }
    const legacy_disk::VersionLine v = legacy_disk::readVersionLine(root);
    if (v.result != legacy_disk::LineResult::Ok) {
        fail(ctx, code, v.result == legacy_disk::LineResult::Missing ? "VerIniNotFoundMsg_str" : "FileVerIniCorupptedMsg_str");
        return {};
    }
    // A match also overwrites the record's LayoutIndex, which is why quenta_write_settings keeps
    // its own copy. `line` is set only for an accepted disk.
    if (!quenta_checkVertionInternal(ctx, v.text)) {
        fail(ctx, code, "VerNotsupportedMsg_str");
        return {};
    }
    line = v.text;
    return root;
}

} // namespace

// The matching row of Vertions is the layout index. Without a match LayoutIndex and FwVersionText
// stay as they were, while the two pending fields are cleared and deviceTimeCleared is called
// either way.
bool quenta_checkVertionInternal(QuentaContext& ctx, const QByteArray& line) {
    DevicePageRecord& r = usb(ctx);
    r.PasswordPending = 0;
    r.BlockedAction = 0;
    std::uint32_t major = 0, minor = 0;
    std::optional<int> row;
    if (legacy_disk::parseVersionNumbers(line, major, minor)) row = firstMatchingRow(Vertions, major, minor);
    if (row) {
        r.LayoutIndex = *row;
        setFieldText(r.FwVersionText, std::string_view(line.constData(), std::size_t(line.size())));
        const QString shown = QString::fromLatin1(line);
        ctx.host.startPageDevice(texts::field("Quenta_str"), texts::field("firmware_str") + " " + shown, r.ConnState);
        if (ctx.host.isDevicePageShown() && ctx.host.selectedDevicePage() == kUsbRecord) ctx.host.headerFirmware(shown);
    }
    if (ctx.deviceTimeCleared) ctx.deviceTimeCleared();
    return row.has_value();
}

// The controls are saved first, since PIR_speed_evt_high and the image are both taken from ctx.s.
// The image starts with ctx.s.Preamble as it stands, which saveQuentaConfigTo uses to place its
// file code.
int quenta_VarIn(QuentaContext& ctx, int layout) {
    if (ctx.saveSections) ctx.saveSections();
    ctx.PIR_speed_evt_low = -ctx.s.PIR_speed_evt_high;
    return quentaWriteImage(ctx.s, layout, area(ctx.buf.TransmitArea));
}

// The low value is not in the image, so it is derived again before loadSections fills the
// controls: a high of 20 gives -20.
void quenta_VarOut(QuentaContext& ctx, int layout) {
    quentaReadImage(area(ctx.buf.ReceiveArea), layout, ctx.s);
    ctx.PIR_speed_evt_low = -ctx.s.PIR_speed_evt_high;
    if (ctx.loadSections) ctx.loadSections();
    ctx.host.setValueChangeAuto(3);
}

void quenta_read_settings(QuentaContext& ctx) {
    DevicePageRecord& r = usb(ctx);
    postPageState(r, PageStateCode::Abandoned);
    if (ctx.pageStatus) ctx.pageStatus(false);
    // The reset comes before the version check, which then stores the layout and version text of
    // the disk it finds.
    ResetDeviceInfo(r);
    const QString root = ctx.findDisk ? ctx.findDisk() : QString();
    // With no disk but a HID device present, the reading is handed over without an error message,
    // and the page is released first.
    if (root.isEmpty() && ctx.hidDevicePresent && ctx.hidDevicePresent() && ctx.hidRead) {
        if (ctx.pageStatus) ctx.pageStatus(true);
        r.ReadPurpose = 1;
        ctx.hidRead();
        return;
    }
    QByteArray line;
    if (acceptedDisk(ctx, PageStateCode::ReadError, root, line).isEmpty()) return;
    r.VersionKnown = 1;
    // "sys.cfg" may be shorter than 512 bytes; clearing keeps bytes of an earlier image from
    // standing behind it.
    std::memset(ctx.buf.ReceiveArea, 0, kQuentaImageSize);
    if (!legacy_disk::readSysCfg(root, ctx.buf.ReceiveArea, kQuentaImageSize))
        return fail(ctx, PageStateCode::ReadError, "SysCfgNotSupportedMsg_str");
    // The image replaces the settings only when its length and sum are the layout's.
    if (!quentaImageIntact(area(ctx.buf.ReceiveArea), r.LayoutIndex)) {
        ErrorToFile(QStringLiteral("quenta_read_settings: sys.cfg is no image of layout %1").arg(r.LayoutIndex));
        postPageState(r, PageStateCode::ReadError);
        // The number shown is the data end plus the 2-byte sum, 270 for layout 2. The data end
        // exists because the version check has just set LayoutIndex to a row of the table.
        ctx.host.showMessage(pumpText("Config structure is corrupted") + " (" +
                                 QString::number(*quentaDataEnd(r.LayoutIndex) + 2) + ")",
                             pumpText("Error"), MsgIcon::Error);
        if (ctx.pageStatus) ctx.pageStatus(true);
        return;
    }
    // Set only after the image has passed, and before the header is shown, which takes ConnState.
    r.ConnState = 1;
    r.DeviceCode = 1;
    r.ConfigPresent = 1;
    quenta_VarOut(ctx, r.LayoutIndex);
    if (ctx.host.isDevicePageShown() && ctx.host.selectedDevicePage() == kUsbRecord)
        ctx.host.showHeader(texts::field("Quenta_str"), QString::fromLatin1(line), r.ConnState, false);
    // quenta_write_settings refuses to run until a read has got this far.
    ctx.SaveEnableFlag = true;
    postPageState(r, PageStateCode::ReadOk);
    if (ctx.pageStatus) ctx.pageStatus(true);
    if (ctx.selectDeviceMenu) ctx.selectDeviceMenu(false);
}

void quenta_write_settings(QuentaContext& ctx) {
    DevicePageRecord& r = usb(ctx);
    if (ctx.pageStatus) ctx.pageStatus(false);
    if (!ctx.SaveEnableFlag) return fail(ctx, PageStateCode::WriteError, "CoNotSetMsg_str");
    // The version check puts the disk's layout into LayoutIndex, so the page's is kept here to
    // compare with and to put back.
    const int layout = r.LayoutIndex;
    QByteArray line;
    const QString root = acceptedDisk(ctx, PageStateCode::WriteError, ctx.findDisk ? ctx.findDisk() : QString(), line);
    if (root.isEmpty()) {
        r.LayoutIndex = layout;
        return;
    }
    // A disk swapped for one of another layout since the read: the page's settings are not its.
    if (r.LayoutIndex != layout) {
        ErrorToFile(QStringLiteral("quenta_write_settings: the disk holds layout %1, the page layout %2")
                        .arg(r.LayoutIndex)
                        .arg(layout));
        r.LayoutIndex = layout;
        return fail(ctx, PageStateCode::WriteError, "VerNotsupportedMsg_str");
    }
    // Tested before the controls are saved, so a disk without the file leaves the settings and the
    // transmit area alone.
    if (!legacy_disk::sysCfgExists(root)) return fail(ctx, PageStateCode::WriteError, "SysCfgNotSupportedMsg_str");
    // All 512 bytes go to the disk, so the part behind the layout's data and sum must be zeros and
    // not remains of an earlier image.
    std::memset(ctx.buf.TransmitArea, 0, kAreaSize);
    quenta_VarIn(ctx, layout);
    QString why;
    const QByteArray bytes(reinterpret_cast<const char*>(ctx.buf.TransmitArea), qsizetype(kQuentaImageSize));
    const legacy_disk::WriteResult w = legacy_disk::replaceSysCfg(root, bytes, &why);
    // The file can still vanish between the test above and this write.
    if (w == legacy_disk::WriteResult::Missing) return fail(ctx, PageStateCode::WriteError, "SysCfgNotSupportedMsg_str");
    if (w == legacy_disk::WriteResult::Failed) {
        ErrorToFile(QStringLiteral("quenta_write_settings: sys.cfg: %1").arg(why));
        return fail(ctx, PageStateCode::WriteError, "CoNotSetMsg_str");
    }
    postPageState(r, PageStateCode::WriteOk);
    if (ctx.pageStatus) ctx.pageStatus(true);
}

void quenta_set_clock(QuentaContext& ctx, const QStringList& t) {
    DevicePageRecord& r = usb(ctx);
    postPageState(r, PageStateCode::Abandoned);
    const QString root = ctx.findDisk ? ctx.findDisk() : QString();
    QString why;
    // `why` stays empty when there is no disk, so only a failed write is logged. error is enough
    // here, as no pageStatus(false) has to be answered.
    if (root.isEmpty() || !legacy_disk::writeClockCfg(root, t, &why)) {
        if (!why.isEmpty()) ErrorToFile(QStringLiteral("quenta_set_clock: clock.cfg: %1").arg(why));
        return error(ctx, "CoNotSetMsg_str");
    }
    postPageState(r, PageStateCode::ClockSet);
}

bool saveQuentaConfigTo(QuentaContext& ctx, const QString& path, QString* why) {
    DevicePageRecord& r = usb(ctx);
    postPageState(r, PageStateCode::Abandoned);
    // An index outside 0 to 2 falls back to layout 1, the same choice quentaWriteImage makes.
    const int layout = r.LayoutIndex < 0 || r.LayoutIndex > 2 ? 1 : r.LayoutIndex;
    // A configuration file carries the layout's code where the disk image has kQuentaPreamble, and
    // loadQuentaConfigBytes finds the layout by it. The image must be packed while the code is in
    // place. Afterwards the preamble is put back whether or not the save worked, or the next disk
    // write would carry the code.
    ctx.s.Preamble = quentaFileCode(layout);
    const bool ok = saveAlarmPanelConfigTo(
        ctx.host, ctx.buf, r, 1,
        [&] {
            quenta_VarIn(ctx, layout);
            return kQuentaImageSize;
        },
        path, why, false);
    ctx.s.Preamble = kQuentaPreamble;
    return ok;
}

void loadQuentaConfigBytes(QuentaContext& ctx, const QByteArray& bytes) {
    DevicePageRecord& r = usb(ctx);
    // A longer file is cut to 512 bytes, a shorter one leaves zeros behind it. The area is
    // overwritten even when the file is then refused; the settings are not.
    std::memset(ctx.buf.ReceiveArea, 0, kAreaSize);
    std::memcpy(ctx.buf.ReceiveArea, bytes.constData(), std::min<std::size_t>(std::size_t(bytes.size()), kQuentaImageSize));
    // Preamble is the first field, right behind the 2-byte length, with its most significant byte
    // first.
    const std::uint32_t code = std::uint32_t(ctx.buf.ReceiveArea[2]) << 24 | std::uint32_t(ctx.buf.ReceiveArea[3]) << 16 |
                               std::uint32_t(ctx.buf.ReceiveArea[4]) << 8 | ctx.buf.ReceiveArea[5];
    int layout = -1;
    for (int l = 0; l < 3; ++l)
        if (code == quentaFileCode(l)) layout = l;
    if (layout < 0) {
        ctx.host.showMessage(pumpText("Can not upload .cfg file. It does not support the connected device.  "),
                             pumpText("Error"), MsgIcon::Error);
        return;
    }
    // A connected device keeps its layout, so a file of another one is refused. Otherwise the
    // file's layout is taken over below, and the version text becomes a range such as "V3.01 -
    // V3.05".
    if (r.ConnState == 1 && r.LayoutIndex != layout) {
        ctx.host.showMessage(pumpText("Trying to upload wrong Config version (") + QString::fromLatin1(quentaRangeText(layout)) +
                                 ").",
                             pumpText("Error"), MsgIcon::Error);
        return;
    }
    if (r.ConnState != 1) {
        r.ConfigPresent = 1;
        r.LayoutIndex = layout;
        setFieldText(r.FwVersionText, quentaRangeText(layout));
        ctx.host.setLanguageMenusEnabled(false);
    }
    ctx.host.setLoadingConfig(true);
    quenta_VarOut(ctx, layout);
    ctx.host.setLoadingConfig(false);
    // Unpacking has put the file code into Preamble, but a disk image needs the constant.
    ctx.s.Preamble = kQuentaPreamble;
    postPageState(r, PageStateCode::CfgLoaded);
}

void save_config_quenta(QuentaContext& ctx) {
    saveAlarmPanelConfig(ctx.host, QStringLiteral("save_config_quenta"),
                         [&](const QString& path, QString* why) { return saveQuentaConfigTo(ctx, path, why); });
}

void load_config_quenta(QuentaContext& ctx) {
    // The callback's second argument is not used; the length comes from the byte array.
    loadAlarmPanelConfig(ctx.host, ctx.buf, usb(ctx), QStringLiteral("load_config_quenta"),
                         [&](const QByteArray& bytes, qint64) { loadQuentaConfigBytes(ctx, bytes); });
}
