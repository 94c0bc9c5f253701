#pragma once
// The controls of the main window that other parts of the program address directly: header,
// menus, tool strip, status strip, the six tab controls, the timers and the data set. Everything
// else is found by objectName (ControlBuilder::widget or findChild).
#include "ui/controls/control_builder.h"

#include <QPointer>
#include <array>
#include <memory>
#include <vector>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QMenuBar;
class QProgressBar;
class QScrollArea;
class QStatusBar;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;
class QWidget;
class DataSet;
class DataGridView;
class Form1Handlers;
class OutlineTextSink;

// One "Select Device" item: the model's device code and its menu action.
struct SelectDeviceItem {
    int deviceCode;
    QAction* action;
};

struct Form1Ui {
    Form1Ui();
    ~Form1Ui();

    // Frame
    QWidget* panel117 = nullptr;   // header bar (menu strip and header indication panel)
    QMenuBar* menuStrip1 = nullptr;
    QWidget* panel103 = nullptr;   // header indication panel
    QToolBar* toolStrip1 = nullptr;
    QStatusBar* statusStrip1 = nullptr;
    QScrollArea* clientArea = nullptr;

    // Tab controls
    QTabWidget* tabControl8 = nullptr;  // wireless alarm panels
    QTabWidget* tabControl12 = nullptr; // application shell
    QTabWidget* tabControl17 = nullptr; // controllers Gandor, Lorvik, Dustan
    QTabWidget* tabControl9 = nullptr;  // alarm panels
    QTabWidget* tabControl4 = nullptr;  // controllers Holmira, Vitrol, Sarnet/Pemalo, Jastel
    QTabWidget* tabControl5 = nullptr;  // communicators
    std::array<QTabWidget*, 5> modelTabControls() const {
        return {tabControl8, tabControl17, tabControl9, tabControl4, tabControl5};
    }

    // Menu strip
    QMenu* filesMenu = nullptr;
    QMenu* viewMenu = nullptr;
    QMenu* optionsMenu = nullptr;
    QAction* helpItem = nullptr;
    QMenu* selectDeviceMenu = nullptr;
    QMenu* languageMenu = nullptr;
    std::vector<SelectDeviceItem> selectDeviceItems;   // menu order
    std::vector<QAction*> selectDeviceSeparators;      // the five group separators
    std::array<QAction*, 18> languageItems{};
    QActionGroup* languageGroup = nullptr;
    QAction* loadConfigItem = nullptr;
    QAction* saveConfigItem = nullptr;
    QAction* exitItem = nullptr;
    QAction* startPageItem = nullptr;
    QAction* setupItem = nullptr;
    QAction* updateItem = nullptr;
    QAction* helpAndSupportItem = nullptr;
    QAction* homeItem = nullptr;
    QAction* deviceInfoItem = nullptr;
    QAction* deviceActivityItem = nullptr;
    QAction* quickStartItem = nullptr;
    QAction* setClockItem = nullptr;
    QAction* getLogItem = nullptr;
    QAction* clearLogItem = nullptr;
    QAction* smsItem = nullptr;
    QAction* checkFirmwareItem = nullptr;
    QAction* disconnectItem = nullptr;

    // Tool strip
    QAction* homeButton = nullptr;
    QToolButton* statusButton = nullptr;       // "..." (connection log of the shown record)
    QProgressBar* progressBar = nullptr;
    QAction* progressAction = nullptr;         // the strip's item of the progress bar
    QToolButton* readButton = nullptr;
    QToolButton* writeButton = nullptr;        // checkable: the change blink toggles it
    QAction* quickStartButton = nullptr;
    std::array<QAction*, 5> toolSeparators{};
    QToolButton* toolDropDown = nullptr;
    QAction* toolDisconnectItem = nullptr;
    QAction* toolSmsItem = nullptr;
    QAction* toolClearLogItem = nullptr;
    QAction* toolGetLogItem = nullptr;
    QAction* toolSetClockItem = nullptr;
    QAction* toolSaveFileItem = nullptr;
    QAction* toolLoadFileItem = nullptr;
    QAction* diagnosticToolItem = nullptr;     // DTmenuItem
    QAction* toolCheckFirmwareItem = nullptr;

    // Status strip
    QLabel* statusSpacer1 = nullptr;           // before the display-mode drop-down
    QToolButton* displayModeDropDown = nullptr;
    QAction* standardModeItem = nullptr;
    QAction* advancedModeItem = nullptr;
    QLabel* statusSpacer2 = nullptr;
    QLabel* usbCaptionLabel = nullptr;
    QLabel* usbStateLabel = nullptr;
    QToolButton* usbSplitButton = nullptr;
    QLabel* statusSpacer3 = nullptr;           // after the USB split button
    QLabel* remoteCaptionLabel = nullptr;
    QLabel* remoteStateLabel = nullptr;
    QToolButton* remoteSplitButton = nullptr;

    // Timers (none running as built)
    QTimer* timer8 = nullptr;               // status pump
    QTimer* timer11 = nullptr;              // change blink
    QTimer* timer3 = nullptr;               // read watchdog
    QTimer* timer2 = nullptr;               // write pacing and watchdog
    QTimer* timer10 = nullptr;              // follow-up actions
    QTimer* requestBusyTimer = nullptr;     // pending action
    QTimer* IniTimer = nullptr;             // uptime request
    QTimer* AutoRequestTimer = nullptr;     // status polling
    QTimer* ClockRefreshTimer = nullptr;    // clock request
    QTimer* WriteHidTimer = nullptr;        // paced write lines
    QTimer* timer12 = nullptr;              // diagnostic tree-request time-out
    QTimer* ControllPanel_timer = nullptr;
    QTimer* ControlMsg_timer = nullptr;
    std::vector<QTimer*> timers() const;

    // Data set and grids
    std::unique_ptr<DataSet> NewDataSet;
    std::vector<DataGridView*> grids;
    DataGridView* grid(const QString& objectName) const;

    // Every control built from the outline tables (tab pages, panels, grids, shell controls).
    std::unique_ptr<ControlBuilder> builder;
    // The outline of a model tab control waits until a page of its families first needs it
    // (Form1::buildModelOutline): its tab pages with their controls and grids, then the families'
    // own controls. The start page, menus, strips, shell tabs, the tab controls themselves and
    // every timer are built at start.
    struct DeferredOutline {
        QTabWidget* tabs = nullptr;
        ControlTable rows;                                   // the rows below the tab control
        std::vector<void (*)(ControlBuilder&)> familyControls;
        bool built = false;
    };
    std::vector<DeferredOutline> deferredOutlines;           // in the order the window adds them
    QWidget* control(const QString& objectName) const { return builder ? builder->widget(objectName) : nullptr; }

    // The shared handlers of the outline (menus, shell tabs, change tracking).
    Form1Handlers* handlers = nullptr;
    // Puts the loaded texts on the outline (texts::UpdateText's sink).
    std::unique_ptr<OutlineTextSink> textSink;
};
