#pragma once
// One QApplication for a widget test program, created on first use (offscreen in ctest).
#include <QApplication>

inline QApplication& testApp() {
    static int argc = 1;
    static char name[] = "tarvik_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance())
                                   ? qobject_cast<QApplication*>(QCoreApplication::instance())
                                   : new QApplication(argc, argv);
    return *app;
}
