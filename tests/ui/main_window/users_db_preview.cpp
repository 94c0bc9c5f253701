// Reads a simulated controller ("vitrol", or the model named first; "=right" after it scrolls the
// grid to its last columns) and shows its users tab with
// the users read and the second one marked for removal, for screenshots. Not a test. Runs on the
// settings beside the built program.
#include "core/dataset/data_table.h"
#include "core/dispatch/device_commands.h"
#include "core/paths.h"
#include "devsim/report_server.h"
#include "devsim/sim_hid_backend.h"
#include "features/users_db/ui/users_db_window.h"
#include "link/usb/site_values.h"
#include "ui/dispatch/window_dispatch.h"
#include "ui/main_window/form1.h"
#include "ui/main_window/form1_ui.h"

#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QAbstractScrollArea>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <thread>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    paths::setProgramFolder(TARVIK_BUILD_DIR);
    devsim::SimHidBackend sim(devsim::createSimModel(argc > 1 ? argv[1] : "vitrol"));
    {
        // The factory SMS password: the read opens without a prompt.
        std::lock_guard lock(sim.mutex());
        sim.device().image.replace(182, 5, usb::factoryPasswords().sms.toLatin1() + QByteArray(1, '\0'));
    }
    QTemporaryDir folder;
    devsim::ReportServer server(sim, folder.filePath("sim.sock"));
    if (!server.listen()) return 1;
    std::thread serving([&server] { server.run(); });
    qputenv("TARVIK_SIMULATED_DEVICE", ("unix:" + folder.filePath("sim.sock")).toLocal8Bit());
    int code = 0;
    {
        Form1 window;
        window.show();
        enum { WaitRead, WaitUsers, Shown } step = WaitRead;
        QTimer poll;
        poll.setInterval(50);
        QObject::connect(&poll, &QTimer::timeout, &window, [&] {
            DevicePageRecord& rec = window.buffer().records[kUsbRecord];
            DataTable* users = window.components().NewDataSet->table("Table1");
            if (step == WaitRead && rec.ConfigPresent && window.windowState().FlagReadOrWrite == 0 &&
                window.usersDatabaseWindow() && window.usersDatabaseWindow()->shownManager()) {
                window.dispatch().commands().ShowUSBdeviceTab();
                QTabWidget* tabs = window.components().tabControl4;
                tabs->setCurrentWidget(tabs->findChild<QWidget*>("tpVitrolUsersDatabase"));
                if (auto* read = window.findChild<QPushButton*>("btnUsersDbRead")) read->click();
                step = WaitUsers;
            } else if (step == WaitUsers && users && users->rowCount() > 1) {
                users->setValue(1, "Remove Or Not", true);
                // "=right": the grid scrolled to its last columns.
                if (argc > 2 && QByteArray(argv[2]) == "=right")
                    if (auto* grid = window.findChild<QAbstractScrollArea*>("gridVitrolUsers"))
                        grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
                step = Shown;
                poll.stop();
            }
        });
        poll.start();
        code = app.exec();
    }
    server.stop();
    serving.join();
    return code;
}
