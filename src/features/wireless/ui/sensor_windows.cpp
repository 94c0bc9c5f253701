/*
 * Builds the settings windows for wireless keyfobs and door sensors, and the lists that keep one
 * window per model code and connection. Data comes from a SensorFamilyPort: loading copies tables
 * or sensor blocks into a window, the widgets edit that copy, and saving writes it back through
 * the port. In the keyfob window the full grid holds the working rows, and the part view is a
 * slice of it that has to be committed before the grid is read. The door window keeps a record for
 * each sensor id and one set of boxes for the sensor on display. Both windows ask devices for node
 * information one at a time, and an answer triggers the next question.
 */
#include "features/wireless/ui/sensor_windows.h"

#include "core/dataset/data_table.h"
#include "core/error_log.h"
#include "features/wireless/rf_kinds.h"
#include "texts/text_tables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace sensors {

namespace {

// Looks the text up at the moment of the call, so a widget keeps its old language until one of the
// retranslate methods sets its text again.
QString tr_(const char* english) { return texts::translate(english); }

// The full view's columns.
enum Col { ColNo, ColKeyfob, ColButton, ColAction, ColOutput, ColZone, ColOnOff, ColPulse, ColP1, ColStay = ColP1 + 4, ColCount };

// Pairs an action code with its English text. The text is the key for translation and the code
// goes into the combo box as item data, so the choice survives a change of language or of the
// offered entries.
struct ActionName {
    int type;
    const char* name;
};
constexpr ActionName kActions[] = {
    {keyfob::ActionOutput, "Control Output"}, {keyfob::ActionArm, "Arm"},
    {keyfob::ActionDisarm, "Disarm"},         {keyfob::ActionToggle, "Toggle Output"},
    {keyfob::ActionPulse, "Pulse Output"},    {keyfob::ActionVirtualAlarm, "Virtual Alarm"},
    {keyfob::ActionPartitions, "Partition Selection"},
};

// Surrounding blanks are ignored, but the rest must be a whole number: " 12 " gives 12, while
// "12a", an empty text or a number too large for int gives the fallback. Range checks are left to
// the callers.
int parsedInt(const QString& text, int fallback) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

// The flags leave out editing and selecting, so the user can tick the cell but not type a text
// into it.
QTableWidgetItem* checkItem(bool on) {
    auto* item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    return item;
}

} // namespace

bool isSirenKind(std::uint8_t kind) { return kind == 0x06 || kind == 0x0A || kind == 0x0D || kind == 0x17; }
bool isDoorSensorKind(std::uint8_t kind) { return kind == 0x0E || kind == 0x19; }

// The first byte of a slot is its kind. The ids come out in slot order.
QStringList doorSensorIdsOf(keyfob::KeyfobStore& store) {
    QStringList ids;
    for (int s = 0; s < store.slotCount(); ++s)
        if (isDoorSensorKind(store.slot(s)[0])) ids << keyfob::slotId(store.slot(s));
    return ids;
}

// Returns a pointer into the store itself, kSlotBlock bytes into the slot, so writing through it
// changes the store. The id must match exactly, including case; when no door sensor has it, the
// result is nullptr and callers must test for that.
std::uint8_t* doorSensorBlockOf(keyfob::KeyfobStore& store, const QString& id) {
    for (int s = 0; s < store.slotCount(); ++s)
        if (isDoorSensorKind(store.slot(s)[0]) && keyfob::slotId(store.slot(s)) == id) return store.slot(s) + keyfob::kSlotBlock;
    return nullptr;
}

// A door sensor's second zone is the second table row that carries its id. Disabled only clears
// the row's status and leaves its zone type as it was; the other choices switch the row on and set
// the type too. The result is false, with a log entry, when there is no table or no second row.
bool updateDoorZone2Row(DataTable* t, const QString& id, door::Zone2Row row, const QStringList& typeTexts,
                        int instantType, int silentType) {
    if (!t) {
        ErrorToFile(QStringLiteral("UpdatePorvelZoneType: no wireless zone table"));
        return false;
    }
    int seen = 0;
    for (int r = 0; r < t->rowCount(); ++r) {
        // The count goes up only for rows with this id, because the comparison is tested first.
        // With matches in rows 4 and 9, row 4 makes seen 1 and is skipped, and row 9 makes it 2
        // and is the one changed.
        if (t->value(r, "Device ID").toString().compare(id, Qt::CaseInsensitive) != 0 || ++seen != 2) continue;
        t->setValue(r, "Status", row != door::Zone2Row::Disabled);
        if (row == door::Zone2Row::Disabled) return true;
        const int type = row == door::Zone2Row::Silent ? silentType : instantType;
        const int c = t->columnIndex(QStringLiteral("Zone Type"));
        // Text and code of the cell are set together, so that what is shown and what is stored
        // name the same type. A type outside typeTexts gives an empty text.
        t->setValue(r, c, typeTexts.value(type));
        t->setCode(r, c, type);
        return true;
    }
    ErrorToFile(QStringLiteral("UpdatePorvelZoneType: no second zone row for ") + id);
    return false;
}

// ---------------- keyfob window ----------------

