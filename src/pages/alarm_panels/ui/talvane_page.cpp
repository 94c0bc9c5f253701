/*
 * Puts the Talvane configuration onto the shared alarm-panel tab pages and keeps tabs, groups and
 * lists in step with it. The constructor builds the table page, the control section and the page
 * sections and joins them with callbacks that look up the record and the hooks when called.
 * talvane_page prepares the page itself, while loadAll moves a configuration onto the controls or,
 * after a wireless operation, only refreshes the device list. Both work on the record that rec()
 * picks from the selected device page, so that selection must be set first. refreshSectionDisplay
 * then fits the page to the record's layout and variant.
 */
#include "pages/alarm_panels/ui/talvane_page.h"

#include "core/dataset/data_table.h"
#include "core/error_log.h"
#include "core/pump/pending_action.h"
#include "pages/alarm_panels/talvane_audio.h"
#include "pages/common/later_features.h"
#include "texts/text_tables.h"
#include "texts/ui/caption_texts.h"
#include "ui/controls/control_builder.h"
#include "ui/controls/data_grid_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>

#include <algorithm>
#include <QSet>
#include <QHeaderView>
#include <QLineEdit>
#include <QTabWidget>

namespace n = morvik_names;
namespace t = talvane_names;

namespace {

const QString kUsers = QStringLiteral("Table32");

// Turns a zero-based partition into its one-based column name: 0 gives Part1T32 and 3 gives
// Part4T32.
QString partColumn(int p) { return QStringLiteral("Part%1T32").arg(p + 1); }

// The flag is only the state at page entry. refreshSectionDisplay runs later and can change it:
// tpAlarmMsSettings starts removed here and comes back for a configuration from layout 13.
struct TabRule {
    const char* page;
    bool shown;
};

// The Talvane sub-pages of the shared page set, added when missing and removed when present.
constexpr TabRule kTalvaneTabs[] = {
    {"tpAlarmMs", true}, {"tpAlarmControl", true}, {"tpAlarmWirelessManagement", true}, {"tpAlarmPeripheral", true},
    {"tpAlarmSystem", true}, {"tpAlarmZonesOnBoard", true}, {"tpAlarmZonesBelvun", true},
    {"tpAlarmZonesWireless", true}, {"tpAlarmZonesKeyboards", true}, {"tpAlarmZonesVirtual", true},
    {"tpAlarmOutputsOnBoard", true}, {"tpAlarmOutputsBelvun", true}, {"tpAlarmOutputsWireless", true},
    {"tpAlarmManagementFaults", true}, {"tpAlarmManagementTimeSync", true}, {"tpAlarmManagementNotifications", true},
    {"tpAlarmManagementEventLog", true},
    {"tpAlarmMsSiaIp", true}, {"tpAlarmMsIpServer2", true}, {"tpAlarmMsIpServer3", true},
    {"tpAlarmSystemGprs", true}, {"tpAlarmSystemPlumet", true}, {"tpAlarmSystemLan", true},
    {"tpAlarmPeripheralKeyboards", true}, {"tpAlarmPeripheralKeyfobs", true}, {"tpAlarmPeripheralPir", true},
    {"tpAlarmPeripheralSmoke", true}, {"tpAlarmPeripheralRepeaters", true},
    {"tpAlarmPeripheralKeyboardsTilvor", true}, {"tpAlarmMsStationPstn", true}, {"tpAlarmMsStationGsm", true},
    {"tpAlarmMsStationCsd", true}, {"tpAlarmControlSystem", true}, {"tpAlarmMsEventsLog", true},
    {"tpAlarmMsEventsLogServer2", true}, {"tpAlarmMsEventsLogServer3", true}, {"tpAlarmAudio", true},
    // Removed: the connection page, the empty second on-board pages (the on-board tables are
    // the shared pages'), the Rentol keypads, the light sensors (their window keeps them), the
    // monitoring station's "Settings" and the thermostats.
    {"tpAlarmConnection", false}, {"tabPage46", false}, {"tpAlarmZonesOnBoard2", false},
    {"tpAlarmOutputsOnBoard2", false}, {"tpAlarmPeripheralKeyboardsRentol", false}, {"tpAlarmPeripheralLight", false},
    {"tpAlarmMsSettings", false}, {"tpAlarmControlThermostat", false},
};

// The pages the Krastel variant has no use for.
constexpr const char* kKrastelRemoved[] = {
    "tpAlarmManagementNotifications", "tpAlarmMsStationGsm", "tpAlarmMsStationCsd", "tpAlarmManagementTimeSync",
    "tpAlarmMsSiaIp", "tpAlarmSystemPlumet", "tpAlarmSystemGprs",
};

} // namespace

