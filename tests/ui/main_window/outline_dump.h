#pragma once
// Text pictures of what the running window reports: its tab trees, menus and timers, and its data
// set with every grid's columns. Tests compare them with the golden files beside them.
#include <QString>

struct Form1Ui;
class QMainWindow;

QString dumpOutline(QMainWindow& window, const Form1Ui& ui);
QString dumpDataSet(const Form1Ui& ui);

// Compares text with the golden file; on a difference writes the actual text next to the test
// program (name + ".actual") and returns false.
bool matchesGolden(const QString& text, const QString& goldenName);
