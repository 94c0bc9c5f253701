/*
 * Connects the users grid and its button bar to record managers, one for each pair of connection
 * and device code, which a timer keeps running. PrepareUDatabase() picks the shown entry and
 * builds the controls on first success; the managers report back through their View, which touches
 * the grid only for the shown entry. The list has two sources: the entry's own rows when mode 0
 * runs over USB and the manager holds no records, otherwise the manager's pending records. Edits
 * return to the same source, and a flag keeps the code's own fills from being taken for edits.
 */
#include "features/users_db/ui/users_db_window.h"

#include "core/atomic_file.h"
#include "core/device_code.h"
#include "core/device_page_record.h"
#include "core/dispatch/dispatch_table.h"
#include "core/error_log.h"
#include "core/pump/pending_action.h"
#include "core/pump/window_state.h"
#include "features/users_db/ui/users_db_dialogs.h"
#include "ui/controls/grouped_header.h"
#include "link/usb/usb_link.h"
#include "pages/common/page_host.h"
#include "texts/text_tables.h"
#include "ui/controls/control_builder.h"
#include "ui/controls/data_grid_view.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFontMetrics>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace users_db {

namespace {

QString tr_(const char* english) { return texts::translate(english); }

// A users list larger than this is no list of the tool's.
constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;

const QColor kRemovedRow(0xC8, 0xC8, 0xC8);

// The first seven values index buttons_ and must keep the order of kButtons in ensureControls(),
// or ConnectionStatus() would disable the wrong button. Find equals ButtonCount (7) because the
// find button is not kept in that array.
enum Button { Read, Save, Add, RemoveSelected, RemoveAll, Load, SaveToFile, Find, ButtonCount = 7 };

} // namespace

// One entry of DatabaseRecordsList.
struct UsersDatabaseWindow::Slot {
    // The code and the connection together are the key slotOf() searches by; mode and layoutIndex
    // are refreshed at each PrepareUDatabase().
    int code = 0;
    int connection = 0;
    int mode = 1;
    int layoutIndex = 0;
    // Declared before the manager, so it is destroyed after it: the manager holds a plain pointer
    // to this view.
    std::unique_ptr<View> view;
    std::unique_ptr<UDatabaseManagement> manager;
    QList<UserRow> rows;  // the grid's rows of the whole-file mode
};

// The manager's window: boxes, page states and progress on the connection's record, the grid,
// the conflict dialog, the connection label.
class UsersDatabaseWindow::View final : public UsersDatabaseView {
public:
    // Both references stay valid while the list of entries grows, because the list holds pointers
    // and the Slot itself does not move.
    View(UsersDatabaseWindow& w, Slot& s) : w_(w), s_(s) {}
    void message(const QString& title, const QString& text, MsgIcon icon) override { w_.message(text, title, icon); }
    // The state goes to the record of this entry's connection, not of the shown one, so a manager
    // working in the background reports on its own page.
    void pageState(int state) override {
        if (w_.parts_.buffer) postPageState(w_.parts_.buffer->records[s_.connection], PageStateCode(state));
    }
    void progress(int maximum, int value) override {
        if (w_.parts_.buffer) postProgress(w_.parts_.buffer->records[s_.connection], maximum, value);
    }
    // A manager that is not shown skips the redraw; its records reach the grid when
    // PrepareUDatabase() switches to its entry.
    void showRecords() override {
        if (w_.shown_ == &s_) w_.fillGrid();
    }
    // The manager's status at the moment of the conflict picks the captions: only WritingChanges
    // offers the overwrite pair, any other state the delete and load pair.
    ConflictChoice conflict(int index, const UserRecord& device, const UserRecord& tool) override {
        const bool writing = s_.manager && s_.manager->status() == UDatabaseManagement::WritingChanges;
        return database_crc_msg(w_.parts_.window, index, device, tool, writing);
    }
    void connectionShown(bool connected) override {
        if (w_.shown_ == &s_) w_.ConnectionStatus(connected);
    }
    // Without a host nobody can be asked, and the answer is no.
    bool question(const QString& title, const QString& text) override {
        return w_.parts_.host && w_.parts_.host->askYesNo(text, title);
    }
    // Replaces the entry's rows with the decoded file and numbers them from 0 in file order. The
    // rows are kept even when the entry is not shown; only the grid and the label depend on that.
    // The record size must match the model, since the bytes are cut into records by it.
    bool wholeFile(std::span<const std::uint8_t> bytes) override {
        s_.rows.clear();
        for (const WholeFileEntry& e : decodeWholeFile(bytes.data(), bytes.size(), w_.wholeRecordSize(s_))) {
            UserRow r;
            r.recordIndex = int(s_.rows.size());
            r.record = e.record;
            r.validFrom = e.validFrom;
            s_.rows << r;
        }
        if (w_.shown_ == &s_) {
            w_.fillGrid();
            w_.ConnectionStatus(true);
        }
        return true;
    }

private:
    UsersDatabaseWindow& w_;
    Slot& s_;
};

