/*
 * Moves a controller's settings between its USB disk or a configuration file and the MAIN
 * structure behind the page. Loading fills ReceiveArea, then controller_VarOut converts it into
 * MAIN and runs the section loaders; storing goes the other way, with controller_VarIn running the
 * savers and building the image in TransmitArea. The layout must be known before either copy,
 * because it decides the image size; it comes from the disk's version line or from the file's
 * bytes. Outcomes are posted on the USB record.
 */
#include "pages/legacy/controller_disk.h"

#include "core/error_log.h"
#include "core/pump/pump_texts.h"
#include "pages/alarm_panels/alarm_cfg_save.h"
#include "pages/legacy/legacy_disk.h"
#include "texts/text_tables.h"

#include <cstring>

namespace {

DevicePageRecord& usb(ControllerDiskContext& ctx) { return ctx.buf.records[kUsbRecord]; }

void error(ControllerDiskContext& ctx, const char* field) {
    ctx.host.showMessage(texts::field(field), pumpText("Error"), MsgIcon::Error);
}

QString modelName(const ControllerDiskContext& ctx) { return texts::field(ctx.model.nameField); }

void idle(ControllerDiskContext& ctx) {
    // An empty std::function throws when called, so the optional hooks are tested before use.
    if (ctx.pageStatus) ctx.pageStatus(true);
}

// Fails with `code` posted and the message shown; the window is idle again.
void fail(ControllerDiskContext& ctx, PageStateCode code, const char* field) {
    postPageState(usb(ctx), code);
    error(ctx, field);
    idle(ctx);
}

// The disk, its "version.ini" line and the version check, as reading and writing do them. The
// disk's folder, or empty after the failure was reported with `code`.
QString acceptedDisk(ControllerDiskContext& ctx, PageStateCode code, QByteArray& line) {
    // A context with no findDisk hook is handled like a disk that was not found.
    const QString root = ctx.findDisk ? ctx.findDisk() : QString();
    if (root.isEmpty()) {
        fail(ctx, code, "CoNotSetMsg_str");
        return {};
    }
    const legacy_disk::VersionLine v = legacy_disk::readVersionLine(root);
    if (v.result == legacy_disk::LineResult::Missing) {
        fail(ctx, code, "VerIniNotFoundMsg_str");
        return {};
    }
    if (v.result == legacy_disk::LineResult::Corrupted) {
        fail(ctx, code, "FileVerIniCorupptedMsg_str");
        return {};
    }
    // On a match this also rewrites LayoutIndex and FwVersionText of the USB record, so a caller
    // that needs the earlier layout must save it first.
    if (!controller_checkVertionInternal(ctx, v.text)) {
        fail(ctx, code, "VerNotsupportedMsg_str");
        return {};
    }
    // The caller's line is filled after the checks have passed; on failure it stays as it was.
    line = v.text;
    return root;
}

// The disk for the number list: found, its "version.ini" line read and of the model's versions
// (the record is not touched). Empty after the failure was reported with `code`.
QString listDisk(ControllerDiskContext& ctx, PageStateCode code) {
    const QString root = ctx.findDisk ? ctx.findDisk() : QString();
    if (root.isEmpty()) {
        fail(ctx, code, "CoNotSetMsg_str");
        return {};
    }
    const legacy_disk::VersionLine v = legacy_disk::readVersionLine(root);
    if (v.result != legacy_disk::LineResult::Ok) {
        fail(ctx, code, v.result == legacy_disk::LineResult::Missing ? "VerIniNotFoundMsg_str" : "FileVerIniCorupptedMsg_str");
        return {};
    }
    std::uint32_t major = 0, minor = 0;
    // Compares the numbers directly, because controller_checkVertionInternal would change the
    // layout and firmware text of the page being shown.
    if (!legacy_disk::parseVersionNumbers(v.text, major, minor) || !firstMatchingRow(ctx.model.versions, major, minor)) {
        fail(ctx, code, "VerNotsupportedMsg_str");
        return {};
    }
    return root;
}

void copyFileLayout(ControllerDiskContext& ctx, int layout) {
    // The flag stays up while controller_VarOut runs the section loaders, and it is lowered here
    // even when the layout is rejected.
    ctx.host.setLoadingConfig(true);
    controller_VarOut(ctx, layout);
    ctx.host.setLoadingConfig(false);
}

} // namespace

