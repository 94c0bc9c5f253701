#pragma once
// The dispatch rows of device code 8 (the Wendar page, read copy, leave build, files) and the
// validation slot that Wendar, Yarlo and Zerkin share.
#include "core/dispatch/dispatch_table.h"
#include "pages/communicators/wendar_config.h"

#include <functional>

// `showPage` is the page entry (wendar_page); `validate` the shown page's pre-write rules.
void registerWendarRows(DispatchTable& table, WendarContext& ctx, std::function<void()> showPage,
                        std::function<bool()> validate);
