#pragma once
// Wires the device commands into the main window: the menu, tool-strip and status-strip
// handlers call them, and their hooks act on the window's menus, strips and tab controls.
class Form1;

void wireDeviceCommands(Form1& window);