// Replaces the whole table instead of merging, so a user missing from the rows also disappears
// from the grid. Without the table in the data set the call does nothing.
void DataSetTalvaneGrids::setUsers(const std::vector<TalvaneUserRow>& rows) {
    DataTable* t = ds_.table(kUsers);
    if (!t) return;
    t->clear();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TalvaneUserRow& u = rows[i];
        const int r = t->addRow();
        // The shown number counts from 1 and is not read back by users(), so the row order alone
        // tells which user a row belongs to.
        t->setValue(r, "NoT32", int(i + 1));
        t->setValue(r, "UserNameT32", u.name);
        t->setValue(r, "TelNumberT32", u.phone);
        for (int p = 0; p < 4; ++p) t->setValue(r, partColumn(p), u.partitions[std::size_t(p)]);
        t->setValue(r, "CallIfAlarmT32", u.callOnAlarm);
        t->setValue(r, "ArmT32", u.allowArm);
        t->setValue(r, "DisarmT32", u.allowDisarm);
    }
}

// Reads the rows in table order through the same column names setUsers writes. A missing table
// gives an empty list, which a caller cannot tell from a table without rows.
std::vector<TalvaneUserRow> DataSetTalvaneGrids::users() const {
    std::vector<TalvaneUserRow> rows;
    const DataTable* t = ds_.table(kUsers);
    if (!t) return rows;
    auto yes = [t](int r, const QString& c) { return t->isYes(r, t->columnIndex(c)); };
    for (int r = 0; r < t->rowCount(); ++r) {
        TalvaneUserRow u;
        u.name = t->value(r, "UserNameT32").toString();
        u.phone = t->value(r, "TelNumberT32").toString();
        for (int p = 0; p < 4; ++p) u.partitions[std::size_t(p)] = yes(r, partColumn(p));
        u.callOnAlarm = yes(r, QStringLiteral("CallIfAlarmT32"));
        u.allowArm = yes(r, QStringLiteral("ArmT32"));
        u.allowDisarm = yes(r, QStringLiteral("DisarmT32"));
        rows.push_back(u);
    }
    return rows;
}