namespace {

// These are tab indices, so they must follow the order of the addTab calls in the KeyfobWindow
// constructor.
enum KeyfobTab { TabPart, TabFull, TabBrivel };

// All binding grids get the same columns, including those the part view hides. That is why putRow
// and rowsOf can work on any of them.
QTableWidget* bindingGrid(const char* name, QWidget* parent) {
    auto* grid = new QTableWidget(0, ColCount, parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->verticalHeader()->hide();
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    return grid;
}

QPushButton* pushButton(const char* name, QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

// Widgets are made first, and retranslate at the end fills in the captions. It also runs
// RenewWolmerkOutputs, which asks the port for its outputs and zones, so the port must be able to
// answer while the window is being constructed.
KeyfobWindow::KeyfobWindow(std::uint8_t deviceCode, int conn, SensorFamilyPort& port, SensorEnv env, QWidget* parent)
    : QWidget(parent), code_(deviceCode), conn_(conn), port_(port), env_(std::move(env)) {
    setObjectName(QStringLiteral("WirelessKeyfobConfig"));
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    layout->addWidget(tabs_);

    // Part view: one keyfob and button, its own rows above the shared ones.
    auto* part = new QWidget;
    auto* partLayout = new QVBoxLayout(part);
    auto* choices = new QHBoxLayout;
    partKeyfobLabel_ = new QLabel(part);
    partKeyfobChoice_ = new QComboBox(part);
    partKeyfobChoice_->setObjectName(QStringLiteral("cmbPartKeyfob"));
    partButtonLabel_ = new QLabel(part);
    partButton_ = new QComboBox(part);
    partButton_->setObjectName(QStringLiteral("cmbPartButton"));
    choices->addWidget(partKeyfobLabel_);
    choices->addWidget(partKeyfobChoice_);
    choices->addWidget(partButtonLabel_);
    choices->addWidget(partButton_);
    choices->addStretch();
    partLayout->addLayout(choices);
    const char* const gridNames[2] = {"gridPartKeyfobActions", "gridPartSharedActions"};
    const char* const addNames[2] = {"btnPartKeyfobAdd", "btnPartSharedAdd"};
    const char* const removeNames[2] = {"btnPartKeyfobRemove", "btnPartSharedRemove"};
    for (int g = 0; g < 2; ++g) {
        QLabel* caption = new QLabel(part);
        (g == 0 ? partKeyfobCaption_ : partSharedCaption_) = caption;
        partLayout->addWidget(caption);
        QTableWidget* grid = bindingGrid(gridNames[g], part);
        (g == 0 ? partKeyfob_ : partShared_) = grid;
        // The keyfob and button are the view's choice.
        grid->setColumnHidden(ColKeyfob, true);
        grid->setColumnHidden(ColButton, true);
        partLayout->addWidget(grid);
        auto* row = new QHBoxLayout;
        partAdd_[g] = pushButton(addNames[g], part);
        partRemove_[g] = pushButton(removeNames[g], part);
        row->addWidget(partAdd_[g]);
        row->addWidget(partRemove_[g]);
        row->addStretch();
        partLayout->addLayout(row);
        connect(partAdd_[g], &QPushButton::clicked, this, [this, grid, g] {
            // Counts the rows the full view would have after a commit: its present rows, less the
            // part rows taken from it, plus those now in the part grids. With 20 rows in the full
            // view, 3 of them in the part view and a fourth just added there, the total is 20 - 3
            // + 4 = 21.
            const int total = grid_->rowCount() - int(part_.keyfobRows.size() + part_.sharedRows.size()) +
                              partKeyfob_->rowCount() + partShared_->rowCount();
            if (total >= keyfob::kRows) {
                if (env_.message) env_.message(tr_(keyfob::kTooManyBindings), texts::tool(281));
                return;
            }
            keyfob::Binding b;
            // Slot -1 marks a binding shared by all keyfobs, which is what the second grid holds.
            b.keyfobSlot = g == 0 ? part_.slot : -1;
            b.button = part_.button;
            b.action = keyfob::ActionArm;
            addRowTo(grid, b);
        });
        connect(partRemove_[g], &QPushButton::clicked, this, [grid] { removeSelectedFrom(grid); });
    }
    connect(partKeyfobChoice_, &QComboBox::currentIndexChanged, this, [this] {
        // The commit has to come first: part_ still names the previous keyfob and button, to which
        // the edited rows belong. Then the button list is adapted to the new keyfob, and showPart
        // reads both choices and moves part_ on.
        commitPart();
        partButtons();  // a Brivel has one button
        showPart();
    });
    connect(partButton_, &QComboBox::currentIndexChanged, this, [this] {
        commitPart();
        showPart();
    });
    tabs_->addTab(part, QString());

    auto* full = new QWidget;
    auto* fullLayout = new QVBoxLayout(full);
    grid_ = bindingGrid("gridKeyfobBindings", full);
    fullLayout->addWidget(grid_);
    auto* buttons = new QHBoxLayout;
    add_ = pushButton("btnKeyfobAdd", full);
    remove_ = pushButton("btnKeyfobRemove", full);
    buttons->addWidget(add_);
    buttons->addWidget(remove_);
    buttons->addStretch();
    fullLayout->addLayout(buttons);
    connect(add_, &QPushButton::clicked, this, &KeyfobWindow::addRow);
    connect(remove_, &QPushButton::clicked, this, &KeyfobWindow::removeSelected);
    tabs_->addTab(full, QString());

    auto* brivel = new QWidget;
    auto* brivelLayout = new QVBoxLayout(brivel);
    brivel_ = new QTableWidget(0, 4, brivel);
    brivel_->setObjectName(QStringLiteral("gridBrivelSettings"));
    brivel_->verticalHeader()->hide();
    brivelLayout->addWidget(brivel_);
    notice_ = new QLabel(brivel);
    notice_->setWordWrap(true);
    notice_->hide();
    brivelLayout->addWidget(notice_);
    tabs_->addTab(brivel, QString());
    // The tab stays hidden until fillBrivels has at least one row for it.
    tabs_->setTabVisible(TabBrivel, false);
    // Leaving the part view puts its edits into the full view; entering it shows the full view's rows.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        commitPart();
        if (index == TabPart) showPart();
    });
    partButtons();
    retranslate();
}

void KeyfobWindow::retranslate() {
    const QStringList headers = {tr_("No."), tr_("Keyfob"), tr_("Button"), tr_("Action"), tr_("Output"),
                                 tr_("Zone"), tr_("ON/OFF"), tr_("Pulse, s"), QStringLiteral("P1"),
                                 QStringLiteral("P2"), QStringLiteral("P3"), QStringLiteral("P4"), tr_("Stay")};
    for (QTableWidget* g : {grid_, partKeyfob_, partShared_}) g->setHorizontalHeaderLabels(headers);
    brivel_->setHorizontalHeaderLabels({tr_("Keyfob"), tr_("Buzzer Enabled"), tr_("Press Delay Enabled"), tr_("Delay, ms")});
    for (QPushButton* b : {add_, partAdd_[0], partAdd_[1]}) b->setText(tr_("Add New..."));
    for (QPushButton* b : {remove_, partRemove_[0], partRemove_[1]}) b->setText(tr_("Remove Selected"));
    partKeyfobLabel_->setText(tr_("Keyfob"));
    partButtonLabel_->setText(tr_("Button"));
    partKeyfobCaption_->setText(tr_("Actions for specified button of selected keyfob"));
    partSharedCaption_->setText(tr_("Shared actions for specified button of all keyfobs"));
    tabs_->setTabText(TabPart, tr_("Part View"));
    tabs_->setTabText(TabFull, tr_("Full View"));
    tabs_->setTabText(TabBrivel, tr_("Brivel Additional Settings"));
    notice_->setText(tr_("Wireless keyfob is not authorized yet. Please, press any button on it. Otherwise, "
                         "specified settings may not be applied for this keyfob."));
    // The rows' choices again, in the new language.
    RenewWolmerkOutputs();
}

// Entry 0 stands for all keyfobs and entry i + 1 for keyfobs_[i]. putRow and rowsOf both count on
// this offset, so an entry added in front would shift every binding to another keyfob.
QStringList KeyfobWindow::keyfobItems() const {
    QStringList items = {tr_("All keyfobs")};
    for (const auto& k : keyfobs_) items << k.id;
    return items;
}

// Writes one binding into a row that must already exist, replacing its cells. rowsOf is the
// reverse, so a column added here needs its reading there.
void KeyfobWindow::putRow(QTableWidget* grid, int row, const keyfob::Binding& b) {
    grid->setItem(row, ColNo, new QTableWidgetItem(QString::number(row + 1)));
    auto* keyfobBox = new QComboBox;
    keyfobBox->addItems(keyfobItems());
    int keyfobIndex = 0;
    for (std::size_t i = 0; i < keyfobs_.size(); ++i)
        if (keyfobs_[i].slot == b.keyfobSlot) keyfobIndex = int(i) + 1;
    keyfobBox->setCurrentIndex(keyfobIndex);
    grid->setCellWidget(row, ColKeyfob, keyfobBox);
    // A Brivel has a single button and its own naming, so the button lookup must know the kind of
    // keyfob both here and when the row is read back.
    const bool brivel = keyfobIndex > 0 && keyfobs_[std::size_t(keyfobIndex - 1)].brivel();
    auto* button = new QComboBox;
    if (brivel) button->addItem(QStringLiteral("B1"));
    else button->addItems({QStringLiteral("B1"), QStringLiteral("B2"), QStringLiteral("B3"), QStringLiteral("B4")});
    button->setCurrentText(keyfob::buttonName(b.button, brivel));
    grid->setCellWidget(row, ColButton, button);
    auto* action = new QComboBox;
    for (const ActionName& a : kActions)
        if (a.type != keyfob::ActionPartitions || offer_.partitionSelection) action->addItem(tr_(a.name), a.type);
    // An action that is not in the list, such as partition selection when it is not offered, gives
    // index -1 and falls back to the first entry.
    action->setCurrentIndex(std::max(0, action->findData(b.action)));
    grid->setCellWidget(row, ColAction, action);
    auto* output = new QComboBox;
    for (int o : offer_.outputs) output->addItem(QStringLiteral("C%1").arg(o), o);
    // Unlike the action, an output that is not offered leaves the choice blank instead of picking
    // another one. The blank reads back as 0, and rowsOf then drops the row if its action needs an
    // output. The zone below works the same way.
    output->setCurrentIndex(output->findData(b.output));
    grid->setCellWidget(row, ColOutput, output);
    auto* zone = new QComboBox;
    for (int z : offer_.zones) zone->addItem(QStringLiteral("Z%1").arg(z), z);
    zone->setCurrentIndex(zone->findData(b.zone));
    grid->setCellWidget(row, ColZone, zone);
    auto* onOff = new QComboBox;
    onOff->addItems({tr_("ON"), tr_("OFF")});
    onOff->setCurrentIndex(b.on ? 0 : 1);
    grid->setCellWidget(row, ColOnOff, onOff);
    grid->setItem(row, ColPulse, new QTableWidgetItem(QString::number(b.pulseSeconds)));
    // Bit 0 is P1 and bit 3 is P4, so partitions = 5 (binary 0101) ticks P1 and P3.
    for (int p = 0; p < 4; ++p) grid->setItem(row, ColP1 + p, checkItem((b.partitions >> p) & 1));
    grid->setItem(row, ColStay, checkItem(b.stay));
}

// Reads bindings back from the widgets of a grid. Incomplete rows are left out, so the result can
// be shorter than the grid and its indices need not be row numbers.
std::vector<keyfob::Binding> KeyfobWindow::rowsOf(const QTableWidget* grid) const {
    const auto combo = [grid](int row, int column) { return qobject_cast<QComboBox*>(grid->cellWidget(row, column)); };
    std::vector<keyfob::Binding> rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        keyfob::Binding b;
        const int k = combo(r, ColKeyfob) ? combo(r, ColKeyfob)->currentIndex() : 0;
        const bool brivel = k > 0 && std::size_t(k) <= keyfobs_.size() && keyfobs_[std::size_t(k - 1)].brivel();
        // The upper bound guards against a choice that no longer fits keyfobs_. Index 0 or an
        // index beyond the list reads as slot -1, the shared binding.
        b.keyfobSlot = k > 0 && std::size_t(k) <= keyfobs_.size() ? keyfobs_[std::size_t(k - 1)].slot : -1;
        b.button = keyfob::buttonCode(combo(r, ColButton)->currentText(), brivel).value_or(3);
        b.action = combo(r, ColAction)->currentData().toInt();
        b.output = combo(r, ColOutput)->currentData().toInt();
        b.zone = combo(r, ColZone)->currentData().toInt();
        b.on = combo(r, ColOnOff)->currentIndex() != 1;
        // A pulse that is no number, or lies outside 0 to 255, becomes 2 seconds. It is not
        // clamped: 300 gives 2, not 255.
        b.pulseSeconds = parsedInt(grid->item(r, ColPulse) ? grid->item(r, ColPulse)->text() : QString(), 2);
        if (b.pulseSeconds < 0 || b.pulseSeconds > 255) b.pulseSeconds = 2;
        for (int p = 0; p < 4; ++p)
            if (grid->item(r, ColP1 + p)->checkState() == Qt::Checked) b.partitions |= 1 << p;
        b.stay = grid->item(r, ColStay)->checkState() == Qt::Checked;
        // An output or zone action without its output or zone is no binding.
        const bool needsOutput = b.action == keyfob::ActionOutput || b.action == keyfob::ActionToggle ||
                                 b.action == keyfob::ActionPulse;
        // For example, Pulse Output with a blank output (0) is skipped, as is Virtual Alarm
        // without a zone, while Arm passes with both blank.
        if ((needsOutput && b.output <= 0) || (b.action == keyfob::ActionVirtualAlarm && b.zone <= 0)) continue;
        rows.push_back(b);
    }
    return rows;
}

