/*
 * Connects the Talvane configuration record to the controls and grids of the alarm-panel window.
 * The constructor builds the grid adapter, puts the table logic on top of it, wires the signals
 * and registers callbacks with the audio lists. Named sections load or save the options, while
 * button clicks edit through the table logic, then refresh the dependent lists and report a
 * change. Zone status answers take another path: they colour cells and fill status columns under
 * the loading flag. Handlers act only while the current record carries this page's device code.
 */
#include "pages/alarm_panels/ui/talvane_tables_page.h"

#include "core/dataset/data_table.h"
#include "core/error_log.h"
#include "pages/alarm_panels/morvik_tables.h"
#include "pages/alarm_panels/talvane_audio.h"
#include "pages/alarm_panels/morvik_section_maps.h"
#include "texts/text_tables.h"
#include "ui/controls/control_builder.h"
#include "ui/controls/data_grid_view.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QColor>
#include <QMap>

using namespace talvane_tables;
using morvik_tables::ModulePart;
namespace n = morvik_names;

namespace {

const QString kChime = QStringLiteral("chkAlarmChime");
const QString kInstantInStay = QStringLiteral("chkAlarmDelayInstantStay");

} // namespace

TalvaneTablesPage::TalvaneTablesPage(ConfigStructureMAIN_Talvane& main, const MorvikPageWindow& window,
                                     QtControlAccess& controls, std::function<DevicePageRecord&()> record,
                                     std::function<QStringList()> partitions, QObject* parent)
    : QObject(parent), main_(main), w_(window), controls_(controls), record_(std::move(record)),
      partitions_(std::move(partitions)) {
    // The adapter has to exist before the table logic that is given it. The members are declared
    // in the same order, so tables_ is destroyed before grids_.
    grids_ = std::make_unique<DataSetTalvaneTableGrids>(*w_.dataSet, [this](const QString& t) { return grid(t); });
    // The environment is put together anew on each call, so layout, partition names and tracks
    // follow the record and connection of that moment and not those at construction.
    tables_ = std::make_unique<TalvaneTables>(main_, *grids_, [this] {
        const DevicePageRecord& r = record_();
        TableEnv e;
        e.layout = r.LayoutIndex;
        // A base of 0 counts as not set and is replaced by 1040.
        e.unicodeBase = r.UnicodeBase ? r.UnicodeBase : 1040;
        e.partitionNames = partitions_ ? partitions_() : QStringList{};
        // Missing partition names are padded up to the layout's count: one name under layout 3 is
        // followed by PART2, PART3 and PART4, under layout 2 by PART2 alone. A longer list is not
        // cut.
        const int count = e.layout >= 3 ? 4 : 2;
        while (e.partitionNames.size() < count) e.partitionNames << QStringLiteral("PART%1").arg(e.partitionNames.size() + 1);
        e.tracks = talvaneAudioLists().list(connection());
        e.noneText = texts::field("none_str");
        e.log = [](const QString& s) { ErrorToFile(s); };
        return e;
    });
    // Widgets are looked up once in here, so a button or grid that cannot be found at this point
    // gets no handler.
    wire();
    TalvaneAudioLists::Page audio;
    audio.owner = this;
    audio.deviceCode = [this](int c) { return int(w_.buffer->records[c == TalvaneAudioLists::kRemote ? kRemoteRecord : kUsbRecord].DeviceCode); };
    audio.shownConnection = [this] { return connection(); };
    audio.talvaneShown = [this] { return shown(); };
    // A list for the connection that is not on the page is left out here, since the grid's track
    // choices belong to the shown one.
    audio.columns = [this](int c, const QStringList& numbers) {
        if (c == connection()) tables_->setTrackChoices(numbers);
    };
    audio.clearCells = [this](const QString& number) {
        tables_->clearTrack(number);
        changed();
    };
    audio.zonesUsing = [this](const QString& number) { return tables_->zonesUsingTrack(number); };
    // Without a yes/no dialog the OK/Cancel one is asked, and with neither the answer is no.
    audio.askYesNo = [this](const QString& text, const QString& title) {
        if (w_.askYesNo) return w_.askYesNo(text, title);
        return w_.askOkCancel && w_.askOkCancel(text, title);
    };
    talvaneAudioLists().setPage(std::move(audio));
}

