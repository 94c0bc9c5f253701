/*
 * Runs the pages of both models on one set of named controls. The constructor gives each model's
 * sections the same callbacks into the page, fills the lists and connects the signals. showPage
 * then stores the shown code in the current record, resets tabs and groups, and loads the matching
 * sections; later signals find their sections through that stored code. rec() switches between the
 * USB and the remote record, and the button handlers send text commands over USB, refuse remote
 * use or pass the request on. The Contact ID tables live in the data set, with the grid styled to
 * match.
 */
#include "pages/gsm_controllers/ui/lorvik_page.h"

#include "core/dataset/data_table.h"
#include "ui/controls/grouped_header.h"
#include "core/dispatch/dispatch_table.h"
#include "core/pump/pending_action.h"
#include "core/pump/pump_texts.h"
#include "link/usb/site_values.h"
#include "link/usb/usb_link.h"
#include "pages/common/later_features.h"
#include "pages/gsm_controllers/ui/vitrol_page.h"
#include "features/voice/ui/voice_window.h"
#include "texts/text_tables.h"
#include "ui/controls/control_builder.h"
#include "ui/controls/data_grid_view.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace ln = lorvik_names;
namespace tabs = lorvik_tabs;

namespace {

constexpr int kLorvikCode = 9;
constexpr int kDustanCode = 12;

// The Contact ID code table's code cells.
const QColor kCidCodeColour(0xFF, 0xFF, 0xE0);

// Turns a data column's name into the grid's column number. The grid must have a table, which both
// callers test first; the number can be negative, and setCidRows skips such a column.
int cidColumn(DataGridView* grid, const char* name) {
    return grid->columns()->gridColumn(grid->table()->columnIndex(QString::fromLatin1(name)));
}

} // namespace

// Without a builder each lookup yields null, and so does a control of another type, because
// control() uses qobject_cast. That is why each use of a control here tests the pointer first.
LorvikPage::LorvikPage(ConfigStructureLorvik_MAIN& lorvik, ConfigStructureDustan_MAIN& dustan, LorvikWindow& window,
                       QObject* parent)
    : QObject(parent), lorvik_(lorvik), dustan_(dustan), w_(window),
      controls_([b = w_.parts.builder](const QString& name) { return b ? b->widget(name) : nullptr; }) {
    LorvikSectionEnv env;
    // The callbacks work out the record and the connection when called, so one environment serves
    // both models and follows a switch between the USB and the remote page.
    env.record = [this]() -> DevicePageRecord& { return rec(); };
    env.fileLoading = [this] { return w_.parts.host && w_.parts.host->loadingConfig(); };
    env.usbPageShown = [this] { return !remoteShown(); };
    env.nationalFormat = w_.parts.nationalFormat;
    env.showTab = [this](const QString& page, bool shown) { setTabPagePresent(control<QWidget>(page), shown); };
    env.selectTab = [this](const QString& page) { selectTab(page); };
    env.setCidRows = [this](const std::vector<LorvikCidRow>& rows, bool codes) { setCidRows(rows, codes); };
    env.cidRows = [this] { return cidRows(); };
    env.fillCidLog = [this](int list, int count) { FillCIDdataTableLorvik(list, count); };
    env.factorySmsPassword = usb::factoryPasswords().sms;
    // A pointer to the window's own flag, the one LorvikFamilyView::restartNotification reads. The
    // window structure must therefore outlive the sections.
    env.restartNotification = &w_.restartNotification;
    lorvikSections_ = std::make_unique<LorvikPageSections>(lorvik_, controls_, env);
    dustanSections_ = std::make_unique<LorvikPageSections>(dustan_, controls_, env);

    // The lists are filled before connectHandlers, so index changes caused by the filling do not
    // run the handlers.
    fillLorvikLists(controls_);
    if (auto* e = control<QLineEdit>(ln::kSmsPassword)) e->setMaxLength(4);
    for (int i = 0; i < 8; ++i)
        if (auto* e = control<QLineEdit>(ln::liveCounter(i))) e->setReadOnly(true);
    connectHandlers();
}

LorvikPage::~LorvikPage() = default;

// Any code but 12 selects the Lorvik sections, including a PageDeviceCode of 0.
LorvikPageSections& LorvikPage::sections(int deviceCode) {
    return deviceCode == kDustanCode ? *dustanSections_ : *lorvikSections_;
}

