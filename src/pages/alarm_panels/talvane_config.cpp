#include "pages/alarm_panels/talvane_config.h"

#include "core/error_log.h"
#include "core/pump/pump_texts.h"
#include "pages/alarm_panels/alarm_cfg_save.h"
#include "pages/alarm_panels/talvane_versions.h"

#include <cstring>
#include <exception>
#include <memory>

namespace {

constexpr int kDeviceCodeTalvane = 14;

std::span<const std::uint8_t> area(const std::uint8_t (&a)[kAreaSize], std::size_t size) {
    return std::span<const std::uint8_t>(a, size);
}

DevicePageRecord& recordOf(TalvaneContext& ctx, int connection) {
    return ctx.buf.records[connection == kRemoteRecord ? kRemoteRecord : kUsbRecord];
}

QString labelOf(int layout) {
    const std::string_view l = talvaneVersionLabel(layout);
    return QString::fromLatin1(l.data(), qsizetype(l.size()));
}

void corrupted(TalvaneContext& ctx, std::size_t expected) {
    ctx.host.showMessage(pumpText("Config structure is corrupted") + " (" + QString::number(expected) + ")",
                         pumpText("Error"), MsgIcon::Error);
}

} // namespace

int talvaneCheckImage(TalvaneContext& ctx, int layout, std::span<const std::uint8_t> image) {
    const auto size = talvaneLayoutSize(layout);
    if (!size) return 1;
    if (image.size() < *size) {
        corrupted(ctx, *size);
        return 1;
    }
    switch (checkImageTrailer(image.first(*size), talvaneFamily(layout))) {
    case TrailerCheck::Ok: return 0;
    case TrailerCheck::BadCrc:
        ctx.host.showMessage(pumpText("Config CRC is corrupted. Please try again."), pumpText("Error"),
                             MsgIcon::Error);
        ErrorToFile(QStringLiteral("talvane_RefreshValues") + QString::fromLatin1(talvaneCopyName(layout).data()) +
                    QStringLiteral(": CRC mismatch"));
        return 1;
    default: corrupted(ctx, *size); return 1;
    }
}

int talvane_RefreshValues(TalvaneContext& ctx, DevicePageRecord& record, int layout) {
    const auto size = talvaneLayoutSize(layout);
    if (!size) return 1;
    const auto image = area(ctx.buf.ReceiveArea, *size);
    if (talvaneCheckImage(ctx, layout, image) != 0) return 1;
    // Fields the layout lacks keep their value: the scratch copy starts from MAIN.
    auto scratch = std::make_unique<ConfigStructureMAIN_Talvane>(ctx.main);
    talvaneImageToMain(layout, image, *scratch);
    ctx.main = *scratch;
    ctx.mainChecked = true;
    ctx.sections.loadAll(record.ReadPurpose);
    return 0;
}

std::size_t talvane_RenewVariables(TalvaneContext& ctx, DevicePageRecord& record, int layout) {
    const auto size = talvaneLayoutSize(layout);
    if (!size) return 0;
    if (!record.SingleItemWrite) ctx.sections.saveAll();
    else ctx.sections.saveSingleItem(record.SingleItemWrite);
    talvaneMainToImage(layout, ctx.main, std::span<std::uint8_t>(ctx.buf.TransmitArea, *size));
    std::memcpy(ctx.buf.ReceiveArea, ctx.buf.TransmitArea, *size);
    if (!record.SingleItemWrite) {
        // Reload what the device will hold, so MAIN and the pages match the written image.
        const int purpose = record.ReadPurpose;
        const bool loading = ctx.host.loadingConfig();
        record.ReadPurpose = 1;
        ctx.host.setLoadingConfig(true);
        talvane_RefreshValues(ctx, record, layout);
        ctx.host.setLoadingConfig(loading);
        record.ReadPurpose = purpose;
    }
    return *size;
}

int talvane_VarOut(TalvaneContext& ctx, DevicePageRecord& record, int index) {
    ctx.host.setValueChangeAuto(3);
    const auto size = talvaneLayoutSize(index);
    if (!size) {
        ErrorToFile(QStringLiteral("talvane_VarOut: no layout for index %1").arg(index));
        return 1;
    }
    const std::size_t announced = record.AnnouncedSize > 0 ? std::size_t(record.AnnouncedSize) : 0;
    if (announced != *size) {
        corrupted(ctx, *size);
        return 1;
    }
    if (talvaneCheckImage(ctx, index, area(ctx.buf.ReceiveArea, *size)) != 0) return 1;
    // The record keeps the accepted image: showing the page again reloads from it.
    std::memmove(record.ConfigImage, ctx.buf.ReceiveArea, *size);
    return talvane_RefreshValues(ctx, record, index);
}

std::size_t ConfigToDataBufTalvane(TalvaneContext& ctx, int index, int connection) {
    DevicePageRecord& record = recordOf(ctx, connection);
    const std::size_t size = talvane_RenewVariables(ctx, record, index);
    if (size) std::memcpy(record.ConfigImage, ctx.buf.TransmitArea, size);
    return size;
}

