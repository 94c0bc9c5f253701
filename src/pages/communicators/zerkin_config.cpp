/*
 * Moves a Zerkin configuration between device bytes, files, ctx.main and the page's sections. A
 * parameter-list read goes from decodeZerkinChunks (USB) or loadRemoteParamBlob (remote) through
 * the CRC check and the split into pending items to zerkin_VarOut, which applies them to ctx.main;
 * other protocols hand zerkin_VarOut a whole image. Writing runs the other way, from
 * buildZerkinWrite. Files hold whole images whatever the protocol. The receive area serves both
 * connections and also the building of a write blob, so a read has to pass through loadParamList
 * before the area is used again.
 */
#include "pages/communicators/zerkin_config.h"

#include "core/error_log.h"
#include "core/pump/pump_texts.h"
#include "link/usb/write_encoding.h"
#include "pages/alarm_panels/alarm_cfg_save.h"
#include "pages/common/cfg_file.h"
#include "pages/communicators/zerkin_layouts.h"
#include "pages/communicators/zerkin_maps.h"
#include "pages/communicators/zerkin_versions.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Any value but kRemoteRecord counts as USB, so the result is one of the two record indexes.
int connectionOf(int connection) { return connection == kRemoteRecord ? kRemoteRecord : kUsbRecord; }

void loadSections(ZerkinContext& ctx, int layout, bool notFromDevice) {
    if (!ctx.sections) return;
    // Both flags are put back to their earlier values rather than cleared, so a call made while a
    // load is already running does not end that state.
    const bool loading = ctx.host.loadingConfig();
    const bool before = ctx.notFromDevice;
    ctx.host.setLoadingConfig(true);
    ctx.notFromDevice = notFromDevice;
    ctx.sections->loadAll(layout);
    ctx.notFromDevice = before;
    ctx.host.setLoadingConfig(loading);
}

// Headerless files: the sizes in the order the firmware's loader tries them.
constexpr int kProbe[] = {0, 1, 2, 3};
std::span<const int> oneLayout(int index) {
    // Static, because the returned span points into it: index 3 gives a view of the single element
    // 3, an index out of range an empty one.
    static constexpr int kAll[] = {0, 1, 2, 3, 4, 5};
    if (index < 0 || index >= kZerkinLayoutCount) return {};
    return std::span<const int>(kAll).subspan(std::size_t(index), 1);
}
const CfgFamilyRules kRules{kZerkinCode, kZerkinMarker, kZerkinLayoutCount, kProbe, &zerkinLayoutSize, &oneLayout};

const char* loadFailure(zerkin_blob::Load l) {
    switch (l) {
    case zerkin_blob::Load::Empty: return "no items";
    case zerkin_blob::Load::Overrun: return "an item runs past the covered bytes";
    case zerkin_blob::Load::CountMismatch: return "the item count does not match the items";
    case zerkin_blob::Load::RepeatedId: return "an item id repeats";
    default: return "";
    }
}

} // namespace

int decodeZerkinChunks(ZerkinContext& ctx, std::span<const std::uint8_t> escaped) {
    std::memset(ctx.buf.ReceiveArea, 0, kAreaSize);
    const std::size_t n = decodeParamConfigData(escaped, std::span<std::uint8_t>(ctx.buf.ReceiveArea, kAreaSize));
    ctx.decodedLength[kUsbRecord] = n;
    return int(n);
}