UsersDatabaseWindow::UsersDatabaseWindow(UsersDbWindowParts parts, QObject* parent)
    : QObject(parent), parts_(std::move(parts)) {
    tick_ = new QTimer(this);
    // Fine enough for the 225 ms pace of the whole-file write.
    tick_->setInterval(25);
    connect(tick_, &QTimer::timeout, this, [this] {
        // Runs the managers of all entries, shown or not, so a transfer goes on after the user has
        // turned to another device. At 25 ms a 225 ms step takes nine ticks.
        for (auto& s : DatabaseRecordsList)
            if (s->manager) s->manager->tick();
    });
    tick_->start();
}

UsersDatabaseWindow::~UsersDatabaseWindow() = default;

// Text comes first here and the title second, the reverse of View::message(). Warnings and errors
// go to the log even without a host to show them.
void UsersDatabaseWindow::message(const QString& text, const QString& title, MsgIcon icon) {
    if (icon != MsgIcon::Information) ErrorToFile(QStringLiteral("Users database: ") + text);
    if (parts_.host) parts_.host->showMessage(text, title, icon);
}

UsersDatabaseWindow::Slot* UsersDatabaseWindow::slotOf(int connection, int deviceCode) {
    for (auto& s : DatabaseRecordsList)
        if (s->connection == connection && s->code == deviceCode) return s.get();
    return nullptr;
}

// One connection can have entries for several device codes. The shown one wins; otherwise it is
// the one made first, so a caller that needs a certain device uses the overload with the code.
UDatabaseManagement* UsersDatabaseWindow::manager(int connection) {
    if (shown_ && shown_->connection == connection) return shown_->manager.get();
    for (auto& s : DatabaseRecordsList)
        if (s->connection == connection) return s->manager.get();
    return nullptr;
}

UDatabaseManagement* UsersDatabaseWindow::manager(int connection, int deviceCode) {
    Slot* s = slotOf(connection, deviceCode);
    return s ? s->manager.get() : nullptr;
}

UDatabaseManagement* UsersDatabaseWindow::shownManager() { return shown_ ? shown_->manager.get() : nullptr; }

// Holmira's list of numbers lives on its USB disk, read and written with the disk's files.
void UsersDatabaseWindow::holmiraDiskList(bool write) {
    Slot* s = shown();
    if (!s) return;
    // The two disk functions are set separately, so the one needed for this direction is tested
    // before it is called; calling an empty std::function would throw.
    if (!(write ? bool(holmiraDisk_.write) : bool(holmiraDisk_.read))) {
        message(notAvailableYetText("Users Database"), tr_("Information"), MsgIcon::Information);
        return;
    }
    if (!write) {
        std::vector<QByteArray> numbers;
        // A failed read returns before the rows are cleared, so the list on the screen stays.
        if (!holmiraDisk_.read(numbers)) return;
        s->rows.clear();
        for (const QByteArray& n : numbers) {
            // Empty lines and a lone "#" carry no number; they are skipped and use up no record
            // index.
            if (n.isEmpty() || n == "#") continue;
            UserRow r;
            r.recordIndex = int(s->rows.size());
            r.record.phone = n;
            s->rows << r;
        }
        fillGrid();
        return;
    }
    QList<UserRow> kept;
    std::vector<QByteArray> numbers;
    // Takes the rows from the grid, where the removal marks are, and leaves out marked and empty
    // ones. The shortened list replaces the entry's rows only after the disk write has succeeded,
    // so a failure loses neither rows nor marks.
    for (const UserRow& r : shownRows()) {
        if (r.removed || r.record.empty()) continue;
        kept << r;
        numbers.push_back(r.record.phone);
    }
    if (!holmiraDisk_.write(numbers)) return;
    s->rows = kept;
    fillGrid();
}

// The record of the whole file: valid-from records for the Vitrol from layout index 2, the
// Sarnet/Pemalo and the Jastel; the number alone for the other models.
int UsersDatabaseWindow::wholeRecordSize(const Slot& s) const {
    // The layout index matters for the Vitrol alone: index 1 gives the number-only size, index 2
    // the valid-from size. Reading and writing the whole file both take the size from here, so
    // they stay in step.
    const bool v3 = (s.code == devcode::Vitrol && s.layoutIndex >= 2) || s.code == devcode::SarnetPemalo || s.code == devcode::Jastel;
    return v3 ? kRecordSizeV3 : kNumberRecordSize;
}

// Connection 1 is the remote link and 0 is USB. Callers test this before the mode, because an
// entry keeps the mode it was given although its remote manager runs in mode 1.
bool UsersDatabaseWindow::remote(const Slot& s) const { return s.connection == 1; }

bool UsersDatabaseWindow::vitrol(const Slot& s) const { return s.code == devcode::Vitrol; }