// The registered callbacks capture this, so they must be withdrawn before the object goes away.
TalvaneTablesPage::~TalvaneTablesPage() { talvaneAudioLists().clearPage(this); }

// Without a window state the connection counts as USB.
int TalvaneTablesPage::connection() const {
    return w_.state && w_.state->SelectedDevicePage == kRemoteRecord ? TalvaneAudioLists::kRemote : TalvaneAudioLists::kUsb;
}

// Returns null when the table has no alarm grid, when there is no builder, or when the widget
// found is of another type; callers must test for it.
DataGridView* TalvaneTablesPage::grid(const QString& table) const {
    const QString name = DataSetTalvaneTableGrids::gridName(table);
    return name.isEmpty() || !w_.builder ? nullptr : qobject_cast<DataGridView*>(w_.builder->widget(name));
}

// The record is fetched on each call, so the answer follows a change of page or device at once.
bool TalvaneTablesPage::shown() const { return record_().PageDeviceCode == 14; }

void TalvaneTablesPage::changed() {
    if (w_.valueChanged) w_.valueChanged();
}

// Common frame of the user-triggered edits: it drops the action when another device is shown and
// turns a std::exception into a log entry and a message, because exceptions must not leave a slot
// into Qt's event loop. What the action did before the throw stays done, while the steps after it,
// such as refreshLists() and changed(), are skipped.
void TalvaneTablesPage::handle(const char* name, const std::function<void()>& action) {
    if (!shown()) return;
    try {
        action();
    } catch (const std::exception& e) {
        ErrorToFile(QStringLiteral("TalvanePage::%1: %2").arg(QLatin1String(name), QString::fromUtf8(e.what())));
        w_.message(QString::fromUtf8(e.what()), texts::translate("Information"), MsgIcon::Information);
    }
}

void TalvaneTablesPage::section(const QString& name) {
    if (name == QLatin1String("SecTalvane_ZonesOnBoard")) loadOptions();
    if (name == QLatin1String("SecTalvane_ZonesOnBoardSAVE")) saveOptions();
    if (name == QLatin1String("SecTalvane_Keyboards")) tables_->loadKeypadOptions(controls_);
    if (name == QLatin1String("SecTalvane_KeyboardsSAVE")) tables_->saveKeypadOptions(controls_);
    if (name == QLatin1String("SecTalvane_Wireless")) {
        tables_->loadWirelessOptions(controls_);
        for (const char* c : {"tbAlarmRfChannel", "lblAlarmRfChannel"}) controls_.setVisible(QString::fromLatin1(c), true);
    }
    if (name == QLatin1String("SecTalvane_WirelessSAVE")) tables_->saveWirelessOptions(controls_);
    // runSection stands left of the && so that it runs for SAVE sections too; those just skip the
    // list refresh.
    if (tables_->runSection(name) && !name.endsWith(QLatin1String("SAVE"))) refreshLists();
    // Comes last, so that the pages and columns are set after the section has run.
    if (name == QLatin1String("SecTalvane_Wireless")) showKindPages();
}

void TalvaneTablesPage::showKindPages() {
    const TalvaneTables::KindsPresent k = tables_->kindsPresent();
    const struct {
        const char* page;
        bool shown;
    } pages[] = {{"tpAlarmPeripheralKeyfobs", k.keyfobs},         {"tpAlarmPeripheralPir", k.motion},
                 {"tpAlarmPeripheralSmoke", k.smoke},             {"tpAlarmPeripheralKeyboardsTilvor", k.tilvor},
                 {"tpAlarmPeripheralKeyboardsRentol", k.rentol},  {"tpAlarmPeripheralRepeaters", k.repeaters},
                 {"tpAlarmPeripheralExpansion", k.expansion},     {"tpAlarmPeripheralCamera", k.camera}};
    // showTab is assigned from outside after construction and may still be empty; calling an empty
    // std::function would throw.
    if (showTab)
        for (const auto& p : pages) showTab(QString::fromLatin1(p.page), p.shown);
    controls_.setEnabled(QStringLiteral("chkAlarmVesnorLed"), k.vesnorSiren);
    for (const char* box : {"chkAlarmPalvekFireLed", "chkAlarmPalvekAlarmLed"}) controls_.setEnabled(QString::fromLatin1(box), k.palvekSiren);
    // A camera option whose header the texts leave as "--" is not offered.
    if (DataGridView* g = grid(QStringLiteral("TableHarvosk")); g && g->table())
        for (int u = 1; u <= 10; ++u) {
            const int c = g->columns()->gridColumn(g->table()->columnIndex(QStringLiteral("User%1Tharvosk").arg(u)));
            // Set in both directions, so a column hidden earlier comes back once its header has a
            // real text.
            if (c >= 0) g->setColumnHidden(c, g->columns()->headerText(c).trimmed() == QLatin1String("--"));
        }
}

