/*
 * Moves Lorvik and Dustan configuration images between the shared buffers, the MAIN structures and
 * the page, for device and file use alike. The steps are templates over a model struct that
 * supplies row tables, layout copies and log names, so the public functions merely pick a model.
 * Reading goes from ReceiveArea through the CRC check into MAIN and then to the section loaders.
 * Building goes the other way, from the savers through MAIN into TransmitArea and the record's
 * ConfigImage.
 */
#include "pages/gsm_controllers/lorvik_config.h"

#include "core/error_log.h"
#include "core/pump/pump_texts.h"
#include "pages/alarm_panels/alarm_cfg_save.h"
#include "pages/gsm_controllers/controller_files.h"
#include "pages/gsm_controllers/lorvik_versions.h"

#include <QByteArray>

#include <cstring>

namespace {

constexpr int kDeviceCodeLorvik = 9;
constexpr int kDeviceCodeDustan = 12;

// Any connection other than kRemoteRecord falls back to the USB record, so an unexpected value
// cannot index outside the two records.
DevicePageRecord& recordOf(SharedBuffer& buf, int connection) {
    return buf.records[connection == kRemoteRecord ? kRemoteRecord : kUsbRecord];
}

// A bare file: the first layout, in this order, whose marker sits at size - 4. L4 (row 3) is never
// searched; Dustan row 4 is reached only through a header.
constexpr int kLorvikProbe[] = {0, 1, 2, 4, 5};
// Rows 3 and 4 share one layout of 1292 bytes, so a marker at offset 1288 fits both, and a bare
// file of that shape is taken as row 3.
constexpr int kDustanProbe[] = {0, 1, 2, 3};
// Backing store for the one-element spans returned below: each value equals its index, and static
// storage keeps the spans valid after the functions return.
constexpr int kRows[] = {0, 1, 2, 3, 4, 5};

// Gives the row for a header's index as a span of one, or an empty span when that row may not be
// loaded. Index 3 is refused here as well, in line with the probe list.
std::span<const int> lorvikRowsForIndex(int index) {
    if (index < 0 || index >= kLorvikRowCount || index == 3) return {};
    return std::span<const int>(&kRows[index], 1);
}
std::span<const int> dustanRowsForIndex(int index) {
    if (index < 0 || index >= kDustanRowCount) return {};
    return std::span<const int>(&kRows[index], 1);
}

// Both families use the same marker, so the marker alone does not tell a Lorvik image from a
// Dustan one.
const CfgFamilyRules kLorvikRules{kDeviceCodeLorvik, kLorvikMarker, kLorvikRowCount, kLorvikProbe, &lorvikRowSize,
                                  &lorvikRowsForIndex};
const CfgFamilyRules kDustanRules{kDeviceCodeDustan, kLorvikMarker, kDustanRowCount, kDustanProbe, &dustanRowSize,
                                  &dustanRowsForIndex};

// What differs between the two models for the shared steps below.
struct LorvikModel {
    using Main = ConfigStructureLorvik_MAIN;
    using Context = LorvikContext;
    static constexpr int kCode = kDeviceCodeLorvik;
    static constexpr const char* kReader = "lorvik_RefreshValues";
    static constexpr const char* kCrcReader = "lorvik_RefreshValuesC5";
    static constexpr const char* kVarOut = "lorvik_VarOut";
    static constexpr const char* kLoad = "load_config_lorvik";
    static std::optional<int> layout(int row) { return lorvikRowSize(row) ? std::optional<int>(row) : std::nullopt; }
    static std::optional<std::size_t> size(int row) { return lorvikRowSize(row); }
    static const LayoutFamily& family(int layout) { return lorvikFamily(layout); }
    static void toMain(int l, std::span<const std::uint8_t> image, Main& m, bool keep) { lorvikImageToMain(l, image, m, keep); }
    static void toImage(int l, const Main& m, std::span<std::uint8_t> image) { lorvikMainToImage(l, m, image); }
    static std::string_view label(int row) { return lorvikVersionLabel(row); }
    static const CfgFamilyRules& rules() { return kLorvikRules; }
};

struct DustanModel {
    using Main = ConfigStructureDustan_MAIN;
    using Context = DustanContext;
    static constexpr int kCode = kDeviceCodeDustan;
    static constexpr const char* kReader = "dustan_RefreshValues";
    static constexpr const char* kCrcReader = "dustan_RefreshValuesC2";
    static constexpr const char* kVarOut = "dustan_VarOut";
    static constexpr const char* kLoad = "load_config_dustan";
    // Rows and layouts part here: row 4 uses layout 3, so the steps below must pass the layout,
    // not the row, to family, toMain and toImage.
    static std::optional<int> layout(int row) { return dustanLayoutOfRow(row); }
    static std::optional<std::size_t> size(int row) { return dustanRowSize(row); }
    static const LayoutFamily& family(int layout) { return dustanFamily(layout); }
    static void toMain(int l, std::span<const std::uint8_t> image, Main& m, bool keep) { dustanImageToMain(l, image, m, keep); }
    static void toImage(int l, const Main& m, std::span<std::uint8_t> image) { dustanMainToImage(l, m, image); }
    static std::string_view label(int row) { return dustanVersionLabel(row); }
    static const CfgFamilyRules& rules() { return kDustanRules; }
};

// Reads one image from ReceiveArea into MAIN and the page. The row's full size must already be
// there; varOut compares the announced size first, while this function checks only the row and,
// where the layout has one, the CRC. Both refusals return 1 before MAIN is touched.
template <class M>
int refreshValues(typename M::Context& ctx, int row) {
    const auto layout = M::layout(row);
    if (!layout) {
        ErrorToFile(QStringLiteral("%1: row %2 has no layout").arg(QLatin1String(M::kReader)).arg(row));
        return 1;
    }
    const std::size_t size = *M::size(row);
    // A copy of the received image: the loaders may use the receive area meanwhile.
    const QByteArray copy(reinterpret_cast<const char*>(ctx.buf.ReceiveArea), qsizetype(size));
    const std::span<const std::uint8_t> image(reinterpret_cast<const std::uint8_t*>(copy.constData()), size);
    const LayoutFamily& family = M::family(*layout);
    if (family.crc != CrcPlacement::None) {
        // The CRC fills the first two bytes of the trailer and covers all that precedes it. Lorvik
        // row 5 has 1196 bytes and a 6-byte trailer, so bytes 0 to 1189 are summed and the CRC is
        // read at 1190.
        const std::size_t crcAt = size - family.trailerSize();
        const std::uint16_t computed = family.crc16(image.first(crcAt));
        // Low byte first: the bytes 0x34, 0x12 give 0x1234.
        const std::uint16_t received = std::uint16_t(image[crcAt] | image[crcAt + 1] << 8);
        if (computed != received) {
            // A damaged image is refused before anything changes.
            ErrorToFile(QStringLiteral("%1: Expected  crc: %2; Got crc: %3")
                            .arg(QLatin1String(M::kCrcReader))
                            .arg(computed)
                            .arg(received));
            ctx.host.showMessage(pumpText("Config is corrupted. (Error: CRC)"), pumpText("Error"), MsgIcon::Error);
            return 1;
        }
    }
    M::toMain(*layout, image, ctx.main, ctx.host.loadingConfig());
    // The loaders come last so that they find MAIN already filled.
    ctx.sections.loadAll();
    return 0;
}

// Takes over an image the device announced: the row must be in the table and the announced size
// must match it before refreshValues reads the buffer. For Dustan row 4 an announcement of 1256
// bytes is refused, and the message ends in (1292). The two early returns skip setValueChangeAuto;
// after refreshValues it is called whether or not the image was accepted.
template <class M>
int varOut(typename M::Context& ctx, DevicePageRecord& record, int row) {
    const auto size = M::size(row);
    if (!size) {
        ErrorToFile(QStringLiteral("%1: row %2 is outside the table").arg(QLatin1String(M::kVarOut)).arg(row));
        ctx.host.showMessage(pumpText("Version Not supported!!!"), pumpText("Error"), MsgIcon::Error);
        return 1;
    }
    if (record.AnnouncedSize < 0 || std::size_t(record.AnnouncedSize) != *size) {
        ctx.host.showMessage(pumpText("Config structure is corrupted") + " (" + QString::number(*size) + ")",
                             pumpText("Error"), MsgIcon::Error);
        return 1;
    }
    const int result = refreshValues<M>(ctx, row);
    if (result == 0) std::memmove(record.ConfigImage, ctx.buf.ReceiveArea, *size);
    ctx.host.setValueChangeAuto(3);
    return result;
}

// Builds the outgoing image. The savers must run before toImage, since they bring the page's
// current entries into MAIN; the finished bytes are then copied so that the record holds what was
// built. An unknown row returns 0 before anything is saved or written.
template <class M>
std::size_t configToDataBuf(typename M::Context& ctx, int row, int connection) {
    const auto layout = M::layout(row);
    if (!layout) return 0;
    const std::size_t size = *M::size(row);
    ctx.sections.saveAll();
    M::toImage(*layout, ctx.main, std::span<std::uint8_t>(ctx.buf.TransmitArea, size));
    std::memcpy(recordOf(ctx.buf, connection).ConfigImage, ctx.buf.TransmitArea, size);
    return size;
}

template <class M>
bool saveTo(typename M::Context& ctx, int connection, const QString& path, QString* error) {
    DevicePageRecord& record = recordOf(ctx.buf, connection);
    // The image is built inside the callback, for the record's LayoutIndex at the time of the
    // call; a row outside the table makes it return 0.
    return saveAlarmPanelConfigTo(
        ctx.host, ctx.buf, record, M::kCode, [&] { return configToDataBuf<M>(ctx, record.LayoutIndex, connection); },
        path, error);
}

template <class M>
void loadBytes(typename M::Context& ctx, int connection, const QByteArray& bytes, qint64 fileSize) {
    DevicePageRecord& record = recordOf(ctx.buf, connection);
    // The callback parses ReceiveArea, so the file's image has to be there before it is called.
    ControllerFileModel model{M::kCode, M::rules(), M::size, M::label, M::kLoad,
                              [&ctx](int row) { return refreshValues<M>(ctx, row); }, {}, {}, {}, "", true};
    loadControllerBytes(ctx.host, ctx.buf, record, model, bytes, fileSize);
}

} // namespace