// Finds or makes the entry for this connection and device, then shows it. Coming back to a device
// finds its manager and records as they were left; only the mode and layout index are taken anew.
void UsersDatabaseWindow::PrepareUDatabase(int connection, int deviceCode, int mode, int layoutIndex) {
    Slot* s = slotOf(connection, deviceCode);
    if (!s) {
        auto made = std::make_unique<Slot>();
        made->code = deviceCode;
        made->connection = connection;
        // The view has to exist before its pointer goes into the environment, and the environment
        // before the manager that takes it over.
        made->view = std::make_unique<View>(*this, *made);
        UsersDatabaseEnv env;
        env.mode = mode;
        env.view = made->view.get();
        env.clock = parts_.clock;
        // A local copy of the pointer lets the functions below hold the link itself instead of
        // this window. Each tests it for null, so without a link sending fails and the password is
        // empty.
        usb::UsbLink* link = parts_.link;
        if (connection == 0) {
            env.sendUsb = [link](const QByteArray& line) { return link && link->WriteToHid(line) != 0; };
            env.sendUsbAwaited = [link](const QByteArray& line) { return link && link->SendMsgToDevice(line); };
            // The password is fetched when the manager asks for it, so one entered later is used
            // without making the entry again.
            env.password = [link] { return link ? link->FirstPassHID : QString(); };
        } else {
            env.remoteRead = parts_.remoteRead;
            env.remoteWrite = parts_.remoteWrite;
        }
        made->manager = std::make_unique<UDatabaseManagement>(std::move(env));
        s = made.get();
        DatabaseRecordsList.push_back(std::move(made));
    }
    s->mode = mode;
    s->layoutIndex = layoutIndex;
    s->manager->setMode(connection == 1 ? 1 : mode);
    // Refilling on a repeated call for the same entry would drop the grid's removal marks, so the
    // grid and label are reset only when the entry changes. The label then starts as disconnected
    // until the manager reports otherwise.
    const bool changed = shown_ != s;
    shown_ = s;
    if (!ensureControls()) return;
    if (changed) {
        fillGrid();
        ConnectionStatus(false);
    }
}

// Page 1 selects the remote record and any other page, or no state, record 0. The same number
// serves as the connection and as the index of the layout, which is 0 without a buffer.
void UsersDatabaseWindow::prepareShown(int deviceCode, int mode) {
    const int record = parts_.state && parts_.state->SelectedDevicePage == 1 ? 1 : 0;
    PrepareUDatabase(record, deviceCode, mode, parts_.buffer ? parts_.buffer->records[record].LayoutIndex : 0);
}

