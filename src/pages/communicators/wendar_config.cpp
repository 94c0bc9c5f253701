/*
 * Moves a Wendar configuration between the shared transfer areas, .CFG files and the MAIN
 * structure, and checks the entered values before a write. Reading goes from ReceiveArea or file
 * bytes into MAIN and then through the section loaders to the controls. Writing runs the other
 * way: the section savers fill MAIN first, and the image is then built from it in TransmitArea.
 * The shown device record supplies the layout for saves and for the display after a file load. The
 * validation touches none of this state and works on its input alone.
 */
#include "pages/communicators/wendar_config.h"

#include "core/error_log.h"
#include "core/pump/pump_texts.h"
#include "pages/alarm_panels/alarm_cfg_save.h"
#include "pages/communicators/wendar_layouts.h"
#include "pages/communicators/wendar_versions.h"

#include <cstring>

namespace {

// Device codes that select the validation rules; kWendarCode is also handed to the file saver.
constexpr int kWendarCode = 8;
constexpr int kYarloCode = 15;
constexpr int kZerkinCode = 22;

// Any selection other than the remote record falls back to the USB record, so the index is one of
// two fixed values.
DevicePageRecord& shownRecord(WendarContext& ctx) {
    return ctx.buf.records[ctx.host.selectedDevicePage() == kRemoteRecord ? kRemoteRecord : kUsbRecord];
}

// Marks the host as loading while the controls are filled, then puts back the earlier flag instead
// of false, so a call made inside a longer load does not end that load's state.
void loadSections(WendarContext& ctx, int layout) {
    if (!ctx.sections) return;
    const bool loading = ctx.host.loadingConfig();
    ctx.host.setLoadingConfig(true);
    ctx.sections->loadAll(layout);
    ctx.host.setLoadingConfig(loading);
}

} // namespace

// Layouts 0..3 do have a size but get no check here, so layout 3 gives empty while layout 5 gives
// 2236. The range test also excludes 7, which makes the dereference below valid.
std::optional<int> wendarExpectedReadSize(int layoutIndex) {
    if (layoutIndex < 4 || layoutIndex == 7 || layoutIndex > 11) return std::nullopt;
    return int(*wendarLayoutSize(layoutIndex));
}

// Everything that can refuse the read comes before the first copy, so a result of 1 leaves
// ConfigImage, MAIN and the controls as they were.
int wendar_VarOut(WendarContext& ctx, int layoutIndex) {
    // Must come before the size lookup: index 7 has no size and would otherwise be reported as a
    // failure.
    if (layoutIndex == 7) return 0;
    const auto size = wendarLayoutSize(layoutIndex);
    if (!size) return 1;
    // For layout 10 the record must have announced exactly 2544 bytes; a layout without an
    // expected size passes straight on.
    if (const auto expected = wendarExpectedReadSize(layoutIndex);
        expected && shownRecord(ctx).AnnouncedSize != *expected) {
        // A mismatch on the remote record returns 1 without a box.
        if (ctx.host.selectedDevicePage() == kUsbRecord)
            ctx.host.showMessage(pumpText("Config structure is corrupted") + " (" + QString::number(*expected) + ")",
                                 pumpText("Error"), MsgIcon::Error);
        return 1;
    }
    // The record keeps the accepted image: showing the page again reloads from it.
    std::memmove(shownRecord(ctx).ConfigImage, ctx.buf.ReceiveArea, *size);
    // The span covers the whole area; the copy cuts it to the layout's size itself.
    wendarImageToMain(layoutIndex, std::span<const std::uint8_t>(ctx.buf.ReceiveArea, kAreaSize), ctx.main);
    loadSections(ctx, layoutIndex);
    ctx.host.setValueChangeAuto(3);
    return 0;
}

