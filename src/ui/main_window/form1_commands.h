#pragma once
// The device commands' hooks that act on the main window beyond the outline's bindings (menu
// sets, page hiding, command handlers): the display mode and its tabs, status text and write
// progress, busy switch, wizard preparation, header and start-page indications, clock window.
#include <cstdint>

class Form1;
struct Form1Ui;
class QTabWidget;

// The tab control of a model's pages; nullptr for a code without one.
QTabWidget* modelTabs(Form1Ui& ui, std::uint8_t code);

void wireDeviceCommands(Form1& window);
