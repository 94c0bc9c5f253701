/*
 * Moves a Ferlan configuration as one whole image between the transfer buffers and MAIN, without
 * interpreting its fields. Reading goes through ferlan_VarOut, which checks the announced size, to
 * ferlanRefreshValues, which checks the end marker, replaces MAIN and starts the loaders. Writing
 * goes through ConfigToDataBufFerlan, which runs the savers, builds the image in TransmitArea and
 * copies it to the record. One layout index from 0 to 4 selects the size, the label and the
 * functions, so the tables here must keep the same order.
 */
#include "pages/wireless_panels/ferlan_model.h"

#include "core/error_log.h"
#include "core/pump/pump_texts.h"
#include "pages/common/layout_engine.h"
#include "pages/wireless_panels/wireless_versions.h"
#include "texts/text_tables.h"

#include <cstring>
#include <span>

namespace {

// Layouts 2 and 3 have the same size, so a size check cannot tell them apart; the index decides.
// No entry may exceed kFerlanLargestLayout, the length of MAIN's image.
constexpr std::size_t kSizes[kFerlanLayoutCount] = {4128, 4368, 5412, 5412, 5428};
constexpr std::string_view kLabels[kFerlanLayoutCount] = {"V6.01.xx", "V6.02.xx", "V7.01.xx", "V7.02.xx",
                                                          "V7.03.xx"};

// Row 3 with build 3 gives 1; row 3 with build 2, or row 4 with any build, gives 0.
int ferlanFeatureLevel(int row, std::uint32_t build) { return row == 3 && build >= 3 ? 1 : 0; }

// Any connection value other than kRemoteRecord selects the USB record, so an odd value cannot
// index outside the two.
DevicePageRecord& recordOf(SharedBuffer& buf, int connection) {
    return buf.records[connection == kRemoteRecord ? kRemoteRecord : kUsbRecord];
}

void corrupted(PageHost& host, std::size_t size) {
    host.showMessage(texts::field("corruptedStructureFerlan_str") + QStringLiteral(" (%1)").arg(size),
                     pumpText("Error"), MsgIcon::Error);
}

// The layout must already be checked, as kSizes is indexed directly. The marker is written after
// the copy and replaces the image's last four bytes, 4124 to 4127 for layout 0, so it is present
// even if MAIN holds zeros there.
std::size_t renew(FerlanContext& ctx, int layout) {
    const std::size_t size = kSizes[layout];
    std::memcpy(ctx.buf.TransmitArea, ctx.main.Image, size);
    writeLe32(ctx.buf.TransmitArea + size - 4, kWirelessMarker);
    return size;
}

} // namespace

std::optional<std::size_t> ferlanLayoutSize(int layout) {
    if (layout < 0 || layout >= kFerlanLayoutCount) return std::nullopt;
    return kSizes[layout];
}

std::string_view ferlanVersionLabel(int layout) {
    if (layout < 0 || layout >= kFerlanLayoutCount) return {};
    return kLabels[layout];
}

void ferlan_pradzia(int& testHIDcount) { testHIDcount = 3; }

bool VersionParserFerlan(std::string_view answer, DevicePageRecord& record, bool usbConnection) {
    return parsePanelVersion(answer, record, usbConnection, VertionsFerlan, ferlanFeatureLevel);
}

// Checks only the marker; comparing the announced size is left to ferlan_VarOut. The record serves
// just to pass ReadPurpose to the loaders.
int ferlanRefreshValues(FerlanContext& ctx, DevicePageRecord& record, int layout) {
    const auto size = ferlanLayoutSize(layout);
    if (!size) return 1;
    const auto image = std::span<const std::uint8_t>(ctx.buf.ReceiveArea, *size);
    // Checked before MAIN changes: a refused image leaves MAIN as it was.
    if (!hasEndMarker(image, *size, kWirelessMarker)) {
        corrupted(ctx.host, *size);
        ErrorToFile(QStringLiteral("ferlan_RefreshValues%1: no end marker").arg(layout + 1));
        return 1;
    }
    // Clearing first keeps the tail at zero. Without it, a 4128-byte image loaded after a
    // 5428-byte one would leave 1300 old bytes behind it.
    std::memset(ctx.main.Image, 0, sizeof(ctx.main.Image));
    std::memcpy(ctx.main.Image, image.data(), *size);
    ctx.mainChecked = true;
    ctx.sections.loadAll(record.ReadPurpose);
    return 0;
}

