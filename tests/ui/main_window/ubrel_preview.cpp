// Connects to a simulated Ubrel over a pseudo-terminal and shows its page, for screenshots:
//   TARVIK_SIMULATED_SERIAL=ubrel ubrel_preview [PAGE ...] [=advanced] [=setup]
// selects each named tab page, outermost first, once the image is read; "=advanced" switches to
// the advanced display mode first; "=setup" opens the serial-port "Setup" dialog.
// Not a test. Runs on the settings beside the built program.
#include "core/device_code.h"
#include "core/dispatch/device_commands.h"
#include "core/paths.h"
#include "pages/communicators/ui/communicator_family.h"
#include "pages/communicators/ui/ubrel_page.h"
#include "ui/dispatch/window_dispatch.h"
#include "ui/main_window/form1.h"
#include "ui/main_window/form1_ui.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QTabWidget>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    paths::setProgramFolder(TARVIK_BUILD_DIR);
    Form1 window;
    window.show();
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    if (args.contains("=advanced")) window.components().advancedModeItem->trigger();
    auto* family = dynamic_cast<CommunicatorFamily*>(window.family(devcode::Wendar));
    if (!family) return 1;
    window.dispatch().commands().selectDeviceOffline(devcode::Ubrel);
    UbrelPage* page = family->ubrelPage();
    if (!page) return 1;
    if (auto* connect = window.findChild<QAbstractButton*>("btnUbrelConnect")) connect->click();
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, &window, [&] {
        if (page->link().busy()) return;
        poll.stop();
        for (const QString& name : args) {
            if (name == "=setup") {
                page->openSerialSetup();
                continue;
            }
            QWidget* p = window.findChild<QWidget*>(name);
            QWidget* stack = p ? p->parentWidget() : nullptr;
            if (auto* tabs = qobject_cast<QTabWidget*>(stack ? stack->parentWidget() : nullptr)) tabs->setCurrentWidget(p);
        }
    });
    poll.start();
    return app.exec();
}