std::vector<keyfob::Binding> KeyfobWindow::viewRows() const { return rowsOf(grid_); }

// Makes the grid show exactly these rows. The partition and stay columns are hidden rather than
// removed, so their cells still exist and rowsOf can read them when partition selection is not
// offered.
void KeyfobWindow::fillGrid(QTableWidget* grid, const std::vector<keyfob::Binding>& rows) {
    grid->setRowCount(int(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) putRow(grid, int(i), rows[i]);
    for (int c = ColP1; c <= ColStay; ++c) grid->setColumnHidden(c, !offer_.partitionSelection);
    // Room for a whole keyfob id and action name in their choices.
    const QFontMetrics fm = grid->fontMetrics();
    constexpr int kChoicePadding = 40;
    int action = 0;
    for (const ActionName& a : kActions) action = std::max(action, fm.horizontalAdvance(tr_(a.name)));
    int keyfob = fm.horizontalAdvance(QStringLiteral("00000000"));
    for (const QString& k : keyfobItems()) keyfob = std::max(keyfob, fm.horizontalAdvance(k));
    grid->setColumnWidth(ColNo, fm.horizontalAdvance(QStringLiteral("No.")) + 24);
    grid->setColumnWidth(ColKeyfob, keyfob + kChoicePadding);
    grid->setColumnWidth(ColAction, action + kChoicePadding);
}

// The full grid is filled first because showPart picks its rows from there. The button list comes
// before showPart for the same reason: its current text decides which rows are shown.
void KeyfobWindow::FillTables() {
    fillGrid(grid_, keyfob::bindingsOf(tables_));
    {
        // Clearing and refilling the box would otherwise run its index handler, which commits and
        // redraws the part view while the list is only half built.
        const QSignalBlocker blocker(partKeyfobChoice_);
        const QVariant before = partKeyfobChoice_->currentData();
        partKeyfobChoice_->clear();
        for (const auto& k : keyfobs_) partKeyfobChoice_->addItem(k.id, k.slot);
        // The chosen keyfob is found again by its slot. If it is gone, the first one is taken;
        // with no keyfobs at all the box stays without a choice.
        partKeyfobChoice_->setCurrentIndex(std::max(0, partKeyfobChoice_->findData(before)));
    }
    partButtons();
    showPart();
    fillBrivels();
}

// Rebuilds the button list for the chosen keyfob and keeps the button if it is still offered.
// Going from B3 on an ordinary keyfob to a Brivel finds no B3, so the choice becomes B1. Signals
// are blocked, and callers follow up with showPart where the rows must change.
void KeyfobWindow::partButtons() {
    const QSignalBlocker blocker(partButton_);
    const QString before = partButton_->currentText();
    const int k = partKeyfobChoice_->currentIndex();
    const bool brivel = k >= 0 && std::size_t(k) < keyfobs_.size() && keyfobs_[std::size_t(k)].brivel();
    partButton_->clear();
    if (brivel) partButton_->addItem(QStringLiteral("B1"));
    else partButton_->addItems({QStringLiteral("B1"), QStringLiteral("B2"), QStringLiteral("B3"), QStringLiteral("B4")});
    partButton_->setCurrentIndex(std::max(0, partButton_->findText(before)));
}

void KeyfobWindow::showPart() {
    const int k = partKeyfobChoice_->currentIndex();
    const bool known = k >= 0 && std::size_t(k) < keyfobs_.size();
    // With no keyfob chosen the slot is -2. It must differ from -1, which means shared: rowsOf
    // yields -1 or the slot of a keyfob, so the keyfob's own grid stays empty while the shared
    // rows are still shown.
    part_.slot = known ? keyfobs_[std::size_t(k)].slot : -2;
    part_.button = keyfob::buttonCode(partButton_->currentText(), known && keyfobs_[std::size_t(k)].brivel()).value_or(3);
    std::vector<keyfob::Binding> own, shared;
    for (const keyfob::Binding& b : viewRows()) {
        // Rows are first narrowed to the chosen button, then split by slot. Bindings of other
        // keyfobs appear in neither grid and stay in the full view.
        if (b.button != part_.button) continue;
        if (b.keyfobSlot == -1) shared.push_back(b);
        else if (b.keyfobSlot == part_.slot) own.push_back(b);
    }
    fillGrid(partKeyfob_, own);
    fillGrid(partShared_, shared);
    partAdd_[0]->setEnabled(known);
    // Kept as read back, so that a view left unedited changes nothing in the full view.
    part_.keyfobRows = rowsOf(partKeyfob_);
    part_.sharedRows = rowsOf(partShared_);
    part_.shown = true;
}

// Puts the part view's edits into the full grid, under the slot and button that showPart recorded,
// not those the boxes show now, since the boxes may already have moved on. It does nothing when
// the rows equal the ones last read back, so calling it repeatedly is harmless.
void KeyfobWindow::commitPart() {
    if (!part_.shown) return;
    auto own = rowsOf(partKeyfob_), shared = rowsOf(partShared_);
    if (own == part_.keyfobRows && shared == part_.sharedRows) return;
    fillGrid(grid_, keyfob::replacePart(viewRows(), part_.slot, part_.button, own, shared));
    part_.keyfobRows = std::move(own);
    part_.sharedRows = std::move(shared);
}

// Rebuilds the Brivel grid from keyfobs_, and with it the visibility of the tab and of the notice.
// The notice appears as soon as one listed keyfob has version 0. The version therefore has to be
// stored in keyfobs_ before this is called, as nodeAnswer does.
void KeyfobWindow::fillBrivels() {
    brivel_->setRowCount(0);
    bool unauthorized = false;
    for (const auto& k : keyfobs_) {
        if (!k.brivel() || !keyfob::brivelListed(k.version)) continue;
        const int r = brivel_->rowCount();
        brivel_->insertRow(r);
        auto* id = new QTableWidgetItem(k.id);
        id->setFlags(Qt::ItemIsEnabled);
        brivel_->setItem(r, 0, id);
        brivel_->setItem(r, 1, checkItem(k.buzzer));
        brivel_->setItem(r, 2, checkItem(k.delayTenths > 0));
        // The delay is kept in tenths of a second and shown in milliseconds: 5 becomes 500.
        // SaveSettings does the reverse.
        brivel_->setItem(r, 3, new QTableWidgetItem(QString::number(k.delayTenths * 100)));
        unauthorized = unauthorized || k.version == 0;
    }
    notice_->setVisible(unauthorized);
    tabs_->setTabVisible(TabBrivel, brivel_->rowCount() > 0);
}

// Takes a fresh copy from the store. The keyfobs have to be known before the tables are filled,
// because a row names its keyfob by its position in keyfobs_.
void KeyfobWindow::LoadSettings() {
    keyfob::KeyfobStore& store = port_.keyfobStore();
    tables_ = store.tables();
    keyfobs_ = keyfob::keyfobsOf(store);
    // The page's outputs and zones are in place before the clean-up.
    offer_ = port_.keyfobOffer();
    keyfob::DataValidation(tables_, offer_);
    // A part view of the previous configuration is not carried over.
    part_.shown = false;
    FillTables();
}

// Nothing reaches the store until all rows have been accepted: with too many bindings it reports
// and returns false, leaving both tables_ and the store as they were. The part view is committed
// first because only the full grid is read here.
bool KeyfobWindow::SaveSettings() {
    commitPart();
    const auto rows = viewRows();
    const auto built = keyfob::confirmBindings(rows, offer_.partitionSelection);
    if (!built) {
        if (env_.message) env_.message(tr_(keyfob::kTooManyBindings), texts::tool(281));
        ErrorToFile(QStringLiteral("SaveWolmerkParams: ") + QString::fromLatin1(keyfob::kTooManyBindings));
        return false;
    }
    tables_ = *built;
    // The Brivel settings from their grid.
    for (int r = 0; r < brivel_->rowCount(); ++r)
        for (auto& k : keyfobs_)
            if (k.id == brivel_->item(r, 0)->text()) {
                k.buzzer = brivel_->item(r, 1)->checkState() == Qt::Checked;
                const bool delay = brivel_->item(r, 2)->checkState() == Qt::Checked;
                const int ms = std::clamp(parsedInt(brivel_->item(r, 3)->text(), k.delayTenths * 100), 0, 25500);
                // Parts below 100 ms are cut off, so 250 gives 2 tenths. A ticked delay is at
                // least 1 tenth, so 50 gives 1 and not 0, which would read as switched off on the
                // next load. The limit of 25500 ms gives 255.
                k.delayTenths = delay ? std::max(1, ms / 100) : 0;
            }
    keyfob::saveKeyfobs(port_.keyfobStore(), tables_, keyfobs_);
    return true;
}

void KeyfobWindow::addRowTo(QTableWidget* grid, const keyfob::Binding& b) {
    const int r = grid->rowCount();
    grid->insertRow(r);
    putRow(grid, r, b);
}

void KeyfobWindow::addRow() {
    if (grid_->rowCount() >= keyfob::kRows) {
        if (env_.message) env_.message(tr_(keyfob::kTooManyBindings), texts::tool(281));
        return;
    }
    keyfob::Binding b;
    b.action = keyfob::ActionArm;
    addRowTo(grid_, b);
}

void KeyfobWindow::removeSelectedFrom(QTableWidget* grid) {
    const auto ranges = grid->selectedRanges();
    for (auto it = ranges.crbegin(); it != ranges.crend(); ++it)
        for (int r = it->bottomRow(); r >= it->topRow(); --r) grid->removeRow(r);
    // The numbers are plain text written by putRow, so they must be written again after rows have
    // gone.
    for (int r = 0; r < grid->rowCount(); ++r) grid->item(r, ColNo)->setText(QString::number(r + 1));
}

void KeyfobWindow::removeSelected() { removeSelectedFrom(grid_); }

// Rebuilds the rows when the offered outputs or zones change. The rows are read as output and zone
// numbers before the new offer is taken, so a binding on C3 stays on C3 even if C2 leaves the list
// and the positions shift.
void KeyfobWindow::RenewWolmerkOutputs() {
    commitPart();
    const auto rows = viewRows();
    offer_ = port_.keyfobOffer();
    fillGrid(grid_, rows);
    showPart();
}

// Stores the version from the answer and moves on to the next keyfob. The version must be set and
// asking_ cleared before RequestRfNodeInfo runs: with the old version the same keyfob would be
// picked again, and with asking_ still set nothing would be sent.
void KeyfobWindow::nodeAnswer(const QString& id, const QByteArray& payload) {
    for (auto& k : keyfobs_)
        if (k.id.compare(id, Qt::CaseInsensitive) == 0 && k.brivel()) {
            k.version = keyfob::ParseRfnode(payload);
            asking_ = false;
            fillBrivels();
            RequestRfNodeInfo();
            return;
        }
}

// Asks about the first Brivel whose version is still negative, that is, not yet known. Only
// connection 0 is used, and only one question is open at a time. If the send is refused, asking_
// stays false and a later call can try again.
void KeyfobWindow::RequestRfNodeInfo() {
    if (conn_ != 0 || asking_ || !env_.sendUsb) return;
    for (const auto& k : keyfobs_)
        if (k.brivel() && k.version < 0) {
            asking_ = env_.sendUsb("GetNodeinfo:" + k.id.toLatin1() + ";\r");
            return;
        }
}

void KeyfobWindow::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // A question left unanswered from an earlier visit would otherwise block new ones.
    asking_ = false;
    RequestRfNodeInfo();
}

