/*
 * Moves a wireless panel's configuration between the raw image in the shared buffer and the MAIN
 * structure that the page sections load from and save to. On reading, GetConfig checks the
 * announced size and settles the layout, then RefreshValues merges the image into MAIN and runs
 * the loaders. On writing, ConfigToDataBuf runs the savers, builds the image in TransmitArea and
 * copies it to the connection's record. ReceiveArea must therefore hold the image before a refresh
 * starts. The rules at the end describe the layouts to the configuration-file code.
 */
#include "pages/wireless_panels/wireless_config.h"

#include "core/error_log.h"
#include "core/pump/pump_texts.h"
#include "texts/text_tables.h"

#include <cstring>
#include <memory>

namespace {

// Every connection value other than kRemoteRecord selects the USB record, so the index stays
// within the two records.
DevicePageRecord& recordOf(SharedBuffer& buf, int connection) {
    return buf.records[connection == kRemoteRecord ? kRemoteRecord : kUsbRecord];
}

std::span<const std::uint8_t> received(const SharedBuffer& buf, std::size_t size) {
    return std::span<const std::uint8_t>(buf.ReceiveArea, size);
}

// A zero or negative size counts as 0, so a negative value cannot turn into a huge unsigned one.
std::size_t announcedOf(const DevicePageRecord& record) {
    return record.AnnouncedSize > 0 ? std::size_t(record.AnnouncedSize) : 0;
}

// "Config structure is corrupted" with the expected size in the model's form.
void corrupted(PageHost& host, const QString& sizeText) {
    host.showMessage(pumpText("Config structure is corrupted") + sizeText, pumpText("Error"), MsgIcon::Error);
}

// MAIN from the image through a scratch copy, so that a refused image changes nothing.
template <typename Main, typename Copy>
void copyThroughScratch(Main& main, Copy&& copy) {
    // The scratch starts as a copy of MAIN, not empty, so fields that the layout does not carry
    // keep their present values.
    auto scratch = std::make_unique<Main>(main);
    copy(*scratch);
    main = *scratch;
}


// Layouts 9 and 10 from a file that holds wireless devices: the user says whether to take them.
// On No MAIN keeps its own wireless zones and outputs, device records and keyfob tables.
bool takeFileWirelessDevices(VelmoraContext& ctx, int layout, const ConfigStructureMAIN_Velmora& image) {
    if (!ctx.checkingForRfDev || (layout != 9 && layout != 10)) return true;
    int devices = 0;
    // A device record counts as used when the first byte of its Id is not zero.
    for (const WirelessDeviceRecord& d : image.Devices) devices += d.Id[0] != 0 ? 1 : 0;
    if (devices == 0) return true;
    const QString q = texts::tool(107).replace(QStringLiteral("XX"), QString::number(devices)) + " " +
                      texts::tool(108) + "\n\n" + texts::tool(109);
    return ctx.host.askYesNo(q, pumpText("Information"));
}

// Zones name their device by slot number, so the device records and keyfob tables come back whole
// together with the zones that refer to them. Zones and outputs are decided slot by slot, by the
// Kind in the kept MAIN.
void keepMainWireless(const ConfigStructureMAIN_Velmora& kept, ConfigStructureMAIN_Velmora& m) {
    for (std::size_t z = 0; z < std::size(m.Zones); ++z)
        if (kept.Zones[z].Kind == 2) m.Zones[z] = kept.Zones[z];
    for (std::size_t o = 0; o < std::size(m.Outputs); ++o)
        if (kept.Outputs[o].Kind == 2) m.Outputs[o] = kept.Outputs[o];
    std::memcpy(m.Devices, kept.Devices, sizeof(m.Devices));
    std::memcpy(m.KeyfobActions, kept.KeyfobActions, sizeof(m.KeyfobActions));
    std::memcpy(m.KeyfobEvents, kept.KeyfobEvents, sizeof(m.KeyfobEvents));
    std::memcpy(m.KeyfobLinks, kept.KeyfobLinks, sizeof(m.KeyfobLinks));
}

} // namespace

int velmora_RefreshValues(VelmoraContext& ctx, DevicePageRecord& record, int layout) {
    const auto size = velmoraLayoutSize(layout);
    if (!size) return 1;
    copyThroughScratch(ctx.main, [&](ConfigStructureMAIN_Velmora& m) {
        velmoraImageToMain(layout, received(ctx.buf, *size), m);
        // ctx.main still holds the old contents here, because the scratch replaces it only after
        // this lambda returns. That makes it the source for the wireless parts to keep.
        if (!takeFileWirelessDevices(ctx, layout, m)) keepMainWireless(ctx.main, m);
    });
    ctx.mainChecked = true;
    ctx.sections.loadAll(record.ReadPurpose);
    return 0;
}

int sokira_RefreshValues(SokiraContext& ctx, DevicePageRecord& record, int layout) {
    const auto size = sokiraLayoutSize(layout);
    if (!size) return 1;
    const auto image = received(ctx.buf, *size);
    // Checked before MAIN changes: a refused image leaves MAIN as it was.
    if (checkImageTrailer(image, sokiraFamily(layout)) == TrailerCheck::BadCrc) {
        ctx.host.showMessage(pumpText("Config is corrupted. (Error: CRC)"), pumpText("Error"), MsgIcon::Error);
        // The log counts layouts from 1, so layout 0 appears as C1.
        ErrorToFile(QStringLiteral("sokira_RefreshValuesC%1: CRC mismatch").arg(layout + 1));
        return 1;
    }
    copyThroughScratch(ctx.main, [&](ConfigStructureMAIN_Sokira& m) { sokiraImageToMain(layout, image, m); });
    ctx.mainChecked = true;
    ctx.sections.loadAll(record.ReadPurpose);
    return 0;
}

