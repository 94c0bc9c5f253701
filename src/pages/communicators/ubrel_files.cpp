/*
 * Saves the Ubrel configuration to a file and loads it back, keeping the page, the image and the
 * shown record in step. The two menu commands leave the dialog to the shared alarm-panel helpers
 * and pass their own file step as a callback. Page state is posted around the work.
 */
#include "pages/communicators/ubrel_files.h"

#include "core/atomic_file.h"
#include "core/error_log.h"
#include "core/pump/pump_texts.h"
#include "pages/alarm_panels/alarm_cfg_save.h"
#include "pages/communicators/ubrel_config.h"

#include <cstring>

bool saveUbrelConfigTo(UbrelFileContext& ctx, const QString& path, QString* error) {
    DevicePageRecord& r = ctx.buf.records[ctx.record];
    postPageState(r, PageStateCode::Abandoned);
    // Runs before fileBytes, so that values edited on the page are in the image when it is
    // serialized. If the write then fails, the state stays Abandoned.
    if (ctx.saveSections) ctx.saveSections();
    if (!atomic_file::write(path, ubrel::fileBytes(ctx.image), error, atomic_file::Mode::OwnerOnly)) return false;
    postPageState(r, PageStateCode::CfgSaved);
    return true;
}

void loadUbrelConfigBytes(UbrelFileContext& ctx, const QByteArray& bytes, qint64 fileSize) {
    DevicePageRecord& r = ctx.buf.records[ctx.record];
    // A file longer than the bytes handed over was read only in part, so it is refused even if the
    // marker is in place.
    const auto image = fileSize > qint64(bytes.size()) ? std::nullopt : ubrel::fileImage(bytes);
    if (!image) {
        ErrorToFile(QStringLiteral("load_config_ubrel: a file of %1 bytes is no Ubrel configuration").arg(fileSize));
        ctx.host.showMessage(pumpText("Can not upload .cfg file. It does not support the connected device.  "),
                             pumpText("Error"), MsgIcon::Error);
        return;
    }
    std::memset(r.ConfigImage, 0, kAreaSize);
    // The record takes the file's bytes with the marker, at most 20,480 after fileImage's check,
    // while ctx.image takes only the image. Both are filled before loadSections runs.
    std::memcpy(r.ConfigImage, bytes.constData(), std::size_t(bytes.size()));
    std::memcpy(&ctx.image, image->constData(), std::size_t(ubrel::kImageSize));
    r.ConfigPresent = 1;
    if (ctx.loadSections) ctx.loadSections();
    postPageState(r, PageStateCode::CfgLoaded);
}

void save_config_ubrel(UbrelFileContext& ctx) {
    saveAlarmPanelConfig(ctx.host, QStringLiteral("save_config_ubrel"),
                         [&](const QString& path, QString* error) { return saveUbrelConfigTo(ctx, path, error); });
}

void load_config_ubrel(UbrelFileContext& ctx) {
    loadAlarmPanelConfig(ctx.host, ctx.buf, ctx.buf.records[ctx.record], QStringLiteral("load_config_ubrel"),
                         [&](const QByteArray& bytes, qint64 fileSize) { loadUbrelConfigBytes(ctx, bytes, fileSize); });
}