// ---------------- door-sensor window ----------------

namespace {

// The order here is shared by kBoxCaptions, by values in showRecord and by fields in
// LoadParamsToRecord. A box added or moved in one of them must be changed in the others at the
// same place, or numbers end up in the wrong field.
const char* const kBoxes[] = {"tbDoorResistanceStep", "tbDoorPeriod",       "tbDoorAlarmResistance",
                              "tbDoorRestoreResistance", "tbDoorDuration", "tbDoorThreshold",
                              "tbDoorDataRate",       "tbDoorAlarmCount",   "tbDoorRestoreCount",
                              "tbDoorAlarmPeriod",    "tbDoorRestorePeriod", "tbDoorCheckPeriod"};
const char* const kBoxCaptions[] = {"Resistance Change, Ohm", "Measurement Period, s", "Alarm Resistance, Ohm",
                                    "Restore Resistance, Ohm", "Shock Duration, ms",  "Threshold",
                                    "Output Data Rate",       "Alarm Count",          "Restore Count",
                                    "Alarm Period, s",        "Restore Period, s",    "Check Period, s"};

} // namespace

// Captions are set in English and the zone 1 entries and the fourth sensitivity are left empty for
// retranslate to fill. Signals are connected only after that, so building the window triggers none
// of the handlers. The zone 2 list stays empty until a record is shown.
DoorSensorWindow::DoorSensorWindow(std::uint8_t deviceCode, int conn, SensorFamilyPort& port, SensorEnv env,
                                   QWidget* parent)
    : QWidget(parent), code_(deviceCode), conn_(conn), port_(port), env_(std::move(env)) {
    setObjectName(QStringLiteral("porvel_management"));
    auto* form = new QFormLayout(this);
    form_ = form;
    auto choice = [&](const char* name, const char* caption) {
        auto* box = new QComboBox(this);
        box->setObjectName(QString::fromLatin1(name));
        form->addRow(new QLabel(QString::fromLatin1(caption), this), box);
        return box;
    };
    sensor_ = choice("cmbDoorSensor", "Door Sensor");
    zone1_ = choice("cmbDoorZone1", "Zone 1");
    for (auto z : {door::Zone1::MagneticContact, door::Zone1::ExternalSensor, door::Zone1::DigitalZone, door::Zone1::EolZone})
        zone1_->addItem(QString(), int(z));
    zone2_ = choice("cmbDoorZone2", "Zone 2");
    contact_ = choice("cmbDoorContact", "Contact");
    contact_->addItems({QStringLiteral("NO"), QStringLiteral("NC")});
    preset_ = choice("cmbDoorSensitivity", "Sensitivity");
    preset_->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QString()});
    accelChoice_ = choice("cmbDoorAccelOption", "Accelerometer Option");
    accelChoice_->addItems({QStringLiteral("1"), QStringLiteral("2")});
    for (std::size_t i = 0; i < std::size(kBoxes); ++i) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QString::fromLatin1(kBoxes[i]));
        form->addRow(new QLabel(QString::fromLatin1(kBoxCaptions[i]), this), box);
        boxes_[box->objectName()] = box;
    }
    retranslate();
    connect(sensor_, &QComboBox::currentTextChanged, this, [this](const QString& id) {
        // filling_ tells changes made by code from the user's. On a real change the boxes are
        // stored first, while shown_ still names the sensor being left, and only then is the new
        // one shown.
        if (filling_) return;
        LoadParamsToRecord();
        showSensor(id);
    });
    connect(zone2_, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_) zone2Selected();
    });
    connect(preset_, &QComboBox::currentIndexChanged, this, [this] {
        // records_[shown_] would create an entry for an unknown id, hence the test for an empty
        // shown_. Storing comes first so that the newly chosen sensitivity is in the record when
        // showRecord draws its values.
        if (filling_ || shown_.isEmpty()) return;
        LoadParamsToRecord();
        showRecord(records_[shown_]);
    });
}

