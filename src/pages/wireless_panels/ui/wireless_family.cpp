#include "pages/wireless_panels/ui/wireless_family.h"

#include "core/dispatch/dispatch_table.h"
#include "pages/dispatch_rows/wireless_rows.h"
#include "pages/wireless_panels/wireless_module.h"
#include "pages/wireless_panels/wireless_panel_parser.h"

WirelessPanelFamily::WirelessPanelFamily() = default;
WirelessPanelFamily::~WirelessPanelFamily() = default;

void WirelessPanelFamily::create(const FamilyWindowParts& parts) {
    if (!parts.link || !parts.host || !parts.buffer || !parts.dispatch || module_) return;
    module_ = std::make_unique<WirelessPanelModule>(*parts.buffer, *parts.host);
    registerVelmoraRows(*parts.dispatch, module_->velmora());
    registerSokiraRows(*parts.dispatch, module_->sokira());
    timers_ = std::make_unique<usb::QtTimerFactory>();
    state_ = std::make_unique<WirelessPanelState>();
    parser_ = std::make_unique<WirelessPanelParser>(*parts.link, *module_, *parts.host, *timers_, *state_);
    parser_->setSharedParsers(parts.sharedAnswers);
    registerWirelessPanelParser(*parts.link, *parser_);
}
