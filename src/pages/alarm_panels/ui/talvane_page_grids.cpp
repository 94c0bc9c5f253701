// The Talvane list grids on the window's data set: the SMS notifications (TableSMS), the Contact
// ID data messages (TableCID), the keypad user codes (Table26) and the iButton keys (Table39).
#include "core/dataset/data_table.h"
#include "pages/alarm_panels/ui/talvane_page.h"
#include "ui/controls/data_grid_view.h"

#include "pages/alarm_panels/morvik_section_maps.h"
#include "pages/common/page_helpers.h"
#include "texts/text_tables.h"

#include <QTabWidget>

#include <algorithm>

namespace {

// Zero-based user to one-based column: 0 gives U1TS and 9 gives U10TS.
QString userColumn(int u) { return QStringLiteral("U%1TS").arg(u + 1); }
QString codePartColumn(int p) { return QStringLiteral("Part%1T26").arg(p + 1); }
QString keyPartColumn(int p) { return QStringLiteral("Part%1T39").arg(p + 1); }

// Before layout 9 the one column; from layout 9 the ten users, "simultaneously" and the report.
QString notificationColumn(int columns, int c) {
    // The total decides the naming scheme, not the index. Column 0 is EnabledSMS when the row has
    // one column, but U1TS when it has more.
    if (columns == 1) return QStringLiteral("EnabledSMS");
    if (c < 10) return userColumn(c);
    return c == 10 ? QStringLiteral("SimulTS") : QStringLiteral("DelivTS");
}

} // namespace

// Replaces the SMS rows. The column count passed in must fit the rows, because it selects the
// column names for every cell.
void DataSetTalvaneGrids::setNotifications(const std::vector<TalvaneNotificationRow>& rows, int columns) {
    // Remembered even when the table is missing, since notifications() needs the same count to
    // read the cells back under the same names.
    notificationColumns_ = columns;
    DataTable* t = ds_.table(QStringLiteral("TableSMS"));
    if (!t) return;
    t->clear();
    for (const TalvaneNotificationRow& row : rows) {
        const int r = t->addRow();
        t->setValue(r, "EventSMS", row.event);
        for (int c = 0; c < int(row.columns.size()); ++c)
            t->setValue(r, notificationColumn(columns, c), bool(row.columns[std::size_t(c)]));
    }
}

// Gives the rows back in table order. Before setNotifications has run the count is 0, and each row
// then carries an event but no flags.
std::vector<TalvaneNotificationRow> DataSetTalvaneGrids::notifications() const {
    std::vector<TalvaneNotificationRow> rows;
    const DataTable* t = ds_.table(QStringLiteral("TableSMS"));
    if (!t) return rows;
    for (int r = 0; r < t->rowCount(); ++r) {
        TalvaneNotificationRow row{t->value(r, "EventSMS").toString(), {}};
        for (int c = 0; c < notificationColumns_; ++c)
            row.columns.push_back(t->isYes(r, t->columnIndex(notificationColumn(notificationColumns_, c))));
        rows.push_back(row);
    }
    return rows;
}

// Replaces all message rows; a missing table leaves nothing to do.
void DataSetTalvaneGrids::setCidRows(const std::vector<TalvaneCidRow>& rows) {
    DataTable* t = ds_.table(QStringLiteral("TableCID"));
    if (!t) return;
    t->clear();
    for (const TalvaneCidRow& row : rows) {
        const int r = t->addRow();
        t->setValue(r, "CID_Event", row.event);
        t->setValue(r, "CID_Code", row.code);
        t->setValue(r, "CID_Enabled", row.enabled);
    }
}

std::vector<TalvaneCidRow> DataSetTalvaneGrids::cidRows() const {
    std::vector<TalvaneCidRow> rows;
    const DataTable* t = ds_.table(QStringLiteral("TableCID"));
    if (!t) return rows;
    for (int r = 0; r < t->rowCount(); ++r)
        rows.push_back({t->value(r, "CID_Event").toString(), t->value(r, "CID_Code").toString(),
                        t->isYes(r, t->columnIndex(QStringLiteral("CID_Enabled")))});
    return rows;
}