void DoorSensorWindow::retranslate() {
    // The captions keep their English default as a property, the language's text shown.
    for (int r = 0; r < form_->rowCount(); ++r)
        if (auto* label = qobject_cast<QLabel*>(form_->itemAt(r, QFormLayout::LabelRole) ? form_->itemAt(r, QFormLayout::LabelRole)->widget() : nullptr)) {
            // The English text is saved on the first run, before it is overwritten. Later runs
            // translate from it, since a text already translated could not serve as the key.
            if (!label->property("english").isValid()) label->setProperty("english", label->text());
            label->setText(tr_(label->property("english").toString().toLatin1().constData()));
        }
    for (int i = 0; i < zone1_->count(); ++i)
        zone1_->setItemText(i, tr_(door::zone1Text(door::Zone1(zone1_->itemData(i).toInt())).toLatin1().constData()));
    for (int i = 0; i < zone2_->count(); ++i)
        zone2_->setItemText(i, tr_(door::zone2Text(door::Zone2(zone2_->itemData(i).toInt())).toLatin1().constData()));
    preset_->setItemText(3, tr_("Custom"));
}

QLineEdit* DoorSensorWindow::box(const QString& name) const {
    const auto it = boxes_.find(name);
    return it == boxes_.end() ? nullptr : it->second;
}