bool LorvikPage::remoteShown() const { return w_.parts.state->SelectedDevicePage == kRemoteRecord; }

// Chosen anew at each call: a reference kept across a change of SelectedDevicePage would still
// point at the former record.
DevicePageRecord& LorvikPage::rec() const { return w_.parts.buffer->records[remoteShown() ? kRemoteRecord : kUsbRecord]; }

// Does nothing when no widget has the name. QTabWidget keeps its pages in an inner stacked widget,
// so a page's tab widget is two parents up; a page whose tab widget is tcGandorInputs needs two
// selections, one on each level.
void LorvikPage::selectTab(const QString& page) {
    QWidget* p = control<QWidget>(page);
    if (!p) return;
    // An input's sub-tab: the Inputs tab first.
    if (auto* inner = qobject_cast<QTabWidget*>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr);
        inner && inner->objectName() == QLatin1String("tcGandorInputs")) {
        if (w_.parts.tabs)
            if (QWidget* inputs = control<QWidget>(tabs::kInputs)) w_.parts.tabs->setCurrentWidget(inputs);
        inner->setCurrentWidget(p);
        return;
    }
    if (w_.parts.tabs) w_.parts.tabs->setCurrentWidget(p);
}

void LorvikPage::lorvik_pradiniai_nustatymai() {
    setTabPagePresent(control<QWidget>(tabs::kCounter), false);
    setTabPagePresent(control<QWidget>(tabs::kAsset), false);
    // U+2265 is the "greater than or equal" sign; it is set by code point, which keeps the source
    // text plain ASCII.
    for (int k = 1; k <= 3; ++k) controls_.setText(QStringLiteral("lblLrvActionCompare%1").arg(k), QString(QChar(0x2265)));
    // The qualifier and code columns of the Contact ID code table under one merged caption
    // (before the rows: a new header shows every column again).
    if (auto* g = control<DataGridView>(QStringLiteral("gridGandorDataMessages")); g && g->table()) {
        auto* header = new GroupedHeader(g);
        g->setGroupedHeader(header);
        header->setGroups({{QStringLiteral("CID Code"), {cidColumn(g, "PreCodeT42"), cidColumn(g, "CodeT42")}, {QString(), QString()}}});
        // A new header has default widths: the events whole, the qualifier digit and the code narrow.
        const QFontMetrics fm = g->fontMetrics();
        // The widths are measured in the grid's own font plus 24 pixels, so they grow with the
        // font: two digits for the qualifier and four for the code.
        g->setColumnWidth(cidColumn(g, "EventT42"), fm.horizontalAdvance(pumpText("Restore Event on Input") + "5") + 24);
        g->setColumnWidth(cidColumn(g, "PreCodeT42"), fm.horizontalAdvance(QStringLiteral("00")) + 24);
        g->setColumnWidth(cidColumn(g, "CodeT42"), fm.horizontalAdvance(QStringLiteral("0000")) + 24);
    }
    // The last argument hides both code columns, so this call must come after the new header is in
    // place.
    setCidRows({{texts::translate("General Alarm/Restore"), false, {}, {}},
                {texts::translate("Test"), false, {}, {}},
                {texts::translate("Time Not Set"), false, {}, {}},
                {texts::translate("GPRS Connection Lost"), false, {}, {}}},
               false);
    if (DataTable* t = w_.parts.dataSet ? w_.parts.dataSet->table(QStringLiteral("Table23")) : nullptr) {
        t->clear();
        // Lays 100 placeholder rows, numbered 1 (i = 0) to 100 (i = 99). fillLorvikCidLogTable
        // keeps a table of exactly this size and overwrites its cells in place.
        for (int i = 0; i < 100; ++i) {
            const int r = t->addRow();
            t->setValue(r, "number", i + 1);
            for (const char* c : {"Event", "ZoneNr", "Type", "Date", "CIDdescription", "StatusT23"}) t->setValue(r, c, "--");
        }
    }
}