TalvanePage::TalvanePage(ConfigStructureMAIN_Talvane& main, MorvikPageWindow window, QObject* parent)
    : QObject(parent), main_(main), w_(std::move(window)),
      controls_([b = w_.builder](const QString& name) { return b ? b->widget(name) : nullptr; }),
      grids_(*w_.dataSet) {
    TalvaneSectionEnv env;
    env.fileLoading = w_.fileLoading;
    env.nationalFormat = w_.nationalFormat;
    // The selected page can change after construction, so the state is asked on each call instead
    // of being stored here.
    env.usbPageShown = [this] { return w_.state->SelectedDevicePage == kUsbRecord; };
    env.setMaxLength = [this](const QString& box, int length) { setMaxLength(box, length); };
    env.showTab = [this](const QString& page, bool shown) { setTabShown(page, shown); };
    tables_ = std::make_unique<TalvaneTablesPage>(
        main_, w_, controls_, [this]() -> DevicePageRecord& { return rec(); },
        [this] { return grids_.partitionChoices(); }, this);
    // The control section is given a reference to these tables, so they are built first. They are
    // also declared before it in the class, which means they are destroyed after it.
    controlTables_ = std::make_unique<control_rules::ControlTables>(*w_.dataSet);
    controlSection_ = std::make_unique<control_rules::TalvaneControlSection>(
        main_, *controlTables_, [this] { return controlContext(); }, [this] { return controlSummaryContext(); });
    // Routes a named section: the table page handles it first, then the control section or the
    // sensor windows follow. Names ending in SAVE write back, the plain ones load.
    env.tableSection = [this](const QString& section) {
        tables_->section(section);
        if (section == QLatin1String("SecTalvane_Control")) {
            controlSection_->TalvaneControlTableUpdate();
            // Told only after the update above, so a listener that reads the control tables finds
            // the newly loaded rows.
            if (controlTablesLoaded) controlTablesLoaded();
        } else if (section == QLatin1String("SecTalvane_ControlSAVE")) {
            controlSection_->SaveControlTableTalvane();
        } else if (section == QLatin1String("SecTalvane_TemperatureSensors") && sensorSection) {
            // The same hook serves both directions: false asks the sensor windows to load, true
            // asks them to save.
            sensorSection(false);
        } else if (section == QLatin1String("SecTalvane_TemperatureSensorsSAVE") && sensorSection) {
            sensorSection(true);
        }
    };
    tables_->showTab = [this](const QString& page, bool shown) { setTabShown(page, shown); };
    // The hooks are public members that can be filled after construction, so this one is tested at
    // each call and not copied.
    tables_->listsChanged = [this] {
        if (wireless.listsChanged) wireless.listsChanged();
    };
    // Tells whether a notification row has at least one user ticked. A row of twelve columns with
    // only column 10 or 11 set gives false, because the search stops after the first ten; a row
    // with one column searches just that one.
    tables_->tables().notificationRowTicked = [this](int row) {
        const std::vector<TalvaneNotificationRow> rows = grids_.notifications();
        if (row < 0 || row >= int(rows.size())) return false;
        const std::vector<bool>& c = rows[std::size_t(row)].columns;
        // The user columns: ten from layout 9, the single column before.
        return std::any_of(c.begin(), c.begin() + std::min<std::ptrdiff_t>(10, std::ptrdiff_t(c.size())), [](bool on) { return on; });
    };
    // Takes env once its callbacks are in place, so a new callback has to be assigned above this
    // point.
    sections_ = std::make_unique<TalvanePageSections>(main_, controls_, grids_, env,
                                                      [this]() -> DevicePageRecord& { return rec(); });
    wireRules();
    // Ends a cell edit in progress, so that code which reads the data set next, such as
    // validate(), gets the typed value and not the old one.
    grids_.onCommitEdits = [this] {
        // An open cell editor commits when it loses the focus to its grid.
        QWidget* focus = QApplication::focusWidget();
        // The climb starts at the parent of the focused widget, so it acts on an editor inside a
        // grid and not on a grid that has the focus itself. It stops at the window or at the first
        // grid found.
        for (QWidget* p = focus ? focus->parentWidget() : nullptr; p && p != w_.window; p = p->parentWidget())
            if (auto* g = qobject_cast<DataGridView*>(p)) {
                // A grid outside this page's window keeps its focus untouched.
                if (w_.window->isAncestorOf(g)) g->setFocus();
                break;
            }
    };
}

// Built afresh for each request, so the control section works with the layout, variant and output
// list of the moment.
control_rules::TalvaneControlContext TalvanePage::controlContext() const {
    control_rules::TalvaneControlContext c;
    const DevicePageRecord& r = rec();
    c.layout = r.LayoutIndex;
    // A record with 0 here uses 1040 instead, so the control section does not get a zero base.
    c.unicodeBase = r.UnicodeBase ? r.UnicodeBase : 1040;
    c.krastel = r.ModelVariant != 0;
    c.outputList = tables_->tables().outputList();
    return c;
}

control_rules::SummaryContext TalvanePage::controlSummaryContext() const {
    control_rules::SummaryContext c;
    const DevicePageRecord& r = rec();
    c.talvane = true;
    c.layout = r.ConfigPresent ? r.LayoutIndex : 18;
    c.krastel = r.ModelVariant != 0;
    c.partitions = grids_.partitionChoices();
    return c;
}

