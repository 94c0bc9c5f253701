// Shows the main window for looking at the layout (screenshots are taken of it):
//   outline_preview                         the start page
//   outline_preview ITEM [PAGE ...]         triggers a menu item (e.g. morvikToolStripMenuItem, a
//                                           model's page without a device), then selects each
//                                           named tab page in its tab control, outermost first.
//   outline_preview tabControlN [PAGE ...]  shows that tab control as a device page shows it
//                                           (for families whose page method is not there yet).
// Not a test. Runs on the settings beside the built program.
#include "core/paths.h"
#include "ui/main_window/form1.h"

#include <QAction>
#include <QApplication>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    paths::setProgramFolder(TARVIK_BUILD_DIR);
    Form1 window;
    window.show();
    QTimer::singleShot(0, &window, [&] {
        Form1Ui& ui = window.components();
        if (argc > 1) {
            if (auto* item = window.findChild<QAction*>(argv[1])) item->trigger();
            if (auto* tabs = window.findChild<QTabWidget*>(argv[1])) {
                ui.tabControl12->setVisible(false);
                tabs->setVisible(true);
                ui.toolStrip1->setVisible(true);
                ui.quickStartButton->setVisible(false);
                ui.toolSeparators[3]->setVisible(false);
            }
        }
        for (int i = 2; i < argc; ++i) {
            QWidget* page = window.findChild<QWidget*>(argv[i]);
            for (QWidget* p = page ? page->parentWidget() : nullptr; p; p = p->parentWidget()) {
                if (auto* t = qobject_cast<QTabWidget*>(p)) {
                    t->setCurrentWidget(page);
                    break;
                }
            }
        }
    });
    return app.exec();
}
