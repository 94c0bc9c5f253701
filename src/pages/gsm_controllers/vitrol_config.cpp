/*
 * Moves the Vitrol configuration between its byte image, the MAIN structure and the page sections,
 * for the device and for config files. Inward, an image in ReceiveArea goes into MAIN and from
 * there to the sections; outward, the sections save into MAIN, which is written to TransmitArea
 * and copied to the record's ConfigImage. A layout row number selects the size and form of the
 * image in both directions, and a row without a layout ends the work before anything is moved. The
 * rules table lets the shared file code find the row for a file.
 */
#include "pages/gsm_controllers/vitrol_config.h"

#include "core/error_log.h"
#include "core/pump/pump_texts.h"
#include "pages/alarm_panels/alarm_cfg_save.h"
#include "pages/gsm_controllers/vitrol_versions.h"

#include <QByteArray>

#include <cstring>

namespace {

constexpr int kDeviceCodeVitrol = 10;

DevicePageRecord& recordOf(VitrolContext& ctx, int connection) {
    return ctx.buf.records[connection == kRemoteRecord ? kRemoteRecord : kUsbRecord];
}

QString labelOf(int row) {
    const std::string_view l = vitrolVersionLabel(row);
    return QString::fromLatin1(l.data(), qsizetype(l.size()));
}

void corrupted(PageHost& host, std::size_t expected) {
    host.showMessage(pumpText("Config structure is corrupted") + " (" + QString::number(expected) + ")",
                     pumpText("Error"), MsgIcon::Error);
}

// Rows 0..10 for a bare image; row 0 only once its layout exists.
constexpr int kProbeAll[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
std::span<const int> probeOrder() {
    return kVitrolRow0Available ? std::span<const int>(kProbeAll) : std::span<const int>(kProbeAll).subspan(1);
}

// Points at one element of kProbeAll, so index 3 gives the span {3}; this holds only while each
// entry equals its position and kVitrolRowCount does not pass the array's 11 entries. An index out
// of range gives an empty span.
std::span<const int> layoutsForIndex(int index) {
    if (index < 0 || index >= kVitrolRowCount || (index == 0 && !kVitrolRow0Available)) return {};
    return std::span<const int>(&kProbeAll[index], 1);
}

std::optional<std::size_t> sizeOfRow(int row) { return vitrolLayoutSize(row); }

const CfgFamilyRules kRules{kDeviceCodeVitrol, kVitrolMarker, kVitrolRowCount, probeOrder(), &sizeOfRow,
                            &layoutsForIndex};

} // namespace

int vitrol_RefreshValues(VitrolContext& ctx, int row) {
    const auto size = vitrolLayoutSize(row);
    if (!size || !vitrolRowHasLayout(row)) {
        ErrorToFile(QStringLiteral("vitrol_RefreshValues: row %1 has no layout").arg(row));
        return 1;
    }
    // A copy of the received image: the loaders may use the receive area meanwhile.
    const QByteArray image(reinterpret_cast<const char*>(ctx.buf.ReceiveArea), qsizetype(*size));
    vitrolImageToMain(row, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(image.constData()), *size),
                      ctx.main);
    // Has to follow vitrolImageToMain, since the sections load from what MAIN holds.
    ctx.sections.loadAll();
    return 0;
}

std::size_t vitrol_RenewVariables(VitrolContext& ctx, int row) {
    const auto size = vitrolLayoutSize(row);
    if (!size || !vitrolRowHasLayout(row)) return 0;
    // The controls are written to MAIN first; without this the image would carry the values from
    // before the user's edits.
    ctx.sections.saveAll();
    vitrolMainToImage(row, ctx.main, std::span<std::uint8_t>(ctx.buf.TransmitArea, *size));
    return *size;
}

// Returns 0 on success and 1 on refusal. The checks on layout, announced size and end marker come
// before the copy, so a refused image leaves ConfigImage and the page as they were.
int holmira_VarOutHID(VitrolContext& ctx, DevicePageRecord& record, int row) {
    const auto size = vitrolLayoutSize(row);
    if (!size || !vitrolRowHasLayout(row)) {
        ErrorToFile(QStringLiteral("holmira_VarOutHID: row %1 has no layout").arg(row));
        ctx.host.showMessage(pumpText("Version Not supported!!!"), pumpText("Error"), MsgIcon::Error);
        return 1;
    }
    // Row 0, the Holmira's layout, is read without a size check.
    if (row != 0 && (record.AnnouncedSize < 0 || std::size_t(record.AnnouncedSize) != *size)) {
        corrupted(ctx.host, *size);
        return 1;
    }
    if (!hasEndMarker(std::span<const std::uint8_t>(ctx.buf.ReceiveArea, *size), *size, kVitrolMarker)) {
        corrupted(ctx.host, *size);
        return 1;
    }
    std::memmove(record.ConfigImage, ctx.buf.ReceiveArea, *size);
    const int result = vitrol_RefreshValues(ctx, row);
    ctx.host.setValueChangeAuto(3);
    return result;
}

