#pragma once
// Joins the dispatch table and the USB command layer, so that one list of model routines
// serves both: the link's write entry validates and builds through the table's rows, the
// table's "WriteSettingsToDevice" is the link's, and the commands reach the device through it.
#include "core/dispatch/device_commands.h"
#include "core/dispatch/hook_dispatch_host.h"
#include "link/usb/usb_link.h"

// Registers the validation and layout build of every row with the link. Run it before the
// model parsers register (registerModelParser keeps these hooks; registerModel would not).
void connectDispatchToUsbLink(usb::UsbLink& link, DispatchTable& table, DeviceCommands& commands);

// The host's USB hooks: presence, sending, the read start and the password of the link.
void wireUsbLinkHooks(HookDispatchHost& host, usb::UsbLink& link);