bool parseParamConfigData(ZerkinContext& ctx, int connection) {
    connection = connectionOf(connection);
    DevicePageRecord& r = ctx.buf.records[connection];
    // Any protocol value other than the new format is read as the old one; loadParamList applies
    // the same rule, so check and split agree on the offsets.
    const int format = r.WriteProtocol == zerkin_blob::kNewFormat ? zerkin_blob::kNewFormat : zerkin_blob::kOldFormat;
    const std::size_t n = std::min(ctx.decodedLength[connection], kAreaSize);
    zerkin_blob::Header header;
    const zerkin_blob::Check check =
        zerkin_blob::checkBlob(std::span<const std::uint8_t>(ctx.buf.ReceiveArea, n), format, &header);
    if (check != zerkin_blob::Check::Ok) {
        ErrorToFile(QStringLiteral("parseParamConfigData: %1 (%2 bytes, %3 covered)")
                        .arg(check == zerkin_blob::Check::BadCrc ? QStringLiteral("CRC mismatch")
                                                                 : QStringLiteral("header beyond the data"))
                        .arg(n)
                        .arg(header.length));
        ctx.host.showMessage(pumpText("Config crc is corrupted. Please try to reconnect device."), pumpText("Error"),
                             MsgIcon::Error);
        postPageState(r, PageStateCode::ReadError);
        return false;
    }
    // Kept for the new format, whose write blob gets this tag back in
    // prepareWriteableZerkinParams.
    r.ParamListTag = header.tag;
    return true;
}

bool loadParamList(ZerkinContext& ctx, int connection) {
    connection = connectionOf(connection);
    const DevicePageRecord& r = ctx.buf.records[connection];
    const int format = r.WriteProtocol == zerkin_blob::kNewFormat ? zerkin_blob::kNewFormat : zerkin_blob::kOldFormat;
    const std::size_t n = std::min(ctx.decodedLength[connection], kAreaSize);
    // Filled apart from ctx.list, so a failed split leaves the list in use alone; zerkin_VarOut
    // takes the pending items over.
    ParamList& pending = ctx.pending[connection];
    const zerkin_blob::Load l =
        zerkin_blob::loadItems(std::span<const std::uint8_t>(ctx.buf.ReceiveArea, n), format, pending);
    ctx.pendingLoaded[connection] = l == zerkin_blob::Load::Ok;
    if (l != zerkin_blob::Load::Ok) {
        ErrorToFile(QStringLiteral("loadParamList: %1").arg(QLatin1String(loadFailure(l))));
        return false;
    }
    return true;
}

bool loadRemoteParamBlob(ZerkinContext& ctx) {
    const DevicePageRecord& r = ctx.buf.records[kRemoteRecord];
    // These bytes get no unescaping here, so the announced size is the decoded length; a negative
    // one becomes 0 and then fails the header test.
    ctx.decodedLength[kRemoteRecord] = std::size_t(std::clamp(r.AnnouncedSize, 0, int(kAreaSize)));
    if (!parseParamConfigData(ctx, kRemoteRecord)) return false;
    if (loadParamList(ctx, kRemoteRecord)) return true;
    // A failed parseParamConfigData has already shown its own message, while loadParamList only
    // logs, so the user is told here.
    ctx.host.showMessage(pumpText("Unable to load config."), pumpText("Error"), MsgIcon::Error);
    return false;
}

int zerkin_VarOut(ZerkinContext& ctx, int layoutIndex, int connection) {
    connection = connectionOf(connection);
    DevicePageRecord& record = ctx.buf.records[connection];
    if (record.WriteProtocol == zerkin_blob::kOldFormat || record.WriteProtocol == zerkin_blob::kNewFormat) {
        // A fresh read's items, else (the page shown again) the list already loaded.
        const bool fresh = ctx.pendingLoaded[connection];
        const ParamList& items = fresh ? ctx.pending[connection] : ctx.list(connection);
        // The items are applied to a copy, so a list that does not fit leaves ctx.main as it was.
        auto scratch = std::make_unique<CIDMsgObjZerkin_MAIN>(ctx.main);
        if (!setParamToZerkinConfigStruct(items, record.WriteProtocol, *scratch)) {
            ErrorToFile(QStringLiteral("zerkin_VarOut: the items of connection %1 do not fit MAIN").arg(connection));
            // Dropping the refused items makes the next call fall back to the list loaded before.
            ctx.pending[connection].clear();
            ctx.pendingLoaded[connection] = false;
            return 1;
        }
        ctx.main = *scratch;
        if (fresh) {
            ctx.list(connection) = std::move(ctx.pending[connection]);
            ctx.pending[connection].clear();
            ctx.pendingLoaded[connection] = false;
        }
    } else {
        // Other protocols deliver a whole image; its layout must have a known size and pass
        // announcedSizeFits before anything is copied.
        const auto size = zerkinLayoutSize(layoutIndex);
        if (!size) return 1;
        if (!announcedSizeFits(ctx.host, record, *size, layoutIndex, QStringLiteral("zerkin_VarOut"))) return 1;
        std::memmove(record.ConfigImage, ctx.buf.ReceiveArea, *size);
        zerkinImageToMain(layoutIndex, std::span<const std::uint8_t>(ctx.buf.ReceiveArea, kAreaSize), ctx.main);
    }
    loadSections(ctx, layoutIndex, false);
    ctx.host.setValueChangeAuto(3);
    return 0;
}