// The first matching row of the model's version table becomes LayoutIndex. Without a match the
// layout and firmware text stay, but the password and blocked-action fields are cleared and the
// device-time hook runs all the same.
bool controller_checkVertionInternal(ControllerDiskContext& ctx, const QByteArray& line) {
    DevicePageRecord& r = usb(ctx);
    r.PasswordPending = 0;
    r.BlockedAction = 0;
    std::uint32_t major = 0, minor = 0;
    std::optional<int> row;
    if (legacy_disk::parseVersionNumbers(line, major, minor)) row = firstMatchingRow(ctx.model.versions, major, minor);
    if (row) {
        r.LayoutIndex = *row;
        // With fwTextAfterV set, "X V4.0.1" becomes "4.0.1"; in a line without a V, indexOf gives
        // -1, so mid starts at 0 and keeps the whole line.
        const QByteArray text = ctx.model.fwTextAfterV ? line.mid(line.indexOf('V') + 1) : line;
        setFieldText(r.FwVersionText, std::string_view(text.constData(), std::size_t(text.size())));
        const QString shown = QString::fromLatin1(text);
        ctx.host.startPageDevice(modelName(ctx), texts::field("firmware_str") + " " + shown, r.ConnState);
        // The header is touched just when the USB record is the one on screen, so another device's
        // header is not overwritten.
        if (ctx.host.isDevicePageShown() && ctx.host.selectedDevicePage() == kUsbRecord) ctx.host.headerFirmware(shown);
        if (ctx.versionAccepted) ctx.versionAccepted();
    }
    if (ctx.deviceTimeCleared) ctx.deviceTimeCleared();
    return row.has_value();
}

int controller_VarIn(ControllerDiskContext& ctx, int layout) {
    const auto size = ctx.model.size(layout);
    // An unknown layout returns before the savers run, so MAIN is not changed by them.
    if (!size) return 0;
    // The savers must come before the conversion, or the image would miss what was last entered in
    // the controls.
    if (ctx.saveSections) ctx.saveSections();
    controllerMainToImage(ctx.model, layout, ctx.main, std::span<std::uint8_t>(ctx.buf.TransmitArea, *size));
    return int(*size);
}

int controller_VarOut(ControllerDiskContext& ctx, int layout) {
    const auto size = ctx.model.size(layout);
    if (!size) {
        ErrorToFile(QStringLiteral("%1 VarOut: layout %2 outside the table").arg(ctx.model.nameField).arg(layout));
        return 1;
    }
    // A copy: the loaders may use the receive area meanwhile.
    const QByteArray image(reinterpret_cast<const char*>(ctx.buf.ReceiveArea), qsizetype(*size));
    controllerImageToMain(ctx.model, layout,
                          std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(image.constData()), *size),
                          ctx.main);
    // The loaders read MAIN, so they run once the conversion has filled it.
    if (ctx.loadSections) ctx.loadSections();
    ctx.host.setValueChangeAuto(3);
    return 0;
}

void controller_read_settings(ControllerDiskContext& ctx) {
    DevicePageRecord& r = usb(ctx);
    // Done before the disk is looked for, so a failed read leaves the record reset as well.
    ResetDeviceInfo(r);
    if (ctx.pageStatus) ctx.pageStatus(false);
    if (ctx.model.deviceCode == 3) postPageState(r, PageStateCode::Abandoned);
    QByteArray line;
    const QString root = acceptedDisk(ctx, PageStateCode::ReadError, line);
    // The failure has already been posted and shown and the window set idle, so a plain return is
    // enough.
    if (root.isEmpty()) return;
    r.VersionKnown = 1;
    // Replaces the text stored by the version check: for a model that keeps just the part after V,
    // the record now holds the whole line.
    setFieldText(r.FwVersionText, std::string_view(line.constData(), std::size_t(line.size())));
    // The whole 1,024 bytes are read; a shorter file leaves zeros after it.
    std::memset(ctx.buf.ReceiveArea, 0, 1024);
    if (!legacy_disk::readSysCfg(root, ctx.buf.ReceiveArea, 1024)) return fail(ctx, PageStateCode::ReadError, "SysCfgNotSupportedMsg_str");
    // Set once sys.cfg has been read, so a disk with a good version line but no readable settings
    // is not marked connected here.
    r.ConnState = 1;
    r.DeviceCode = ctx.model.deviceCode;
    r.ConfigPresent = 1;
    controller_VarOut(ctx, r.LayoutIndex);
    if (ctx.host.isDevicePageShown() && ctx.host.selectedDevicePage() == kUsbRecord)
        ctx.host.showHeader(modelName(ctx), QString::fromLatin1(line), r.ConnState, false);
    postPageState(r, PageStateCode::ReadOk);
    if (ctx.selectDeviceMenu) ctx.selectDeviceMenu(false);
    if (ctx.refreshIndications) ctx.refreshIndications();
    idle(ctx);
}