int lorvik_RefreshValues(LorvikContext& ctx, int row) { return refreshValues<LorvikModel>(ctx, row); }
int dustan_RefreshValues(DustanContext& ctx, int row) { return refreshValues<DustanModel>(ctx, row); }
int lorvik_VarOut(LorvikContext& ctx, DevicePageRecord& record, int row) { return varOut<LorvikModel>(ctx, record, row); }
int dustan_VarOut(DustanContext& ctx, DevicePageRecord& record, int row) { return varOut<DustanModel>(ctx, record, row); }

std::size_t ConfigToDataBufLorvik(LorvikContext& ctx, int row, int connection) {
    return configToDataBuf<LorvikModel>(ctx, row, connection);
}
std::size_t ConfigToDataBufDustan(DustanContext& ctx, int row, int connection) {
    return configToDataBuf<DustanModel>(ctx, row, connection);
}

const CfgFamilyRules& lorvikCfgRules() { return kLorvikRules; }
const CfgFamilyRules& dustanCfgRules() { return kDustanRules; }

bool saveLorvikConfigTo(LorvikContext& ctx, int connection, const QString& path, QString* error) {
    return saveTo<LorvikModel>(ctx, connection, path, error);
}
bool saveDustanConfigTo(DustanContext& ctx, int connection, const QString& path, QString* error) {
    return saveTo<DustanModel>(ctx, connection, path, error);
}
void loadLorvikConfigBytes(LorvikContext& ctx, int connection, const QByteArray& bytes, qint64 fileSize) {
    loadBytes<LorvikModel>(ctx, connection, bytes, fileSize);
}
void loadDustanConfigBytes(DustanContext& ctx, int connection, const QByteArray& bytes, qint64 fileSize) {
    loadBytes<DustanModel>(ctx, connection, bytes, fileSize);
}
void save_config_lorvik(LorvikContext& ctx, int connection) {
    // The callback holds the parameters by reference, connection included, so it has to run before
    // this function returns.
    saveAlarmPanelConfig(ctx.host, QStringLiteral("save_config_lorvik"), [&](const QString& path, QString* error) {
        return saveLorvikConfigTo(ctx, connection, path, error);
    });
}
void save_config_dustan(DustanContext& ctx, int connection) {
    saveAlarmPanelConfig(ctx.host, QStringLiteral("save_config_dustan"), [&](const QString& path, QString* error) {
        return saveDustanConfigTo(ctx, connection, path, error);
    });
}
void load_config_lorvik(LorvikContext& ctx, int connection) {
    loadAlarmPanelConfig(ctx.host, ctx.buf, recordOf(ctx.buf, connection), QStringLiteral("load_config_lorvik"),
                         [&](const QByteArray& bytes, qint64 fileSize) { loadLorvikConfigBytes(ctx, connection, bytes, fileSize); });
}
void load_config_dustan(DustanContext& ctx, int connection) {
    loadAlarmPanelConfig(ctx.host, ctx.buf, recordOf(ctx.buf, connection), QStringLiteral("load_config_dustan"),
                         [&](const QByteArray& bytes, qint64 fileSize) { loadDustanConfigBytes(ctx, connection, bytes, fileSize); });
}
