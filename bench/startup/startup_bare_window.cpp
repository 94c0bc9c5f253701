// The floor of the start-up benchmark: a bare Qt window of the main window's size, shown and
// closed after its first frame.
#include "first_frame_exit.h"

#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bench::closeOnFirstFrame(app);
    QWidget window;
    window.resize(776, 695);
    window.show();
    return app.exec();
}