// Builds the controls once, and grid_ marks that as done. Nothing is stored until the grid, the
// page and the table are all there, so a call that comes too early returns false and a later one
// can try again.
bool UsersDatabaseWindow::ensureControls() {
    if (grid_) return true;
    DataGridView* g = parts_.grid ? parts_.grid() : nullptr;
    QWidget* page = parts_.usersPage ? parts_.usersPage() : nullptr;
    if (!g || !page || !g->table()) return false;
    grid_ = g;
    table_ = g->table();
    GridColumnModel* m = g->columns();
    m->setItems(m->gridColumn(table_->columnIndex(QStringLiteral("RelayNr"))), relayItems(false));
    header_ = new GroupedHeader(g);
    g->setGroupedHeader(header_);
    // Table and grid number their columns differently; names are turned into grid columns here, so
    // the groups and widths do not depend on the table's order.
    const auto col = [&](const QString& name) { return m->gridColumn(table_->columnIndex(name)); };
    QList<GroupedHeader::Group> groups;
    GroupedHeader::Group sch{QStringLiteral("Schedulers No."), {}, {}};
    for (int i = 1; i <= 8; ++i) {
        sch.columns << col(QStringLiteral("Scheduler%1").arg(i));
        sch.subCaptions << QString::number(i);
    }
    const QStringList parts = {QStringLiteral("Year"), QStringLiteral("Month"), QStringLiteral("Day"), QStringLiteral("Hour"),
                               QStringLiteral("Minute")};
    GroupedHeader::Group until{QStringLiteral("Valid Until"), {}, parts};
    GroupedHeader::Group from{QStringLiteral("Valid From"), {}, parts};
    for (const char* c : {"DeleteTime_year", "DeleteTime_month", "DeleteTime_day", "DeleteTime_hour", "DeleteTime_minute"})
        until.columns << col(QString::fromLatin1(c));
    for (const char* c : {"StartTime_Year", "StartTime_Month", "StartTime_Day", "StartTime_Hour", "StartTime_Minute"})
        from.columns << col(QString::fromLatin1(c));
    groups << sch << until << from;
    header_->setGroups(groups);
    // Widths that show a whole number, a whole name and each sub-caption.
    const QFontMetrics fm = header_->fontMetrics();
    for (const GroupedHeader::Group& gr : groups)
        for (qsizetype i = 0; i < gr.columns.size(); ++i)
            g->setColumnWidth(gr.columns[i], std::max(25, fm.horizontalAdvance(texts::translate(gr.subCaptions[i])) + 12));
    const QFontMetrics cells = g->fontMetrics();
    g->setColumnWidth(col(QStringLiteral("No.")), std::max(36, fm.horizontalAdvance(tr_("No.")) + 16));
    g->setColumnWidth(col(QStringLiteral("UserName")), cells.horizontalAdvance(QStringLiteral("WWWWWWWWWWWW")) + 12);
    g->setColumnWidth(col(QStringLiteral("Tel Number")), cells.horizontalAdvance(QStringLiteral("+00000000000000")) + 16);
    for (const char* c : {"RingCounter", "RingCounterStatus"}) {
        const int gc = col(QString::fromLatin1(c));
        g->setColumnWidth(gc, fm.horizontalAdvance(m->headerText(gc)) + 20);
    }
    // Applies a choice made before the grid existed, which setValidFromShown() could only store.
    setValidFromShown(validFrom_);
    connect(g, &DataGridView::cellValueChanged, this, &UsersDatabaseWindow::onCellChanged);

    // The bar under the grid: the seven buttons, find, the notice and the connection label.
    QWidget* content = tabPageContent(page);
    bar_ = new QWidget(content);
    bar_->setObjectName(QStringLiteral("UsersDatabaseBar"));
    auto* rows = new QVBoxLayout(bar_);
    rows->setContentsMargins(0, 2, 0, 0);
    auto* top = new QHBoxLayout;
    auto* bottom = new QHBoxLayout;
    rows->addLayout(top);
    rows->addLayout(bottom);
    struct B {
        const char* name;
        const char* caption;
        void (UsersDatabaseWindow::*slot)();
    };
    // The order is that of the Button enum, since the loop stores each button under its position
    // in this table.
    const B kButtons[ButtonCount] = {
        {"btnUsersDbRead", "Read", &UsersDatabaseWindow::readClicked},
        {"btnUsersDbSave", "Save", &UsersDatabaseWindow::saveClicked},
        {"btnUsersDbAdd", "Add", &UsersDatabaseWindow::addClicked},
        {"btnUsersDbRemoveSelected", "Remove Selected", &UsersDatabaseWindow::removeSelectedClicked},
        {"btnUsersDbRemoveAll", "Remove All", &UsersDatabaseWindow::removeAllClicked},
        {"btnUsersDbLoadFile", "Load From File", &UsersDatabaseWindow::loadClicked},
        {"btnUsersDbSaveFile", "Save To File", &UsersDatabaseWindow::saveToFileClicked},
    };
    for (int i = 0; i < ButtonCount; ++i) {
        auto* b = new QPushButton(tr_(kButtons[i].caption), bar_);
        b->setObjectName(QString::fromLatin1(kButtons[i].name));
        connect(b, &QPushButton::clicked, this, kButtons[i].slot);
        top->addWidget(b);
        buttons_[i] = b;
    }
    top->addStretch();
    findText_ = new QLineEdit(bar_);
    findText_->setObjectName(QStringLiteral("tbUsersDbFind"));
    findText_->setMaximumWidth(140);
    findBy_ = new QComboBox(bar_);
    findBy_->setObjectName(QStringLiteral("cbUsersDbFindBy"));
    findBy_->addItem(tr_("Tel Number"));
    findBy_->addItem(tr_("User Name"));
    auto* find = new QPushButton(tr_("Find"), bar_);
    find->setObjectName(QStringLiteral("btnUsersDbFind"));
    connect(find, &QPushButton::clicked, this, &UsersDatabaseWindow::findClicked);
    connect(findText_, &QLineEdit::returnPressed, this, &UsersDatabaseWindow::findClicked);
    findResult_ = new QLabel(bar_);
    findResult_->setObjectName(QStringLiteral("lblUsersDbFindResult"));
    notice_ = new QLabel(bar_);
    notice_->setObjectName(QStringLiteral("lblUsersDbNotice"));
    // A label already on the page is moved into the bar, so other code that looks it up by name
    // still meets the same object; a new one is made only when there is none.
    connection_ = page->findChild<QLabel*>(QStringLiteral("DeviceDatabaseConnected_label"));
    if (!connection_) {
        connection_ = new QLabel(bar_);
        connection_->setObjectName(QStringLiteral("DeviceDatabaseConnected_label"));
    }
    connection_->setParent(bar_);
    connection_->setMinimumWidth(220);
    bottom->addWidget(findText_);
    bottom->addWidget(findBy_);
    bottom->addWidget(find);
    bottom->addWidget(findResult_, 1);
    bottom->addWidget(notice_);
    bottom->addWidget(connection_);
    // With a box layout the bar takes its place in it. Otherwise it is put on the lowest 60 pixels
    // by hand: a height of 400 gives y = 340, and a height below 60 gives 0.
    if (auto* box = qobject_cast<QBoxLayout*>(content->layout())) {
        box->addWidget(bar_);
    } else {
        bar_->setGeometry(0, std::max(0, content->height() - 60), content->width(), 60);
    }
    bar_->show();
    connection_->show();
    return true;
}

// The choice is stored before the grid is looked for, so it can be made at any time. A column the
// grid does not have comes back negative and is skipped.
void UsersDatabaseWindow::setValidFromShown(bool shown) {
    validFrom_ = shown;
    if (!grid_ || !table_) return;
    GridColumnModel* m = grid_->columns();
    for (const char* c : {"StartTime_Year", "StartTime_Month", "StartTime_Day", "StartTime_Hour", "StartTime_Minute"}) {
        const int gc = m->gridColumn(table_->columnIndex(QString::fromLatin1(c)));
        if (gc >= 0) grid_->setColumnHidden(gc, !shown);
    }
    if (header_) header_->viewport()->update();
}

