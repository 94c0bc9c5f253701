#pragma once
// The dispatch rows of device code 5 (the Ubrel page, the image put on it and taken back, the
// serial read and write, files).
#include "core/dispatch/dispatch_table.h"
#include "pages/communicators/ubrel_main.h"

#include <functional>

struct UbrelRoutines {
    std::function<void()> page;          // ubrel_page
    std::function<void()> refreshValues; // ubrel_RefreshValues (image -> controls)
    std::function<void()> renewVariables;// ubrel_RenewVariables (controls -> image)
    std::function<void()> read;          // ubrel_com_data
    std::function<void()> write;         // ubrel_write_settings
    std::function<void(int record)> load, save;
};

void registerUbrelRows(DispatchTable& table, CIDMsgObj& image, UbrelRoutines routines);
