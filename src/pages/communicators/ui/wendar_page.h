#pragma once
// The Wendar page on the communicator tab pages: its controls (built into the outline), the seven
// section loaders and savers, the page entry, its handlers, the log window on "Events Log" and
// the "System Action" buttons.
#include "core/helpers/ui/qt_control_access.h"
#include "pages/common/page_host.h"
#include "pages/communicators/wendar_config.h"
#include "pages/communicators/wendar_sections.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class ControlBuilder;
class CommunicatorLogWindow;
class DataSet;
class QTabWidget;
class QWidget;
struct MainWindowState;
namespace usb {
class UsbLink;
}

struct WendarPageWindow {
    QWidget* window = nullptr;
    QTabWidget* tabs = nullptr;
    ControlBuilder* builder = nullptr;
    SharedBuffer* buffer = nullptr;
    DataSet* dataSet = nullptr;
    MainWindowState* state = nullptr;
    usb::UsbLink* link = nullptr;
    PageHost* host = nullptr;
    std::function<void()> valueChanged;
    // A command button's request to the remote device (false: not sent).
    std::function<bool(const QString& control)> remoteCommand;
};

class WendarPage final : public QObject, public WendarSections {
    Q_OBJECT
public:
    WendarPage(CIDMsgObjWendar_MAIN& main, WendarPageWindow w, QObject* parent = nullptr);
    ~WendarPage() override;

    // Shows the page (device code 8) with the controls of the record's layout.
    void wendar_page();
    // The one-time arrangement at start-up.
    void wendar_pradiniai_nustatymai();

    void loadAll(int layoutIndex) override;
    void saveAll(int layoutIndex) override;

    // The pre-write rules on the shown page's values; a failure selects its tab and says why.
    bool validate();
    // The same for the values a communicator page gathered.
    bool validateInput(const CommunicatorValidationInput& in);
    // The communicator tab control as the page shown (the other models' tab controls hidden),
    // form captions following their fields, the "System" tab selected.
    void showCommunicatorTabs();
    // An open cell editor of a grid commits before the tables are saved.
    void commitGridEdits();

    // "Reset to Default" and "Clear Event Buffer" of the "System Action" group.
    void button49_Click();
    void button261_Click();

    // The Ubrel's reset over its serial port (the Ubrel page sets it).
    std::function<void()> ubrelReset;

    CommunicatorLogWindow* logWindow() const { return log_; }
    ControlAccess& controls() { return controls_; }
    QString passwordCaption() const;
    void selectTabPage(const QString& page);

private:
    DevicePageRecord& shown();
    int layout() { return shown().LayoutIndex; }
    void wire();
    // The record tables' columns, limits and row numbers for the layout.
    void arrangeGrids(int layout);

    CIDMsgObjWendar_MAIN& main_;
    WendarPageWindow w_;
    QtControlAccess controls_;
    WendarSectionLogic logic_;
    CommunicatorLogWindow* log_ = nullptr;
};