// Connects the rules once, from the constructor. A control that is not found is skipped, and its
// rule is then simply not active.
void TalvanePage::wireRules() {
    namespace tn = talvane_names;
    if (auto* mode = control<QComboBox>(tn::dualSimMode))
        connect(mode, &QComboBox::currentIndexChanged, this, [this] { sections_->applyDualSimRules(); });
    if (auto* encryption = control<QAbstractButton>(tn::siaEncryption))
        connect(encryption, &QAbstractButton::toggled, this, [this] { sections_->applySiaRules(); });
    if (auto* hex = control<QAbstractButton>(tn::siaKeyHex))
        connect(hex, &QAbstractButton::toggled, this, [this](bool on) { sections_->showSiaKey(on); });
    // Synchronising over the GSM network needs no number: the user's choice of it empties the box.
    if (auto* gsm = control<QAbstractButton>(tn::timeSyncRadio(1)))
        connect(gsm, &QAbstractButton::clicked, this, [this](bool on) {
            // The connection uses clicked, which Qt does not emit for setChecked, so loading a
            // configuration that selects this radio button leaves the number box alone.
            if (on) controls_.setText(tn::timeSyncNumber, QString());
        });
}

// Every selection other than the remote page falls back to the USB record. The reference points
// into the window's buffer, so changes made through it are seen by all users of that record.
DevicePageRecord& TalvanePage::rec() const {
    return w_.buffer->records[w_.state->SelectedDevicePage == kRemoteRecord ? kRemoteRecord : kUsbRecord];
}

void TalvanePage::setTabShown(const QString& page, bool shown) { setTabPagePresent(control<QWidget>(page), shown); }

// Accepts the name of a line edit or of a grid, since the sections use one callback for both. The
// line edit is tried first.
void TalvanePage::setMaxLength(const QString& box, int length) {
    if (auto* e = control<QLineEdit>(box)) {
        // A stored text longer than the limit stays whole: only new typing is limited.
        e->setMaxLength(std::max<int>(length, int(e->text().size())));
        return;
    }
    // The keypad code column of the user-code grid.
    if (auto* g = control<DataGridView>(box)) {
        GridColumnModel* m = g->columns();
        // A grid without a table looks up column -1, and the test below then skips the limit.
        const int col = m->gridColumn(m->table() ? m->table()->columnIndex(QStringLiteral("Password")) : -1);
        if (col >= 0) m->setMaxLength(col, length);
    }
}

void TalvanePage::changed() {
    if (w_.valueChanged) w_.valueChanged();
}

// Brings the page up to date after a wireless operation. The device table is refreshed first,
// because the lists, the kind pages and the longest period are all taken from it. The wireless
// window is told next, and last a supervision line may be sent to the panel.
void TalvanePage::TalvaneRFlistRefresh(int purpose) {
    // A failure in any step is written to the error log and ends the refresh there; steps already
    // done stay done.
    try {
        const QString active = wireless.activeRfId ? wireless.activeRfId() : QString();
        tables_->tables().TalvaneRFlistRefresh(purpose, active);
        tables_->refreshLists();
        tables_->showKindPages();
        if (wireless.listRefreshed) wireless.listRefreshed(purpose);
        const DevicePageRecord& r = rec();
        talvane_tables::HandOff h;
        h.purpose = purpose;
        h.usb = w_.state->SelectedDevicePage != kRemoteRecord;
        h.layout = r.LayoutIndex;
        h.lostTimeoutMs = main_.WirelessLostTimeout;
        h.largestPeriodMs = tables_->tables().largestPeriodMs();
        // Only bit 0 of the option word counts here: 1 and 3 both give true, 2 gives false.
        h.secondPassword = (main_.OptionWord & 1) != 0;
        h.firstPass = wireless.firstPass ? wireless.firstPass() : QString();
        h.secondPass = wireless.secondPass ? wireless.secondPass() : QString();
        const auto line = talvane_tables::supervisionHandOff(h, [](const QString& s) { ErrorToFile(s); });
        // The pending action is set only when a line was produced and send reported success, so a
        // refused send does not leave the state waiting for a write.
        if (line && w_.send && w_.send(*line)) w_.state->FlagReadOrWrite = kActNstWrite;
    } catch (const std::exception& e) {
        ErrorToFile(QStringLiteral("TalvaneRFlistRefresh: %1").arg(QString::fromUtf8(e.what())));
    }
}

