#include "pages/gsm_controllers/controller_files.h"

#include "core/pump/pump_texts.h"
#include "pages/alarm_panels/alarm_cfg_save.h"

#include <cstring>
#include <string>

namespace {

QString labelText(std::string_view l) { return QString::fromLatin1(l.data(), qsizetype(l.size())); }

} // namespace

void loadControllerBytes(PageHost& host, SharedBuffer& buf, DevicePageRecord& record, const ControllerFileModel& m,
                         const QByteArray& bytes, qint64 fileSize) {
    const CfgContents file = parseCfgFile(bytes);
    if (file.hasHeader && (!file.deviceCode || *file.deviceCode != m.deviceCode)) {
        host.showMessage(pumpText("Config File is not suitable for specified device configuration."), pumpText("Error"),
                         MsgIcon::Error);
        return;
    }
    const auto row = findCfgLayout(m.rules, file);
    if (refuseOverlongAlarmPanelConfig(host, m.rules, file, fileSize < 0 ? bytes.size() : fileSize,
                                       row ? m.rowSize(*row) : std::nullopt, QLatin1String(m.routine)))
        return;
    if (!row) {
        host.showMessage((*m.noLayoutText ? pumpText(m.noLayoutText) : QString()) + pumpText("Version Not supported!!!"),
                         pumpText("Error"), MsgIcon::Error);
        return;
    }
    const std::size_t size = *m.rowSize(*row);
    const bool connected = record.ConnState == 1;
    const bool otherRow = connected && record.LayoutIndex != *row;
    if (otherRow) {
        const QString q = pumpText("Uploading config ({0}) for device firmware version ({1}).")
                              .replace(QStringLiteral("{0}"), labelText(m.label(*row)))
                              .replace(QStringLiteral("{1}"), labelText(m.label(record.LayoutIndex))) +
                          "\n" + pumpText("Possible data loss.") + "\n\n" + pumpText("Proceed?");
        if (!host.askYesNo(q, pumpText("Information"))) return;
    }
    std::memset(buf.ReceiveArea, 0, kAreaSize);
    std::memcpy(buf.ReceiveArea, file.image.constData(), size);
    // A refused image leaves the unconnected page as it was.
    const auto keptPresent = record.ConfigPresent;
    const auto keptRow = record.LayoutIndex;
    const std::string keptFw(fieldText(record.FwVersionText));
    if (!connected) {
        record.ConfigPresent = 1;
        record.LayoutIndex = *row;
        if (m.markOffline) m.markOffline(*row);
        QString fw = labelText(m.label(*row));
        fw[0] = QLatin1Char('v');
        setFieldText(record.FwVersionText, fw.toStdString());
    }
    const bool loading = host.loadingConfig();
    host.setLoadingConfig(connected || !m.offlineReadsAsDevice);
    if (otherRow && m.otherRow) m.otherRow(*row);
    int result = 1;
    try {
        result = m.read(*row);
    } catch (...) {
        // Never leave the marker of another version set: a later read would keep a stale block.
        if (m.otherRow) m.otherRow(kNotLoadingOtherVersion);
        host.setLoadingConfig(loading);
        throw;
    }
    if (m.otherRow) m.otherRow(kNotLoadingOtherVersion);
    host.setLoadingConfig(loading);
    if (result != 0) {
        if (!connected) {
            record.ConfigPresent = keptPresent;
            record.LayoutIndex = keptRow;
            setFieldText(record.FwVersionText, keptFw);
        }
        return;
    }
    postPageState(record, PageStateCode::CfgLoaded);
    if (!connected) {
        host.setLanguageMenusEnabled(false);
        if (m.replaceCloudServer) m.replaceCloudServer();
    }
}

