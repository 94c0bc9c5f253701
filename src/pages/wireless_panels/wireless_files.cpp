/*
 * Saves and loads the configuration files of three wireless models through one pair of templates,
 * saveTo and loadBytes, steered by a constant table per model. The public functions bind a model
 * to a template, and the save_ and load_ functions wrap that in the shared alarm panel helpers. A
 * save builds the image for the layout the page record holds. A load recognises the layout, puts
 * the image into the shared receive area and hands over to the model's refresh function. The
 * checks and the question to the user come before the first change, so a file refused in loadBytes
 * leaves the record untouched.
 */
#include "pages/wireless_panels/wireless_files.h"

#include "core/error_log.h"
#include "core/pump/pump_texts.h"
#include "pages/alarm_panels/alarm_cfg_save.h"
#include "pages/wireless_panels/wireless_versions.h"
#include "pages/wireless_panels/ferlan_model.h"

#include <cstring>

namespace {

// What differs between the two models' files.
template <typename Main>
struct FileModel {
    int deviceCode;
    const char* saveLog;  // log name of save failures
    const char* loadLog;
    // Held by reference, so the rules object has to live as long as the table that names it.
    const CfgFamilyRules& rules;
    // Must know each layout number the rules can find, because loadBytes dereferences the result
    // directly.
    std::optional<std::size_t> (*layoutSize)(int);
    std::string_view (*label)(int);
    // Returns 0 on success; loadBytes posts CfgLoaded for no other value.
    int (*refresh)(WirelessContext<Main>&, DevicePageRecord&, int);
    std::size_t (*build)(WirelessContext<Main>&, int, int);
    bool crc;  // the image carries a CRC, checked before anything changes
};

const FileModel<ConfigStructureMAIN_Velmora> kVelmora{
    kDeviceCodeVelmora, "save_config_Velmora", "load_config_Velmora", velmoraCfgRules(), &velmoraLayoutSize,
    &velmoraVersionLabel, &velmora_RefreshValues, &ConfigToDataBufVelmora, false};
// The one model with crc set, which is why loadBytes can ask sokiraFamily for the trailer inside a
// template shared by the three.
const FileModel<ConfigStructureMAIN_Sokira> kSokira{
    kDeviceCodeSokira, "save_config_Sokira", "load_config_Sokira", sokiraCfgRules(), &sokiraLayoutSize,
    &sokiraVersionLabel, &sokira_RefreshValues, &ConfigToDataBufSokira, true};

const FileModel<ConfigStructureMAIN_Ferlan> kFerlan{
    kDeviceCodeFerlan, "save_config_Ferlan", "load_config_Ferlan", ferlanCfgRules(), &ferlanLayoutSize,
    &ferlanVersionLabel, &ferlanRefreshValues, &ConfigToDataBufFerlan, false};

// A connection value other than kRemoteRecord falls back to the USB record, so the index stays on
// one of the two.
DevicePageRecord& recordOf(SharedBuffer& buf, int connection) {
    return buf.records[connection == kRemoteRecord ? kRemoteRecord : kUsbRecord];
}

// The length is passed along because a string_view need not end in a zero byte.
QString labelText(std::string_view label) { return QString::fromLatin1(label.data(), qsizetype(label.size())); }

// The image is built by the lambda when the helper calls it, from the LayoutIndex the record has
// at that moment.
template <typename Main>
bool saveTo(const FileModel<Main>& m, WirelessContext<Main>& ctx, int connection, const QString& path,
            QString* error) {
    DevicePageRecord& record = recordOf(ctx.buf, connection);
    postPageState(record, PageStateCode::Abandoned);
    return saveAlarmPanelConfigTo(
        ctx.host, ctx.buf, record, m.deviceCode, [&] { return m.build(ctx, record.LayoutIndex, connection); }, path,
        error, false);
}

// Refuses a file for an unknown layout, for a bad CRC or because the user says no, in that order,
// and then applies it. What follows depends on whether a device is connected: a connected one
// keeps its identity, otherwise the record takes on the identity of the file.
template <typename Main>
void loadBytes(const FileModel<Main>& m, WirelessContext<Main>& ctx, int connection, const QByteArray& bytes) {
    DevicePageRecord& record = recordOf(ctx.buf, connection);
    // The files are bare images: whatever their first bytes look like, there is no header.
    CfgContents file;
    file.image = bytes.left(qsizetype(kCfgMaxRead));
    const auto layout = findCfgLayout(m.rules, file);
    if (!layout) {
        ctx.host.showMessage(pumpText("Version Not supported!!!"), pumpText("Error"), MsgIcon::Error);
        return;
    }
    // The size comes from the layout, not from the file, so bytes after the end of the layout are
    // left out of the CRC check and the copy.
    const std::size_t size = *m.layoutSize(*layout);
    const auto image =
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(file.image.constData()), size);
    // A damaged image is refused before the record or MAIN change.
    if (m.crc && checkImageTrailer(image, sokiraFamily(*layout)) == TrailerCheck::BadCrc) {
        ctx.host.showMessage(pumpText("Config is corrupted. (Error: CRC)"), pumpText("Error"), MsgIcon::Error);
        ErrorToFile(QString::fromLatin1(m.loadLog) + QStringLiteral(": CRC mismatch in a file of layout %1").arg(*layout));
        return;
    }
    const bool connected = record.ConnState == 1;
    // With the record on layout 9 and a file of layout 7, the question names the version of 7
    // first and that of 9 second. Equal layouts load without a question.
    if (connected && record.LayoutIndex != *layout) {
        const QString q = pumpText("Uploading config ({0}) for device firmware version ({1}).")
                              .replace(QStringLiteral("{0}"), labelText(m.label(*layout)))
                              .replace(QStringLiteral("{1}"), labelText(m.label(record.LayoutIndex))) +
                          "\n" + pumpText("Possible data loss.") + "\n\n" + pumpText("Proceed?");
        if (!ctx.host.askOkCancel(q, pumpText("Information"))) return;
    }
    // The whole area is cleared first, so that a shorter image is not followed by the remains of a
    // longer one.
    std::memset(ctx.buf.ReceiveArea, 0, kAreaSize);
    std::memcpy(ctx.buf.ReceiveArea, image.data(), size);
    // Purpose 1 is the plain full read, the same value the answer parser reports as ReadOk after a
    // dump.
    record.ReadPurpose = 1;
    int result = 0;
    ctx.checkingForRfDev = true;
    if (connected) {
        // The device keeps its layout: the next write converts the configuration to it.
        const bool loading = ctx.host.loadingConfig();
        // The previous flag is kept and put back, so a load that runs inside another one does not
        // end the outer one's loading state.
        ctx.host.setLoadingConfig(true);
        result = m.refresh(ctx, record, *layout);
        ctx.host.setLoadingConfig(loading);
    } else {
        // Without a device the file supplies device code, layout and firmware text. They are set
        // before the refresh, which gets the same record.
        record.DeviceCode = std::uint8_t(m.deviceCode);
        record.ConfigPresent = 1;
        record.LayoutIndex = *layout;
        QString fw = labelText(m.label(*layout));
        // Overwrites the first character of the label with a small v, so a label must have at
        // least one character.
        fw[0] = QLatin1Char('v');
        setFieldText(record.FwVersionText, fw.toStdString());
        result = m.refresh(ctx, record, *layout);
        ctx.host.setLanguageMenusEnabled(false);
    }
    ctx.checkingForRfDev = false;
    if (result == 0) postPageState(record, PageStateCode::CfgLoaded);
}

} // namespace