// Fills both forms of partition assignment, the single choice and the four flags, whatever the
// layout. showListGrids decides which of them the user sees.
void DataSetTalvaneGrids::setUserCodes(const std::vector<TalvaneCodeRow>& rows) {
    DataTable* t = ds_.table(QStringLiteral("Table26"));
    if (!t) return;
    t->clear();
    const int partition = t->columnIndex(QStringLiteral("Partition"));
    for (const TalvaneCodeRow& row : rows) {
        const int r = t->addRow();
        t->setValue(r, "KeyboardPassNo", row.label);
        t->setValue(r, "UserNameT26", row.name);
        t->setValue(r, "Password", row.code);
        // QStringList::value gives an empty text for an index outside the list, so a partition
        // without a name shows as blank instead of failing.
        t->setValue(r, partition, partitions_.value(row.partition));
        // The index is kept beside the shown name, so userCodes() can return it even if two
        // partitions have the same name or the name is blank.
        t->setCode(r, partition, row.partition);
        for (int p = 0; p < 4; ++p) t->setValue(r, codePartColumn(p), row.partitions[std::size_t(p)]);
    }
}

// Reads the rows back in table order, with all columns included, also those hidden for the current
// layout.
std::vector<TalvaneCodeRow> DataSetTalvaneGrids::userCodes() const {
    std::vector<TalvaneCodeRow> rows;
    const DataTable* t = ds_.table(QStringLiteral("Table26"));
    if (!t) return rows;
    const int partition = t->columnIndex(QStringLiteral("Partition"));
    for (int r = 0; r < t->rowCount(); ++r) {
        TalvaneCodeRow row;
        row.label = t->value(r, "KeyboardPassNo").toString();
        row.name = t->value(r, "UserNameT26").toString();
        row.code = t->value(r, "Password").toString();
        const QVariant code = t->code(r, partition);
        // The stored index is preferred. Without one the shown name is searched in the partition
        // list, and a name that is not found gives -1, which is raised to 0, the first partition.
        row.partition = code.isValid() ? code.toInt() : std::max<int>(0, int(partitions_.indexOf(t->value(r, partition).toString())));
        for (int p = 0; p < 4; ++p) row.partitions[std::size_t(p)] = t->isYes(r, t->columnIndex(codePartColumn(p)));
        rows.push_back(row);
    }
    return rows;
}

// Replaces all key rows. Unlike the user table, the number comes from the row itself and not from
// its position.
void DataSetTalvaneGrids::setKeys(const std::vector<TalvaneKeyRow>& rows) {
    DataTable* t = ds_.table(QStringLiteral("Table39"));
    if (!t) return;
    t->clear();
    for (const TalvaneKeyRow& row : rows) {
        const int r = t->addRow();
        t->setValue(r, "NumberT39", row.number);
        t->setValue(r, "ibuttonId", row.id);
        t->setValue(r, "UserNameT39", row.name);
        for (int p = 0; p < 4; ++p) t->setValue(r, keyPartColumn(p), row.partitions[std::size_t(p)]);
    }
}

// Returns the rows in table order; the number is read as an integer, so a cell that cannot be
// converted gives 0.
std::vector<TalvaneKeyRow> DataSetTalvaneGrids::keys() const {
    std::vector<TalvaneKeyRow> rows;
    const DataTable* t = ds_.table(QStringLiteral("Table39"));
    if (!t) return rows;
    for (int r = 0; r < t->rowCount(); ++r) {
        TalvaneKeyRow row;
        row.number = t->value(r, "NumberT39").toInt();
        row.id = t->value(r, "ibuttonId").toString();
        row.name = t->value(r, "UserNameT39").toString();
        for (int p = 0; p < 4; ++p) row.partitions[std::size_t(p)] = t->isYes(r, t->columnIndex(keyPartColumn(p)));
        rows.push_back(row);
    }
    return rows;
}