// The returned size is 0 for every index without a layout, so a caller can tell that no image was
// built.
int wendar_VarIn(WendarContext& ctx, int layoutIndex) {
    // Clearing first keeps bytes of an earlier, longer image from staying behind a shorter one.
    std::memset(ctx.buf.TransmitArea, 0, 10240);
    // The savers must run before the copy below, or the image would miss what was edited in the
    // controls.
    if (ctx.sections) ctx.sections->saveAll(layoutIndex);
    return int(wendarMainToImage(layoutIndex, ctx.main, std::span<std::uint8_t>(ctx.buf.TransmitArea, kAreaSize)));
}

// Size and marker must both match. Layouts 4 and 5 share 2236 bytes and layouts 10 and 11 share
// 2544, so such files are reported as 4 and 10.
std::optional<int> wendarFileLayout(const QByteArray& bytes) {
    // Index 7 is left out because its size is empty and is dereferenced in the loop.
    static constexpr int kOrder[] = {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11};
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    for (int layout : kOrder) {
        const std::size_t size = *wendarLayoutSize(layout);
        if (std::size_t(bytes.size()) == size && hasEndMarker({p, size}, size, kWendarMarker)) return layout;
    }
    return std::nullopt;
}

// The image is built by wendar_VarIn through the callback, so a save also writes the current
// control values into MAIN. The max keeps a negative result from turning into a huge size.
bool saveWendarConfigTo(WendarContext& ctx, const QString& path, QString* error) {
    DevicePageRecord& record = shownRecord(ctx);
    postPageState(record, PageStateCode::Abandoned);
    return saveAlarmPanelConfigTo(
        ctx.host, ctx.buf, record, kWendarCode,
        [&] { return std::size_t(std::max(0, wendar_VarIn(ctx, record.LayoutIndex))); }, path, error, false);
}

// A file that is not recognised, or a question answered with Cancel, returns before the record,
// MAIN or the controls change.
void loadWendarConfigBytes(WendarContext& ctx, const QByteArray& bytes) {
    DevicePageRecord& record = shownRecord(ctx);
    const auto layout = wendarFileLayout(bytes);
    if (!layout) {
        ctx.host.showMessage(pumpText("Can not upload .cfg file. It does not support the connected device.  "),
                             pumpText("Error"), MsgIcon::Error);
        return;
    }
    const bool connected = record.ConnState == 1;
    // The question comes up only for a connected device whose layout differs from the file's;
    // without a connection the record simply adopts the file's layout.
    if (connected && record.LayoutIndex != *layout) {
        const QString q = pumpText("Uploading config ({0}) for device firmware version ({1}).")
                              .replace(QStringLiteral("{0}"), wendarVersionLabel(*layout))
                              .replace(QStringLiteral("{1}"), wendarVersionLabel(record.LayoutIndex)) +
                          "\n" + pumpText("Possible data loss.") + "\n\n" + pumpText("Proceed?");
        if (!ctx.host.askOkCancel(q, pumpText("Information"))) return;
    }
    const auto* image = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    // With no device the record takes on the file's layout and version text, so a later save
    // builds the same layout that was loaded.
    if (!connected) {
        record.LayoutIndex = *layout;
        record.ConfigPresent = 1;
        setFieldText(record.FwVersionText, wendarVersionLabel(*layout, true).toStdString());
        ctx.host.setLanguageMenusEnabled(false);
    }
    // The file's layout goes into MAIN; a connected device keeps its own, the next write converts.
    wendarImageToMain(*layout, {image, std::size_t(bytes.size())}, ctx.main);
    // Uses the record's layout, not the file's. With a layout 8 file and a layout 10 device, the
    // controls of layout 10 are filled and ScancomChannels, which layout 8 lacks, shows the value
    // MAIN already had.
    loadSections(ctx, record.LayoutIndex);
    ctx.host.setValueChangeAuto(3);
    postPageState(record, PageStateCode::CfgLoaded);
}

// The state is posted and the area cleared before the save dialog code runs, so both happen
// whatever the user then chooses.
void save_config_wendar(WendarContext& ctx) {
    postPageState(shownRecord(ctx), PageStateCode::Abandoned);
    std::memset(ctx.buf.TransmitArea, 0, kAreaSize);
    saveAlarmPanelConfig(ctx.host, QStringLiteral("save_config_wendar"),
                         [&](const QString& path, QString* error) { return saveWendarConfigTo(ctx, path, error); });
}