// A result of 0 means no entry was changed, and the lists are then not rebuilt.
void TalvanePage::releaseWirelessDevice(const QString& id) {
    if (tables_->tables().releaseDevice(id) == 0) return;
    tables_->refreshLists();
}

// Purposes 2, 3 and 5 follow a wireless operation and touch only the device list, so the other
// controls keep what the user has entered. The remaining purposes run the section loaders, and
// purpose 1 also resets the audio list before and the page display after.
void TalvanePage::loadAll(int readPurpose) {
    if (readPurpose == 2 || readPurpose == 3 || readPurpose == 5) {
        TalvaneRFlistRefresh(readPurpose);
        return;
    }
    // A full read offers every voice message until the voice window has checked the flash.
    if (readPurpose == 1) talvaneAudioLists().PrepareFullAudioList(tables_->connection());
    sections_->loadAll(readPurpose);
    if (companions.voiceIntro) companions.voiceIntro(tables_->connection(), rec().LayoutIndex >= 14);
    // The wireless window follows the device list the configuration brought.
    if (wireless.listRefreshed) wireless.listRefreshed(readPurpose);
    // Comes last because the grid headers use the partition and user names that the loaders have
    // just put in place.
    if (readPurpose == 1) refreshSectionDisplay();
}

// Does nothing unless both the caller's code and the record's page code are 14, so a request meant
// for another panel's page cannot overwrite the shared controls.
void TalvanePage::reloadPageSections(std::uint8_t deviceCode) {
    if (deviceCode != 14 || rec().PageDeviceCode != 14) return;
    // The earlier value is put back instead of 0, so a call made during another load does not end
    // that load's flag.
    const int before = w_.state->FlLoadingConfig;
    w_.state->FlLoadingConfig = 1;
    loadAll(1);
    w_.state->FlLoadingConfig = before;
}