namespace {

// Bare images: C4 first, the two sizes shared by two layouts (C18/C19, C1/C2) the older one first.
constexpr int kProbe[] = {3, 4, 5, 6, 8, 9, 10, 12, 13, 14, 15, 16, 17, 18, 11, 7, 2, 1, 0};

std::span<const int> layoutsForIndex(int index) {
    static constexpr int kOne[19] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    if (index < 0 || index >= 19) return {};
    return std::span<const int>(&kOne[index], 1);
}

const CfgFamilyRules kRules{kDeviceCodeTalvane, kTalvaneMarker, kTalvaneLayoutCount, kProbe, &talvaneLayoutSize,
                            &layoutsForIndex};

} // namespace

const CfgFamilyRules& talvaneCfgRules() { return kRules; }

bool saveTalvaneConfigTo(TalvaneContext& ctx, int connection, const QString& path, QString* error) {
    DevicePageRecord& record = recordOf(ctx, connection);
    return saveAlarmPanelConfigTo(
        ctx.host, ctx.buf, record, kDeviceCodeTalvane,
        [&] { return ConfigToDataBufTalvane(ctx, record.LayoutIndex, connection); }, path, error);
}

void save_config_Talvane(TalvaneContext& ctx, int connection) {
    saveAlarmPanelConfig(ctx.host, QStringLiteral("save_config_Talvane"), [&](const QString& path, QString* error) {
        return saveTalvaneConfigTo(ctx, connection, path, error);
    });
}

void loadTalvaneConfigBytes(TalvaneContext& ctx, int connection, const QByteArray& bytes, qint64 fileSize) {
    DevicePageRecord& record = recordOf(ctx, connection);
    const CfgContents file = parseCfgFile(bytes);
    // A header whose device code does not parse is no Talvane file either.
    if (file.hasHeader && (!file.deviceCode || *file.deviceCode != kDeviceCodeTalvane)) {
        ctx.host.showMessage(pumpText("Config File is not suitable for specified device configuration."),
                             pumpText("Error"), MsgIcon::Error);
        return;
    }
    const auto layout = findCfgLayout(kRules, file);
    if (refuseOverlongAlarmPanelConfig(ctx.host, kRules, file, fileSize < 0 ? bytes.size() : fileSize,
                                       layout ? talvaneLayoutSize(*layout) : std::nullopt,
                                       QStringLiteral("load_config_Talvane")))
        return;
    if (!layout) {
        ctx.host.showMessage(pumpText("Version Not supported!!!"), pumpText("Error"), MsgIcon::Error);
        return;
    }
    const std::size_t size = *talvaneLayoutSize(*layout);
    if (!file.layoutIndex)
        // C1 and C2 (and C18 and C19) share a size: say which one a bare image was taken as.
        ErrorToFile(QStringLiteral("load_config_Talvane: bare image of %1 bytes taken as layout %2 (ver=%3)")
                        .arg(file.image.size())
                        .arg(QString::fromLatin1(talvaneCopyName(*layout).data()))
                        .arg(*layout));
    // The image is checked before anything changes: a failing file leaves record and MAIN alone.
    if (talvaneCheckImage(ctx, *layout,
                          std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(file.image.constData()),
                                                        std::size_t(file.image.size()))) != 0)
        return;
    const bool connected = record.ConnState == 1;
    if (connected && record.LayoutIndex != *layout) {
        const QString q = pumpText("Uploading config ({0}) for device firmware version ({1}).")
                              .replace(QStringLiteral("{0}"), labelOf(*layout))
                              .replace(QStringLiteral("{1}"), labelOf(record.LayoutIndex)) +
                              "\n" + pumpText("Possible data loss.") + "\n\n" + pumpText("Proceed?");
        if (!ctx.host.askOkCancel(q, pumpText("Information"))) return;
    }
    std::memset(ctx.buf.ReceiveArea, 0, kAreaSize);
    std::memcpy(ctx.buf.ReceiveArea, file.image.constData(), size);
    record.ReadPurpose = 1;
    if (connected) {
        const bool loading = ctx.host.loadingConfig();
        ctx.host.setLoadingConfig(true);
        const int result = talvane_RefreshValues(ctx, record, *layout);
        ctx.host.setLoadingConfig(loading);
        if (result == 0) postPageState(record, PageStateCode::CfgLoaded);
        return;
    }
    record.DeviceCode = kDeviceCodeTalvane;
    record.ConfigPresent = 1;
    record.LayoutIndex = *layout;
    QString fw = labelOf(*layout);
    fw[0] = QLatin1Char('v');
    setFieldText(record.FwVersionText, fw.toStdString());
    if (talvane_RefreshValues(ctx, record, *layout) != 0) return;
    postPageState(record, PageStateCode::CfgLoaded);
    ctx.host.setLanguageMenusEnabled(false);
    ctx.sections.enableModuleOptions();
}

void load_config_Talvane(TalvaneContext& ctx, int connection) {
    loadAlarmPanelConfig(ctx.host, ctx.buf, recordOf(ctx, connection), QStringLiteral("load_config_Talvane"),
                         [&](const QByteArray& bytes, qint64 fileSize) {
                             loadTalvaneConfigBytes(ctx, connection, bytes, fileSize);
                         });
}