// Connects the shared controls once for both models. A control that is missing is skipped, and
// with the page as context object the connections end when it is destroyed.
void LorvikPage::connectHandlers() {
    auto onClick = [this](const QString& name, std::function<void()> fn) {
        if (auto* b = control<QAbstractButton>(name))
            connect(b, &QAbstractButton::clicked, this, [fn = std::move(fn)] { fn(); });
    };
    // Evaluated when a signal arrives, not now. showPage stores PageDeviceCode before it loads, so
    // signals raised by the loading reach the sections being loaded.
    auto shown = [this]() -> LorvikPageSections& { return sections(rec().PageDeviceCode); };
    onClick(QStringLiteral("btnLrvGetLog"), [this] { button192_Click(); });
    onClick(QStringLiteral("btnLrvClearLog"), [this] { button191_Click(); });
    onClick(QStringLiteral("btnLrvCounterRefresh"), [this] { button252_Click(); });
    // "Voice": the voice window of the page's device and connection, its first page selected.
    onClick(QStringLiteral("btnLrvVoice"), [this] {
        if (!w_.parts.voice) return;
        w_.parts.voice->ShowAudioWindow(remoteShown() ? 1 : 0, rec().PageDeviceCode);
        w_.parts.voice->selectShownPage();
    });
    onClick(QStringLiteral("btnLrvCounterClear"), [this] { button253_Click(); });
    for (int k = 1; k <= 3; ++k) {
        onClick(ln::actionApply(k), [shown, k] { shown().applyAction(k); });
        onClick(ln::actionWarning(k), [this] {
            if (w_.parts.host)
                w_.parts.host->showMessage(pumpText("It is necessary to enable counters for specified inputs."),
                                           pumpText("Information"), MsgIcon::Information);
        });
        // A "+" becomes "_" and any other text becomes "+", so an empty sign turns into "+" on the
        // first click.
        onClick(ln::actionSign(k), [this, k] {
            controls_.setText(ln::actionSign(k), controls_.text(ln::actionSign(k)) == "+" ? QStringLiteral("_") : QStringLiteral("+"));
        });
        // toggled also fires when code changes the state, so loading a ticked box enables its
        // panel and counter too. Setting a box to the state it already has emits nothing and
        // leaves them as they were.
        if (auto* b = control<QAbstractButton>(ln::actionEnabled(k)))
            connect(b, &QAbstractButton::toggled, this, [this, shown, k](bool on) {
                controls_.setEnabled(QStringLiteral("pnlLrvAction%1").arg(k), on);
                controls_.setEnabled(ln::actionCounter(k), on);
                shown().recheckAction(k);
            });
        for (const QString& combo : {ln::actionFirst(k), ln::actionSecond(k)})
            if (auto* c = control<QComboBox>(combo))
                connect(c, &QComboBox::currentIndexChanged, this, [shown, k] { shown().recheckAction(k); });
    }
    if (auto* c = control<QComboBox>(ln::kReportMode))
        connect(c, &QComboBox::currentIndexChanged, this, [shown] { shown().reportModeChanged(); });
    if (auto* c = control<QComboBox>(ln::kClearMode))
        connect(c, &QComboBox::currentIndexChanged, this, [shown] { shown().clearModeChanged(); });
    for (int h = 1; h <= 4; ++h)
        if (auto* b = control<QAbstractButton>(QStringLiteral("chkLrvReportHour%1").arg(h)))
            connect(b, &QAbstractButton::toggled, this,
                    [this, h](bool on) { controls_.setEnabled(QStringLiteral("cmbLrvReportHour%1").arg(h), on); });
    // Both buttons of a zone are connected, and the zone number alone is passed on. Moving the
    // choice from one to the other emits toggled from each, so reportCounterChanged runs twice for
    // that zone and has to read the state from the controls.
    for (int z = 1; z <= 5; ++z)
        for (const QString& rb : {ln::reportAlarm(z), ln::reportCounter(z)})
            if (auto* b = control<QAbstractButton>(rb))
                connect(b, &QAbstractButton::toggled, this, [shown, z] { shown().reportCounterChanged(z); });
    if (auto* b = control<QAbstractButton>(QStringLiteral("chkLrvRemoteOptions")))
        connect(b, &QAbstractButton::toggled, this, [this](bool on) { controls_.setVisible(QStringLiteral("gbLrvRemote"), on); });
    // Enables or disables all four parts together, the code grid included, without touching their
    // contents.
    if (auto* b = control<QAbstractButton>(ln::kMsMode))
        connect(b, &QAbstractButton::toggled, this, [this](bool on) {
            for (const char* name : {"gbLrvMsStation", "tbLrvAccount", "gbLrvMsServer", "gridGandorDataMessages"})
                controls_.setEnabled(QString::fromLatin1(name), on);
        });
    if (auto* l = control<QLabel>(QStringLiteral("lnkLrvPeriodicTest")))
        connect(l, &QLabel::linkActivated, this, [this] { selectTab(tabs::kMain); });
    if (auto* l = control<QLabel>(QStringLiteral("lnkLrvViewGprs")))
        connect(l, &QLabel::linkActivated, this, [this] { selectTab(tabs::kSystem); });
    // The rule function is optional and is tested before use; without it these three check boxes
    // get no link to their edit fields here.
    if (w_.parts.controlRules.checkEnables) {
        w_.parts.controlRules.checkEnables(control<QAbstractButton>(QStringLiteral("chkLrvDayLimit")),
                                           {control<QWidget>(QStringLiteral("tbLrvDayLimit"))});
        w_.parts.controlRules.checkEnables(control<QAbstractButton>(QStringLiteral("chkLrvMonthLimit")),
                                           {control<QWidget>(QStringLiteral("tbLrvMonthLimit"))});
        w_.parts.controlRules.checkEnables(control<QAbstractButton>(QStringLiteral("chkLrvForward4")),
                                           {control<QWidget>(QStringLiteral("tbLrvForwardNumber"))});
    }
}