std::size_t ConfigToDataBufVitrol(VitrolContext& ctx, int row, int connection) {
    DevicePageRecord& record = recordOf(ctx, connection);
    const std::size_t size = vitrol_RenewVariables(ctx, row);
    // With size 0 the record keeps its previous image.
    if (size) std::memcpy(record.ConfigImage, ctx.buf.TransmitArea, size);
    return size;
}

const CfgFamilyRules& vitrolCfgRules() { return kRules; }

bool saveVitrolConfigTo(VitrolContext& ctx, int connection, const QString& path, QString* error) {
    DevicePageRecord& record = recordOf(ctx, connection);
    // The lambda gives the helper a way to bring ConfigImage up to date from the page; it returns
    // 0 for a row without a layout.
    return saveAlarmPanelConfigTo(
        ctx.host, ctx.buf, record, kDeviceCodeVitrol,
        [&] { return ConfigToDataBufVitrol(ctx, record.LayoutIndex, connection); }, path, error);
}

void save_config_Vitrol(VitrolContext& ctx, int connection) {
    saveAlarmPanelConfig(ctx.host, QStringLiteral("save_config_Vitrol"), [&](const QString& path, QString* error) {
        return saveVitrolConfigTo(ctx, connection, path, error);
    });
}

void loadVitrolConfigBytes(VitrolContext& ctx, int connection, const QByteArray& bytes, qint64 fileSize) {
    DevicePageRecord& record = recordOf(ctx, connection);
    const CfgContents file = parseCfgFile(bytes);
    // A file without a header passes here and is left to findCfgLayout; one with a header must
    // name device code 10.
    if (file.hasHeader && (!file.deviceCode || *file.deviceCode != kDeviceCodeVitrol)) {
        ctx.host.showMessage(pumpText("Config File is not suitable for specified device configuration."),
                             pumpText("Error"), MsgIcon::Error);
        return;
    }
    const auto row = findCfgLayout(kRules, file);
    if (refuseOverlongAlarmPanelConfig(ctx.host, kRules, file, fileSize < 0 ? bytes.size() : fileSize,
                                       row ? vitrolLayoutSize(*row) : std::nullopt, QStringLiteral("load_config_Vitrol")))
        return;
    if (!row) {
        ctx.host.showMessage(pumpText("Version Not supported!!!"), pumpText("Error"), MsgIcon::Error);
        return;
    }
    const std::size_t size = *vitrolLayoutSize(*row);
    const bool connected = record.ConnState == 1;
    // With a device connected the record keeps the device's row. A row 3 file on a row 7 device is
    // read here as row 3 and later written out by ConfigToDataBufVitrol as row 7, which is where
    // values can be lost.
    if (connected && record.LayoutIndex != *row) {
        const QString q = pumpText("Uploading config ({0}) for device firmware version ({1}).")
                              .replace(QStringLiteral("{0}"), labelOf(*row))
                              .replace(QStringLiteral("{1}"), labelOf(record.LayoutIndex)) +
                          "\n" + pumpText("Possible data loss.") + "\n\n" + pumpText("Proceed?");
        if (!ctx.host.askYesNo(q, pumpText("Information"))) return;
    }
    // Cleared in full so that no bytes of a longer earlier image remain behind the new one.
    std::memset(ctx.buf.ReceiveArea, 0, kAreaSize);
    std::memcpy(ctx.buf.ReceiveArea, file.image.constData(), size);
    if (!connected) {
        // Without a device the record takes on the file's row, and does so before the refresh
        // because the sections can look at the record while they load.
        record.ConfigPresent = 1;
        record.LayoutIndex = *row;
        QString fw = labelOf(*row);
        // Replaces the label's first character, so the label must not be empty.
        fw[0] = QLatin1Char('v');
        setFieldText(record.FwVersionText, fw.toStdString());
    }
    // The former state is put back rather than false, so a load inside a wider one does not end it
    // early.
    const bool loading = ctx.host.loadingConfig();
    ctx.host.setLoadingConfig(true);
    const int result = vitrol_RefreshValues(ctx, *row);
    ctx.host.setLoadingConfig(loading);
    if (result != 0) return;
    postPageState(record, PageStateCode::CfgLoaded);
    if (!connected) ctx.host.setLanguageMenusEnabled(false);
}

void load_config_Vitrol(VitrolContext& ctx, int connection) {
    loadAlarmPanelConfig(ctx.host, ctx.buf, recordOf(ctx, connection), QStringLiteral("load_config_Vitrol"),
                         [&](const QByteArray& bytes, qint64 fileSize) { loadVitrolConfigBytes(ctx, connection, bytes, fileSize); });
}
