#include "pages/alarm_panels/morvik_config.h"

#include "core/error_log.h"
#include "core/pump/pump_texts.h"
#include "pages/alarm_panels/alarm_cfg_save.h"
#include "pages/alarm_panels/morvik_versions.h"

#include <cstring>
#include <exception>

namespace {

constexpr int kDeviceCodeMorvik = 7;

std::span<const std::uint8_t> area(const std::uint8_t (&a)[kAreaSize], std::size_t size) {
    return std::span<const std::uint8_t>(a, size);
}

// Table layouts that a record's layout index names (audio variant: only index 7).
std::optional<int> recordTableLayout(const DevicePageRecord& r, int index) {
    return morvikTableLayout(index, r.AudioVariant != 0);
}

QString labelOf(int tableLayout) {
    const int index = tableLayout == kMorvikAudioLayout ? 7 : tableLayout;
    return QString::fromLatin1(morvikVersionLabel(index).data(), qsizetype(morvikVersionLabel(index).size()));
}

} // namespace

void morvik_RefreshValues(MorvikContext& ctx, DevicePageRecord& record, int tableLayout) {
    const auto size = morvikLayoutSize(tableLayout);
    if (!size) return;
    const auto image = area(ctx.buf.ReceiveArea, *size);
    bool keepWireless = false;
    if (ctx.wirelessCheck && tableLayout >= 8 && tableLayout != kMorvikAudioLayout) {
        const int n = morvikWirelessCount(tableLayout, image);
        if (n > 0) {
            const QString q =
                QStringLiteral("When loading configuration from file, there was found XX wireless devices.")
                    .replace(QStringLiteral("XX"), QString::number(n)) +
                " " + QStringLiteral("Do You want to upload them too?") + "\n\n" +
                QStringLiteral("Attention: if You choose to load wireless devices, it will overwrite the existing "
                               "ones (if there is any)!!!");
            keepWireless = !ctx.host.askYesNo(q, QStringLiteral("Information"));
        }
    }
    morvikImageToMain(tableLayout, image, ctx.main, keepWireless);
    if (record.ReadPurpose == 1) ctx.sections.loadAll(!keepWireless);
    else ctx.sections.refreshWirelessList();
    ctx.sections.refreshSectionDisplay();
}

std::size_t morvik_RenewVariables(MorvikContext& ctx, DevicePageRecord& record, int tableLayout) {
    const auto size = morvikLayoutSize(tableLayout);
    if (!size) return 0;
    if (!record.SingleItemWrite) ctx.sections.saveAll();
    morvikMainToImage(tableLayout, ctx.main, std::span<std::uint8_t>(ctx.buf.TransmitArea, *size));
    std::memcpy(ctx.buf.ReceiveArea, ctx.buf.TransmitArea, *size);
    if (!record.SingleItemWrite) {
        // Reload what the device will hold, so MAIN and the pages match the written image.
        const int purpose = record.ReadPurpose;
        const bool loading = ctx.host.loadingConfig();
        const bool check = ctx.wirelessCheck;
        record.ReadPurpose = 1;
        ctx.host.setLoadingConfig(true);
        ctx.wirelessCheck = false;
        morvik_RefreshValues(ctx, record, tableLayout);
        ctx.wirelessCheck = check;
        ctx.host.setLoadingConfig(loading);
        record.ReadPurpose = purpose;
    }
    return *size;
}

int morvik_VarOut(MorvikContext& ctx, DevicePageRecord& record, int index) {
    ctx.host.setValueChangeAuto(3);
    const std::size_t announced = record.AnnouncedSize > 0 ? std::size_t(record.AnnouncedSize) : 0;
    std::optional<int> layout = recordTableLayout(record, index);
    if (!layout) return 1;  // no layout for this version: nothing to copy is a failed read
    std::size_t expected = *morvikLayoutSize(*layout);
    const bool sizeChecked = *layout >= 5;
    if (*layout == 11 && announced == *morvikLayoutSize(14)) {
        layout = 14;
        expected = *morvikLayoutSize(14);
    }
    if (sizeChecked && announced != expected) {
        ctx.host.showMessage(pumpText("Config structure is corrupted") + " (" + QString::number(expected) + ")",
                             pumpText("Error"), MsgIcon::Error);
        return 1;
    }
    if (!hasEndMarker(area(ctx.buf.ReceiveArea, kAreaSize), expected, kMorvikMarker)) {
        ctx.host.showMessage(pumpText("Config structure is corrupted") + " (" + QString::number(expected) + ")",
                             pumpText("Error"), MsgIcon::Error);
        return 1;
    }
    if (*layout == 14) record.LayoutIndex = 14;
    // The record keeps the accepted image: showing the page again reloads from it.
    std::memmove(record.ConfigImage, ctx.buf.ReceiveArea, expected);
    morvik_RefreshValues(ctx, record, *layout);
    return 0;
}

std::size_t ConfigToDataBufMorvik(MorvikContext& ctx, int index, int connection) {
    DevicePageRecord& record = ctx.buf.records[connection == kRemoteRecord ? kRemoteRecord : kUsbRecord];
    const auto layout = recordTableLayout(record, index);
    if (!layout) return 0;
    const std::size_t size = morvik_RenewVariables(ctx, record, *layout);
    std::memcpy(record.ConfigImage, ctx.buf.TransmitArea, size);
    return size;
}