void TalvaneTablesPage::harvoskStatus(const QString& id, const QString& status) {
    if (!shown()) return;
    // The table logic gets the status before the grid is looked up, so it is told even when no
    // grid is built. Its result, if there is one, holds the row and whether the counter is locked.
    const auto row = tables_->harvoskStatus(id, status);
    DataGridView* g = grid(QStringLiteral("TableHarvosk"));
    if (!row || !g || !g->table()) return;
    const int c = g->columns()->gridColumn(g->table()->columnIndex(QStringLiteral("PictureCounterTharvosk")));
    if (c < 0) return;
    g->columns()->setCellReadOnly(row->first, c, row->second);
    g->columns()->setCellBackground(row->first, c, row->second ? QColor(Qt::lightGray) : QColor());
}

// Works in two passes: the answer is first reduced to a list of cells with grid, row and two alarm
// flags, whichever form it came in, then the grids are repainted from that list. This way a row
// the answer does not mention still loses its old colours.
void TalvaneTablesPage::UpdatingRFZstatusV2(const QByteArray& answer) {
    if (!shown()) return;
    const QColor ok(0x90, 0xEE, 0x90), alarm(0xFF, 0xB6, 0xC1), ivory(0xFF, 0xFF, 0xF0);
    struct Cell {
        ZoneGrid grid;
        int row;
        bool zone, tamper;
    };
    std::vector<Cell> cells;
    if (record_().LayoutIndex >= 3) {
        for (const auto& c : tables_->zoneStatusCells(answer)) cells.push_back({c.grid, c.row, c.zoneAlarm, c.tamperAlarm});
    } else {
        // The record form names the wireless zones by number.
        const std::vector<GridRow> rows = tables_->rowsOf(ZoneGrid::Wireless);
        const QString number = zoneColumnName(ZoneGrid::Wireless, ZoneColumn::Number);
        // Slot 5 goes to the rows whose number cell reads "Z5". The search does not stop at the
        // first match, and a slot without a row is ignored.
        for (const morvik_tables::ZoneState& s : morvik_tables::parseZstatusRecords(answer))
            for (int r = 0; r < int(rows.size()); ++r)
                if (rows[std::size_t(r)].value(number).value.toString() == QStringLiteral("Z%1").arg(s.slot))
                    cells.push_back({ZoneGrid::Wireless, r, s.zoneAlarm, s.tamperAlarm});
    }
    QMap<QString, std::pair<bool, bool>> devices;
    // Live states are no edit of the configuration: the grids' change signals mark nothing.
    struct Filling {
        MainWindowState* state;
        int before;
        ~Filling() {
            if (state) state->FlLoadingConfig = before;
        }
    } filling{w_.state, w_.state ? w_.state->FlLoadingConfig : 0};
    if (w_.state) w_.state->FlLoadingConfig = 1;
    for (int g = 0; g < kZoneGridCount; ++g) {
        const ZoneGrid zg = ZoneGrid(g);
        DataGridView* view = grid(zoneTable(zg));
        DataTable* t = view ? view->table() : nullptr;
        // The virtual zone grid is left out entirely, so its colours stay as they are.
        if (!t || zg == ZoneGrid::Virtual) continue;
        GridColumnModel* m = view->columns();
        const bool wireless = zg == ZoneGrid::Wireless;
        // The wireless grid has separate state columns to colour; on the other grids the zone name
        // and tamper name cells themselves take the colour.
        const int zoneCol = m->gridColumn(t->columnIndex(wireless ? QStringLiteral("ZoneStatus") : zoneColumnName(zg, ZoneColumn::Name)));
        const int tamperCol =
            m->gridColumn(t->columnIndex(wireless ? QStringLiteral("Tamper Status") : zoneColumnName(zg, ZoneColumn::TamperName)));
        // Unlike the two above, this stays a table column index, because isYes() reads the table
        // and not the grid.
        const int statusCol = t->columnIndex(zoneColumnName(zg, ZoneColumn::Status));
        for (int row = 0; row < t->rowCount(); ++row) {
            // The whole row is reset before the status test, so a zone that is not in use ends up
            // plain instead of keeping colours from an earlier answer.
            for (int c = 0; c < m->columnCount(); ++c) m->setCellBackground(row, c, ivory);
            if (statusCol < 0 || !t->isYes(row, statusCol)) continue;
            for (const Cell& cell : cells) {
                if (cell.grid != zg || cell.row != row) continue;
                if (wireless) {
                    t->setValue(row, "ZoneStatus", cell.zone ? QStringLiteral("ALARM") : QStringLiteral("OK"));
                    t->setValue(row, "Tamper Status", cell.tamper ? QStringLiteral("ALARM") : QStringLiteral("OK"));
                    // A device is in alarm (tampered) when any of its zones is.
                    auto& d = devices[t->value(row, "Device ID").toString()];
                    // A device seen for the first time starts as false, false, because QMap's []
                    // inserts a default pair. Two zones of one device with the flags (true, false)
                    // and (false, true) add up to (true, true).
                    d.first |= cell.zone;
                    d.second |= cell.tamper;
                }
                if (zoneCol >= 0) m->setCellBackground(row, zoneCol, cell.zone ? alarm : ok);
                if (tamperCol >= 0) m->setCellBackground(row, tamperCol, cell.tamper ? alarm : ok);
            }
        }
    }
    // Reported after all rows are done, so each device is passed on once with its combined state.
    // The loading flag is still raised during these calls.
    if (wirelessZoneState)
        for (auto it = devices.cbegin(); it != devices.cend(); ++it) wirelessZoneState(it.key(), it->first, it->second);
}

