#include "ui/main_window/form1.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return runTarvik(app);
}
