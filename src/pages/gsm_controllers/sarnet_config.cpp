/*
 * Moves the configurations of two controller families between the shared buffers, the main
 * structure behind the page sections, and files. A received image is checked, copied into the
 * device record, unpacked into the main structure and then loaded by the sections. The way back
 * runs in reverse: the sections save first, then the main structure is packed into the transmit
 * area and copied to the record. File work goes through shared helpers, which get what differs
 * between the families as rules, callbacks and a file model.
 */
#include "pages/gsm_controllers/sarnet_config.h"

#include "core/error_log.h"
#include "core/pump/pump_texts.h"
#include "pages/alarm_panels/alarm_cfg_save.h"
#include "pages/gsm_controllers/controller_files.h"
#include "pages/gsm_controllers/sarnet_versions.h"

#include <QByteArray>

#include <cstring>

namespace {

constexpr int kDeviceCodeSarnet = 13;
constexpr int kDeviceCodeJastel = 21;

DevicePageRecord& recordOf(SharedBuffer& buf, int connection) {
    // A connection value other than kRemoteRecord falls back to the USB record, so the index stays
    // on one of these two.
    return buf.records[connection == kRemoteRecord ? kRemoteRecord : kUsbRecord];
}

// A file without header: the first layout, in this order, whose marker sits at size - 4. C6 comes
// before C4, so a bare 495-byte image is always row 6.
constexpr int kSarnetProbe[] = {0, 1, 2, 3, 6, 5, 7, 8, 9, 10, 13};
// Each entry equals its index. The table gives the one-element spans below static storage to point
// at; a span over the index parameter would dangle after the return.
constexpr int kSarnetRows[kSarnetRowCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
constexpr int kJastelProbe[] = {0, 1};

// A header row checks only its own layout and keeps the row (rows 10-12 all check C10).
std::span<const int> sarnetRowsForIndex(int index) {
    if (index < 0 || index >= kSarnetRowCount) return {};
    return std::span<const int>(&kSarnetRows[index], 1);
}
std::span<const int> jastelRowsForIndex(int index) {
    if (index < 0 || index >= kJastelRowCount) return {};
    // Borrowing the Sarnet table works because its entries equal their index: index 1 gives a span
    // holding just 1. This needs kJastelRowCount to stay within kSarnetRowCount.
    return std::span<const int>(&kSarnetRows[index], 1);
}

const CfgFamilyRules kSarnetRules{kDeviceCodeSarnet, kSarnetMarker, kSarnetRowCount, kSarnetProbe, &sarnetRowSize,
                                  &sarnetRowsForIndex};
const CfgFamilyRules kJastelRules{kDeviceCodeJastel, kSarnetMarker, kJastelRowCount, kJastelProbe, &jastelRowSize,
                                  &jastelRowsForIndex};

void corrupted(PageHost& host, std::size_t expected) {
    // The number in brackets is the size the layout expects, not the size that arrived.
    host.showMessage(pumpText("Config structure is corrupted") + " (" + QString::number(expected) + ")",
                     pumpText("Error"), MsgIcon::Error);
}

// The span does not own the bytes: the copy must outlive it and hold at least size bytes.
std::span<const std::uint8_t> bytesOf(const QByteArray& copy, std::size_t size) {
    return {reinterpret_cast<const std::uint8_t*>(copy.constData()), size};
}

// The size and marker check of a received image, and its copy into ConfigImage.
bool receivedImageFits(PageHost& host, SharedBuffer& buf, DevicePageRecord& record, std::optional<std::size_t> size,
                       const char* routine, int row) {
    if (!size) {
        ErrorToFile(QStringLiteral("%1: row %2 is outside the table").arg(QLatin1String(routine)).arg(row));
        host.showMessage(pumpText("Version Not supported!!!"), pumpText("Error"), MsgIcon::Error);
        return false;
    }
    // The sign is tested before the cast, because a negative size would become a huge unsigned
    // number. The marker is looked at only once the announced size equals the layout size; for a
    // 495-byte layout, 494 announced bytes are refused without reading it.
    if (record.AnnouncedSize < 0 || std::size_t(record.AnnouncedSize) != *size ||
        !hasEndMarker(std::span<const std::uint8_t>(buf.ReceiveArea, *size), *size, kSarnetMarker)) {
        corrupted(host, *size);
        return false;
    }
    // Reached only after both checks, so a refused image leaves the record's previous ConfigImage
    // as it was.
    std::memmove(record.ConfigImage, buf.ReceiveArea, *size);
    return true;
}

ControllerFileModel sarnetFileModel(SarnetContext& ctx, int connection) {
    // The callbacks below are used after this function has returned. They capture ctx and record
    // by reference, which holds as long as the context and its shared buffer live. The file row
    // that one callback stores in IsLoadingOtherConfigVersion is read again by
    // pemalo_RefreshValues.
    DevicePageRecord& record = recordOf(ctx.buf, connection);
    return ControllerFileModel{kDeviceCodeSarnet,
                     kSarnetRules,
                     &sarnetRowSize,
                     &sarnetVersionLabel,
                     "load_config_Pemalo",
                     [&ctx, &record](int row) { return pemalo_RefreshValues(ctx, record, row); },
                     [&ctx](int fileRow) { ctx.IsLoadingOtherConfigVersion = fileRow; },
                     [&record](int row) { record.Family2x = sarnetFamily2x(row) ? 1 : 0; },
                     ctx.replaceCloudServerInBox};
}

ControllerFileModel jastelFileModel(JastelContext& ctx, int connection) {
    DevicePageRecord& record = recordOf(ctx.buf, connection);
    // Unlike the Sarnet model, the callback for the file row is empty, since nothing in the Jastel
    // refresh depends on it, and Family2x is 1 for any row.
    return ControllerFileModel{kDeviceCodeJastel,
                     kJastelRules,
                     &jastelRowSize,
                     &jastelVersionLabel,
                     "load_config_Jastel",
                     [&ctx](int row) { return jastel_RefreshValues(ctx, row); },
                     {},
                     [&record](int) { record.Family2x = 1; },
                     ctx.replaceCloudServerInBox};
}

} // namespace

// ---- Sarnet/Pemalo ----

int pemalo_RefreshValues(SarnetContext& ctx, const DevicePageRecord& device, int row) {
    // Returns 1 when the row has no layout, before the main structure or the sections are touched,
    // and 0 after a load.
    const auto size = sarnetRowSize(row);
    if (!size) {
        ErrorToFile(QStringLiteral("pemalo_RefreshValues: row %1 has no layout").arg(row));
        return 1;
    }
    // A copy of the received image: the loaders may use the receive area meanwhile.
    const QByteArray image(reinterpret_cast<const char*>(ctx.buf.ReceiveArea), qsizetype(*size));
    // The row argument selects the layout of the image, while this test looks at the device's own
    // row. With a file of another version being loaded, a device on row 11 gives true and one on
    // row 12 false, whatever row is.
    const bool keepCloud = ctx.IsLoadingOtherConfigVersion != kNotLoadingOtherVersion && device.LayoutIndex == 11;
    sarnetImageToMain(row, bytesOf(image, *size), ctx.main, keepCloud);
    // Must follow the unpacking, or the sections would load the previous values.
    ctx.sections.loadAll();
    return 0;
}

int pemalo_VarOut(SarnetContext& ctx, DevicePageRecord& record, int row) {
    // On failure the user has already been told, and the main structure and the sections keep
    // their values.
    if (!receivedImageFits(ctx.host, ctx.buf, record, sarnetRowSize(row), "pemalo_VarOut", row)) return 1;
    const int result = pemalo_RefreshValues(ctx, record, row);
    // Comes after the refresh, when the sections have finished loading.
    ctx.host.setValueChangeAuto(3);
    return result;
}

// Returns the number of bytes placed in the transmit area, or 0 for a row without a layout, in
// which case neither the sections nor the buffers are changed.
std::size_t ConfigToDataBufSarnet(SarnetContext& ctx, int row, int connection) {
    const auto size = sarnetRowSize(row);
    if (!size) return 0;
    // The sections have to write their values into the main structure before it is packed;
    // otherwise the image would miss the latest edits.
    ctx.sections.saveAll();
    sarnetMainToImage(row, ctx.main, std::span<std::uint8_t>(ctx.buf.TransmitArea, *size));
    // Keeps the record's image equal to the bytes just built for sending or saving.
    std::memcpy(recordOf(ctx.buf, connection).ConfigImage, ctx.buf.TransmitArea, *size);
    return *size;
}

const CfgFamilyRules& sarnetCfgRules() { return kSarnetRules; }

bool saveSarnetConfigTo(SarnetContext& ctx, int connection, const QString& path, QString* error) {
    DevicePageRecord& record = recordOf(ctx.buf, connection);
    // The image is built through the callback, with the row taken from the record of the same
    // connection, so the layout matches the device shown there.
    return saveAlarmPanelConfigTo(
        ctx.host, ctx.buf, record, kDeviceCodeSarnet,
        [&] { return ConfigToDataBufSarnet(ctx, record.LayoutIndex, connection); }, path, error);
}

void save_config_Pemalo(SarnetContext& ctx, int connection) {
    saveAlarmPanelConfig(ctx.host, QStringLiteral("save_config_Pemalo"), [&](const QString& path, QString* error) {
        return saveSarnetConfigTo(ctx, connection, path, error);
    });
}

void loadSarnetConfigBytes(SarnetContext& ctx, int connection, const QByteArray& bytes, qint64 fileSize) {
    // The model is a temporary that lives until this call ends, so it must not be kept by
    // reference beyond it.
    loadControllerBytes(ctx.host, ctx.buf, recordOf(ctx.buf, connection), sarnetFileModel(ctx, connection), bytes,
                        fileSize);
}

void load_config_Pemalo(SarnetContext& ctx, int connection) {
    loadAlarmPanelConfig(ctx.host, ctx.buf, recordOf(ctx.buf, connection), QStringLiteral("load_config_Pemalo"),
                         [&](const QByteArray& bytes, qint64 fileSize) { loadSarnetConfigBytes(ctx, connection, bytes, fileSize); });
}

// ---- Jastel ----

int jastel_RefreshValues(JastelContext& ctx, int row) {
    // Same steps as the Sarnet refresh, but without the device record, as no value here depends on
    // the device's own row.
    const auto size = jastelRowSize(row);
    if (!size) {
        ErrorToFile(QStringLiteral("jastel_RefreshValues: row %1 has no layout").arg(row));
        return 1;
    }
    const QByteArray image(reinterpret_cast<const char*>(ctx.buf.ReceiveArea), qsizetype(*size));
    jastelImageToMain(row, bytesOf(image, *size), ctx.main);
    ctx.sections.loadAll();
    return 0;
}

int jastel_VarOut(JastelContext& ctx, DevicePageRecord& record, int row) {
    // The size check uses the same row as the refresh below, so the refresh finds a layout once
    // this has passed.
    if (!receivedImageFits(ctx.host, ctx.buf, record, jastelRowSize(row), "jastel_VarOut", row)) return 1;
    const int result = jastel_RefreshValues(ctx, row);
    ctx.host.setValueChangeAuto(3);
    return result;
}

std::size_t ConfigToDataBufJastel(JastelContext& ctx, int row, int connection) {
    const auto size = jastelRowSize(row);
    if (!size) return 0;
    // Same order as for Sarnet: sections, main structure, transmit area, record.
    ctx.sections.saveAll();
    jastelMainToImage(row, ctx.main, std::span<std::uint8_t>(ctx.buf.TransmitArea, *size));
    std::memcpy(recordOf(ctx.buf, connection).ConfigImage, ctx.buf.TransmitArea, *size);
    return *size;
}

const CfgFamilyRules& jastelCfgRules() { return kJastelRules; }

bool saveJastelConfigTo(JastelContext& ctx, int connection, const QString& path, QString* error) {
    DevicePageRecord& record = recordOf(ctx.buf, connection);
    return saveAlarmPanelConfigTo(
        ctx.host, ctx.buf, record, kDeviceCodeJastel,
        [&] { return ConfigToDataBufJastel(ctx, record.LayoutIndex, connection); }, path, error);
}

void save_config_Jastel(JastelContext& ctx, int connection) {
    // The helper supplies the path and the error string; the lambda adds the context and the
    // connection.
    saveAlarmPanelConfig(ctx.host, QStringLiteral("save_config_Jastel"), [&](const QString& path, QString* error) {
        return saveJastelConfigTo(ctx, connection, path, error);
    });
}

void loadJastelConfigBytes(JastelContext& ctx, int connection, const QByteArray& bytes, qint64 fileSize) {
    loadControllerBytes(ctx.host, ctx.buf, recordOf(ctx.buf, connection), jastelFileModel(ctx, connection), bytes,
                        fileSize);
}

void load_config_Jastel(JastelContext& ctx, int connection) {
    // The helper hands over the bytes together with the file size, and both go on unchanged to the
    // byte loader.
    loadAlarmPanelConfig(ctx.host, ctx.buf, recordOf(ctx.buf, connection), QStringLiteral("load_config_Jastel"),
                         [&](const QByteArray& bytes, qint64 fileSize) { loadJastelConfigBytes(ctx, connection, bytes, fileSize); });
}
