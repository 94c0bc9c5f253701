// Reads a simulated wireless panel ("tundel", or the model named first) and shows the start-up
// wizard on the step named second ("intro", "passwords", "users", "date", "wireless", "adding",
// "cloud", "finish", "write"), for screenshots. Not a test. Runs on the settings beside the
// built program.
#include "core/paths.h"
#include "devsim/report_server.h"
#include "devsim/sim_hid_backend.h"
#include "features/wizard/ui/quick_start_wizard.h"
#include "ui/dispatch/window_dispatch.h"
#include "ui/main_window/form1.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <thread>

// Serves a simulated panel on a local socket from a second thread, and drives the wizard from a
// timer on the window's thread. Ticks do nothing until the configuration is present and no read or
// write is under way; one tick then does all the work. The window's scope closes before the server
// is stopped and its thread joined.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    paths::setProgramFolder(TARVIK_BUILD_DIR);
    devsim::SimHidBackend sim(devsim::createSimModel(argc > 1 ? argv[1] : "tundel"));
    const QByteArray target = argc > 2 ? argv[2] : "passwords";
    QTemporaryDir folder;
    devsim::ReportServer server(sim, folder.filePath("sim.sock"));
    if (!server.listen()) return 1;
    std::thread serving([&server] { server.run(); });
    qputenv("TARVIK_SIMULATED_DEVICE", ("unix:" + folder.filePath("sim.sock")).toLocal8Bit());
    int code = 0;
    {
        Form1 window;
        window.show();
        bool shown = false;
        QTimer poll;
        poll.setInterval(50);
        QObject::connect(&poll, &QTimer::timeout, &window, [&] {
            DevicePageRecord& rec = window.buffer().records[kUsbRecord];
            if (shown || !rec.ConfigPresent || window.windowState().FlagReadOrWrite != 0) return;
            // Set before the wizard opens, so a tick arriving during the calls below cannot start
            // it twice.
            shown = true;
            poll.stop();
            window.dispatch().commands().ShowUSBdeviceTab();
            window.RunWizardNew(target == "intro");
            wizard::QuickStartGuide& g = window.startupWizard()->guide();
            // Two names may share a step: "adding" stops at Wireless and "write" at Finish, and
            // the calls after the loop set them apart. "intro" has no entry, so it gets no clicks.
            const std::pair<const char*, wizard::Step> steps[] = {
                {"passwords", wizard::Step::Passwords}, {"users", wizard::Step::Users},
                {"date", wizard::Step::Date},           {"wireless", wizard::Step::Wireless},
                {"adding", wizard::Step::Wireless},     {"cloud", wizard::Step::Cloud},
                {"finish", wizard::Step::Finish},       {"write", wizard::Step::Finish},
                {"info", wizard::Step::Info},           {"alarm", wizard::Step::Alarm},
            };
            // Goes forward as a user would, by Next. The limit of 12 clicks ends the loop when the
            // step never comes up, and a step already current takes none.
            for (const auto& [name, step] : steps)
                if (target == name)
                    for (int i = 0; i < 12 && g.currentStep() != step; ++i) g.NextClicked();
            if (target == "adding") g.StartedAddON("02123456", 0);
            if (target == "write") g.SaveConfigToDev();
        });
        poll.start();
        code = app.exec();
    }
    server.stop();
    serving.join();
    return code;
}