bool DoorSensorWindow::accelerometer(const QString& id) const {
    const auto it = records_.find(id);
    return it != records_.end() && door::accelerometerMode(it->second.taskor, it->second.version);
}

// Offers only what this model and layout support, so an entry's position varies and the choice
// must be found by its item data. Refilling moves the current index; showRecord sets filling_
// around the call so that this is not taken for a user's choice.
void DoorSensorWindow::fillZone2Items() {
    zone2_->clear();
    for (auto z : {door::Zone2::NotUsed, door::Zone2::ShockSensor, door::Zone2::FloodSensor, door::Zone2::ExternalSensor,
                   door::Zone2::DigitalZone, door::Zone2::EolZone})
        if (door::zone2Offered(z, code_, layout_)) zone2_->addItem(tr_(door::zone2Text(z).toLatin1().constData()), int(z));
}

// Loads one sensor's block into its record, making the record if needed. An id that starts with
// "19" has the Taskor block, whose length differs from the Porvel one, and only that many bytes
// are read. A version known from an earlier node answer is kept.
void DoorSensorWindow::LoadSettings(const std::uint8_t* block, const QString& id, int layoutIndex) {
    layout_ = layoutIndex;
    Record& r = records_[id];
    r.taskor = id.startsWith(QLatin1String("19"));
    std::copy(block, block + (r.taskor ? door::kTaskorBlock : door::kPorvelBlock), r.block.begin());
    // -1 means that no choice has been made in the window yet, so the sensitivity is derived from
    // the block.
    r.preset = -1;
    if (sensor_->findText(id) < 0) {
        // The first entry added to an empty box becomes current at once and would fire the handler
        // before the record is shown.
        filling_ = true;
        sensor_->addItem(id);
        filling_ = false;
    }
    // The first load, or a reload of the sensor on display, shows the first sensor in the list.
    // Loading another sensor leaves the display alone.
    if (shown_.isEmpty() || shown_ == id) showSensor(sensor_->itemText(0));
}

// Switches the display without storing the boxes, so the sensor_ handler stores them beforehand.
// An id without a record changes nothing.
void DoorSensorWindow::showSensor(const QString& id) {
    const auto it = records_.find(id);
    if (it == records_.end()) return;
    shown_ = id;
    // shown_ is already the new id here. Without the flag, the handler would store the previous
    // sensor's boxes into the new sensor's record.
    filling_ = true;
    sensor_->setCurrentText(id);
    filling_ = false;
    showRecord(it->second);
}

void DoorSensorWindow::showRecord(const Record& r) {
    const bool accel = door::accelerometerMode(r.taskor, r.version);
    door::View v = door::viewOf(r.block, r.taskor, accel);
    // A preset shows its own values: after a node answer switched the mode, the block still
    // holds the other mode's until the next save stores the preset.
    if (const int preset = r.preset >= 0 ? r.preset : v.preset; preset < 3) {
        const door::Sensitivity p = door::presetValues(accel, preset);
        v.alarmCount = p.alarmCount;
        v.alarmPeriod = p.alarmPeriod;
        v.restoreCount = p.restoreCount;
        v.restorePeriod = p.restorePeriod;
        if (accel) {
            // In accelerometer mode the byte holds two values: 0x35 gives threshold 5 and data
            // rate 3. Otherwise it is a duration in steps of 10 ms, so the same 0x35 (53) means
            // 530 ms.
            v.threshold = p.byte6 & 0x0F;
            v.dataRate = p.byte6 >> 4;
        } else {
            v.durationMs = p.byte6 * 10;
        }
    }
    filling_ = true;
    fillZone2Items();
    zone1_->setCurrentIndex(std::max(0, zone1_->findData(int(v.zone1))));
    // A stored zone 2 type that this model does not offer is replaced by one that offeredZone2
    // gives. The flood boxes below follow this replaced type, so they agree with what the list
    // shows.
    const door::Zone2 z2 = door::offeredZone2(v.zone2, code_, layout_);
    zone2_->setCurrentIndex(std::max(0, zone2_->findData(int(z2))));
    contact_->setCurrentIndex(v.nc ? 1 : 0);
    // A custom choice stays custom even when its values equal a preset's.
    preset_->setCurrentIndex(r.preset >= 0 ? r.preset : v.preset);
    accelChoice_->setCurrentIndex(v.accelCustomSecond ? 1 : 0);
    const int values[] = {v.resistanceStep, v.periodSeconds, v.alarmResistance, v.restoreResistance, v.durationMs,
                          v.threshold,      v.dataRate,      v.alarmCount,      v.restoreCount,      v.alarmPeriod,
                          v.restorePeriod,  v.checkSeconds};
    for (std::size_t i = 0; i < std::size(kBoxes); ++i) box(QString::fromLatin1(kBoxes[i]))->setText(QString::number(values[i]));
    // Index 3 is the custom entry. A preset locks the shock boxes; custom opens the counts and
    // periods, plus the duration or the threshold and data rate, depending on the mode. The flood
    // boxes depend on zone 2 and the check period on the Taskor kind instead.
    const bool custom = preset_->currentIndex() == 3;
    const bool flood = z2 == door::Zone2::FloodSensor;
    for (const char* name : {"tbDoorResistanceStep", "tbDoorPeriod", "tbDoorAlarmResistance", "tbDoorRestoreResistance"})
        box(QString::fromLatin1(name))->setEnabled(flood);
    for (const char* name : {"tbDoorAlarmCount", "tbDoorRestoreCount", "tbDoorAlarmPeriod", "tbDoorRestorePeriod"})
        box(QString::fromLatin1(name))->setEnabled(custom);
    box(QStringLiteral("tbDoorDuration"))->setEnabled(custom && !accel);
    box(QStringLiteral("tbDoorThreshold"))->setEnabled(custom && accel);
    box(QStringLiteral("tbDoorDataRate"))->setEnabled(custom && accel);
    accelChoice_->setEnabled(custom && accel);
    box(QStringLiteral("tbDoorCheckPeriod"))->setEnabled(r.taskor);
    filling_ = false;
}

