#pragma once
// The device commands' hooks that act on the main window beyond the outline's bindings (menu
// sets, page hiding, command handlers): the display mode and its tabs, status text and write
// progress, busy switch, wizard preparation, header and start-page indications, clock window.
class Form1;

void wireDeviceCommands(Form1& window);
