/*
 * Joins the Tundel's widgets to the sections that hold its logic, and fits boxes, grids and
 * buttons to the device's row. The constructor builds the sections and connects the signals; from
 * then on a toggle or an edit goes to a method of sections_. pageShown reads the row once, sets
 * limits and columns, then runs change handlers by hand so that dependent controls match the
 * loaded state. The service and temperature buttons work through the hooks in env_. The
 * service-mode caption doubles as state: setServiceModeOn writes it and serviceModeClicked reads
 * it back.
 */
#include "pages/tundel/ui/tundel_page.h"

#include "core/dataset/data_table.h"
#include "core/pump/pump_texts.h"
#include "texts/text_tables.h"
#include "core/dispatch/dispatch_table.h"
#include "pages/common/page_host.h"
#include "ui/controls/control_builder.h"
#include "ui/controls/data_grid_view.h"

#include <QAbstractButton>
#include <QColor>
#include <QComboBox>
#include <QLineEdit>

namespace wn = wl_names;
namespace tn = td_names;

namespace {

// The controls only the Tundel's page shows.
const char* const kOwnControls[] = {
    "gbTdAlarmCall", "gbTdLostTimeout", "gbTdDevice", "chkTdZone1TamperEnabled", "chkTdZone1Force", "chkTdZone1Stay",
    "lblTdZone1Bypass", "tbTdZone1Bypass", "chkTdZone2TamperEnabled", "chkTdZone2Force", "chkTdZone2Stay",
    "lblTdZone2Bypass", "tbTdZone2Bypass", "checkBox114", "checkBox113", "chkTdRetry0", "chkTdRetry1", "chkTdRetry2",
    "chkTdRetry3", "gbTdSmsForwarding", "chkTdArmingLost", "btnTdFirmware", "gbTdServiceMode",
    "gridWirelessTemperatureDevices", "pnlTdEventLog2Buttons", "pnlTdEventLog3Buttons", "lblTdTemperature",
    "lblTdTemperatureValue", "button32"};

} // namespace

// Members are initialised in the order the class declares them, so firmwareCheck_ and env_ are
// copied from tundelEnv before sections_ moves it away. Declaring sections_ above them would leave
// both copying from a moved-from object.
TundelPage::TundelPage(TundelContext& ctx, ControlAccess& controls, ControlBuilder* builder, DataSet* dataSet,
                       WirelessSectionEnv env, TundelSectionEnv tundelEnv, PageHost* host, QObject* parent)
    : QObject(parent), c_(controls), builder_(builder), host_(host), firmwareCheck_(tundelEnv.firmwareCheck),
      env_(tundelEnv), sections_(std::make_unique<TundelPageSections>(ctx, controls, dataSet, std::move(env), std::move(tundelEnv))) {
    connectHandlers();
}

TundelPage::~TundelPage() = default;

// Null when there is no builder, no widget of that name, or a widget of another type. Callers test
// the result, so a form without the control skips that step.
template <class T> T* TundelPage::control(const QString& name) const {
    return builder_ ? qobject_cast<T*>(builder_->widget(name)) : nullptr;
}

void TundelPage::connectHandlers() {
    auto toggled = [this](const QString& name, std::function<void()> fn) {
        if (auto* b = control<QAbstractButton>(name)) connect(b, &QAbstractButton::toggled, this, [fn] { fn(); });
    };
    toggled(tn::kLostCustom, [this] { sections_->lostTimeoutChanged(); });
    toggled(tn::kLostGrade2, [this] { sections_->lostTimeoutChanged(); });
    if (auto* e = control<QLineEdit>(tn::kLostSeconds))
        connect(e, &QLineEdit::textChanged, this, [this] { sections_->lostTimeoutChanged(); });
    toggled(tn::kParallel, [this] { sections_->parallelChanged(); });
    // s is captured by value, so each connection keeps its own server index. Servers count from 0,
    // while the backup channels below count from 1.
    for (int s = 0; s < 3; ++s) toggled(tn::serverEnabled(s), [this, s] { sections_->serverEnabledChanged(s); });
    toggled(QStringLiteral("chkTdForward3"), [this] { sections_->forwardingChanged(); });
    for (int p = 1; p <= 3; ++p)
        if (auto* c = control<QComboBox>(wn::channel(p)))
            connect(c, &QComboBox::currentIndexChanged, this, [this, p] { sections_->backupChanged(p); });
    if (auto* b = control<QAbstractButton>(QStringLiteral("btnTdFirmware")))
        connect(b, &QAbstractButton::clicked, this, [this] { checkFirmware(); });
    if (auto* b = control<QAbstractButton>(tn::kServiceMode))
        connect(b, &QAbstractButton::clicked, this, [this] { serviceModeClicked(); });
    if (auto* b = control<QAbstractButton>(tn::kTemperatureRefresh))
        connect(b, &QAbstractButton::clicked, this, [this] { button32_Click(); });
}

