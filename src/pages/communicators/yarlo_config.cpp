/*
 * Moves a Yarlo configuration between the shared buffer, MAIN, the page sections and .CFG files.
 * Reading goes ReceiveArea to MAIN to sections; building runs the other way and ends in
 * TransmitArea and a record's ConfigImage. A file load takes the reading path too, but converts
 * the channel bytes in between when the file and the record use different encodings. The USB or
 * remote record is chosen from the page the host shows.
 */
#include "pages/communicators/yarlo_config.h"

#include "core/error_log.h"
#include "core/pump/pump_texts.h"
#include "pages/alarm_panels/alarm_cfg_save.h"
#include "pages/common/cfg_file.h"
#include "pages/communicators/yarlo_layouts.h"
#include "pages/communicators/yarlo_versions.h"

#include <cstring>

namespace {

// Any page other than the remote one falls back to the USB record.
DevicePageRecord& shownRecord(YarloContext& ctx) {
    return ctx.buf.records[ctx.host.selectedDevicePage() == kRemoteRecord ? kRemoteRecord : kUsbRecord];
}

// Both flags are set only around loadAll and then put back to their earlier values rather than
// cleared, so a call made while a load is already running leaves the outer state intact.
void loadSections(YarloContext& ctx, int layout, bool notFromDevice) {
    if (!ctx.sections) return;
    const bool loading = ctx.host.loadingConfig();
    const bool before = ctx.notFromDevice;
    ctx.host.setLoadingConfig(true);
    ctx.notFromDevice = notFromDevice;
    ctx.sections->loadAll(layout);
    ctx.notFromDevice = before;
    ctx.host.setLoadingConfig(loading);
}

// Newest first; equal sizes take the newer index.
constexpr int kProbe[] = {19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
// The span points into a static array, so it stays valid after the return; an index outside the
// layouts gives an empty span.
std::span<const int> oneLayout(int index) {
    static constexpr int kAll[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    if (index < 0 || index >= kYarloLayoutCount) return {};
    return std::span<const int>(kAll).subspan(std::size_t(index), 1);
}
const CfgFamilyRules kRules{kYarloCode, kYarloMarker, kYarloLayoutCount, kProbe, &yarloLayoutSize, &oneLayout};

} // namespace

int yarlo_VarOut(YarloContext& ctx, int layoutIndex) {
    const auto size = yarloLayoutSize(layoutIndex);
    if (!size) return 1;
    DevicePageRecord& record = shownRecord(ctx);
    // The check comes before the first copy, so a refused image leaves the record, MAIN and the
    // sections as they were.
    if (!announcedSizeFits(ctx.host, record, *size, layoutIndex, QStringLiteral("yarlo_VarOut"))) return 1;
    // The record keeps the accepted image: showing the page again reloads from it.
    std::memmove(record.ConfigImage, ctx.buf.ReceiveArea, *size);
    yarloImageToMain(layoutIndex, std::span<const std::uint8_t>(ctx.buf.ReceiveArea, kAreaSize), ctx.main);
    loadSections(ctx, layoutIndex, false);
    ctx.host.setValueChangeAuto(3);
    return 0;
}

int ConfigToDataBufYarlo(YarloContext& ctx, int layoutIndex, int connection) {
    const auto size = yarloLayoutSize(layoutIndex);
    // The connection indexes the records array below, so only 0 and 1 may pass.
    if (!size || connection < 0 || connection > 1) return 0;
    // The savers must run before MAIN is packed, or edits still on the page would be left out of
    // the image.
    if (ctx.sections) ctx.sections->saveAll(layoutIndex);
    std::memset(ctx.buf.TransmitArea, 0, kAreaSize);
    yarloMainToImage(layoutIndex, ctx.main, std::span<std::uint8_t>(ctx.buf.TransmitArea, kAreaSize));
    std::memcpy(ctx.buf.records[connection].ConfigImage, ctx.buf.TransmitArea, *size);
    if (layoutIndex >= 18) {
        std::memcpy(ctx.buf.ReceiveArea, ctx.buf.TransmitArea, *size);
        // The read-back comes after the image is already in the record, so it changes only what
        // MAIN and the page show.
        yarloImageToMain(layoutIndex, std::span<const std::uint8_t>(ctx.buf.ReceiveArea, kAreaSize), ctx.main);
        loadSections(ctx, layoutIndex, true);
    }
    return int(*size);
}

void convertYarloChannels(CIDMsgObjYarlo_MAIN& main, int fromLayout, int toLayout) {
    // Only a move between layout 0 and a later one changes the encoding; between two later layouts
    // the bytes stay as they are.
    if ((fromLayout == 0) == (toLayout == 0)) return;
    std::uint8_t* ch = main.Channels;
    // The first channel always ends up usable, while an unknown second one becomes 255. For
    // example, {1, 0} turns into {6, 2} and {9, 9} into {2, 255}.
    if (fromLayout == 0) {
        // 0 "IP" -> 2 "IP 1", 1 "CSD" -> 6 "CSD"; a backup of anything else has none.
        for (int i = 0; i < 2; ++i) ch[i] = ch[i] == 0 ? 2 : ch[i] == 1 ? 6 : i == 0 ? 2 : 255;
        ch[2] = 255;
        return;
    }
    // Going back to layout 0, a first channel other than 6 becomes 0 "IP", while a second channel
    // that is neither 2 nor 6 becomes 255.
    ch[0] = ch[0] == 6 ? 1 : 0;
    ch[1] = ch[1] == 2 ? 0 : ch[1] == 6 ? 1 : 255;
}

std::optional<int> yarloFileLayout(const QByteArray& bytes) {
    const CfgContents file = parseCfgFile(bytes);
    // A header naming another device ends the search; a headerless file goes on to the layout
    // probe.
    if (file.hasHeader && file.deviceCode != kYarloCode) return std::nullopt;
    return findCfgLayout(kRules, file);
}

bool saveYarloConfigTo(YarloContext& ctx, const QString& path, QString* error) {
    DevicePageRecord& record = shownRecord(ctx);
    const int connection = ctx.host.selectedDevicePage() == kRemoteRecord ? kRemoteRecord : kUsbRecord;
    // The image is built inside the callback, so the section savers run only when the save routine
    // asks for the bytes.
    return saveAlarmPanelConfigTo(
        ctx.host, ctx.buf, record, kYarloCode,
        [&] { return std::size_t(ConfigToDataBufYarlo(ctx, record.LayoutIndex, connection)); }, path, error);
}

void save_config_yarlo(YarloContext& ctx) {
    std::memset(ctx.buf.TransmitArea, 0, kAreaSize);
    saveAlarmPanelConfig(ctx.host, QStringLiteral("save_config_yarlo"),
                         [&](const QString& path, QString* error) { return saveYarloConfigTo(ctx, path, error); });
}

void loadYarloConfigBytes(YarloContext& ctx, const QByteArray& bytes, qint64 fileSize) {
    DevicePageRecord& record = shownRecord(ctx);
    const CfgContents file = parseCfgFile(bytes);
    const CfgLoadModel model{kYarloCode, kRules, [](int l) { return yarloLayoutSize(l); }, [](int l) { return yarloVersionLabel(l); },
                             QStringLiteral("load_config_yarlo")};
    // A negative fileSize means the caller gave none, so the byte count stands in for it.
    const auto layout = checkedCfgLayout(ctx.host, record, model, file, fileSize < 0 ? bytes.size() : fileSize);
    if (!layout) return;
    const bool connected = record.ConnState == 1;
    const std::size_t size = *yarloLayoutSize(*layout);
    std::memset(ctx.buf.ReceiveArea, 0, kAreaSize);
    std::memcpy(ctx.buf.ReceiveArea, file.image.constData(), size);
    // With no device connected the record takes on the file's layout, size and firmware text, so
    // later steps treat it as the current one.
    if (!connected) {
        record.LayoutIndex = *layout;
        record.ConfigPresent = 1;
        record.AnnouncedSize = int(size);  // the image the record now holds
        setFieldText(record.FwVersionText, yarloFirmwareText(*layout).toStdString());
    }
    // The file's layout goes into MAIN; a connected device keeps its own, the next write converts.
    yarloImageToMain(*layout, std::span<const std::uint8_t>(ctx.buf.ReceiveArea, size), ctx.main);
    // Without a connection both layouts are equal here and nothing changes. With one, a layout 0
    // file loaded for a layout 5 device has its channels rewritten before the sections read them.
    convertYarloChannels(ctx.main, *layout, record.LayoutIndex);
    loadSections(ctx, record.LayoutIndex, true);
    ctx.host.setValueChangeAuto(3);
    postPageState(record, PageStateCode::CfgLoaded);
    ctx.host.setLanguageMenusEnabled(false);
}

void load_config_yarlo(YarloContext& ctx) {
    loadAlarmPanelConfig(ctx.host, ctx.buf, shownRecord(ctx), QStringLiteral("load_config_yarlo"),
                         [&](const QByteArray& bytes, qint64 fileSize) { loadYarloConfigBytes(ctx, bytes, fileSize); });
}
