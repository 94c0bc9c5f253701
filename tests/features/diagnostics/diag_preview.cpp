// Shows the diagnostic window fed by the simulated Talvane, for screenshots (not a test):
//   diag_preview [SECTION [GROUP]] [=WIDTHxHEIGHT]
// launches the tool, reads every object, selects the node and reads it once more.
#include "features/diagnostics/diag_window_rig.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    diagtest::WindowRig w;
    QStringList node;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith('=')) {
            const QStringList size = arg.mid(1).split('x');
            if (size.size() == 2) w.tabs.resize(size[0].toInt(), size[1].toInt());
        } else {
            node << arg;
        }
    }
    w.launch();
    w.burst();
    if (!node.isEmpty())
        if (QTreeWidgetItem* item = w.node(node.value(0), node.value(1))) w.window()->tree()->setCurrentItem(item);
    w.burst();
    return app.exec();
}