// Adapts tabs, groups and grid columns to the layout and variant. Krastel pages are only removed
// here; talvane_page adds the full set again on entry, so it must run before this when the variant
// changes.
void TalvanePage::refreshSectionDisplay() {
    const DevicePageRecord& r = rec();
    const bool krastel = r.ModelVariant != 0;
    for (const char* page : kKrastelRemoved)
        if (krastel) setTabShown(QString::fromLatin1(page), false);
    const int layout = r.ConfigPresent ? r.LayoutIndex : 18;
    // The Talvane groups on the pages it shares with the Morvik.
    struct Group {
        const char* name;
        bool shown;
    };
    // Each entry pairs a control with its condition. The last one differs by variant: at layout 14
    // gbAlarmSiaIp is shown for the normal model but hidden for Krastel, which gets it from 15.
    const Group groups[] = {{"gbAlarmTalvanePasswords", layout >= 8}, {"gbAlarmTalvanePartitions", layout >= 3},
                            {"gbAlarmAlarmCalls", layout >= 13 && !krastel}, {"lblAlarmChannel6", layout >= 1},
                            {"cmbAlarmChannel6", layout >= 1}, {"gbAlarmMsGsm2", layout >= 4},
                            {"gbAlarmSmsLimits", layout >= 14 && !krastel}, {"gbAlarmSmsForward", layout >= 14 && !krastel},
                            {"gbAlarmLostTimeout", layout >= 10}, {"gbAlarmSim2", layout >= 4 && !krastel},
                            {"gbAlarmDualSim", layout >= 4 && !krastel},
                            {"gbAlarmSiaIp", layout >= 9 && (!krastel || layout >= 15)}};
    for (const Group& g : groups) controls_.setVisible(QString::fromLatin1(g.name), g.shown);
    if (!r.ConfigPresent) return;
    // The audio files from layout 7; the station's "Settings" (its 2-byte code) from layout 13.
    setTabShown(QStringLiteral("tpAlarmAudio"), layout >= 7);
    setTabShown(QStringLiteral("tpAlarmMsSettings"), layout >= 13);
    // IP servers 2 and 3 have their fields from layout 11.
    setTabShown(QStringLiteral("tpAlarmMsIpServer2"), layout >= 11);
    setTabShown(QStringLiteral("tpAlarmMsIpServer3"), layout >= 11);
    controls_.setVisible(QStringLiteral("gridAlarmUsers"), layout >= 3);
    // From layout 3 the user grid takes the place of the five number boxes and their settings
    // group, so one of the two forms is visible at a time.
    const bool table = layout >= 3;
    for (int u = 0; u < 5; ++u) controls_.setVisible(n::userNumber(u), !table);
    controls_.setVisible(QStringLiteral("gbAlarmUserSettings"), !table);
    if (auto* g = control<DataGridView>(QStringLiteral("gridAlarmUsers"))) {
        GridColumnModel* m = g->columns();
        DataTable* t = m->table();
        // Hides or shows a column by its table name. A column the grid does not have gives a
        // negative index and is passed over.
        auto show = [g, m, t](const char* column, bool on) {
            const int c = t ? m->gridColumn(t->columnIndex(QString::fromLatin1(column))) : -1;
            if (c >= 0) g->setColumnHidden(c, !on);
        };
        show("CallIfAlarmT32", layout >= 9);
        show("ArmT32", layout >= 13);
        show("DisarmT32", layout >= 13);
        show("EmailT32", false);
        // The partition columns are named by the partitions.
        const QStringList names = grids_.partitionChoices();
        // With two partition names, the first two columns are shown under those names and the
        // other two are hidden.
        for (int p = 0; p < 4; ++p) {
            const int c = t ? m->gridColumn(t->columnIndex(partColumn(p))) : -1;
            if (c < 0) continue;
            g->setColumnHidden(c, p >= names.size());
            if (p < names.size()) m->setHeaderText(c, names[p]);
        }
        // Room for the ten users.
        g->setMinimumHeight(g->verticalHeader()->defaultSectionSize() * 11 + g->horizontalHeader()->sizeHint().height());
    }
    showListGrids(layout);
    if (syncFormLabels) syncFormLabels();
}

// Hands the connection to the companion windows as 1 for remote and 0 for USB. A window that is
// not wired gets the common "later feature" answer, and the loop goes on with the next.
void TalvanePage::openCompanions() {
    const int connection = w_.state->SelectedDevicePage == kRemoteRecord ? 1 : 0;
    const bool connected = rec().ConnState == 1;
    auto open = [connection](const std::function<void(int)>& window) {
        if (window) window(connection);
        else laterFeatureAnswer(LaterFeature::TalvaneWindows);
    };
    // Handled apart from the others because its callback also takes the connected state.
    if (companions.voice) companions.voice(connection, connected);
    else laterFeatureAnswer(LaterFeature::TalvaneWindows);
    for (const auto* window : {&companions.wireless, &companions.diagnostic, &companions.doorSensor, &companions.keyfob,
                               &companions.temperature, &companions.light})
        open(*window);
}

