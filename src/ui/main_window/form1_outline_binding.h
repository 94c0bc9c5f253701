#pragma once
// Connects the outline (menus, strips, tab controls, the shared handlers' seams) to the parts of
// the window that drive it: the device commands and their menu sets, the status pump, settings
// and texts.
struct Form1Ui;
class HookDispatchHost;
class DeviceCommands;
struct PumpWidgets;
struct MenuSet;

// The dispatch host's page and menu hooks acting on the outline's widgets.
void bindPageHooks(Form1Ui& ui, HookDispatchHost& host);
// The menu and tool-strip handlers reaching the device commands.
void bindDeviceCommands(Form1Ui& ui, DeviceCommands& commands);
// The widgets the status pump drives.
void bindPumpWidgets(Form1Ui& ui, PumpWidgets& widgets);
// Applies a menu set to the menus and the tool strip (CommandMeniu).
void applyMenuSet(Form1Ui& ui, const MenuSet& set);