bool UsersDatabaseWindow::validFromShown() const { return validFrom_; }

void UsersDatabaseWindow::ConnectionStatus(bool connected) {
    if (!connection_) return;
    if (connected) {
        connection_->setText(tr_("Device Database") + QStringLiteral(": ") + tr_("connected").toUpper());
        connection_->setStyleSheet(QStringLiteral("color: green;"));
    } else {
        connection_->setText(tr_("disconnected").toUpper());
        connection_->setStyleSheet(QStringLiteral("color: brown;"));
    }
    // Everything is enabled first and "Save" alone is taken back, so "Read" stays usable for
    // trying the connection again, and files and the list can be worked on offline.
    for (QPushButton* b : buttons_)
        if (b) b->setEnabled(true);
    if (!connected && buttons_[Save]) buttons_[Save]->setEnabled(false);
}

// Reads the table rather than the stored records, so the result includes the removal marks, which
// exist only there.
QList<UserRow> UsersDatabaseWindow::shownRows() const { return table_ ? rowsFromTable(*table_) : QList<UserRow>(); }

void UsersDatabaseWindow::fillGrid() {
    if (!table_ || !shown_) return;
    QList<UserRow> rows;
    // The same test decides where edits, additions and removals go. All of these places must
    // agree, or a change would land in the list that is not shown.
    if (shown_->mode == 0 && shown_->connection == 0 && shown_->manager->records().isEmpty()) {
        rows = shown_->rows;
    } else {
        const auto& records = shown_->manager->records();
        for (auto it = records.cbegin(); it != records.cend(); ++it) {
            // An empty pending record is a deleted or unused place and gets no row, while its
            // index is kept: with records 0, 1 and 2 and 1 empty, grid rows 0 and 1 carry the
            // indexes 0 and 2.
            if (it.value().pending.empty()) continue;
            UserRow r;
            r.recordIndex = it.key();
            r.record = it.value().pending;
            rows << r;
        }
    }
    // Filling and styling change cells, and onCellChanged() would write those changes back as
    // edits; the flag must stay up until both are done.
    filling_ = true;
    fillTable(*table_, rows);
    if (grid_) {
        GridColumnModel* m = grid_->columns();
        // Set at each fill because the relay choices depend on the model, and the one grid serves
        // all entries.
        m->setItems(m->gridColumn(table_->columnIndex(QStringLiteral("RelayNr"))), relayItems(vitrol(*shown_)));
    }
    styleRows();
    filling_ = false;
}

// Rows marked for removal are grey and read-only except the mark.
void UsersDatabaseWindow::styleRows() {
    if (!grid_ || !table_) return;
    GridColumnModel* m = grid_->columns();
    const int mark = m->gridColumn(table_->columnIndex(QStringLiteral("Remove Or Not")));
    for (int r = 0; r < table_->rowCount(); ++r) {
        const bool removed = table_->value(r, QStringLiteral("Remove Or Not")).toBool();
        for (int c = 0; c < m->columnCount(); ++c) {
            m->setCellBackground(r, c, removed ? kRemovedRow : QColor());
            // The mark's own column is left out, or a marked row could not be unmarked. Rows
            // without a mark are reset as well, which undoes an earlier marking; an invalid QColor
            // clears the grey.
            if (c != mark) m->setCellReadOnly(r, c, removed);
        }
    }
}

void UsersDatabaseWindow::onCellChanged(int row, int gridColumn) {
    if (filling_ || !shown_ || !table_) return;
    GridColumnModel* m = grid_->columns();
    const int mark = m->gridColumn(table_->columnIndex(QStringLiteral("Remove Or Not")));
    // A mark is no change of the record: it only restyles the rows and is acted on by "Remove
    // Selected". The flag is raised because styling touches cells again.
    if (gridColumn == mark) {
        filling_ = true;
        styleRows();
        filling_ = false;
        return;
    }
    // The record index comes from the row's hidden value and not from its position, as the two
    // differ once empty records are left out.
    const int index = table_->value(row, QStringLiteral("RecordIndex")).toInt();
    if (shown_->mode == 0 && shown_->connection == 0 && shown_->manager->records().isEmpty()) {
        if (row < shown_->rows.size()) shown_->rows[row] = rowFromTable(*table_, row, shown_->rows[row]);
        return;
    }
    const auto& records = shown_->manager->records();
    // The edit starts from the pending record, so earlier edits not yet written are kept; an
    // unknown index starts from an empty one.
    const UserRow base{index, records.contains(index) ? records[index].pending : UserRecord{}};
    UserRow edited = rowFromTable(*table_, row, base);
    // A number that is no number keeps the one before.
    const QByteArray phone = checkedPhone(QString::fromLatin1(edited.record.phone), parts_.dualFormat && parts_.dualFormat());
    if (phone.isEmpty()) {
        ErrorToFile(QStringLiteral("Users database: a telephone number that is no number was not taken"));
        edited.record.phone = base.record.phone;
        // Putting the old number back is itself a cell change and would call this method again
        // without the flag. The other fields of the edit are still taken.
        filling_ = true;
        table_->setValue(row, QStringLiteral("Tel Number"), QString::fromLatin1(base.record.phone));
        filling_ = false;
    } else {
        edited.record.phone = phone;
    }
    shown_->manager->edit(index, edited.record);
}

