#include "pages/wireless_panels/ui/wireless_family.h"

#include "core/dispatch/dispatch_table.h"
#include "pages/dispatch_rows/wireless_rows.h"
#include "pages/wireless_panels/wireless_module.h"

WirelessPanelFamily::WirelessPanelFamily() = default;
WirelessPanelFamily::~WirelessPanelFamily() = default;

void WirelessPanelFamily::create(const FamilyWindowParts& parts) {
    if (!parts.link || !parts.host || !parts.buffer || !parts.dispatch || module_) return;
    module_ = std::make_unique<WirelessPanelModule>(*parts.buffer, *parts.host);
    registerVelmoraRows(*parts.dispatch, module_->velmora());
    registerSokiraRows(*parts.dispatch, module_->sokira());
}