// Shared entry for both models. The order matters: the code is stored first, then tabs and groups
// are put into their base state, then the sections load, and the main tab is selected last.
void LorvikPage::showPage(int code) {
    DevicePageRecord& r = rec();
    if (w_.parts.tabs) w_.parts.tabs->setUpdatesEnabled(false);
    r.PageDeviceCode = std::uint8_t(code);
    if (PageHost* host = w_.parts.host) {
        host->pageMenuItems(code);
        const std::string_view fw = fieldText(r.FwVersionText);
        // The firmware text is a view with its own length and need not end in a zero, so the
        // length is passed along. Without a configuration the header shows "--" instead.
        host->showHeader(texts::translate(code == kDustanCode ? "Dustan" : "Lorvik"),
                         r.ConfigPresent ? QString::fromLatin1(fw.data(), qsizetype(fw.size())) : QStringLiteral("--"),
                         r.ConnState, remoteShown());
    }
    // The tab order: the generation's tabs are added back by the loaders.
    setTabPagePresent(control<QWidget>(tabs::kSystem), true);
    // Code 12 gets the second output tab and the caption "Output1 Control" for the first; code 9
    // loses that tab and its first one reads "Output". Both are set at each showing because the
    // models share the tabs.
    setTabPagePresent(control<QWidget>(tabs::kOutput2), code == kDustanCode);
    setTabPagePresent(control<QWidget>(tabs::kAudio), true);
    setTabPagePresent(control<QWidget>(tabs::kCounter), false);
    setTabPagePresent(control<QWidget>(tabs::kMs), true);
    // indexOf gives -1 for a page that is currently not in the tab control, and setTabText ignores
    // that index.
    if (w_.parts.tabs)
        if (QWidget* main = control<QWidget>(tabs::kMain))
            w_.parts.tabs->setTabText(w_.parts.tabs->indexOf(main), texts::translate("Main Settings"));
    if (w_.parts.tabs)
        if (QWidget* out = control<QWidget>(tabs::kOutput1))
            w_.parts.tabs->setTabText(w_.parts.tabs->indexOf(out),
                                      texts::translate(code == kDustanCode ? "Output1 Control" : "Output"));
    // These controls are hidden before loadAll, so whatever the loader shows stays visible; the
    // other way round it would be hidden again.
    for (int z = 1; z <= 5; ++z) {
        controls_.setVisible(ln::reportAlarm(z), false);
        controls_.setVisible(ln::reportCounter(z), false);
    }
    for (const char* g : {"chkLrvAlarmConfirm", "gbLrvSmsForward", "gbLrvSmsNotifications", "chkLrvPeriodicInfo"})
        controls_.setVisible(QString::fromLatin1(g), false);
    controls_.setVisible(QStringLiteral("gbLrvLog"), true);
    // Without a configuration nothing is loaded, so the controls keep their earlier values and the
    // groups hidden above stay hidden.
    if (r.ConfigPresent) sections(code).loadAll();
    if (w_.parts.voice) w_.parts.voice->ShowAudioWindow(remoteShown() ? 1 : 0, code);
    showControllerTabControl(w_.parts);
    selectTab(tabs::kMain);
}