void load_config_wendar(WendarContext& ctx) {
    loadAlarmPanelConfig(ctx.host, ctx.buf, shownRecord(ctx), QStringLiteral("load_config_wendar"),
                         [&](const QByteArray& bytes, qint64 fileSize) {
                             // Only whole files of a layout's size are images; a longer one is cut by
                             // the reader and must not match a layout by its first bytes.
                             if (fileSize > qint64(bytes.size())) {
                                 ErrorToFile(QStringLiteral("load_config_wendar: file of %1 bytes is no configuration")
                                                 .arg(fileSize));
                                 ctx.host.showMessage(pumpText("Can not upload .cfg file. It does not support the connected device.  "),
                                                      pumpText("Error"), MsgIcon::Error);
                                 return;
                             }
                             loadWendarConfigBytes(ctx, bytes);
                         });
}

// Rules are tested in a fixed order and the first one broken is returned, so the user is led to
// one tab at a time.
std::optional<ValidationFailure> communicatorValidationFailure(const CommunicatorValidationInput& in) {
    const auto passwordBox = [&](const QString& text) {
        return pumpText("It is necessarry to use 4-digit XX.").replace(QStringLiteral("XX"), in.passwordCaption) +
               " ['" + text + "' - Len:" + QString::number(text.size()) + "]";
    };
    // An empty account is accepted; "12" or "12345" is not.
    const auto accountBad = [&] { return !in.account.isEmpty() && in.account.size() != 4; };
    const QStringList accountTab{QStringLiteral("System"), QStringLiteral("Settings")};
    const QString accountText = pumpText("Corrupted 'Account' number: Must be 4-digit value.");
    // The limits follow the fields: the SMS password exists from layout 2 and the account control
    // is used from layout 5.
    if (in.deviceCode == kWendarCode) {
        if (in.layoutIndex > 1 && in.smsPassword.size() != 4)
            return ValidationFailure{{QStringLiteral("Inputs / Outputs")}, "Wendar: " + passwordBox(in.smsPassword)};
        if (in.layoutIndex >= 5 && accountBad()) return ValidationFailure{accountTab, accountText};
        return std::nullopt;
    }
    // Other device codes have no rules here and pass.
    if (in.deviceCode != kYarloCode && in.deviceCode != kZerkinCode) return std::nullopt;
    if (in.configPassword.size() != 4)
        return ValidationFailure{{QStringLiteral("Inputs / Outputs")}, passwordBox(in.configPassword)};
    if (accountBad()) return ValidationFailure{accountTab, accountText};
    if (in.layoutIndex == 3 && in.siaMessageLength != 9)
        return ValidationFailure{{QStringLiteral("IP / CSD Settings")}, pumpText("Corrupted CID Message format.")};
    // A missing callback counts as a failure, so rules that cannot be checked block the write.
    // When the callback returns false, the failure names the tab but carries an empty message.
    if (in.layoutIndex >= 11) {
        if (!in.CheckControls)
            return ValidationFailure{{QStringLiteral("Inputs / Outputs")},
                                     pumpText("Output-control rules") + ": " + pumpText("not available yet.")};
        if (!in.CheckControls()) return ValidationFailure{{QStringLiteral("Inputs / Outputs")}, QString()};
    }
    // The key is checked for Zerkin at every layout and for Yarlo from layout 2, in both cases
    // only with encryption on. Sixteen characters and 32 hex digits both describe a 16-byte key.
    const bool keyRule = in.deviceCode == kZerkinCode || in.layoutIndex >= 2;
    if (keyRule && in.siaEncryption && in.siaKey.size() != (in.siaKeyInHex ? 32 : 16))
        return ValidationFailure{{QStringLiteral("IP / CSD Settings")}, pumpText("Corrupted SIA IP Encryption key format.")};
    return std::nullopt;
}