void controller_write_settings(ControllerDiskContext& ctx) {
    DevicePageRecord& r = usb(ctx);
    if (ctx.pageStatus) ctx.pageStatus(false);
    // Both values are taken before acceptedDisk overwrites LayoutIndex. If a connected page has
    // layout 3 and the disk matches row 5, the write stops and 3 is put back; if not connected,
    // the disk's layout 5 is used and MAIN is converted to it.
    const bool connected = r.ConnState == 1;
    const int layout = r.LayoutIndex;
    QByteArray line;
    const QString root = acceptedDisk(ctx, PageStateCode::WriteError, line);
    if (root.isEmpty()) {
        r.LayoutIndex = layout;
        return;
    }
    // A disk swapped for one of another layout since the read: the page's settings are not its.
    if (connected && r.LayoutIndex != layout) {
        ErrorToFile(QStringLiteral("%1 write: the disk holds layout %2, the page layout %3")
                        .arg(ctx.model.nameField)
                        .arg(r.LayoutIndex)
                        .arg(layout));
        r.LayoutIndex = layout;
        return fail(ctx, PageStateCode::WriteError, "VerNotsupportedMsg_str");
    }
    // Checked before controller_VarIn, so a disk without sys.cfg ends the write before the savers
    // change MAIN.
    if (!legacy_disk::sysCfgExists(root)) return fail(ctx, PageStateCode::WriteError, "SysCfgNotSupportedMsg_str");
    // Clears what an earlier transfer left, so image bytes the conversion does not set go out as
    // zeros.
    std::memset(ctx.buf.TransmitArea, 0, kAreaSize);
    const int size = controller_VarIn(ctx, r.LayoutIndex);
    QString why;
    const QByteArray bytes(reinterpret_cast<const char*>(ctx.buf.TransmitArea), size);
    // A size of 0 means the layout has no image; it counts as a failed write, and sys.cfg is not
    // replaced with an empty file.
    const legacy_disk::WriteResult w = size > 0 ? legacy_disk::replaceSysCfg(root, bytes, &why) : legacy_disk::WriteResult::Failed;
    // The file can still disappear between the earlier check and the replacement, so this case
    // gives the same message.
    if (w == legacy_disk::WriteResult::Missing) return fail(ctx, PageStateCode::WriteError, "SysCfgNotSupportedMsg_str");
    if (w == legacy_disk::WriteResult::Failed) {
        ErrorToFile(QStringLiteral("%1 write: sys.cfg: %2").arg(ctx.model.nameField, why));
        return fail(ctx, PageStateCode::WriteError, "CoNotSetMsg_str");
    }
    postPageState(r, PageStateCode::WriteOk);
    idle(ctx);
}

void controller_set_clock(ControllerDiskContext& ctx, const QStringList& t) {
    DevicePageRecord& r = usb(ctx);
    postPageState(r, PageStateCode::Abandoned);
    const QString root = ctx.findDisk ? ctx.findDisk() : QString();
    if (root.isEmpty()) {
        // Without a disk the clock goes by HID for a model of code 4, or when the connected record
        // has device code 9. Otherwise nothing is sent or shown, and the state stays Abandoned.
        const bool hid = ctx.model.deviceCode == 4 || (r.ConnState == 1 && r.DeviceCode == 9);
        if (hid && ctx.hidClock) ctx.hidClock(t);
        return;
    }
    QString why;
    if (!legacy_disk::writeClockCfg(root, t, &why)) {
        ErrorToFile(QStringLiteral("%1 clock: clock.cfg: %2").arg(ctx.model.nameField, why));
        // Uses error, not fail: this function never marked the window busy, and the posted state
        // stays Abandoned.
        return error(ctx, "CoNotSetMsg_str");
    }
    postPageState(r, PageStateCode::ClockSet);
}

bool controller_read_telnum(ControllerDiskContext& ctx, std::vector<QByteArray>& numbers) {
    const QString root = listDisk(ctx, PageStateCode::ReadError);
    if (root.isEmpty()) return false;
    if (!legacy_disk::readTelnum(root, numbers)) {
        fail(ctx, PageStateCode::ReadError, "TelnumNotFoundMsg_str");
        return false;
    }
    postPageState(usb(ctx), PageStateCode::DatabaseReadOk);
    return true;
}

