/*
 * Moves Tundel configurations between the shared buffer, MAIN, the page and configuration files.
 * An incoming image lies in ReceiveArea, has its trailer checked, is laid over a copy of MAIN and
 * is then shown by the section loaders. An outgoing one starts with the savers, is built from MAIN
 * in TransmitArea and is sent back through the same refresh. Records and files carry a row number
 * while images are described by a layout number, so each entry point converts the row first. The
 * flags in TundelContext and the host's loading flag hold only for the length of a refresh and are
 * put back after it.
 */
#include "pages/tundel/tundel_config.h"

#include "core/error_log.h"
#include "core/pump/pump_texts.h"
#include "pages/alarm_panels/alarm_cfg_save.h"
#include "texts/text_tables.h"

#include <cstring>
#include <memory>

namespace {

// Any connection other than kRemoteRecord falls back to the USB record, so an unexpected number
// cannot index outside the records.
DevicePageRecord& recordOf(SharedBuffer& buf, int connection) {
    return buf.records[connection == kRemoteRecord ? kRemoteRecord : kUsbRecord];
}

// Empty for a row without a layout; the rules table below hands this function to the shared file
// code.
std::optional<std::size_t> rowSize(int row) {
    const auto layout = tundelLayoutOfRow(row);
    return layout ? tundelLayoutSize(*layout) : std::nullopt;
}

// The length is passed along because a string_view need not end in a zero byte.
QString labelOf(int row) {
    const std::string_view l = tundelVersionLabel(row);
    return QString::fromLatin1(l.data(), qsizetype(l.size()));
}

// The number shown is the size the layout requires, not the size that arrived.
void corruptedSize(PageHost& host, std::size_t size) {
    host.showMessage(pumpText("Config structure is corrupted") + QStringLiteral(" (%1).").arg(size), pumpText("Error"),
                     MsgIcon::Error);
}

// Size, marker and CRC of an image, before any byte of it reaches MAIN; false after the message.
bool imagePasses(PageHost& host, std::span<const std::uint8_t> image, int layout, const char* where) {
    // Results other than Ok and BadCrc share the size message. The log counts layouts from one, so
    // layout 5 is written as C6.
    switch (checkImageTrailer(image, tundelFamily(layout))) {
    case TrailerCheck::Ok: return true;
    case TrailerCheck::BadCrc:
        host.showMessage(pumpText("Config is corrupted. (Error: CRC)"), pumpText("Error"), MsgIcon::Error);
        ErrorToFile(QStringLiteral("%1: CRC mismatch in layout C%2").arg(QLatin1String(where)).arg(layout + 1));
        return false;
    default:
        corruptedSize(host, *tundelLayoutSize(layout));
        ErrorToFile(QStringLiteral("%1: no end marker in layout C%2").arg(QLatin1String(where)).arg(layout + 1));
        return false;
    }
}

// A file that holds wireless devices: the user says whether to take them. On No MAIN keeps its
// own wireless zones and outputs, device records and keyfob tables.
bool takeFileWirelessDevices(TundelContext& ctx, const ConfigStructureMAIN_Tundel& image) {
    // Only a file load sets this flag; a device read or the reload after a build takes the image
    // without a question.
    if (!ctx.checkingForRfDev) return true;
    int devices = 0;
    // A record counts as a device when the first byte of its Id is not zero.
    for (const WirelessDeviceRecord& d : image.Devices) devices += d.Id[0] != 0 ? 1 : 0;
    // Without devices in the file nothing is asked and the image is taken whole, its empty device
    // table included.
    if (devices == 0) return true;
    const QString q = texts::tool(107).replace(QStringLiteral("XX"), QString::number(devices)) + " " +
                      texts::tool(108) + "\n\n" + texts::tool(109);
    return ctx.host.askYesNo(q, pumpText("Information"));
}

// A zone or output goes back to MAIN's copy when it is wireless on either side. Testing the new
// side too matters: a zone wired in MAIN but wireless in the file would otherwise stay wireless
// while the device table is MAIN's.
void keepMainWireless(const ConfigStructureMAIN_Tundel& kept, ConfigStructureMAIN_Tundel& m) {
    for (std::size_t z = 0; z < std::size(m.Zones); ++z)
        if (kept.Zones[z].Kind == 2 || m.Zones[z].Kind == 2) m.Zones[z] = kept.Zones[z];
    for (std::size_t o = 0; o < std::size(m.Outputs); ++o)
        if (kept.Outputs[o].Kind == 2 || m.Outputs[o].Kind == 2) m.Outputs[o] = kept.Outputs[o];
    std::memcpy(m.Devices, kept.Devices, sizeof(m.Devices));
    std::memcpy(m.KeyfobActions, kept.KeyfobActions, sizeof(m.KeyfobActions));
    std::memcpy(m.KeyfobEvents, kept.KeyfobEvents, sizeof(m.KeyfobEvents));
    std::memcpy(m.KeyfobLinks, kept.KeyfobLinks, sizeof(m.KeyfobLinks));
}

} // namespace

