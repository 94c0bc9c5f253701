#include "pages/alarm_panels/alarm_cfg_save.h"

#include "core/error_log.h"
#include "core/pump/pump_texts.h"
#include "pages/common/cfg_file.h"

#include <cstring>
#include <exception>
#include <span>

bool saveAlarmPanelConfigTo(PageHost& host, SharedBuffer& buf, DevicePageRecord& record, int deviceCode,
                            const std::function<std::size_t()>& buildImage, const QString& path, QString* error,
                            bool withHeader) {
    const bool connected = record.ConnState == 1;
    const bool loading = host.loadingConfig();
    if (connected) host.setLoadingConfig(true);
    record.SingleItemWrite = 0;
    std::memset(buf.TransmitArea, 0, kAreaSize);
    const std::size_t size = buildImage();
    if (connected) host.setLoadingConfig(loading);
    if (size == 0) {
        if (error) *error = QStringLiteral("Version Not supported!!!");
        return false;
    }
    const QByteArray header =
        withHeader ? buildCfgHeader(deviceCode, record.LayoutIndex, fieldText(record.FwVersionText)) : QByteArray();
    if (!writeCfgFile(path, header, std::span<const std::uint8_t>(buf.TransmitArea, size), error)) return false;
    postPageState(record, PageStateCode::CfgSaved);
    return true;
}

void saveAlarmPanelConfig(PageHost& host, const QString& logName,
                          const std::function<bool(const QString& path, QString* error)>& saveTo) {
    try {
        const QString path = host.chooseSaveFile(QString::fromLatin1(kCfgFileFilter));
        if (path.isEmpty()) return;
        QString error;
        if (!saveTo(path, &error)) {
            host.showMessage(pumpText("Error: ") + error, pumpText("Error"), MsgIcon::Error);
            ErrorToFile(logName + QStringLiteral(": ") + error);
        }
    } catch (const std::exception& e) {
        host.showMessage(pumpText("Error: ") + e.what(), pumpText("Error"), MsgIcon::Error);
        ErrorToFile(logName + QStringLiteral(": ") + e.what());
    }
}

bool refuseOverlongAlarmPanelConfig(PageHost& host, const CfgFamilyRules& rules, const CfgContents& file,
                                    qint64 fileSize, std::optional<std::size_t> layoutSize, const QString& logName) {
    if (!cfgFileTooLong(rules, file, fileSize)) return false;
    const std::size_t expected = layoutSize ? *layoutSize : largestCfgLayout(rules);
    ErrorToFile(logName + QStringLiteral(": file of %1 bytes is longer than a configuration").arg(fileSize));
    host.showMessage(pumpText("Config structure is corrupted") + " (" + QString::number(expected) + ")",
                     pumpText("Error"), MsgIcon::Error);
    return true;
}

bool announcedSizeFits(PageHost& host, const DevicePageRecord& record, std::size_t layoutSize, int layoutIndex,
                       const QString& who) {
    if (record.AnnouncedSize == int(layoutSize)) return true;
    if (host.selectedDevicePage() == kUsbRecord)
        host.showMessage(pumpText("Config structure is corrupted") + " (" + QString::number(layoutSize) + ")",
                         pumpText("Error"), MsgIcon::Error);
    ErrorToFile(QStringLiteral("%1: %2 bytes announced for layout %3 of %4 bytes")
                    .arg(who)
                    .arg(record.AnnouncedSize)
                    .arg(layoutIndex)
                    .arg(layoutSize));
    return false;
}

std::optional<int> checkedCfgLayout(PageHost& host, const DevicePageRecord& record, const CfgLoadModel& model,
                                    const CfgContents& file, qint64 fileSize) {
    if (file.hasHeader && file.deviceCode != model.deviceCode) {
        host.showMessage(pumpText("Config File is not suitable for specified device configuration."), pumpText("Error"),
                         MsgIcon::Error);
        return std::nullopt;
    }
    const auto layout = findCfgLayout(model.rules, file);
    if (refuseOverlongAlarmPanelConfig(host, model.rules, file, fileSize,
                                       layout ? model.layoutSize(*layout) : std::nullopt, model.logName))
        return std::nullopt;
    if (!layout) {
        host.showMessage(pumpText("Can not upload .cfg file. It does not support the connected device.  "),
                         pumpText("Error"), MsgIcon::Error);
        return std::nullopt;
    }
    if (record.ConnState == 1 && record.LayoutIndex != *layout) {
        const QString q = pumpText("Uploading config ({0}) for device firmware version ({1}).")
                              .replace(QStringLiteral("{0}"), model.versionLabel(*layout))
                              .replace(QStringLiteral("{1}"), model.versionLabel(record.LayoutIndex)) +
                          "\n" + pumpText("Possible data loss.") + "\n\n" + pumpText("Proceed?");
        if (!host.askOkCancel(q, pumpText("Information"))) return std::nullopt;
    }
    return layout;
}

void loadAlarmPanelConfig(PageHost& host, SharedBuffer& buf, DevicePageRecord& record, const QString& logName,
                          const std::function<void(const QByteArray& bytes, qint64 fileSize)>& loadBytes) {
    try {
        postPageState(record, PageStateCode::Abandoned);
        std::memset(buf.ReceiveArea, 0, kAreaSize);
        const QString path = host.chooseOpenFile(QString::fromLatin1(kCfgFileFilter));
        if (path.isEmpty()) return;
        QString error;
        qint64 fileSize = -1;
        const auto bytes = readCfgFile(path, &error, &fileSize);
        if (!bytes) {
            host.showMessage(pumpText("Error: ") + error, pumpText("Error"), MsgIcon::Error);
            ErrorToFile(logName + QStringLiteral(": ") + error);
            return;
        }
        loadBytes(*bytes, fileSize);
    } catch (const std::exception& e) {
        host.showMessage(pumpText("Error: ") + e.what(), pumpText("Error"), MsgIcon::Error);
        ErrorToFile(logName + QStringLiteral(": ") + e.what());
    }
}
