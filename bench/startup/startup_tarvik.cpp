// Tarvik's own start-up for the start-up benchmark: the program's entry on the program folder
// given as the first argument, closed after the first frame of its window.
#include "core/paths.h"
#include "first_frame_exit.h"
#include "ui/main_window/form1.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bench::closeOnFirstFrame(app);
    if (argc > 1) paths::setProgramFolder(QString::fromLocal8Bit(argv[1]));
    return startTarvik(app);
}