namespace {

constexpr int kProbe[] = {0, 1, 2, 3, 4, 5, 6, 7, kMorvikAudioLayout, 8, 11, 14, 9, 13, 12, 15, 16, 17, 18};

std::span<const int> layoutsForIndex(int index) {
    static constexpr int kOne[19] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    static constexpr int kSeven[] = {7, kMorvikAudioLayout};
    if (index == 7) return kSeven;
    if (index < 0 || index >= 19) return {};
    return std::span<const int>(&kOne[index], 1);
}

const CfgFamilyRules kRules{kDeviceCodeMorvik, kMorvikMarker, kMorvikLayoutCount, kProbe, &morvikLayoutSize,
                            &layoutsForIndex};

} // namespace

const CfgFamilyRules& morvikCfgRules() { return kRules; }

bool saveMorvikConfigTo(MorvikContext& ctx, int connection, const QString& path, QString* error) {
    DevicePageRecord& record = ctx.buf.records[connection == kRemoteRecord ? kRemoteRecord : kUsbRecord];
    return saveAlarmPanelConfigTo(
        ctx.host, ctx.buf, record, kDeviceCodeMorvik,
        [&] { return ConfigToDataBufMorvik(ctx, record.LayoutIndex, connection); }, path, error);
}

void save_config_Morvik(MorvikContext& ctx, int connection) {
    saveAlarmPanelConfig(ctx.host, QStringLiteral("save_config_Morvik"), [&](const QString& path, QString* error) {
        return saveMorvikConfigTo(ctx, connection, path, error);
    });
}

void loadMorvikConfigBytes(MorvikContext& ctx, int connection, const QByteArray& bytes, qint64 fileSize) {
    DevicePageRecord& record = ctx.buf.records[connection == kRemoteRecord ? kRemoteRecord : kUsbRecord];
    const CfgContents file = parseCfgFile(bytes);
    if (file.hasHeader && file.deviceCode && *file.deviceCode != kDeviceCodeMorvik) {
        ctx.host.showMessage(pumpText("Config File is not suitable for specified device configuration."),
                             pumpText("Error"), MsgIcon::Error);
        return;
    }
    const auto layout = findCfgLayout(kRules, file);
    if (refuseOverlongAlarmPanelConfig(ctx.host, kRules, file, fileSize < 0 ? bytes.size() : fileSize,
                                       layout ? morvikLayoutSize(*layout) : std::nullopt,
                                       QStringLiteral("load_config_Morvik")))
        return;
    if (!layout) {
        ctx.host.showMessage(pumpText("Version Not supported!!!"), pumpText("Error"), MsgIcon::Error);
        return;
    }
    const std::size_t size = *morvikLayoutSize(*layout);
    std::memset(ctx.buf.ReceiveArea, 0, kAreaSize);
    std::memcpy(ctx.buf.ReceiveArea, file.image.constData(), size);
    record.ReadPurpose = 1;
    const int fileIndex = *layout == kMorvikAudioLayout ? 7 : *layout;
    if (record.ConnState == 1) {
        const auto deviceLayout = recordTableLayout(record, record.LayoutIndex);
        if (deviceLayout != layout) {
            const QString q = pumpText("Uploading config ({0}) for device firmware version ({1}).")
                                  .replace(QStringLiteral("{0}"), labelOf(*layout))
                                  .replace(QStringLiteral("{1}"), labelOf(deviceLayout.value_or(record.LayoutIndex))) +
                                  "\n" + pumpText("Possible data loss.") + "\n\n" + pumpText("Proceed?");
            if (!ctx.host.askOkCancel(q, pumpText("Information"))) return;
        }
        const bool loading = ctx.host.loadingConfig();
        ctx.host.setLoadingConfig(true);
        ctx.wirelessCheck = true;
        morvik_RefreshValues(ctx, record, *layout);
        ctx.wirelessCheck = false;
        ctx.host.setLoadingConfig(loading);
        postPageState(record, PageStateCode::CfgLoaded);
        return;
    }
    record.DeviceCode = kDeviceCodeMorvik;
    record.ConfigPresent = 1;
    record.LayoutIndex = fileIndex;
    record.AudioVariant = *layout == kMorvikAudioLayout ? 1 : 0;
    QString fw = labelOf(*layout);
    fw[0] = QLatin1Char('v');
    setFieldText(record.FwVersionText, fw.toStdString());
    morvik_RefreshValues(ctx, record, *layout);
    postPageState(record, PageStateCode::CfgLoaded);
    ctx.host.setLanguageMenusEnabled(false);
    ctx.sections.enableModuleOptions();
}

void load_config_Morvik(MorvikContext& ctx, int connection) {
    loadAlarmPanelConfig(ctx.host, ctx.buf, ctx.buf.records[connection == kRemoteRecord ? kRemoteRecord : kUsbRecord], QStringLiteral("load_config_Morvik"),
                         [&](const QByteArray& bytes, qint64 fileSize) {
                             loadMorvikConfigBytes(ctx, connection, bytes, fileSize);
                         });
}
