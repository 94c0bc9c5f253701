// Shows the manager tool over the main window for looking at the layout (screenshots are taken
// of it): admin_preview [PAGE ...] selects each named tab page in its tab control, outermost
// first. Not a test. Runs on the settings beside the built program.
#include "core/paths.h"
#include "features/admin/ui/admin_panel.h"
#include "ui/main_window/form1.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    paths::setProgramFolder(TARVIK_BUILD_DIR);
    Form1 window;
    window.show();
    QTimer::singleShot(300, &window, [&] {
        // As the user opens it: a click on the start page's manager label.
        if (auto* label = window.findChild<QLabel*>("OpenManager_label")) {
            const QPointF at(2, 2);
            QMouseEvent press(QEvent::MouseButtonPress, at, label->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QMouseEvent release(QEvent::MouseButtonRelease, at, label->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(label, &press);
            QApplication::sendEvent(label, &release);
        }
        AdminPanel* panel = window.adminPanel();
        if (!panel) return;
        panel->move(20, 20);
        for (int i = 1; i < argc; ++i) {
            QWidget* page = panel->findChild<QWidget*>(argv[i]);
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