// A remote entry passes without a test, since its manager reports a failure itself; USB is asked
// at the time of the call and nothing is remembered.
bool UsersDatabaseWindow::connected(Slot& s, bool showBox) {
    if (remote(s)) return true;
    if (!parts_.link) return false;
    if (showBox) return parts_.link->CheckHidConnection() == 1;
    return parts_.link->CheckHidConnection() == 1;
}

void UsersDatabaseWindow::readClicked() {
    Slot* s = shown();
    if (!s) return;
    // Comes before the connection tests because this list is read from the disk and needs no
    // device protocol.
    if (s->code == devcode::Holmira) return holmiraDiskList(false);
    if (remote(*s)) {
        if (!s->manager->RemoteRead()) message(tr_("Not Connected"), tr_("Warning"), MsgIcon::Warning);
        return;
    }
    if (!connected(*s, true)) {
        ConnectionStatus(false);
        return;
    }
    // Set before either kind of read sends its command, so it already stands when the answer
    // arrives.
    if (parts_.state) parts_.state->FlagReadOrWrite = kActUsersDbRead;
    if (s->mode == 0) {
        // Mode 0 asks for the whole file directly instead of through Read(). The password goes
        // into the line: "1234" gives "ropen:1234,telnum.dbm\r". The grid is redrawn when
        // View::wholeFile() gets the content.
        s->rows.clear();
        const QByteArray line = "ropen:" + parts_.link->FirstPassHID.toLatin1() + ",telnum.dbm\r";
        if (!parts_.link->SendMsgToDevice(line))
            message(tr_("Connection with device database is lost. Please reconnect and try again."), tr_("Error"), MsgIcon::Error);
        return;
    }
    s->manager->Read();
}

void UsersDatabaseWindow::saveClicked() {
    Slot* s = shown();
    if (!s) return;
    if (s->code == devcode::Holmira) return holmiraDiskList(true);
    if (remote(*s)) {
        s->manager->RemoteWriteChanges();
        return;
    }
    if (!connected(*s, true)) {
        ConnectionStatus(false);
        return;
    }
    if (s->mode == 0) return writeWholeFile(*s);
    s->manager->WriteChanges();
}

// Mode 0: the grid's list as the device's file; an empty list deletes the device's after asking.
void UsersDatabaseWindow::writeWholeFile(Slot& s) {
    const int size = wholeRecordSize(s);
    QList<QByteArray> records;
    for (const UserRow& r : std::as_const(s.rows)) records << encodeWholeRecord(r.record, r.validFrom, size);
    // An empty list is written only after a yes; without a host there is nobody to ask, so it is
    // not written at all.
    if (records.isEmpty() &&
        !(parts_.host && parts_.host->askYesNo(tr_("The list is empty: every user of the device database will be deleted. Continue?"),
                                               tr_("Database Management"))))
        return;
    s.manager->WriteWholeFile(records);
}

// The manager first gets the chance to repeat its own work with the new password. Only when it has
// nothing to repeat, or there is no manager, does this start a save from the beginning.
void UsersDatabaseWindow::reopenWrite() {
    if (UDatabaseManagement* m = shownManager(); m && m->retryPassword()) return;
    saveClicked();
}

void UsersDatabaseWindow::addClicked() {
    Slot* s = shown();
    if (!s || !table_) return;
    const int count = table_->rowCount();
    if (count >= s->manager->MaxRecordsCount) {
        message(tr_("Max records limit has been reached."), tr_("Error"), MsgIcon::Error);
        return;
    }
    const bool dual = parts_.dualFormat && parts_.dualFormat();
    QList<QByteArray> numbers;
    for (int r = 0; r < count; ++r) numbers << table_->value(r, QStringLiteral("Tel Number")).toString().toLatin1();
    QByteArray phone;
    // The check runs while the dialog is open, so a refusal shows its message and leaves the text
    // to be corrected. The number is kept in `phone` as checkNewRecord() returned it; the typed
    // form is not used further.
    const auto typed = RequestDBentryInfo(parts_.window, [&](const NewRecordTyped& t, bool& clear) {
        const NewRecordCheck c = checkNewRecord(t.number, numbers, dual);
        if (c.phone.isEmpty()) {
            clear = c.clearBox;
            message(c.text, c.title, c.title == tr_("Warning") ? MsgIcon::Warning : MsgIcon::Error);
            return false;
        }
        phone = c.phone;
        return true;
    });
    if (!typed) return;
    UserRecord r;
    r.phone = phone;
    // The box limits the name to 15 characters, but letters outside ASCII take more than one byte
    // in UTF-8, so the name is cut again in its encoded form.
    r.name = cutUtf8(typed->name.trimmed(), 15);
    if (s->mode == 0 && !remote(*s) && s->manager->records().isEmpty()) {
        UserRow row;
        row.recordIndex = int(s->rows.size());
        row.record = r;
        s->rows << row;
        fillGrid();
        return;
    }
    if (remote(*s)) {
        s->manager->add(r, false);
        fillGrid();
        return;
    }
    // The link is tested after the dialog has closed, as the device may have been unplugged while
    // the user was typing.
    const bool isConnected = parts_.link && parts_.link->CheckHidConnection() == 1;
    s->manager->add(r, isConnected);
    fillGrid();
}