// Server boxes 1 and 2 follow the flag; box 0 is not touched here.
void TundelPage::showOwnControls(bool tundelPage) {
    for (const char* n : kOwnControls) c_.setVisible(QString::fromLatin1(n), tundelPage);
    for (int s = 1; s < 3; ++s)
        for (const QString& n : {tn::serverEnabled(s)}) c_.setVisible(n, tundelPage);
}

// Order matters: the limits and columns come first, then the layout if a configuration is present,
// and last the handlers that derive one control's state from another. Those handlers otherwise run
// only when a widget signals a change, which showing the page does not do.
void TundelPage::pageShown(bool configPresent) {
    const int row = sections_->row();
    auto maxLength = [this](const QString& name, int n) {
        if (auto* e = control<QLineEdit>(name)) e->setMaxLength(n);
    };
    // Row 4 allows 16 characters and row 5 allows 24. gridColumns repeats this limit for the
    // "Tamper Name" column, so change both together.
    for (int z = 1; z <= 2; ++z) maxLength(wn::zoneTamper(z), row >= 5 ? 24 : 16);
    maxLength(tn::kDeviceName, 17);
    // Three digits are enough for the 20...200 range named in the label below.
    maxLength(QStringLiteral("tbWlPirLevel"), 3);
    for (int s = 0; s < 3; ++s) {
        maxLength(tn::serverIp(s), 63);
        maxLength(tn::account(s), 4);
        maxLength(tn::unitId(s), 4);
    }
    c_.setText(QStringLiteral("lblWlPirLevel"), texts::translate("PIR Detector Level (20...200)"));
    gridColumns(row);
    if (configPresent) sections_->applyLayout();
    sections_->lostTimeoutChanged();
    sections_->forwardingChanged();
    for (int s = 0; s < 3; ++s) sections_->serverEnabledChanged(s);
    variantUserRow();
    setServiceModeOn(sections_->serviceModeOn());
    // The temperature refresh is for a connected panel from row 7.
    c_.setVisible(tn::kTemperatureRefresh, sections_->connected() && row >= 7);
}

// The columns and choices the Tundel's grids show for its row.
void TundelPage::gridColumns(int row) {
    const QStringList types = tundelZoneTypes(row);
    struct Column {
        const char* grid;
        const char* column;
        bool shown;
        QStringList items;
        int maxLength;
    };
    // An empty items list leaves the column's choices alone, and a maxLength of 0 leaves its
    // length alone. For row 5, "AlarmCountT2" is shown with 3 characters, "Tamper Name" takes 24,
    // and the columns that need row 7 are hidden.
    const Column columns[] = {
        {"dataGridView45", "AllowArmT37", row >= 7, {}, 0},
        {"dataGridView45", "AllowDisarmT37", row >= 7, {}, 0},
        {"dataGridView2", "Zone Type", true, types, 0},
        {"dataGridView2", "TamperStateT2", row >= 7, {}, 0},
        {"dataGridView2", "AlarmCountT2", row >= 3, {}, 3},
        {"dataGridView2", "Tamper Name", true, {}, row >= 5 ? 24 : 16},
        {"dataGridView26", "Type", true, types, 0},
    };
    for (const Column& c : columns) {
        auto* g = control<DataGridView>(QString::fromLatin1(c.grid));
        GridColumnModel* m = g ? g->columns() : nullptr;
        if (!m || !m->table()) continue;
        // Two index spaces meet here: the name gives the column in the data table, and gridColumn
        // turns that into the column of the grid. A negative result means the grid has no such
        // column, and it is skipped.
        const int col = m->gridColumn(m->table()->columnIndex(QString::fromLatin1(c.column)));
        if (col < 0) continue;
        g->setColumnHidden(col, !c.shown);
        // Choices are replaced only when they differ, so showing the page again for the same row
        // does not reset them.
        if (!c.items.isEmpty() && m->items(col) != c.items) m->setItems(col, c.items);
        if (c.maxLength > 0) m->setMaxLength(col, c.maxLength);
    }
}