int ConfigToDataBufZerkin(ZerkinContext& ctx, int layoutIndex, int connection) {
    const auto size = zerkinLayoutSize(layoutIndex);
    if (!size || connection < 0 || connection > 1) return 0;
    if (ctx.sections) ctx.sections->saveAll(layoutIndex);
    std::memset(ctx.buf.TransmitArea, 0, kAreaSize);
    zerkinMainToImage(layoutIndex, ctx.main, std::span<std::uint8_t>(ctx.buf.TransmitArea, kAreaSize));
    std::memcpy(ctx.buf.records[connection].ConfigImage, ctx.buf.TransmitArea, *size);
    return int(*size);
}

// Overwrites the receive area with the unescaped write blob, so received items must have been
// split into a list before. The result is the blob length, 0 when MAIN does not fit the items or
// none is modified.
int prepareWriteableZerkinParams(ZerkinContext& ctx, int connection) {
    connection = connectionOf(connection);
    const DevicePageRecord& r = ctx.buf.records[connection];
    const int format = r.WriteProtocol == zerkin_blob::kNewFormat ? zerkin_blob::kNewFormat : zerkin_blob::kOldFormat;
    if (ctx.sections) ctx.sections->saveAll(r.LayoutIndex);
    ParamList& list = ctx.list(connection);
    if (!setZerkinConfigStructToParams(list, format, ctx.main)) {
        ErrorToFile(QStringLiteral("prepareWriteableZerkinParams: MAIN does not fit the items; nothing written"));
        return 0;
    }
    // The old format sends the context's own tag, not the one parsed from the header.
    const std::uint32_t tag = format == zerkin_blob::kNewFormat ? r.ParamListTag : ctx.oldFormatTag;
    return int(zerkin_blob::buildWriteBlob(list, format, tag, std::span<std::uint8_t>(ctx.buf.ReceiveArea, kAreaSize)));
}

// Returns a byte count whose place depends on the path: an escaped USB blob lies in the transmit
// area, a remote blob in the record's ConfigImage, a whole image in both.
int buildZerkinWrite(ZerkinContext& ctx, int connection) {
    connection = connectionOf(connection);
    DevicePageRecord& r = ctx.buf.records[connection];
    if (r.WriteProtocol != zerkin_blob::kOldFormat && r.WriteProtocol != zerkin_blob::kNewFormat)
        return ConfigToDataBufZerkin(ctx, r.LayoutIndex, connection);
    const int n = prepareWriteableZerkinParams(ctx, connection);
    if (n <= 0) return 0;
    if (connection == kRemoteRecord) {
        // The remote path carries the blob as it is.
        std::memset(r.ConfigImage, 0, kAreaSize);
        std::memcpy(r.ConfigImage, ctx.buf.ReceiveArea, std::size_t(n));
        return n;
    }
    std::memset(ctx.buf.TransmitArea, 0, kAreaSize);
    // Escaping can double the size: the 3 bytes 01 0D F5 become the 5 bytes 01 F5 F6 F5 F5. A blob
    // that fits the receive area may therefore still be refused here.
    const auto escaped = encodeParamConfigData(std::span<const std::uint8_t>(ctx.buf.ReceiveArea, std::size_t(n)),
                                               std::span<std::uint8_t>(ctx.buf.TransmitArea, kAreaSize));
    if (!escaped) {
        ErrorToFile(QStringLiteral("buildZerkinWrite: the escaped blob of %1 bytes does not fit the transmit area").arg(n));
        return 0;
    }
    return int(*escaped);
}