// ---- the grids' columns by layout ----

void TalvanePage::showListGrids(int layout) {
    // Finds a grid and the position of one of its columns by table name. A missing grid or a grid
    // without a table gives -1, and the callers test the index before they use the grid pointer.
    auto column = [this](const char* grid, const QString& name) -> std::pair<DataGridView*, int> {
        auto* g = control<DataGridView>(QString::fromLatin1(grid));
        if (!g || !g->columns()->table()) return {g, -1};
        return {g, g->columns()->gridColumn(g->columns()->table()->columnIndex(name))};
    };
    auto show = [&column](const char* grid, const QString& name, bool on) {
        const auto [g, c] = column(grid, name);
        if (c >= 0) g->setColumnHidden(c, !on);
    };
    // SMS notifications: one column before layout 9, else a column per user and the two options.
    controls_.setVisible(QStringLiteral("gridAlarmNotifications"), layout >= 1);
    show("gridAlarmNotifications", QStringLiteral("EnabledSMS"), layout < 9);
    // The user names come from the user table as it stands now, so that table must be filled
    // before the headers here can show them.
    const std::vector<TalvaneUserRow> users = grids_.users();
    for (int u = 0; u < 10; ++u) {
        show("gridAlarmNotifications", userColumn(u), layout >= 9);
        const auto [g, c] = column("gridAlarmNotifications", userColumn(u));
        // A user without a row, or with a name of blanks only, is headed by the number instead: an
        // unnamed third user gives "3".
        const QString name = u < int(users.size()) ? users[std::size_t(u)].name.trimmed() : QString();
        if (c >= 0) g->columns()->setHeaderText(c, name.isEmpty() ? QStringLiteral("%1").arg(u + 1) : name);
    }
    show("gridAlarmNotifications", QStringLiteral("SimulTS"), layout >= 9);
    show("gridAlarmNotifications", QStringLiteral("DelivTS"), layout >= 9);
    // Contact ID data messages: codes from layout 3, three characters each.
    controls_.setVisible(QStringLiteral("gridAlarmDataMessages"), true);
    show("gridAlarmDataMessages", QStringLiteral("CID_Code"), layout >= 3);
    if (const auto [g, c] = column("gridAlarmDataMessages", QStringLiteral("CID_Code")); c >= 0) g->columns()->setMaxLength(c, 3);
    // User codes: names and four partition flags from layout 3, one partition choice before.
    show("gridAlarmCodes", QStringLiteral("UserNameT26"), layout >= 3);
    show("gridAlarmCodes", QStringLiteral("Partition"), layout < 3);
    const QStringList parts = grids_.partitionChoices();
    for (int p = 0; p < 4; ++p) {
        // Both conditions must hold. At layout 5 with two partitions the first two flag columns
        // are shown and the others hidden; at layout 2 all four are hidden.
        show("gridAlarmCodes", codePartColumn(p), layout >= 3 && p < parts.size());
        // These columns depend on the partition count alone, because the whole key grid is hidden
        // below layout 3.
        show("gridAlarmIButtons", keyPartColumn(p), p < parts.size());
        for (const char* grid : {"gridAlarmCodes", "gridAlarmIButtons"}) {
            const auto [g, c] = column(grid, QString::fromLatin1(grid) == QLatin1String("gridAlarmCodes") ? codePartColumn(p) : keyPartColumn(p));
            if (c >= 0 && p < parts.size()) g->columns()->setHeaderText(c, parts[p]);
        }
    }
    // The choice is offered only below layout 3 and is limited to the first two partitions. A
    // shorter list is passed as it is, since mid does not read past the end.
    if (const auto [g, c] = column("gridAlarmCodes", QStringLiteral("Partition")); c >= 0) g->columns()->setItems(c, parts.mid(0, 2));
    // iButton keys: the table from layout 3.
    controls_.setVisible(QStringLiteral("gridAlarmIButtons"), layout >= 3);
}

// ---- the write's checks ----