bool controller_write_telnum(ControllerDiskContext& ctx, const std::vector<QByteArray>& numbers) {
    // The version is checked before anything is written, so the number list on a disk of an
    // unsupported version is left as it is.
    const QString root = listDisk(ctx, PageStateCode::WriteError);
    if (root.isEmpty()) return false;
    QString why;
    if (!legacy_disk::writeTelnum(root, numbers, &why)) {
        ErrorToFile(QStringLiteral("Holmira users list: telnum.dbm: %1").arg(why));
        fail(ctx, PageStateCode::WriteError, "CoNotSetMsg_str");
        return false;
    }
    postPageState(usb(ctx), PageStateCode::DatabaseWriteOk);
    return true;
}

bool saveControllerConfigTo(ControllerDiskContext& ctx, const QString& path, QString* why) {
    DevicePageRecord& r = usb(ctx);
    postPageState(r, PageStateCode::Abandoned);
    return saveAlarmPanelConfigTo(
        ctx.host, ctx.buf, r, ctx.model.deviceCode,
        [&] { return std::size_t(std::max(0, controller_VarIn(ctx, r.LayoutIndex))); }, path, why, false);
}

void loadControllerConfigBytes(ControllerDiskContext& ctx, const QByteArray& bytes) {
    DevicePageRecord& r = usb(ctx);
    std::memset(ctx.buf.ReceiveArea, 0, kAreaSize);
    // Input longer than the area is cut to kAreaSize; shorter input leaves the zeros set above
    // after it.
    const std::size_t n = std::min<std::size_t>(std::size_t(bytes.size()), kAreaSize);
    std::memcpy(ctx.buf.ReceiveArea, bytes.constData(), n);
    // The layout is looked up from the n bytes copied, so the zero padding does not count as file
    // content.
    const auto layout = controllerFileLayout(ctx.model, std::span<const std::uint8_t>(ctx.buf.ReceiveArea, n));
    // Leaves before MAIN, the controls or the record change; just the receive area has been
    // overwritten.
    if (!layout) return error(ctx, "VerNotsupportedMsg_str");
    if (r.ConnState == 1) {
        if (*layout != r.LayoutIndex) {
            const QString q = pumpText("Uploading config ({0}) for device firmware version ({1}).")
                                  .replace(QStringLiteral("{0}"), ctx.model.range(*layout))
                                  .replace(QStringLiteral("{1}"), ctx.model.range(r.LayoutIndex)) +
                              "\n" + pumpText("Possible data loss.") + "\n\n" + pumpText("Proceed?");
            // Cancelling keeps the page's settings and posts no CfgLoaded state.
            if (!ctx.host.askOkCancel(q, pumpText("Information"))) return;
            // The device keeps its layout: a later write converts to it.
            copyFileLayout(ctx, *layout);
        } else {
            controller_VarOut(ctx, *layout);
        }
    } else {
        r.ConfigPresent = 1;
        // With no device connected the file decides the layout: a file of layout 7 sets
        // LayoutIndex to 7, and a later configuration save builds a layout 7 image.
        r.LayoutIndex = *layout;
        const QByteArray range = ctx.model.range(*layout).toLatin1();
        setFieldText(r.FwVersionText, std::string_view(range.constData(), std::size_t(range.size())));
        copyFileLayout(ctx, *layout);
        ctx.host.setLanguageMenusEnabled(false);
    }
    postPageState(r, PageStateCode::CfgLoaded);
}

void save_config_controller(ControllerDiskContext& ctx) {
    // The key is built from the model's name field without its suffix: "Abc_str" gives
    // "save_config_Abc".
    saveAlarmPanelConfig(ctx.host, QStringLiteral("save_config_%1").arg(QString::fromLatin1(ctx.model.nameField).remove("_str")),
                         [&](const QString& path, QString* why) { return saveControllerConfigTo(ctx, path, why); });
}

void load_config_controller(ControllerDiskContext& ctx) {
    loadAlarmPanelConfig(ctx.host, ctx.buf, usb(ctx),
                         QStringLiteral("load_config_%1").arg(QString::fromLatin1(ctx.model.nameField).remove("_str")),
                         [&](const QByteArray& bytes, qint64) { loadControllerConfigBytes(ctx, bytes); });
}