// Prepares the shared pages for the Talvane. The order matters: the fixed tab set comes first,
// then the Morvik controls are hidden, the lists are filled, and only then do layout and variant
// narrow the result.
void TalvanePage::talvane_page() {
    DevicePageRecord& r = rec();
    // Painting is held back while tabs come and go, so the user does not see the steps between. It
    // must be switched on again at the end of the method.
    w_.tabs->setUpdatesEnabled(false);
    // reloadPageSections checks this code, so it has to be set before a reload can take effect.
    r.PageDeviceCode = 14;
    if (w_.pageMenuItems) w_.pageMenuItems(14);
    const bool krastel = r.ModelVariant != 0;
    if (w_.showHeader) {
        const std::string_view fw = fieldText(r.FwVersionText);
        // The product name comes from the texts, with a fixed fallback when the entry is empty.
        // The Krastel variant gets a P added at the end.
        QString name = texts::field("Talvane_str");
        if (name.isEmpty()) name = QStringLiteral("Talvane");
        if (krastel) name += QLatin1Char('P');
        w_.showHeader(name, r.ConfigPresent ? QString::fromLatin1(fw.data(), qsizetype(fw.size())) : QString(), r.ConnState,
                      w_.state->SelectedDevicePage == kRemoteRecord);
    }
    for (const TabRule& tab : kTalvaneTabs) setTabShown(QString::fromLatin1(tab.page), tab.shown);
    // The Morvik's own controls on the shared pages are not the Talvane's.
    QSet<QString> talvane;
    // Collects the controls that the Talvane sections map. Some are shared with the Morvik, and
    // the next loop must leave those alone when it hides the rest.
    for (int s = 0; s < kTalvaneSectionCount; ++s)
        for (const ControlMapRow& row : talvaneSectionMap(TalvaneSection(s))) talvane.insert(row.control);
    for (int s = 0; s <= int(MorvikSection::Wireless); ++s)
        for (const ControlMapRow& row : morvikSectionMap(MorvikSection(s)))
            if (!talvane.contains(row.control)) controls_.setVisible(row.control, false);
    for (const char* box : {"gbAlarmUserPartitions", "pnlAlarmChannelRadios", "chkAlarmVoiceBackup", "gbAlarmAlarmNotify"})
        controls_.setVisible(QString::fromLatin1(box), false);
    texts::setCaption(control<QWidget>(QStringLiteral("tpAlarmMainSettings")), QStringLiteral("Talvane Main Settings"));

    // The Talvane defaults; the password length follows the configuration once it is shown.
    setMaxLength(n::smsPassword, 4);
    setMaxLength(n::configPassword, 6);
    setMaxLength(QStringLiteral("gridAlarmCodes"), 4);
    setMaxLength(QStringLiteral("tbAlarmMsAccount"), 6);

    // Fixed lists, kept when already built so that a filled page keeps its selections.
    QStringList users = {QStringLiteral("N/A")};
    // The index in this list is one less than the user number: user 2 is at index 1 and user 10 at
    // index 9, with N/A at 0.
    for (int i = 2; i <= 10; ++i) users << texts::tool(168) + QString::number(i);
    for (const QString& box : {n::duressUser, n::sgsUser})
        if (controls_.items(box) != users) controls_.setItems(box, users);
    for (int i = 0; i < 3; ++i)
        if (controls_.items(n::ipProtocol(i)).isEmpty())
            controls_.setItems(n::ipProtocol(i), {texts::tool(215), texts::tool(216), texts::tool(217)});
    // The choices depend on the layout, the variant and whether it is the first channel, so a box
    // is refilled only when its list really differs.
    for (int i = 0; i < 6; ++i) {
        QStringList channels;
        for (const auto& ch : TalvanePageSections::channelChoices(r.ConfigPresent ? r.LayoutIndex : 18, krastel, i == 0))
            channels << ch.text;
        if (controls_.items(t::channel(i)) != channels) controls_.setItems(t::channel(i), channels);
    }

    refreshSectionDisplay();
    if (r.ConfigPresent) {
        const LayoutContext where{r.LayoutIndex, false, r.FeatureLevel};
        for (int s = 0; s < kTalvaneSectionCount; ++s) {
            applyVisibility(talvaneSectionMap(TalvaneSection(s)), controls_, where);
            // Runs after applyVisibility in each section, so that the variant has the last word
            // over a control the layout allows.
            if (krastel)
                for (const ControlMapRow& row : talvaneSectionMap(TalvaneSection(s)))
                    if (row.flags & NotKrastel) controls_.setVisible(row.control, false);
        }
    }
    // The peripheral pages of the wireless kinds the configuration holds; the tables' controls.
    if (r.ConfigPresent) tables_->showKindPages();
    tables_->showControls();
    talvaneAudioLists().RenewColumnAudioList(tables_->connection());
    openCompanions();
    showAlarmPanelTabs(w_);
    // Chosen after the tab set is final, so the page opens on the main settings whichever tab was
    // current before.
    if (QWidget* main = control<QWidget>(QStringLiteral("tpAlarmMainSettings"))) w_.tabs->setCurrentWidget(main);
    w_.tabs->setUpdatesEnabled(true);
}