// The variant's user 10 is reserved: grey and read-only.
void TundelPage::variantUserRow() {
    auto* grid = control<DataGridView>(QStringLiteral("dataGridView45"));
    GridColumnModel* m = grid ? grid->columns() : nullptr;
    // User 10 is row index 9, so the grid needs at least ten rows before it can be marked.
    if (!m || m->rowCount() < 10) return;
    const bool reserved = sections_->variant();
    for (int c = 0; c < m->columnCount(); ++c) {
        // For a device that is not the variant, this line and the next undo an earlier marking:
        // the cell goes back to its column's own read-only setting and to an invalid QColor,
        // meaning no colour.
        m->setCellReadOnly(9, c, reserved || m->columnReadOnly(c));
        m->setCellBackground(9, c, reserved ? QColor(Qt::lightGray) : QColor());
    }
}

// Text 243 stands for on and 242 for off. serviceModeClicked compares the caption with text 242,
// so the numbers must stay in step.
void TundelPage::setServiceModeOn(bool on) { c_.setText(tn::kServiceMode, texts::tool(on ? 243 : 242)); }

// The alarm-panel page's service-mode handler: over USB the command the caption offers, over the
// remote link only for a Tundel of row 7 or later.
void TundelPage::serviceModeClicked() {
    // Caption 242 is shown while the mode is off, so a click on it asks for on. The caption itself
    // is not changed here; it waits for a call of setServiceModeOn.
    const bool on = c_.text(tn::kServiceMode) == texts::tool(242);
    if (env_.remotePage && env_.remotePage()) {
        // Tested left to right: below row 7 no command is tried, and a missing hook or a false
        // result ends in the same message. The return below keeps a remote click from reaching the
        // USB part.
        if (sections_->row() < 7 || !env_.remoteCommand || !env_.remoteCommand(tn::kServiceMode))
            if (env_.inform) env_.inform(texts::field("notAvailableForGPRS_str"), texts::field("information_str"));
        return;
    }
    if (!env_.usbConnected || !env_.usbConnected()) return;
    // The flag and the follow-up are set only after the command went out; a failed send leaves
    // both alone.
    if (!env_.sendUsb || !env_.sendUsb(on ? "servicemode:on\r" : "servicemode:off\r")) return;
    if (env_.setFlagReadOrWrite) env_.setFlagReadOrWrite(on ? 16 : 17);
    if (env_.startFollowUp) env_.startFollowUp(1000);
}

void TundelPage::setTemperatureText(const QString& text) { c_.setText(tn::kTemperature, text); }

// The temperature refresh: a Tundel from row 7 on the remote page asks the remote device; on the
// USB page the status poll keeps the value fresh.
void TundelPage::button32_Click() {
    const bool asks = sections_->isTundel() && sections_->row() >= 7;
    const bool remote = env_.remotePage && env_.remotePage();
    if (asks && !remote) return;
    // With row 6, asks is false, so the message appears and no command is sent. With row 7 on the
    // remote page, the message appears only if the hook is missing or returns false.
    if (!asks || !env_.remoteCommand || !env_.remoteCommand(tn::kTemperatureRefresh))
        if (env_.inform) env_.inform(texts::field("notAvailableForGPRS_str"), texts::field("information_str"));
}

void TundelPage::checkFirmware() {
    if (firmwareCheck_) firmwareCheck_();
}