void TalvaneTablesPage::loadOptions() {
    controls_.setChecked(n::atzMode, main_.AtzMode == 2);
    controls_.setChecked(n::usingNerako, main_.OnBoardOutputCount == 12);
    controls_.setChecked(kChime, main_.Chime != 0);
    controls_.setChecked(kInstantInStay, main_.DelayInstantInStay != 0);
    // The state is read back from the boxes as they are now shown; saveOptions() compares against
    // it to tell whether the user touched a box.
    for (const QString& box : {kChime, kInstantInStay}) shownOptions_[box] = controls_.checked(box);
    tables_->loadZoneOptions(controls_);
    showControls();
}

void TalvaneTablesPage::showControls() {
    // The on-board, module and keypad options are the Talvane's too; from layout 13 its
    // connection types are per zone and from layout 9 the arm-disarm choices are four.
    for (const QString& box : {n::atzMode, n::usingNerako, kChime, kInstantInStay}) controls_.setVisible(box, true);
    const int layout = record_().LayoutIndex;
    // Layout 8 shows both the connection and the arm-disarm controls, layouts 9 to 12 only the
    // connection ones, and layout 13 neither.
    controls_.setVisible(QStringLiteral("gbAlarmConnectionZone"), layout < 13);
    for (const QString& box : {QStringLiteral("lblAlarmConnectionZoneType"), QStringLiteral("cmbAlarmConnectionZoneType")})
        controls_.setVisible(box, layout < 13);
    for (const QString& box : {QStringLiteral("lblAlarmArmDisarmZone"), QStringLiteral("cmbAlarmArmDisarmZone")})
        controls_.setVisible(box, layout < 9);
    for (bool outputs : {false, true}) {
        const n::ModuleControls names = n::moduleControls(outputs);
        for (const QString& c : {names.remove, names.entries, names.removeAll, names.inactive, names.restore}) controls_.setVisible(c, true);
    }
    for (int k = 0; k < kKeypads; ++k)
        for (const QString& box : {QStringLiteral("cmbAlarmKeypadPartition%1").arg(k + 1), QStringLiteral("lblAlarmKeypadPartition%1").arg(k + 1),
                                   QStringLiteral("chkAlarmShowArmed%1").arg(k + 1)})
            controls_.setVisible(box, true);
    controls_.setVisible(QStringLiteral("chkAlarmKeypadPartitionSwitch"), true);
}