int tundel_RefreshValues(TundelContext& ctx, DevicePageRecord& record, int layout) {
    const auto size = tundelLayoutSize(layout);
    if (!size) return 1;
    const auto image = std::span<const std::uint8_t>(ctx.buf.ReceiveArea, *size);
    if (!imagePasses(ctx.host, image, layout, "tundel_RefreshValues")) return 1;
    // Starting from a copy of MAIN lets fields the layout lacks keep their present values: C1 and
    // C2 have no lost timeout, for example. It also leaves the old MAIN intact for
    // keepMainWireless to compare with.
    auto scratch = std::make_unique<ConfigStructureMAIN_Tundel>(ctx.main);
    tundelImageToMain(layout, image, *scratch);
    // Has to be set before loadAll, whose wireless loader depends on it, and is cleared again
    // right after.
    ctx.wirelessKept = !takeFileWirelessDevices(ctx, *scratch);
    if (ctx.wirelessKept) keepMainWireless(ctx.main, *scratch);
    ctx.main = *scratch;
    ctx.mainChecked = true;
    ctx.sections.loadAll(record.ReadPurpose);
    ctx.wirelessKept = false;
    return 0;
}

int GetConfig_tundel(TundelContext& ctx, DevicePageRecord& record, int row) {
    // Comes before the checks, so the value is 3 after a refusal too.
    ctx.host.setValueChangeAuto(3);
    const auto layout = tundelLayoutOfRow(row);
    if (!layout) {
        // Rows 6 and 9 are never stored; nothing could be read with them.
        ErrorToFile(QStringLiteral("GetConfig_tundel: no layout for row %1").arg(row));
        return 1;
    }
    const std::size_t size = *tundelLayoutSize(*layout);
    // The size must match exactly: a C7 image announced as 5427 or 5429 bytes instead of 5428 is
    // refused. The sign is tested before the cast, which would turn -1 into a huge number.
    if (record.AnnouncedSize < 0 || std::size_t(record.AnnouncedSize) != size) {
        corruptedSize(ctx.host, size);
        return 1;
    }
    return tundel_RefreshValues(ctx, record, *layout);
}

std::size_t ConfigToDataBufTundel(TundelContext& ctx, int row, int connection) {
    DevicePageRecord& record = recordOf(ctx.buf, connection);
    const auto layout = tundelLayoutOfRow(row);
    if (!layout) return 0;
    const std::size_t size = *tundelLayoutSize(*layout);
    // A single-item write sends MAIN as it is: the savers would store the page's old value.
    if (!record.SingleItemWrite) ctx.sections.saveAll();
    tundelMainToImage(*layout, ctx.main, std::span<std::uint8_t>(ctx.buf.TransmitArea, size));
    // tundel_RefreshValues reads ReceiveArea, so the new image must be there before the reload
    // below.
    std::memcpy(ctx.buf.ReceiveArea, ctx.buf.TransmitArea, size);
    if (!record.SingleItemWrite) {
        // The page shows exactly what will be written.
        const int purpose = record.ReadPurpose;
        const bool loading = ctx.host.loadingConfig();
        const bool fromFile = ctx.checkingForRfDev;
        record.ReadPurpose = 1;
        // Off during the reload, or the user would be asked about the wireless devices of the
        // page's own configuration. The earlier value returns afterwards, as a file load may have
        // set it.
        ctx.checkingForRfDev = false;
        ctx.host.setLoadingConfig(true);
        tundel_RefreshValues(ctx, record, *layout);
        ctx.host.setLoadingConfig(loading);
        ctx.checkingForRfDev = fromFile;
        record.ReadPurpose = purpose;
    }
    // Only the first size bytes are replaced; anything beyond them is left from before, so a
    // reader of ConfigImage needs the returned size.
    std::memcpy(record.ConfigImage, ctx.buf.TransmitArea, size);
    return size;
}

