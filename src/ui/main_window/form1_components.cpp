#include "ui/main_window/form1.h"

#include "core/dataset/dataset_schema.h"
#include "texts/language_loader.h"
#include "ui/controls/data_grid_view.h"
#include "ui/main_window/form1_build.h"
#include "ui/main_window/form1_commands.h"
#include "ui/main_window/form1_handlers.h"
#include "ui/main_window/form1_outline.h"
#include "ui/main_window/form1_outline_binding.h"
#include "ui/main_window/form1_texts.h"
#include "ui/main_window/form1_ui.h"
#include "ui/dispatch/window_dispatch.h"
#include "ui/status/status_pump_binding.h"

#include <QBoxLayout>
#include <QMenuBar>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

Form1Ui::Form1Ui() = default;
Form1Ui::~Form1Ui() = default;

std::vector<QTimer*> Form1Ui::timers() const {
    return {timer8, timer11, timer3, timer2, timer10, requestBusyTimer, IniTimer, AutoRequestTimer,
            ClockRefreshTimer, WriteHidTimer, timer12, ControllPanel_timer, ControlMsg_timer};
}

DataGridView* Form1Ui::grid(const QString& objectName) const {
    for (DataGridView* g : grids)
        if (g->objectName() == objectName) return g;
    return nullptr;
}

namespace {

// Header bar: the menu strip on the left, the header indication panel (hidden, empty) beside it.
void buildHeader(QMainWindow& window, Form1Ui& ui) {
    ui.panel117 = new QWidget(&window);
    ui.panel117->setObjectName("panel117");
    ui.panel117->setFixedHeight(90);
    ui.panel117->setAttribute(Qt::WA_StyledBackground, true);
    ui.panel117->setStyleSheet("QWidget#panel117 { background-color: rgb(31, 54, 90); }");
    window.setMenuWidget(ui.panel117);

    buildMenuStrip(window, ui);
    ui.menuStrip1->move(4, 90 - ui.menuStrip1->sizeHint().height() - 4);
    ui.menuStrip1->resize(ui.menuStrip1->sizeHint().width() + 8, ui.menuStrip1->sizeHint().height());

    ui.panel103 = new QWidget(ui.panel117);
    ui.panel103->setObjectName("panel103");
    ui.panel103->setGeometry(320, 20, 310, 70);
    ui.panel103->setAttribute(Qt::WA_TranslucentBackground, true);
    ui.panel103->setVisible(false);
}

// The client area: every tab control, one shown at a time, scrolling when a page is larger.
QWidget* buildClientArea(QMainWindow& window, Form1Ui& ui) {
    ui.clientArea = new QScrollArea(&window);
    ui.clientArea->setObjectName("formScrollArea");
    ui.clientArea->setWidgetResizable(true);
    ui.clientArea->setFrameShape(QFrame::NoFrame);
    auto* client = new QWidget(ui.clientArea);
    client->setObjectName(kClientArea);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(3, 2, 3, 2);
    layout->setSpacing(0);
    ui.clientArea->setWidget(client);
    window.setCentralWidget(ui.clientArea);
    return client;
}

} // namespace

