// Shows the main window with one tab control and page selected, for looking at the layout:
// outline_preview [tabControl [page objectName ...]]. Not a test; screenshots are taken of it.
#include "ui/main_window/form1.h"

#include <QApplication>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Form1 window;
    Form1Ui& ui = window.components();
    const QString tabs = argc > 1 ? argv[1] : "tabControl12";
    window.show();
    QTimer::singleShot(0, &window, [&] {
        for (QTabWidget* t : ui.modelTabControls()) t->setVisible(false);
        ui.tabControl12->setVisible(false);
        if (auto* shown = window.findChild<QTabWidget*>(tabs)) shown->setVisible(true);
        if (tabs != "tabControl12") {
            // As a device page without the quick-start button shows the strip.
            ui.toolStrip1->setVisible(true);
            ui.quickStartButton->setVisible(false);
            ui.toolSeparators[3]->setVisible(false);
            ui.toolSeparators[4]->setVisible(false);
        }
        // Select each named page in its own tab control, outermost first.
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