namespace {

// Each entry equals its index, which lets rowsForIndex return a one-element span into static
// storage.
constexpr int kRows[kTundelRowCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
constexpr int kProbe[] = {0, 1, 2, 3, 4, 5, 7, 8, 11, 12, 13};

// The size test also guards the index: it relies on tundelLayoutOfRow giving no layout for numbers
// outside 0 to 13.
std::span<const int> rowsForIndex(int row) {
    if (!rowSize(row)) return {};
    return std::span<const int>(&kRows[row], 1);
}

const CfgFamilyRules kRules{kDeviceCodeTundel, kTundelMarker, kTundelRowCount, kProbe, &rowSize, &rowsForIndex};

} // namespace

const CfgFamilyRules& tundelCfgRules() { return kRules; }

bool saveTundelConfigTo(TundelContext& ctx, int connection, const QString& path, QString* error) {
    DevicePageRecord& record = recordOf(ctx.buf, connection);
    // The lambda builds the image for the record's own row, and that build runs the savers and
    // reloads the page unless a single-item write is pending.
    return saveAlarmPanelConfigTo(
        ctx.host, ctx.buf, record, kDeviceCodeTundel,
        [&] { return ConfigToDataBufTundel(ctx, record.LayoutIndex, connection); }, path, error);
}

void save_config_Tundel(TundelContext& ctx, int connection) {
    saveAlarmPanelConfig(ctx.host, QStringLiteral("save_config_Tundel"), [&](const QString& path, QString* error) {
        return saveTundelConfigTo(ctx, connection, path, error);
    });
}

void loadTundelConfigBytes(TundelContext& ctx, int connection, const QByteArray& bytes, qint64 fileSize) {
    DevicePageRecord& record = recordOf(ctx.buf, connection);
    // A bare image has no header, passes the device test below and is left to findCfgLayout to
    // recognise.
    const CfgContents file = parseCfgFile(bytes);
    // A header whose device code does not parse is no Tundel file either.
    if (file.hasHeader && (!file.deviceCode || *file.deviceCode != kDeviceCodeTundel)) {
        ctx.host.showMessage(pumpText("Config File is not suitable for specified device configuration."),
                             pumpText("Error"), MsgIcon::Error);
        return;
    }
    // "ver=" outside the table (or a row without a layout) finds nothing.
    const auto row = findCfgLayout(kRules, file);
    // A negative fileSize means that bytes is the whole file. The real size matters because bytes
    // may be only the beginning of a longer one.
    if (refuseOverlongAlarmPanelConfig(ctx.host, kRules, file, fileSize < 0 ? bytes.size() : fileSize,
                                       row ? rowSize(*row) : std::nullopt, QStringLiteral("load_config_Tundel")))
        return;
    if (!row) {
        ctx.host.showMessage(pumpText("Version Not supported!!!"), pumpText("Error"), MsgIcon::Error);
        return;
    }
    const int layout = *tundelLayoutOfRow(*row);
    const std::size_t size = *tundelLayoutSize(layout);
    const auto image =
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(file.image.constData()), size);
    // Checked before anything changes: a failing file leaves the record and MAIN alone.
    if (!imagePasses(ctx.host, image, layout, "load_config_Tundel")) return;
    const bool connected = record.ConnState == 1;
    if (connected && record.LayoutIndex != *row) {
        const QString q = pumpText("Uploading config ({0}) for device firmware version ({1}).")
                              .replace(QStringLiteral("{0}"), labelOf(*row))
                              .replace(QStringLiteral("{1}"), labelOf(record.LayoutIndex)) +
                          "\n" + pumpText("Possible data loss.") + "\n\n" + pumpText("Proceed?");
        // Cancel still leaves everything as it was, because the first write to the buffer or the
        // record follows below.
        if (!ctx.host.askOkCancel(q, pumpText("Information"))) return;
    }
    // Clears the tail of a longer earlier image: 4780 bytes of C1 after 5476 bytes of C11 would
    // leave 696 old ones.
    std::memset(ctx.buf.ReceiveArea, 0, kAreaSize);
    std::memcpy(ctx.buf.ReceiveArea, image.data(), size);
    record.ReadPurpose = 1;
    int result = 0;
    ctx.checkingForRfDev = true;
    if (connected) {
        // The device keeps its row: the next write converts the configuration to it.
        ctx.loadingOtherVersion = record.LayoutIndex != *row ? *row : 255;
        const bool loading = ctx.host.loadingConfig();
        ctx.host.setLoadingConfig(true);
        // During this call loadingOtherVersion holds the file's row if it differs from the
        // device's, otherwise 255.
        result = tundel_RefreshValues(ctx, record, layout);
        ctx.host.setLoadingConfig(loading);
        ctx.loadingOtherVersion = 255;
    } else {
        // With nothing connected the record takes on the file's identity, so a later save builds
        // the same row again.
        record.DeviceCode = kDeviceCodeTundel;
        record.ConfigPresent = 1;
        record.LayoutIndex = *row;
        // The label's first character is overwritten with "v", so the label of a stored row must
        // not be empty.
        QString fw = labelOf(*row);
        fw[0] = QLatin1Char('v');
        setFieldText(record.FwVersionText, fw.toStdString());
        const bool loading = ctx.host.loadingConfig();
        ctx.host.setLoadingConfig(true);
        result = tundel_RefreshValues(ctx, record, layout);
        ctx.host.setLoadingConfig(loading);
        ctx.host.setLanguageMenusEnabled(false);
    }
    ctx.checkingForRfDev = false;
    // A refused refresh posts no state.
    if (result == 0) postPageState(record, PageStateCode::CfgLoaded);
}

void load_config_Tundel(TundelContext& ctx, int connection) {
    loadAlarmPanelConfig(ctx.host, ctx.buf, recordOf(ctx.buf, connection), QStringLiteral("load_config_Tundel"),
                         [&](const QByteArray& bytes, qint64 fileSize) {
                             loadTundelConfigBytes(ctx, connection, bytes, fileSize);
                         });
}