void TalvaneTablesPage::saveOptions() {
    // A box the user left as it was shown keeps its byte.
    auto save = [this](const QString& box, std::uint8_t& byte) {
        const bool on = controls_.checked(box);
        // A Chime byte of 5 loads as ticked; if the box is left alone the 5 survives, and only a
        // toggle writes 0 or 1. A box not yet loaded has no remembered state and is written.
        if (shownOptions_.contains(box) && shownOptions_.value(box) == on) return;
        byte = on ? 1 : 0;
        shownOptions_[box] = on;
    };
    // The ATZ and Nerako boxes are not saved here, as their clicks are applied to the tables at
    // once in wire().
    save(kChime, main_.Chime);
    save(kInstantInStay, main_.DelayInstantInStay);
    tables_->saveZoneOptions(controls_);
}

void TalvaneTablesPage::refreshLists() {
    // The module page's choices: the module's entries and its inactive inputs.
    for (bool outputs : {false, true}) {
        const n::ModuleControls names = n::moduleControls(outputs);
        const QStringList entries = tables_->moduleEntries(outputs, 0), inactive = tables_->moduleInactiveInputs(outputs, 0);
        // Lists that have not changed are not set again, which leaves the control undisturbed.
        // Index 0 is the first module.
        if (controls_.items(names.entries) != entries) controls_.setItems(names.entries, entries);
        if (controls_.items(names.inactive) != inactive) controls_.setItems(names.inactive, inactive);
    }
    if (listsChanged && record_().LayoutIndex >= 7) listsChanged();
}

bool TalvaneTablesPage::confirm(const QString& text) {
    // Without a dialog callback the answer is no, so nothing is removed unasked.
    return w_.askOkCancel && w_.askOkCancel(text, texts::translate("Attention"));
}