// The number in the name is the layout index plus one: ferlan_RefreshValues4 loads layout 3. The
// log text above counts the same way.
int ferlan_RefreshValues1(FerlanContext& ctx, DevicePageRecord& record) { return ferlanRefreshValues(ctx, record, 0); }
int ferlan_RefreshValues2(FerlanContext& ctx, DevicePageRecord& record) { return ferlanRefreshValues(ctx, record, 1); }
int ferlan_RefreshValues3(FerlanContext& ctx, DevicePageRecord& record) { return ferlanRefreshValues(ctx, record, 2); }
int ferlan_RefreshValues4(FerlanContext& ctx, DevicePageRecord& record) { return ferlanRefreshValues(ctx, record, 3); }
int ferlan_RefreshValues5(FerlanContext& ctx, DevicePageRecord& record) { return ferlanRefreshValues(ctx, record, 4); }

std::size_t ferlan_RenewVariables1(FerlanContext& ctx) { return renew(ctx, 0); }
std::size_t ferlan_RenewVariables2(FerlanContext& ctx) { return renew(ctx, 1); }
std::size_t ferlan_RenewVariables3(FerlanContext& ctx) { return renew(ctx, 2); }
std::size_t ferlan_RenewVariables4(FerlanContext& ctx) { return renew(ctx, 3); }
std::size_t ferlan_RenewVariables5(FerlanContext& ctx) { return renew(ctx, 4); }

int ferlan_VarOut(FerlanContext& ctx, DevicePageRecord& record, int index) {
    using Refresh = int (*)(FerlanContext&, DevicePageRecord&);
    static constexpr Refresh kRefresh[kFerlanLayoutCount] = {&ferlan_RefreshValues1, &ferlan_RefreshValues2,
                                                             &ferlan_RefreshValues3, &ferlan_RefreshValues4,
                                                             &ferlan_RefreshValues5};
    ctx.host.setValueChangeAuto(3);
    const auto size = ferlanLayoutSize(index);
    if (!size) return 1;
    // The message shows the size the layout expects, not the announced one: index 2 with 5428
    // announced is refused with "(5412)".
    if (record.AnnouncedSize <= 0 || std::size_t(record.AnnouncedSize) != *size) {
        corrupted(ctx.host, *size);
        return 1;
    }
    return kRefresh[index](ctx, record);
}

std::size_t ConfigToDataBufFerlan(FerlanContext& ctx, int index, int connection) {
    using Renew = std::size_t (*)(FerlanContext&);
    static constexpr Renew kRenew[kFerlanLayoutCount] = {&ferlan_RenewVariables1, &ferlan_RenewVariables2,
                                                         &ferlan_RenewVariables3, &ferlan_RenewVariables4,
                                                         &ferlan_RenewVariables5};
    DevicePageRecord& record = recordOf(ctx.buf, connection);
    // Tested before the savers run, so a bad index returns 0 with MAIN and both buffers untouched.
    // It also guards the kRenew lookup.
    if (!ferlanLayoutSize(index)) return 0;
    // For a single-item write the savers are skipped, and the image is built from MAIN as it
    // stands.
    if (!record.SingleItemWrite) ctx.sections.saveAll();
    const std::size_t size = kRenew[index](ctx);
    std::memcpy(record.ConfigImage, ctx.buf.TransmitArea, size);
    return size;
}

namespace {

// Layouts 2 and 3 both end with their marker at 5408, so a marker found there fits either.
constexpr int kFerlanProbe[] = {0, 1, 4, 2, 3};
constexpr int kFerlanLayouts[] = {0, 1, 2, 3, 4};

// The span points into the static array, so it stays valid after the return. Index 3 gives the
// single entry 3; an index outside the table gives an empty span.
std::span<const int> ferlanLayoutsForIndex(int index) {
    if (index < 0 || index >= kFerlanLayoutCount) return {};
    return std::span<const int>(&kFerlanLayouts[index], 1);
}

const CfgFamilyRules kFerlanRules{kDeviceCodeFerlan, kWirelessMarker, kFerlanLayoutCount, kFerlanProbe,
                                  &ferlanLayoutSize, &ferlanLayoutsForIndex};

} // namespace

const CfgFamilyRules& ferlanCfgRules() { return kFerlanRules; }