void UsersDatabaseWindow::removeSelectedClicked() {
    Slot* s = shown();
    if (!s || !table_) return;
    // Two lists are needed: positions for the entry's own rows, record indexes for the manager.
    // They differ once empty records have been left out of the grid.
    QList<int> indexes, rows;
    for (int r = 0; r < table_->rowCount(); ++r)
        if (table_->value(r, QStringLiteral("Remove Or Not")).toBool()) {
            rows << r;
            indexes << table_->value(r, QStringLiteral("RecordIndex")).toInt();
        }
    if (indexes.isEmpty()) return;
    if (s->mode == 0 && !remote(*s) && s->manager->records().isEmpty()) {
        // Goes from the last row to the first, so the positions still to come stay right: removing
        // 1 and then 3 would take the row that was at 4. The indexes are then closed up from 0
        // again.
        for (qsizetype i = rows.size() - 1; i >= 0; --i) s->rows.removeAt(rows[i]);
        for (int i = 0; i < int(s->rows.size()); ++i) s->rows[i].recordIndex = i;
        fillGrid();
        return;
    }
    if (remote(*s)) {
        // On the remote path a deletion is an edit to an empty record, sent with the other pending
        // changes.
        for (int index : indexes) s->manager->edit(index, UserRecord{});
        s->manager->RemoteWriteChanges();
        return;
    }
    if (parts_.link && parts_.link->CheckHidConnection() == 1) {
        s->manager->DeleteRecords(indexes);
        return;
    }
    // Not connected: the rows leave the grid only.
    s->manager->forget(indexes);
    fillGrid();
}

void UsersDatabaseWindow::removeAllClicked() {
    Slot* s = shown();
    if (!s) return;
    if (remote(*s)) {
        // A missing function and a failed one end in the same message, and the grid is left as it
        // is.
        if (parts_.remoteDelete && parts_.remoteDelete()) return;
        message(tr_("Failed to clear database."), tr_("Error"), MsgIcon::Error);
        return;
    }
    // Clears only the list on the screen; the device's file changes when the empty list is saved,
    // after the question there.
    if (s->mode == 0 && s->manager->records().isEmpty()) {
        s->rows.clear();
        fillGrid();
        return;
    }
    if (parts_.link && parts_.link->CheckHidConnection() == 1) {
        if (parts_.state) parts_.state->FlagReadOrWrite = kActUsersDbRead;
        s->manager->DeleteAll();
        return;
    }
    // keys() makes a separate list, so forgetting the records does not disturb what is being
    // walked through. Without a connection the device keeps its records.
    QList<int> all = s->manager->records().keys();
    s->manager->forget(all);
    fillGrid();
}

void UsersDatabaseWindow::findClicked() {
    if (!table_ || !grid_ || !findText_) return;
    // Index 1 is "User Name" because ensureControls() adds it second; the order of those two items
    // matters here.
    const FindResult f = findUsers(shownRows(), findText_->text(), findBy_ && findBy_->currentIndex() == 1);
    if (f.refused) {
        message(f.text, tr_("Information"), MsgIcon::Information);
        return;
    }
    findResult_->setText(f.text);
    grid_->clearSelection();
    const int column = grid_->columns()->gridColumn(table_->columnIndex(QStringLiteral("Tel Number")));
    // In this mode each selectRow() adds to the selection instead of replacing it, so all hits
    // stay marked. The usual mode returns afterwards for the user's own clicks.
    grid_->setSelectionMode(QAbstractItemView::MultiSelection);
    for (int r : f.rows) grid_->selectRow(r);
    grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    if (!f.rows.isEmpty()) {
        const QModelIndex first = grid_->model()->index(f.rows.first(), std::max(0, column));
        // NoUpdate moves the current cell to the first hit without touching the selection just
        // made.
        grid_->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
        grid_->scrollTo(first);
    }
}

bool UsersDatabaseWindow::readFile(const QString& path, QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        message(f.errorString(), tr_("Warning"), MsgIcon::Warning);
        return false;
    }
    // The size is tested before reading, so a huge file is not taken into memory; exactly 4 MiB
    // (4194304 bytes) still passes.
    if (f.size() > kMaxFileBytes) {
        message(tr_("File is empty or corrupted."), tr_("Warning"), MsgIcon::Warning);
        return false;
    }
    bytes = f.readAll();
    return true;
}

