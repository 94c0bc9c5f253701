// Reads a (simulated) Morvik or Talvane panel, or a Lorvik or Dustan controller, and shows its page, for screenshots:
//   TARVIK_SIMULATED_DEVICE=morvik morvik_preview [PAGE ...] [+CONTROL] [=info]
// selects each named tab page in its tab control, outermost first, once the page is filled;
// "+CONTROL" scrolls the page until that control is in view; "=info" opens "Device Info";
// "=radar" and "=tiles" switch the wireless device window to that view; "=language:N" shows the
// window in language slot N (its files under Resources/Text beside the program) from the start;
// "=clock" opens the clock window; "=advanced" switches to the advanced display mode;
// "=diagnostics" launches the diagnostic tool; "=tile:N" opens control rule N's panel.
// Not a test. Runs on the settings beside the built program.
#include "core/dispatch/device_commands.h"
#include "core/paths.h"
#include "features/wireless/ui/wireless_windows.h"
#include "pages/alarm_panels/ui/control_rules_editor.h"
#include "pages/alarm_panels/ui/morvik_family.h"
#include "ui/dispatch/window_dispatch.h"
#include "ui/main_window/form1.h"
#include "ui/main_window/form1_ui.h"

#include <QAction>
#include <algorithm>

#include <QApplication>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    paths::setProgramFolder(TARVIK_BUILD_DIR);
    Form1 window;
    window.show();
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]).startsWith("=language:"))
            if (QAction* item = window.components().languageItems[std::clamp(QByteArray(argv[i]).mid(10).toInt(), 0, 17)]) {
                item->setVisible(true);
                item->trigger();
            }
    enum { WaitDevice, WaitRead, Shown } step = WaitDevice;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, &window, [&] {
        DevicePageRecord& rec = window.buffer().records[kUsbRecord];
        if (step == WaitDevice && (rec.DeviceCode == 7 || rec.DeviceCode == 14 || rec.DeviceCode == 9 || rec.DeviceCode == 12)) {
            window.dispatch().commands().CommandREAD();
            step = WaitRead;
        } else if (step == WaitRead && rec.ConfigPresent && rec.PageState == int(PageStateCode::ReadOk)) {
            window.dispatch().commands().ShowUSBdeviceTab();
            for (int i = 1; i < argc; ++i) {
                if (QByteArray(argv[i]) == "=radar" || QByteArray(argv[i]) == "=tiles") {
                    const rf::ViewMode mode = QByteArray(argv[i]) == "=radar" ? rf::ViewMode::Radar : rf::ViewMode::Wizard;
                    QTimer::singleShot(300, &window, [&window, mode] {
                        if (RFManagement* rf = window.wirelessWindows()->window(7, 0)) rf->setViewMode(mode);
                    });
                    continue;
                }
                if (QByteArray(argv[i]) == "=clock") {
                    QTimer::singleShot(300, &window, [&window] { window.components().setClockItem->trigger(); });
                    continue;
                }
                if (QByteArray(argv[i]).startsWith("=language:")) continue;
                if (QByteArray(argv[i]) == "=advanced") {
                    window.components().advancedModeItem->trigger();
                    continue;
                }
                if (QByteArray(argv[i]) == "=diagnostics") {
                    QTimer::singleShot(1500, &window, [&window] { window.components().diagnosticToolItem->trigger(); });
                    continue;
                }
                if (QByteArray(argv[i]).startsWith("=tile:")) {
                    const int slot = QByteArray(argv[i]).mid(6).toInt() - 1;
                    QTimer::singleShot(1800, &window, [&window, slot] {
                        auto* family = dynamic_cast<MorvikFamily*>(window.family(7));
                        if (family && family->controlEditor())
                            family->controlEditor()->selectTile(control_rules::ControlRulesEditor::Page::Rules, slot);
                    });
                    continue;
                }
                if (QByteArray(argv[i]) == "=info") {
                    QTimer::singleShot(300, &window, [&window] { window.dispatch().commands().CommandINFO(); });
                    continue;
                }
                if (argv[i][0] == '+') {
                    QWidget* control = window.findChild<QWidget*>(argv[i] + 1);
                    for (QWidget* p = control ? control->parentWidget() : nullptr; p; p = p->parentWidget())
                        if (auto* area = qobject_cast<QScrollArea*>(p)) {
                            QTimer::singleShot(300, area,
                                               [area, control] { area->ensureWidgetVisible(control); });
                            break;
                        }
                    continue;
                }
                QWidget* page = window.findChild<QWidget*>(argv[i]);
                for (QWidget* p = page ? page->parentWidget() : nullptr; p; p = p->parentWidget())
                    if (auto* t = qobject_cast<QTabWidget*>(p)) {
                        // After the read's follow-ups, which show the page again.
                        QTimer::singleShot(1500, t, [t, page] { t->setCurrentWidget(page); });
                        break;
                    }
            }
            step = Shown;
            poll.stop();
        }
    });
    poll.start();
    return app.exec();
}