void LorvikPage::lorvik_page() { showPage(kLorvikCode); }
void LorvikPage::dustan_page() { showPage(kDustanCode); }

// Code 12 in either field selects Dustan: DeviceCode 12 with PageDeviceCode 9 gives 12, and Lorvik
// is checked when neither is 12. The host is dereferenced, which LorvikFamily::create covers by
// refusing to start without one. selectTab is passed in so the check can open a tab.
bool LorvikPage::validate() {
    const int code = rec().DeviceCode == kDustanCode || rec().PageDeviceCode == kDustanCode ? kDustanCode : kLorvikCode;
    const QString label = controls_.text(ln::kSmsPasswordLabel);
    return LorvikConfigValidation(sections(code), controls_, *w_.parts.host, [this](const QString& t) { selectTab(t); },
                                  usb::factoryPasswords().sms, label.isEmpty() ? texts::translate("SMS Password") : label);
}

// Needs ConnState 1 on the current record, whether USB or remote. The remote page leaves through
// remoteLog before the USB link is touched.
void LorvikPage::button192_Click() {
    if (rec().ConnState != 1) {
        if (w_.parts.host)
            w_.parts.host->showMessage(pumpText("Comunication with Board Not Set! Check connection."), pumpText("Information"),
                                       MsgIcon::Information);
        return;
    }
    if (remoteShown()) return remoteLog(QStringLiteral("btnLrvGetLog"));
    if (w_.parts.link) {
        if (w_.parts.pageStatus) w_.parts.pageStatus(false);
        // The action flag and the timer are set after the write returned 1, so a failed write does
        // not leave the link marked as reading the log.
        if (w_.parts.link->WriteToHid("ropen:system.log\r") == 1) {
            w_.parts.link->FlagReadOrWrite = kActEventLogRead;
            w_.parts.link->timers().start(TimerId::FollowUp, 10000);
        }
    }
}

// The remote system-log read and clear go through the remote requests (never the USB device
// instead); without a remote link the page says so.
void LorvikPage::remoteLog(const QString& button) {
    // The button's name tells the receiver whether reading or clearing is meant. An unset function
    // and a false return both end in the message below.
    if (w_.parts.remoteCommand && w_.parts.remoteCommand(button)) return;
    if (w_.parts.host)
        w_.parts.host->showMessage(notAvailableYetText("Remote device"), pumpText("Information"), MsgIcon::Information);
}

void LorvikPage::button191_Click() {
    if (rec().ConnState != 1) {
        if (w_.parts.host)
            w_.parts.host->showMessage(pumpText("Comunication with Board Not Set! Check connection."), pumpText("Information"),
                                       MsgIcon::Information);
        return;
    }
    // Follows the same checks as the log read, but a successful write starts the timer without
    // setting an action flag.
    if (remoteShown()) return remoteLog(QStringLiteral("btnLrvClearLog"));
    if (w_.parts.link && w_.parts.link->WriteToHid("clearlog\r") == 1) w_.parts.link->timers().start(TimerId::FollowUp, 10000);
}

void LorvikPage::button252_Click() {
    if (remoteShown()) {
        if (w_.parts.host)
            w_.parts.host->showMessage(pumpText("Not available for Remote Configuration."), pumpText("Error"), MsgIcon::Error);
        return;
    }
    // The values are not read here: they come back later as a "counter:" line, which the parser's
    // view hands to counterAnswer.
    if (w_.parts.link) w_.parts.link->WriteToHid("counter\r");
}

void LorvikPage::button253_Click() {
    if (remoteShown()) {
        if (w_.parts.host)
            w_.parts.host->showMessage(pumpText("Not available for Remote Configuration."), pumpText("Error"), MsgIcon::Error);
        return;
    }
    // The eight fields are emptied after the command was written; if the write fails, the old
    // numbers stay visible.
    if (w_.parts.link && w_.parts.link->WriteToHid("counter clear\r") == 1)
        for (int i = 0; i < 8; ++i) controls_.setText(ln::liveCounter(i), QString());
}