// Stores the boxes into the record of the sensor on display and does nothing if there is none. The
// block's mode follows from the record's version, so this must run before the version changes. It
// starts from the stored view, so a box without a valid number keeps its old value.
void DoorSensorWindow::LoadParamsToRecord() {
    const auto it = records_.find(shown_);
    if (it == records_.end()) return;
    Record& r = it->second;
    const bool accel = door::accelerometerMode(r.taskor, r.version);
    door::View v = door::viewOf(r.block, r.taskor, accel);
    v.zone1 = door::Zone1(zone1_->currentData().toInt());
    v.zone2 = door::Zone2(zone2_->currentData().toInt());
    v.nc = contact_->currentIndex() == 1;
    v.preset = std::max(0, preset_->currentIndex());
    v.accelCustomSecond = accelChoice_->currentIndex() == 1;
    // These point into v, so after storeView the second loop reads the values as it left them and
    // the boxes show what was really stored.
    int* fields[] = {&v.resistanceStep, &v.periodSeconds, &v.alarmResistance, &v.restoreResistance, &v.durationMs,
                     &v.threshold,      &v.dataRate,      &v.alarmCount,      &v.restoreCount,      &v.alarmPeriod,
                     &v.restorePeriod,  &v.checkSeconds};
    for (std::size_t i = 0; i < std::size(kBoxes); ++i) *fields[i] = parsedInt(box(QString::fromLatin1(kBoxes[i]))->text(), *fields[i]);
    door::storeView(v, r.block, r.taskor, accel);
    // Remembering the choice keeps custom as custom: the block alone could read as a preset when
    // the values are equal.
    r.preset = v.preset;
    // The clamped values go back into the boxes.
    filling_ = true;
    for (std::size_t i = 0; i < std::size(kBoxes); ++i) box(QString::fromLatin1(kBoxes[i]))->setText(QString::number(*fields[i]));
    filling_ = false;
}

// Stores the sensor on display first, whichever id is asked for, so pending edits are in the
// record before it is copied out. An id without a record is logged and gives nullopt, which the
// caller must treat as a failure.
std::optional<door::Block> DoorSensorWindow::SaveSettings(const QString& id) {
    LoadParamsToRecord();
    const auto it = records_.find(id);
    if (it == records_.end()) {
        ErrorToFile(QString::fromLatin1(door::kNoRecord) + QStringLiteral(" (%1)").arg(id));
        return std::nullopt;
    }
    return it->second.block;
}

// Stores the new choice, passes it to the port so that the sensor's second zone row can follow,
// and redraws the record because the flood boxes open or close with it.
void DoorSensorWindow::zone2Selected() {
    const auto z = door::Zone2(zone2_->currentData().toInt());
    LoadParamsToRecord();
    port_.zone2Changed(shown_, door::zone2Row(z));
    if (!shown_.isEmpty()) showRecord(records_[shown_]);
}

// Switches zone 2 off from outside and also works for a sensor that is not on display. The port is
// not told: showRecord runs under filling_, so zone2Selected is not triggered and the change does
// not travel back.
void DoorSensorWindow::DisableDunvarZone2(const QString& id) {
    const auto it = records_.find(id);
    if (it == records_.end()) {
        ErrorToFile(QStringLiteral("DisableDunvarZone2: ") + QString::fromLatin1(door::kNoRecord));
        return;
    }
    // Edits still in the boxes would be lost when showRecord redraws them from the record.
    if (id == shown_) LoadParamsToRecord();
    Record& r = it->second;
    const bool accel = door::accelerometerMode(r.taskor, r.version);
    door::View v = door::viewOf(r.block, r.taskor, accel);
    if (v.zone2 == door::Zone2::NotUsed) return;
    v.zone2 = door::Zone2::NotUsed;
    door::storeView(v, r.block, r.taskor, accel);
    if (id == shown_) showRecord(r);
}

void DoorSensorWindow::nodeAnswer(const QString& id, const QByteArray& payload) {
    for (auto& [key, r] : records_)
        if (key.compare(id, Qt::CaseInsensitive) == 0) {
            // The boxes are stored under the old version, since the version decides whether the
            // block is read in accelerometer mode. Only then is the new version set and the record
            // shown in its new mode.
            if (key == shown_) LoadParamsToRecord();
            r.version = keyfob::ParseRfnode(payload);
            if (key == shown_) showRecord(r);
        }
    // An answer for another sensor still updates that sensor's record but does not release the
    // open question.
    if (pending_.compare(id, Qt::CaseInsensitive) == 0) {
        pending_.clear();
        askNext();
    }
}

// Asks about the first sensor with a negative version, one at a time and only while the window is
// visible. pending_ is set only if the send was accepted, so a refused one does not block a later
// attempt.
void DoorSensorWindow::askNext() {
    if (conn_ != 0 || !pending_.isEmpty() || !isVisible() || !env_.sendUsb) return;
    for (const auto& [id, r] : records_)
        if (r.version < 0) {
            if (env_.sendUsb("GetNodeinfo:" + id.toLatin1() + ";\r")) pending_ = id;
            return;
        }
}

void DoorSensorWindow::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    askNext();
}

void DoorSensorWindow::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    pending_.clear();  // the next visit asks again
}

// ---------------- the lists ----------------

SensorWindows::SensorWindows(SensorEnv env, QObject* parent) : QObject(parent), env_(std::move(env)) {}
SensorWindows::~SensorWindows() = default;

// The door page starts as null and is made by doorWindow when first needed. The port is kept as a
// pointer and its object is passed on to the windows, so it has to live as long as they are used.
void SensorWindows::registerFamily(std::uint8_t code, SensorFamilyPort* port, QWidget* keyfobPage, QTabWidget* doorTabs) {
    families_[code] = Family{port, keyfobPage, doorTabs, nullptr};
}

// Finds a page but never makes one, so the result is null until some family on this tab control
// has created it. A page found is remembered in fam.
QWidget* SensorWindows::sharedDoorPage(Family& fam) {
    // One "Wireless Door Sensors" tab per tab control, whichever family made it.
    if (!fam.doorPage && fam.doorTabs)
        for (auto& [c, other] : families_)
            if (other.doorTabs == fam.doorTabs && other.doorPage) fam.doorPage = other.doorPage;
    return fam.doorPage;
}

// Shows the window with this key on the page and hides the others there. Windows on other pages
// are not touched, which lets callers run it for the keyfob page and the door page in turn.
void SensorWindows::showOnly(std::uint8_t code, int conn, QWidget* page) {
    if (!page) return;
    // Families sharing a page (the Morvik and the Talvane, the wireless panels) show the window
    // of the model read last.
    const std::pair key{code, conn};
    for (auto& [k, w] : keyfobs_)
        if (w && w->parentWidget() == page) w->setVisible(k == key);
    for (auto& [k, w] : doors_)
        if (w && w->parentWidget() == page) w->setVisible(k == key);
}