bool TalvanePage::validate() {
    namespace n = morvik_names;
    namespace tn = talvane_names;
    DevicePageRecord& r = rec();
    // Must come before the grids are read, or a user code still open in its cell editor would be
    // checked with its old value.
    grids_.commitEdits();
    const int layout = r.LayoutIndex;
    // Collects the values from the controls and grids, not from the configuration structure, so
    // the check covers what the user sees and has not saved yet.
    AlarmPanelValidationInput in;
    in.deviceCode = 14;
    in.layoutIndex = layout;
    in.singleItemWrite = r.SingleItemWrite != 0;
    in.modelVariant = r.ModelVariant != 0;
    // The password length: the choice from layout 8, else 4.
    int length = 4;
    if (layout >= 8) {
        const QString chosen = controls_.text(tn::passwordLength);
        // Only the first character counts: a choice starting with 6 gives 6. digitValue returns -1
        // for a character that is no digit, and that, a 0 or an empty choice leaves the length at
        // 4.
        const int digit = chosen.isEmpty() ? -1 : chosen.at(0).digitValue();
        if (digit > 0) length = digit;
    }
    in.smsPassword = controls_.text(n::smsPassword);
    // The same length is the limit for the SMS password, the configuration password and the user
    // codes.
    in.smsPasswordLimit = length;
    in.smsFactoryDefaults = w_.factorySmsPasswords;
    in.configPassword = controls_.text(n::configPassword);
    in.configPasswordLimit = length;
    // Rows without a code are left out, so unused rows of the grid do not count as codes that are
    // too short.
    for (const TalvaneCodeRow& code : grids_.userCodes())
        if (!code.code.isEmpty()) in.userCodes << code.code;
    in.userCodeLimit = length;
    // Index 1 is the custom choice. Below layout 10 the group is hidden, so its leftover selection
    // is not counted.
    in.customWirelessTimeout = layout >= 10 && controls_.index(tn::lostTimeout) == 1;
    in.wirelessTimeoutText = controls_.text(tn::lostTimeoutSeconds).trimmed();
    in.cloudEnabled = layout >= 5 && controls_.checked(n::cloudEnabled);
    // A box without a selection has index -1, which is sent on as choice 0.
    in.simSwitchChoice = std::max(0, controls_.index(tn::dualSimMode));
    in.msAccount = controls_.text(QStringLiteral("tbAlarmMsAccount"));
    // Below layout 12 the two further accounts are not handed over, so text left in those boxes
    // cannot stop a write.
    if (layout >= 12) in.extraAccounts = {controls_.text(QStringLiteral("tbAlarmMsAccount2")), controls_.text(QStringLiteral("tbAlarmMsAccount3"))};
    const auto failure = TalvaneConfigValidation(in);
    // An empty result means that no rule failed. Otherwise the message below is shown and the
    // caller gets false.
    if (!failure) return true;
    // The tab page of the offending control comes to the front.
    const char* page = nullptr;
    switch (failure->tab) {
    case ValidationTab::Passwords: page = "tpAlarmMainSettings"; break;
    case ValidationTab::Users: page = "tpAlarmManagementCodes"; break;
    case ValidationTab::Wireless: page = "tpAlarmWirelessManagement"; break;
    case ValidationTab::Cloud: page = "tpAlarmSystemPlumet"; break;
    case ValidationTab::Monitoring: page = "tpAlarmMsIpServer1"; break;
    // For any other tab the page stays null: no tab is brought forward, but the message still
    // appears.
    default: break;
    }
    // It and every tab page above it become current.
    for (QWidget* w = page ? control<QWidget>(QString::fromLatin1(page)) : nullptr; w; w = w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
            if (tabs->indexOf(w) >= 0) tabs->setCurrentWidget(w);
    // The title is compared before translation, so the icon does not depend on the language in
    // use.
    if (w_.message)
        w_.message(failure->message, texts::translate(failure->title),
                   failure->title == QLatin1String("Error") ? MsgIcon::Error : MsgIcon::Warning);
    return false;
}