// Counter lines go through the Lorvik sections whichever model is shown, as both sections were
// given the same controls.
bool LorvikPage::counterAnswer(const QByteArray& line) { return lorvikSections_->counterAnswer(line); }

// A free function, so the log table can be filled without a page. A missing table or a list
// outside 0 to 2 leaves everything unchanged.
void fillLorvikCidLogTable(DataSet* dataSet, const DevicePageRecord& r, int list, int count) {
    DataTable* t = dataSet ? dataSet->table(QStringLiteral("Table23")) : nullptr;
    if (!t || list < 0 || list > 2) return;
    const auto rows = ::FillCIDdataTableLorvik(std::span<const ContactIdLogRecord>(r.ContactIdLists[list]), count, r.LayoutIndex);
    // The table keeps its 100 rows; another size is laid anew.
    if (t->rowCount() != 100) {
        // A table of 30 rows, for example, is emptied and gets as many blank rows as there are log
        // rows to write.
        t->clear();
        for (std::size_t i = 0; i < rows.size(); ++i) t->addRow();
    }
    // Stops at the shorter of the two: 120 log rows against a kept table of 100 would write
    // indexes 0 to 99.
    for (int i = 0; i < int(rows.size()) && i < t->rowCount(); ++i) {
        const LorvikCidLogRow& row = rows[std::size_t(i)];
        t->setValue(i, "number", row.number);
        t->setValue(i, "StatusT23", row.status);
        t->setValue(i, "Event", row.event);
        t->setValue(i, "ZoneNr", row.zone);
        t->setValue(i, "Type", row.type);
        t->setValue(i, "Date", row.date);
        t->setValue(i, "CIDcode", row.code);
        t->setValue(i, "CIDdescription", row.description);
    }
}

void LorvikPage::FillCIDdataTableLorvik(int list, int count) { fillLorvikCidLogTable(w_.parts.dataSet, rec(), list, count); }

// Replaces the whole table, then adapts the grid. The table is filled even when the grid is
// missing, so cidRows still returns the new rows.
void LorvikPage::setCidRows(const std::vector<LorvikCidRow>& rows, bool codesShown) {
    DataTable* t = w_.parts.dataSet ? w_.parts.dataSet->table(QStringLiteral("Table42")) : nullptr;
    if (!t) return;
    t->clear();
    for (const LorvikCidRow& row : rows) {
        const int i = t->addRow();
        t->setValue(i, "EventT42", row.event);
        t->setValue(i, "EnabledT42", row.enabled);
        t->setValue(i, "PreCodeT42", row.qualifier);
        t->setValue(i, "CodeT42", row.code);
    }
    // Row 4's four general rows carry no codes: the code columns are hidden; otherwise the code
    // cells are light yellow.
    auto* g = control<DataGridView>(QStringLiteral("gridGandorDataMessages"));
    if (!g || !g->table()) return;
    GridColumnModel* m = g->columns();
    for (const char* name : {"PreCodeT42", "CodeT42"}) {
        const int column = cidColumn(g, name);
        if (column < 0) continue;
        g->setColumnHidden(column, !codesShown);
        // Colours belong to single cells, so this has to run after the rows were added. With the
        // codes hidden, an invalid QColor takes the place of the yellow.
        for (int r = 0; r < t->rowCount(); ++r) m->setCellBackground(r, column, codesShown ? kCidCodeColour : QColor());
    }
}

// The inverse of setCidRows, with the values in the member order of LorvikCidRow. It reads the
// table and not the grid, so hidden codes are returned as well; the four general rows come back
// with empty ones. Without a table the result is empty.
std::vector<LorvikCidRow> LorvikPage::cidRows() const {
    std::vector<LorvikCidRow> out;
    const DataTable* t = w_.parts.dataSet ? w_.parts.dataSet->table(QStringLiteral("Table42")) : nullptr;
    if (!t) return out;
    for (int i = 0; i < t->rowCount(); ++i)
        out.push_back({t->value(i, "EventT42").toString(), t->value(i, "EnabledT42").toBool(),
                       t->value(i, "PreCodeT42").toString(), t->value(i, "CodeT42").toString()});
    return out;
}