// Makes the window on the first request and returns the same one afterwards. Looking up the key
// creates a map entry even when the family is unknown or has no port; that entry stays null, which
// is why the loops over these maps test each window.
KeyfobWindow* SensorWindows::keyfobWindow(std::uint8_t code, int conn) {
    auto& w = keyfobs_[{code, conn}];
    const auto f = families_.find(code);
    if (!w && f != families_.end() && f->second.port) {
        w = new KeyfobWindow(code, conn, *f->second.port, env_, f->second.keyfobPage);
        if (QWidget* page = f->second.keyfobPage) {
            if (!page->layout()) new QVBoxLayout(page);
            page->layout()->addWidget(w);
        }
    }
    return w;
}

DoorSensorWindow* SensorWindows::doorWindow(std::uint8_t code, int conn) {
    auto& w = doors_[{code, conn}];
    const auto f = families_.find(code);
    if (!w && f != families_.end() && f->second.port) {
        Family& fam = f->second;
        // The tab appears only once a family has a door window to put on it, and a page that
        // another family made for the same tab control is used again.
        if (fam.doorTabs && !sharedDoorPage(fam)) {
            fam.doorPage = new QWidget;
            // Named after its tab control: "tcAlarmPeripheral" gets "tpAlarmPeripheralDoorSensors".
            fam.doorPage->setObjectName(QStringLiteral("tp") + fam.doorTabs->objectName().mid(2) + QStringLiteral("DoorSensors"));
            new QVBoxLayout(fam.doorPage);
            fam.doorTabs->addTab(fam.doorPage, tr_("Wireless Door Sensors"));
        }
        w = new DoorSensorWindow(code, conn, *fam.port, env_, fam.doorPage);
        if (fam.doorPage) fam.doorPage->layout()->addWidget(w);
    }
    return w;
}

void SensorWindows::ShowWolmerkwindow(std::uint8_t code, int conn) {
    const auto f = families_.find(code);
    if (f == families_.end()) return;
    if (KeyfobWindow* w = keyfobWindow(code, conn)) showOnly(code, conn, w->parentWidget());
    // Brings an existing door page in line with this model as well. No door window is made here,
    // and without a page the call has no effect.
    showOnly(code, conn, sharedDoorPage(f->second));
}

void SensorWindows::LoadWolmerkParams(std::uint8_t code, int conn) {
    if (KeyfobWindow* w = keyfobWindow(code, conn)) {
        w->LoadSettings();
        showOnly(code, conn, w->parentWidget());
    }
}

// True means that nothing stands in the way of going on, so it is also the answer for an unknown
// family or one without a port. While the port is reading the keyfob data again the window is not
// saved, as its older rows would replace what is being read.
bool SensorWindows::SaveWolmerkParams(std::uint8_t code, int conn) {
    const auto f = families_.find(code);
    if (f == families_.end() || !f->second.port || f->second.port->rereadingKeyfob()) return true;
    const auto it = keyfobs_.find({code, conn});
    // Without a window the tables stay as read.
    return it == keyfobs_.end() || !it->second || it->second->SaveSettings();
}

// Loads every door sensor the port lists into one window, made if needed. An id without a block is
// skipped. With no sensors no window is made, but an existing shared page is still switched over.
void SensorWindows::FindAndLoadPorvelparams(std::uint8_t code, int conn) {
    const auto f = families_.find(code);
    if (f == families_.end() || !f->second.port) return;
    SensorFamilyPort& port = *f->second.port;
    const QStringList ids = port.doorSensorIds();
    if (ids.isEmpty()) {
        // Another model's sensors on a shared tab are not this configuration's.
        showOnly(code, conn, sharedDoorPage(f->second));
        return;
    }
    DoorSensorWindow* w = doorWindow(code, conn);
    for (const QString& id : ids)
        if (const std::uint8_t* block = port.doorSensorBlock(id)) w->LoadSettings(block, id, port.layoutIndex());
    showOnly(code, conn, w->parentWidget());
}

// One failing sensor does not stop the rest: it makes the result false and the loop goes on. A
// family without a door window has nothing to save and answers true.
bool SensorWindows::FindAndSavePorvelparams(std::uint8_t code, int conn) {
    const auto f = families_.find(code);
    if (f == families_.end() || !f->second.port) return true;
    const auto it = doors_.find({code, conn});
    if (it == doors_.end() || !it->second) return true;
    SensorFamilyPort& port = *f->second.port;
    bool ok = true;
    for (const QString& id : port.doorSensorIds()) {
        std::uint8_t* block = port.doorSensorBlock(id);
        const auto saved = it->second->SaveSettings(id);
        if (!block || !saved) {
            ok = false;
            continue;
        }
        // Copies only the length that belongs to the sensor's kind, the same choice LoadSettings
        // makes, so bytes after the block in the store stay untouched.
        std::copy_n(saved->begin(), id.startsWith(QLatin1String("19")) ? door::kTaskorBlock : door::kPorvelBlock, block);
    }
    return ok;
}

void SensorWindows::keyfobListsChanged(std::uint8_t code, int conn) {
    const auto it = keyfobs_.find({code, conn});
    if (it != keyfobs_.end() && it->second) it->second->RenewWolmerkOutputs();
}

// Opens the door tab, then this model's window on it, then the sensor. doorWindow gives a window
// only for a registered family, so the lookup that follows finds its entry.
void SensorWindows::ShowDoorSensor(std::uint8_t code, int conn, const QString& id) {
    DoorSensorWindow* w = doorWindow(code, conn);
    if (!w) return;
    const auto f = families_.find(code);
    if (f->second.doorTabs && f->second.doorPage) f->second.doorTabs->setCurrentWidget(f->second.doorPage);
    showOnly(code, conn, w->parentWidget());
    w->showSensor(id);
}

void SensorWindows::DisableDunvarZone2(std::uint8_t code, int conn, const QString& id) {
    const auto it = doors_.find({code, conn});
    if (it != doors_.end() && it->second) it->second->DisableDunvarZone2(id);
}

void SensorWindows::retranslate() {
    for (auto& [key, w] : keyfobs_)
        if (w) w->retranslate();
    for (auto& [key, w] : doors_)
        if (w) w->retranslate();
    // Families that share a page set the same tab text more than once, which does no harm. The
    // index is looked up each time because the tab's position can change.
    for (auto& [code, f] : families_)
        if (f.doorTabs && f.doorPage) f.doorTabs->setTabText(f.doorTabs->indexOf(f.doorPage), tr_("Wireless Door Sensors"));
}

// The kind in the id decides which window gets the answer. An id whose kind cannot be read counts
// as 0. Answers for a window that has not been made are dropped; none is created here.
void SensorWindows::nodeAnswer(std::uint8_t code, int conn, const QString& id, const QByteArray& payload) {
    const auto kind = rf::rfKindByte(id).value_or(0);
    if (keyfob::isKeyfobKind(kind)) {
        const auto it = keyfobs_.find({code, conn});
        if (it != keyfobs_.end() && it->second) it->second->nodeAnswer(id, payload);
    } else if (kind == 0x0E || kind == 0x19) {
        const auto it = doors_.find({code, conn});
        if (it != doors_.end() && it->second) it->second->nodeAnswer(id, payload);
    }
}

} // namespace sensors
