#pragma once
// The diagnostic window: a tab page "Diagnostic Management" with the tree of sections and groups
// on the left and the value views of the selected node on the right, drawn from its
// DiagnosticCenter after every change. DiagnosticWindows is the main window's list of them (one
// per device type and connection), which takes the answers the transport hands over.
#include "features/diagnostics/diag_center.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace diag {

class DiagnosticWindow final : public QWidget {
    Q_OBJECT
public:
    DiagnosticWindow(int deviceType, int connection, QTabWidget* tabs, usb::TimerFactory& timers,
                     DiagnosticCenter::Ports ports);
    ~DiagnosticWindow() override;

    DiagnosticCenter& center() { return *center_; }
    // Adds the tab page to the tab control or takes it away.
    void setShown(bool shown);
    bool tabSelected() const;
    void selectTab();
    QTreeWidget* tree() const { return tree_; }
    QWidget* sectionPanel() const { return sec1_; }

protected:
    // The section panel follows the width of the scrolling area's viewport.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct RowWidgets {
        QLabel* name = nullptr;
        std::vector<QLabel*> cells;
        QPushButton* button = nullptr;
    };
    struct PanelWidgets {
        QWidget* panel = nullptr;
        QLabel* title = nullptr;
        std::vector<QLabel*> headers;
        std::vector<RowWidgets> rows;
    };

    void redraw();
    void rebuildTree();
    void drawPanel(std::size_t index);
    void onSelect(QTreeWidgetItem* item);

    std::unique_ptr<DiagnosticCenter> center_;
    QPointer<QTabWidget> tabs_;
    QTreeWidget* tree_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* sec1_ = nullptr;
    QLabel* welcome_ = nullptr;
    std::vector<QLabel*> titles_;
    std::vector<PanelWidgets> panels_;
    const void* shownObjects_ = nullptr;  // the SectionsArray the panels were made for
    std::size_t shownTree_ = 0;
    bool drawing_ = false;
};

class DiagnosticWindows {
public:
    struct Parts {
        QTabWidget* tabs = nullptr;  // tabControl9
        usb::TimerFactory* timers = nullptr;
        // Sends a request on a connection.
        std::function<SendResult(int connection, DiagReqType_e, std::uint32_t, std::span<const RequestArg>)> send;
        std::function<int(int connection)> connState;
        std::function<int(int connection)> unicodeBase;
        std::function<int()> openFlag;  // FlOpenDiagWindow
        std::function<void(const QString& text)> failure;
    };
    explicit DiagnosticWindows(Parts parts);
    ~DiagnosticWindows();

    // ParseDiagnosticMsg: the frame goes to every window of (device code, connection); when none
    // exists and the device is a Talvane (14), one is made for it. True when a window took it.
    bool handOver(std::span<const std::uint8_t> frame, int connection, std::uint8_t deviceCode);
    // Shows the window of (device code, connection) and hides every other one.
    void ShowDiagnosticWindow(int deviceCode, int connection);
    DiagnosticWindow* find(int deviceCode, int connection) const;

    // The windows sit on the tab control's pages; the list deletes those still there when it goes.
    std::vector<QPointer<DiagnosticWindow>> DiagnosticList;

private:
    Parts parts_;
};

} // namespace diag