void TalvaneTablesPage::wire() {
    auto button = [this](const QString& name, auto fn) {
        // A name that finds no button is skipped. With this as the context object, Qt drops the
        // connection when the page is destroyed. The clicked signal comes from a click and not
        // from setChecked(), so loading the options does not run these handlers.
        if (auto* b = qobject_cast<QAbstractButton*>(controls_.widget(name))) connect(b, &QAbstractButton::clicked, this, fn);
    };
    button(n::atzMode, [this](bool on) {
        handle("ATZmode_SelectedTalvane", [this, on] {
            // The options on screen are stored first, because the reload after the switch would
            // overwrite edits not yet saved.
            tables_->saveZoneOptions(controls_);
            tables_->ATZmode_SelectedTalvane(on);
            tables_->loadZoneOptions(controls_);
            refreshLists();
            changed();
        });
    });
    button(n::usingNerako, [this](bool on) {
        handle("SkorvelModule_SelectedTalvane", [this, on] {
            tables_->SkorvelModule_SelectedTalvane(on);
            refreshLists();
            changed();
        });
    });
    button(QStringLiteral("btnAlarmVirtualCreate"), [this] {
        handle("AddVirtualZTalvane", [this] {
            // When no zone can be added the attempt is only logged; the lists stay as they are and
            // no change is reported.
            if (!tables_->AddVirtualZTalvane()) {
                ErrorToFile(QStringLiteral("Virtual zone: no free zone record from zone 13"));
                return;
            }
            refreshLists();
            changed();
        });
    });
    button(QStringLiteral("btnAlarmVirtualRemove"), [this] {
        handle("DeleteVirtualZTalvane", [this] {
            // An empty result means nothing was removed, so the configuration is not marked as
            // changed.
            if (tables_->DeleteVirtualZTalvane().empty()) return;
            refreshLists();
            changed();
        });
    });
    // The module page's buttons (module 1's page carries them).
    for (bool outputs : {false, true}) {
        const n::ModuleControls names = n::moduleControls(outputs);
        const ModulePart part = outputs ? ModulePart::Outputs : ModulePart::Zones;
        // The click comes long after the loop has ended, so the outer lambda copies names, part
        // and outputs. The inner one may capture by reference because handle() runs it before
        // returning.
        button(names.remove, [this, names, part, outputs] {
            handle("removeModuleEntry", [&] {
                const QString entry = controls_.text(names.entries);
                if (entry.isEmpty()) {
                    w_.message(texts::translate(moduleTexts(part).select), texts::translate("Warning"), MsgIcon::Warning);
                    return;
                }
                if (!confirm(texts::translate(moduleTexts(part).removeOne))) return;
                // A count of 0 means the entry matched nothing, so no refresh or change follows
                // even though the user agreed.
                if (tables_->removeModuleEntry(outputs, 0, entry) == 0) return;
                refreshLists();
                changed();
            });
        });
        button(names.removeAll, [this, names, part, outputs] {
            handle("removeModuleEntries", [&] {
                // With nothing listed the button does nothing, without asking or warning.
                if (controls_.items(names.entries).isEmpty()) return;
                if (!confirm(texts::translate(moduleTexts(part).removeAll))) return;
                if (tables_->removeModuleEntries(outputs, 0) == 0) return;
                refreshLists();
                changed();
            });
        });
        button(names.restore, [this, names, part, outputs] {
            handle("restoreModuleInput", [&] {
                const QString input = controls_.text(names.inactive);
                if (input.isEmpty()) return;  // every input is active
                // A failed restore shows the part's "full" text with the input's name in brackets
                // and leaves the lists alone.
                if (!tables_->restoreModuleInput(outputs, 0, input)) {
                    w_.message(texts::translate(moduleTexts(part).full) + QStringLiteral(" (%1)").arg(input),
                               texts::translate("Error"), MsgIcon::Error);
                    return;
                }
                refreshLists();
                changed();
            });
        });
    }
    // Keypads count from 0 in the code but from 1 in the button names: k = 0 belongs to
    // btnAlarmKeypadZonesRemove1.
    for (int k = 0; k < kKeypads; ++k)
        button(QStringLiteral("btnAlarmKeypadZonesRemove%1").arg(k + 1), [this, k] {
            handle("removeKeypadZones", [this, k] {
                if (tables_->removeKeypadZones(k).empty()) return;
                refreshLists();
                changed();
            });
        });
    for (int g = 0; g < kZoneGridCount; ++g) {
        const ZoneGrid zg = ZoneGrid(g);
        DataGridView* view = grid(zoneTable(zg));
        if (!view) continue;
        // The signal gives a grid column, which is turned into a table column before it is
        // compared. On the wireless grid the name check runs first, because an edited name cell
        // would leave at the type test below.
        connect(view, &DataGridView::cellValueChanged, this, [this, view, zg](int row, int column) {
            if (!shown() || !view->table()) return;
            const int typeColumn = view->table()->columnIndex(zoneColumnName(zg, ZoneColumn::Type));
            if (zg == ZoneGrid::Wireless) nameCellChanged(view, row, column);
            if (typeColumn < 0 || view->columns()->tableColumn(column) != typeColumn) return;
            handle("zoneTypeChanged", [this, zg, row] { tables_->zoneTypeChanged(zg, row); });
        });
    }
    if (DataGridView* view = grid(QStringLiteral("Table31")))
        connect(view, &DataGridView::cellValueChanged, this, [this, view](int row, int column) { nameCellChanged(view, row, column); });
}

// A zone name on the wireless zone grid or a sensor name on the repeater grid: the temperature
// sensors of that device show it.
void TalvaneTablesPage::nameCellChanged(DataGridView* view, int row, int column) {
    DataTable* table = view->table();
    const int tc = view->columns()->tableColumn(column);
    // A grid column without a table column gives an index outside the column list, which must be
    // caught before it is used below.
    if (!shown() || !table || tc < 0 || tc >= int(table->columns().size())) return;
    const QString name = table->columns()[std::size_t(tc)].name;
    handle("RFzoneNameChanged", [this, table, row, &name] { tables_->nameCellEdited(table->tableName(), row, name); });
}
