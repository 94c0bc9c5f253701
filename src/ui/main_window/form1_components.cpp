#include "ui/main_window/form1.h"

// Builds every control of the main window from the descriptor tables (menus, strips, shell tabs,
// the tab trees of every model family, grids and timers). The outline arrives with the window
// layout; until then the window is the bare frame.
void Form1::InitializeComponent() {}