void UsersDatabaseWindow::loadClicked() {
    Slot* s = shown();
    if (!s || !parts_.host) return;
    const QString path = parts_.host->chooseOpenFile(QStringLiteral("Text CSV (*.csv)|*.csv|All Files (*.*)|*.*"));
    if (path.isEmpty()) return;
    QByteArray bytes;
    if (!readFile(path, bytes)) return;
    // A remote entry counts as mode 1 whatever mode it stores, so its import goes through the
    // manager's records.
    if (importPath(remote(*s) ? 1 : s->mode) == ImportPath::RecordProtocol) loadRecordProtocol(*s, bytes);
    else loadWholeFileRows(*s, bytes);
}

void UsersDatabaseWindow::loadRecordProtocol(Slot& s, const QByteArray& bytes) {
    UsersDbModel model;
    model.dualFormat = parts_.dualFormat && parts_.dualFormat();
    model.vitrol = vitrol(s);
    model.maxRecords = s.manager->MaxRecordsCount;
    const CsvImport got = LoadFromFile(bytes, model);
    for (const QString& line : got.skipped) ErrorToFile(QStringLiteral("Loading database from file: skipped ") + line);
    if (!got.error.isEmpty()) {
        message(got.error, tr_("Warning"), MsgIcon::Warning);
        return;
    }
    // Only places in use are collected: deleted ones neither raise the question below nor count in
    // the number it shows.
    QMap<int, UserRecord> current;
    const auto& records = s.manager->records();
    for (auto it = records.cbegin(); it != records.cend(); ++it)
        if (!it.value().pending.empty()) current[it.key()] = it.value().pending;
    bool overwrite = true;
    if (!current.isEmpty()) {
        const int choice = DatabaseLoadFromFile(parts_.window, int(got.rows.size()), int(current.size()));
        // The question comes before the first edit, so closing it leaves the records untouched.
        // With no records there is nothing to choose and the import overwrites.
        if (choice < 0) {
            message(tr_("Database Upload from File is canceled."), tr_("Warning"), MsgIcon::Warning);
            return;
        }
        overwrite = choice == 0;
    }
    const ImportPlan plan = planImport(current, got.rows, overwrite, s.manager->MaxRecordsCount);
    for (auto it = plan.writes.cbegin(); it != plan.writes.cend(); ++it) s.manager->edit(it.key(), it.value());
    fillGrid();
    // Reaching the limit does not undo the import: what fitted is already in the manager and on
    // the grid when the message appears.
    if (plan.limit || got.dropped > 0) message(tr_("Max records limit has been reached."), tr_("Error"), MsgIcon::Error);
    if (remote(s)) {
        s.manager->RemoteWriteChanges();
        return;
    }
    // Without a USB connection the imported records stay pending in the manager and can be written
    // later with "Save".
    if (parts_.link && parts_.link->CheckHidConnection() == 1) s.manager->WriteChanges(true);
}

void UsersDatabaseWindow::loadWholeFileRows(Slot& s, const QByteArray& bytes) {
    WholeFileModel model;
    model.base.dualFormat = parts_.dualFormat && parts_.dualFormat();
    model.base.vitrol = vitrol(s);
    model.base.maxRecords = s.manager->MaxRecordsCount;
    model.schedulers = s.code != devcode::Holmira;
    model.validFrom = validFromShown();
    model.layoutIndex = s.layoutIndex;
    const WholeFileImport got = loadWholeFile(bytes, model);
    for (const QString& line : got.skipped) ErrorToFile(line);
    // An error does not end the import by itself: rows that were read are still taken, and the old
    // list stays only if there are none and the limit was not met.
    if (!got.error.isEmpty()) message(got.error, tr_("Error"), MsgIcon::Error);
    if (got.rows.isEmpty() && !got.limit) return;
    // The manager's records must go first, since the entry's own rows are shown and edited only
    // while the manager has none. Nothing is sent to the device here.
    s.manager->forget(s.manager->records().keys());
    s.rows = got.rows;
    for (int i = 0; i < int(s.rows.size()); ++i) s.rows[i].recordIndex = i;
    fillGrid();
}

void UsersDatabaseWindow::saveToFileClicked() {
    Slot* s = shown();
    if (!s || !parts_.host) return;
    const QString path = parts_.host->chooseSaveFile(QStringLiteral("Text CSV (*.csv)|*.csv|All Files (*.*)|*.*"));
    if (path.isEmpty()) return;
    // The model is tested first, so Holmira gets plain numbers even while the valid-from columns
    // are shown.
    const CsvForm form = s->code == devcode::Holmira ? CsvForm::Numbers
                         : validFromShown()            ? CsvForm::WithValidFrom
                                                       : CsvForm::Schedulers;
    QString error;
    // The list holds customers' numbers: the file is the owner's only.
    if (!atomic_file::write(path, exportCsv(shownRows(), form), &error, atomic_file::Mode::OwnerOnly))
        message(error, tr_("Warning"), MsgIcon::Warning);
}

} // namespace users_db