void Form1::InitializeComponent() {
    ui = std::make_unique<Form1Ui>();
    Form1Ui& u = *ui;
    setUpdatesEnabled(false); // the window is drawn once, when the outline is complete

    QFont font("Microsoft Sans Serif", 11);
    setFont(font);
    setFixedSize(776, 695);

    buildHeader(*this, u);
    buildToolStrip(*this, u);
    QWidget* client = buildClientArea(*this, u);
    u.NewDataSet = buildNewDataSet();
    u.builder = std::make_unique<ControlBuilder>(this, u.NewDataSet.get());
    u.builder->registerWidget(client);
    u.builder->registerWidget(u.toolStrip1); // pages show it by name

    // Children in the order the window adds them: the tab controls around the status strip. Each
    // family's captions belong to the text section of its pages. A model tab control is built
    // empty; its outline waits for the first page that needs it.
    auto modelTabControl = [&u](CaptionSection section, std::span<const ControlDesc> rows) {
        u.builder->build({section, rows.first(1)});
        u.deferredOutlines.push_back({u.builder->get<QTabWidget>(rows.front().name), {section, rows.subspan(1)}});
    };
    modelTabControl(CaptionSection::Quenta, wirelessPanelOutline());
    u.builder->build({CaptionSection::Main, shellOutline()});
    modelTabControl(CaptionSection::Lorvik, controllerGandorOutline());
    modelTabControl(CaptionSection::Morvik, alarmPanelOutline());
    buildStatusStrip(*this, u);
    modelTabControl(CaptionSection::Vitrol, controllerVitrolOutline());
    modelTabControl(CaptionSection::Wendar, communicatorOutline());

    u.tabControl8 = u.builder->get<QTabWidget>("tabControl8");
    u.tabControl12 = u.builder->get<QTabWidget>("tabControl12");
    u.tabControl17 = u.builder->get<QTabWidget>("tabControl17");
    u.tabControl9 = u.builder->get<QTabWidget>("tabControl9");
    u.tabControl4 = u.builder->get<QTabWidget>("tabControl4");
    u.tabControl5 = u.builder->get<QTabWidget>("tabControl5");
    // Each family's own controls go into the tab pages of its tab control's outline.
    for (const DeviceFamilyRow& row : familyRows_) {
        if (!row.buildControls) continue;
        QTabWidget* tabs = modelTabs(u, row.deviceCode);
        for (Form1Ui::DeferredOutline& o : u.deferredOutlines)
            if (o.tabs && o.tabs == tabs) o.familyControls.push_back(row.buildControls);
    }

    buildTimers(*this, u, statusPump_ ? &statusPump_->timers() : nullptr);

    u.handlers = new Form1Handlers(this, u);
    u.handlers->showMessage = [](QMessageBox::Icon icon, const QString& title, const QString& text) {
        showWindowMessage(title, text,
                          icon == QMessageBox::Critical  ? WindowMessageIcon::Error
                          : icon == QMessageBox::Warning ? WindowMessageIcon::Warning
                                                         : WindowMessageIcon::Information);
    };
    u.handlers->wire();
    u.builder->wireChangeTracking(*u.handlers);
    u.textSink = std::make_unique<OutlineTextSink>(u);

    // The parts that drive the outline.
    Form1Commands& c = u.handlers->commands;
    if (dispatch_) {
        bindPageHooks(u, dispatch_->host());
        // The start page and every page's menu set also choose the help that F1 opens.
        HookDispatchHost& host = dispatch_->host();
        host.shellPage = [this, shell = host.shellPage] {
            if (shell) shell();
            if (ui && ui->tabControl12) ui->tabControl12->setMinimumSize(765, 545);
            ShowHelpForm(false);
        };
        host.menuSet = [this, menus = host.menuSet](const MenuSet& s) {
            if (menus) menus(s);
            ShowHelpForm(false);
        };
        bindDeviceCommands(u, dispatch_->commands());
        c.toolStripSplitButton1_ButtonClick_1 = [this] { dispatch_->openUsbLog(); };
    }
    if (statusPump_) {
        bindPumpWidgets(u, statusPump_->widgets());
        c.ValueChanged = [this] { statusPump_->pump().ValueChanged(); };
    }
    c.anyConfigurationLoaded = [this] { return buf99->records[0].ConfigPresent || buf99->records[1].ConfigPresent; };
    c.helpToolStripMenuItem_Click = [this] { helpToolStripMenuItem_Click(); };
    c.OpenHelp_label_Click = [this] { helpToolStripMenuItem_Click(); };
    c.ReleaseNotes_label_Click = [this] { ReleaseNotes_label_Click(); };
    c.RunUpdate_label_Click = [this] { RunUpdate_label_Click(); };
    c.setActiveLanguage = [this](int slot) { userSettings.ActiveLanguage = slot; };
    c.ShowTarvikSettings = [this] { ShowTarvikSettings(); };
    c.UpdateText = [this] { loadLanguageTexts(); };
    c.openManagerTool = [this] { openManagerTool(); };
    c.toolStripSplitButton1_ButtonClick = [this] { openRemoteManagerWindow(); };
    setUpdatesEnabled(true);
}