bool saveVelmoraConfigTo(VelmoraContext& ctx, int connection, const QString& path, QString* error) {
    return saveTo(kVelmora, ctx, connection, path, error);
}
bool saveSokiraConfigTo(SokiraContext& ctx, int connection, const QString& path, QString* error) {
    return saveTo(kSokira, ctx, connection, path, error);
}
void loadVelmoraConfigBytes(VelmoraContext& ctx, int connection, const QByteArray& bytes) {
    loadBytes(kVelmora, ctx, connection, bytes);
}
void loadSokiraConfigBytes(SokiraContext& ctx, int connection, const QByteArray& bytes) {
    loadBytes(kSokira, ctx, connection, bytes);
}
void save_config_Velmora(VelmoraContext& ctx, int connection) {
    saveAlarmPanelConfig(ctx.host, QString::fromLatin1(kVelmora.saveLog), [&](const QString& path, QString* error) {
        return saveVelmoraConfigTo(ctx, connection, path, error);
    });
}
void load_config_Velmora(VelmoraContext& ctx, int connection) {
    loadAlarmPanelConfig(ctx.host, ctx.buf, recordOf(ctx.buf, connection), QString::fromLatin1(kVelmora.loadLog),
                         [&](const QByteArray& bytes, qint64) { loadVelmoraConfigBytes(ctx, connection, bytes); });
}
void save_config_Sokira(SokiraContext& ctx, int connection) {
    saveAlarmPanelConfig(ctx.host, QString::fromLatin1(kSokira.saveLog), [&](const QString& path, QString* error) {
        return saveSokiraConfigTo(ctx, connection, path, error);
    });
}
void load_config_Sokira(SokiraContext& ctx, int connection) {
    loadAlarmPanelConfig(ctx.host, ctx.buf, recordOf(ctx.buf, connection), QString::fromLatin1(kSokira.loadLog),
                         [&](const QByteArray& bytes, qint64) { loadSokiraConfigBytes(ctx, connection, bytes); });
}

bool saveFerlanConfigTo(FerlanContext& ctx, int connection, const QString& path, QString* error) {
    return saveTo(kFerlan, ctx, connection, path, error);
}
void loadFerlanConfigBytes(FerlanContext& ctx, int connection, const QByteArray& bytes) {
    loadBytes(kFerlan, ctx, connection, bytes);
}
void save_config_Ferlan(FerlanContext& ctx, int connection) {
    saveAlarmPanelConfig(ctx.host, QString::fromLatin1(kFerlan.saveLog), [&](const QString& path, QString* error) {
        return saveFerlanConfigTo(ctx, connection, path, error);
    });
}
void load_config_Ferlan(FerlanContext& ctx, int connection) {
    loadAlarmPanelConfig(ctx.host, ctx.buf, recordOf(ctx.buf, connection), QString::fromLatin1(kFerlan.loadLog),
                         [&](const QByteArray& bytes, qint64) { loadFerlanConfigBytes(ctx, connection, bytes); });
}