std::optional<int> zerkinFileLayout(const QByteArray& bytes) {
    const CfgContents file = parseCfgFile(bytes);
    // A header naming another device ends the search; a file without a header goes on to the
    // layout search by kRules.
    if (file.hasHeader && file.deviceCode != kZerkinCode) return std::nullopt;
    return findCfgLayout(kRules, file);
}

bool saveZerkinConfigTo(ZerkinContext& ctx, const QString& path, QString* error) {
    const int connection = ctx.host.selectedDevicePage() == kRemoteRecord ? kRemoteRecord : kUsbRecord;
    DevicePageRecord& record = ctx.buf.records[connection];
    // A parameter-list configuration is saved as the whole image of its index too.
    return saveAlarmPanelConfigTo(
        ctx.host, ctx.buf, record, kZerkinCode,
        [&] { return std::size_t(ConfigToDataBufZerkin(ctx, record.LayoutIndex, connection)); }, path, error);
}

void save_config_zerkin(ZerkinContext& ctx) {
    std::memset(ctx.buf.TransmitArea, 0, kAreaSize);
    saveAlarmPanelConfig(ctx.host, QStringLiteral("save_config_zerkin"),
                         [&](const QString& path, QString* error) { return saveZerkinConfigTo(ctx, path, error); });
}

void loadZerkinConfigBytes(ZerkinContext& ctx, const QByteArray& bytes, qint64 fileSize) {
    const int connection = ctx.host.selectedDevicePage() == kRemoteRecord ? kRemoteRecord : kUsbRecord;
    DevicePageRecord& record = ctx.buf.records[connection];
    const CfgContents file = parseCfgFile(bytes);
    const CfgLoadModel model{kZerkinCode, kRules, [](int l) { return zerkinLayoutSize(l); }, [](int l) { return zerkinVersionLabel(l); },
                             QStringLiteral("load_config_zerkin")};
    const auto layout = checkedCfgLayout(ctx.host, record, model, file, fileSize < 0 ? bytes.size() : fileSize);
    // Neither the receive area nor ctx.main has been written yet, so a refused file leaves both as
    // they were.
    if (!layout) return;
    const bool connected = record.ConnState == 1;
    const std::size_t size = *zerkinLayoutSize(*layout);
    std::memset(ctx.buf.ReceiveArea, 0, kAreaSize);
    // Relies on checkedCfgLayout having refused an image shorter than the layout's size.
    std::memcpy(ctx.buf.ReceiveArea, file.image.constData(), size);
    // A connected device keeps its own identity in the record; offline the record takes layout,
    // size and firmware text from the file.
    if (!connected) {
        record.LayoutIndex = *layout;
        record.ConfigPresent = 1;
        record.AnnouncedSize = int(size);
        record.ModelVariant = file.fwText.contains("2G") ? 1 : 0;
        setFieldText(record.FwVersionText, zerkinFirmwareText(*layout).toStdString());
    }
    zerkinImageToMain(*layout, std::span<const std::uint8_t>(ctx.buf.ReceiveArea, size), ctx.main);
    // The image was converted by the file's layout, but the sections follow the record's. Offline
    // both are the same, as the record has just taken the file's; while connected the device's
    // index counts.
    loadSections(ctx, record.LayoutIndex, true);
    ctx.host.setValueChangeAuto(3);
    postPageState(record, PageStateCode::CfgLoaded);
    ctx.host.setLanguageMenusEnabled(false);
}

void load_config_zerkin(ZerkinContext& ctx) {
    const int connection = ctx.host.selectedDevicePage() == kRemoteRecord ? kRemoteRecord : kUsbRecord;
    loadAlarmPanelConfig(ctx.host, ctx.buf, ctx.buf.records[connection], QStringLiteral("load_config_zerkin"),
                         [&](const QByteArray& bytes, qint64 fileSize) { loadZerkinConfigBytes(ctx, bytes, fileSize); });
}
