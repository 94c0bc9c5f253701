#pragma once
// Steps of building the main window's frame (form1_components.cpp runs them in order).
#include <QString>

class QMainWindow;
class QAction;
struct Form1Ui;

void buildMenuStrip(QMainWindow& window, Form1Ui& ui);
void buildToolStrip(QMainWindow& window, Form1Ui& ui);
void buildStatusStrip(QMainWindow& window, Form1Ui& ui);
class QtPumpTimers;
// The status pump's timers (when it exists) and the window's other timers.
void buildTimers(QMainWindow& window, Form1Ui& ui, QtPumpTimers* pumpTimers);

// Menu and strip items keep their default caption and text index as properties, so a language
// change can re-caption them; the lookup returns "" for a text the tables lack.
inline constexpr const char* kDefaultTextProperty = "defaultText";
inline constexpr const char* kTextIndexProperty = "textIndex";