int GetConfig_Velmora(VelmoraContext& ctx, DevicePageRecord& record, int index) {
    // Set before the checks, so it holds even when the image is then refused.
    ctx.host.setValueChangeAuto(3);
    const auto size = velmoraLayoutSize(index);
    if (!size) return 1;
    const std::size_t announced = announcedOf(record);
    int layout = index;
    if (index == 7 && announced == *velmoraLayoutSize(8)) {
        // Same version as row 7, told apart by its size.
        record.LayoutIndex = 8;
        layout = 8;
    } else if (index > 2 && announced != *size) {
        corrupted(ctx.host, QStringLiteral(" (%1)").arg(*size));
        return 1;
    }
    return velmora_RefreshValues(ctx, record, layout);
}

int GetConfig_Sokira(SokiraContext& ctx, DevicePageRecord& record, int index) {
    ctx.host.setValueChangeAuto(3);
    const auto size = sokiraLayoutSize(index);
    if (!size) return 1;
    // Unlike the Velmora, every row needs an exact match, the first ones included.
    if (announcedOf(record) != *size) {
        corrupted(ctx.host, (index == 0 ? QStringLiteral(" (%1).") : QStringLiteral("(%1).")).arg(*size));
        return 1;
    }
    return sokira_RefreshValues(ctx, record, index);
}

// An index outside the table returns 0 before the savers run, leaving MAIN and the buffers
// untouched.
std::size_t ConfigToDataBufVelmora(VelmoraContext& ctx, int index, int connection) {
    DevicePageRecord& record = recordOf(ctx.buf, connection);
    const auto size = velmoraLayoutSize(index);
    if (!size) return 0;
    // A single-item write sends MAIN as it is: the savers would store the page's old value.
    if (!record.SingleItemWrite) ctx.sections.saveAll();
    velmoraMainToImage(index, ctx.main, std::span<std::uint8_t>(ctx.buf.TransmitArea, *size));
    std::memcpy(record.ConfigImage, ctx.buf.TransmitArea, *size);
    return *size;
}

std::size_t ConfigToDataBufSokira(SokiraContext& ctx, int index, int connection) {
    DevicePageRecord& record = recordOf(ctx.buf, connection);
    const auto size = sokiraLayoutSize(index);
    if (!size) return 0;
    if (!record.SingleItemWrite) ctx.sections.saveAll();
    sokiraMainToImage(index, ctx.main, std::span<std::uint8_t>(ctx.buf.TransmitArea, *size));
    // sokira_RefreshValues reads its image from ReceiveArea, so the built image has to be there
    // before the reload below. This overwrites the last image received.
    std::memcpy(ctx.buf.ReceiveArea, ctx.buf.TransmitArea, *size);
    if (!record.SingleItemWrite) {
        // The page shows exactly what will be written.
        const int purpose = record.ReadPurpose;
        const bool loading = ctx.host.loadingConfig();
        // Purpose 1 makes loadAll run the full set of loaders instead of the device list alone.
        // The record's purpose and the host's loading flag are both put back afterwards, so the
        // caller's state survives the reload.
        record.ReadPurpose = 1;
        ctx.host.setLoadingConfig(true);
        sokira_RefreshValues(ctx, record, index);
        ctx.host.setLoadingConfig(loading);
        record.ReadPurpose = purpose;
    }
    std::memcpy(record.ConfigImage, ctx.buf.TransmitArea, *size);
    return *size;
}

namespace {

// Each entry equals its own position, because the functions below point straight at entry `index`.
// The order is also the order in which raw files are probed.
constexpr int kVelmoraProbe[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
constexpr int kSokiraProbe[] = {0, 1, 2, 3};

std::span<const int> velmoraLayoutsForIndex(int index) {
    if (index < 0 || index >= kVelmoraLayoutCount) return {};
    // A one-element view into the static table, so it stays valid after the return: index 8 gives
    // a span holding just 8. An index out of range gives an empty span.
    return std::span<const int>(&kVelmoraProbe[index], 1);
}

std::span<const int> sokiraLayoutsForIndex(int index) {
    if (index < 0 || index >= kSokiraLayoutCount) return {};
    return std::span<const int>(&kSokiraProbe[index], 1);
}

const CfgFamilyRules kVelmoraRules{kDeviceCodeVelmora, kWirelessMarker, kVelmoraLayoutCount, kVelmoraProbe,
                                   &velmoraLayoutSize, &velmoraLayoutsForIndex};
const CfgFamilyRules kSokiraRules{kDeviceCodeSokira, kWirelessMarker, kSokiraLayoutCount, kSokiraProbe,
                                  &sokiraLayoutSize, &sokiraLayoutsForIndex};

} // namespace

const CfgFamilyRules& velmoraCfgRules() { return kVelmoraRules; }
const CfgFamilyRules& sokiraCfgRules() { return kSokiraRules; }
