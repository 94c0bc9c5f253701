#include "pages/alarm_panels/ui/talvane_tables_page.h"

#include "core/error_log.h"
#include "pages/alarm_panels/talvane_audio.h"
#include "pages/alarm_panels/morvik_section_maps.h"
#include "texts/text_tables.h"
#include "ui/controls/control_builder.h"
#include "ui/controls/data_grid_view.h"

#include <QAbstractButton>
#include <QCheckBox>

using namespace talvane_tables;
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
    grids_ = std::make_unique<DataSetTalvaneTableGrids>(*w_.dataSet, [this](const QString& t) { return grid(t); });
    tables_ = std::make_unique<TalvaneTables>(main_, *grids_, [this] {
        const DevicePageRecord& r = record_();
        TableEnv e;
        e.layout = r.LayoutIndex;
        e.unicodeBase = r.UnicodeBase ? r.UnicodeBase : 1040;
        e.partitionNames = partitions_ ? partitions_() : QStringList{};
        const int count = e.layout >= 3 ? 4 : 2;
        while (e.partitionNames.size() < count) e.partitionNames << QStringLiteral("PART%1").arg(e.partitionNames.size() + 1);
        e.tracks = talvaneAudioLists().list(connection());
        e.noneText = texts::field("none_str");
        e.log = [](const QString& s) { ErrorToFile(s); };
        return e;
    });
    wire();
    TalvaneAudioLists::Page audio;
    audio.owner = this;
    audio.deviceCode = [this](int c) { return int(w_.buffer->records[c == TalvaneAudioLists::kRemote ? kRemoteRecord : kUsbRecord].DeviceCode); };
    audio.shownConnection = [this] { return connection(); };
    audio.talvaneShown = [this] { return shown(); };
    audio.columns = [this](int c, const QStringList& numbers) {
        if (c == connection()) tables_->setTrackChoices(numbers);
    };
    audio.clearCells = [this](const QString& number) {
        tables_->clearTrack(number);
        changed();
    };
    audio.zonesUsing = [this](const QString& number) { return tables_->zonesUsingTrack(number); };
    audio.askYesNo = [this](const QString& text, const QString& title) {
        if (w_.askYesNo) return w_.askYesNo(text, title);
        return w_.askOkCancel && w_.askOkCancel(text, title);
    };
    talvaneAudioLists().setPage(std::move(audio));
}

TalvaneTablesPage::~TalvaneTablesPage() { talvaneAudioLists().clearPage(this); }

int TalvaneTablesPage::connection() const {
    return w_.state && w_.state->SelectedDevicePage == kRemoteRecord ? TalvaneAudioLists::kRemote : TalvaneAudioLists::kUsb;
}

DataGridView* TalvaneTablesPage::grid(const QString& table) const {
    const QString name = DataSetTalvaneTableGrids::gridName(table);
    return name.isEmpty() || !w_.builder ? nullptr : qobject_cast<DataGridView*>(w_.builder->widget(name));
}

bool TalvaneTablesPage::shown() const { return record_().PageDeviceCode == 14; }

void TalvaneTablesPage::changed() {
    if (w_.valueChanged) w_.valueChanged();
}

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
    if (name == QLatin1String("SecTalvane_Wireless")) {
        tables_->loadWirelessOptions(controls_);
        for (const char* c : {"tbAlarmRfChannel", "lblAlarmRfChannel"}) controls_.setVisible(QString::fromLatin1(c), true);
    }
    if (name == QLatin1String("SecTalvane_WirelessSAVE")) tables_->saveWirelessOptions(controls_);
    if (tables_->runSection(name) && !name.endsWith(QLatin1String("SAVE"))) refreshLists();
}

void TalvaneTablesPage::loadOptions() {
    controls_.setChecked(n::atzMode, main_.AtzMode == 2);
    controls_.setChecked(n::usingNerako, main_.OnBoardOutputCount == 12);
    controls_.setChecked(kChime, main_.Chime != 0);
    controls_.setChecked(kInstantInStay, main_.DelayInstantInStay != 0);
    for (const QString& box : {kChime, kInstantInStay}) shownOptions_[box] = controls_.checked(box);
    // The on-board options are the Talvane's too; its connection types are per zone.
    for (const QString& box : {n::atzMode, n::usingNerako, kChime, kInstantInStay}) controls_.setVisible(box, true);
    controls_.setVisible(QStringLiteral("gbAlarmConnectionZone"), false);
}

void TalvaneTablesPage::saveOptions() {
    // A box the user left as it was shown keeps its byte.
    auto save = [this](const QString& box, std::uint8_t& byte) {
        const bool on = controls_.checked(box);
        if (shownOptions_.contains(box) && shownOptions_.value(box) == on) return;
        byte = on ? 1 : 0;
        shownOptions_[box] = on;
    };
    save(kChime, main_.Chime);
    save(kInstantInStay, main_.DelayInstantInStay);
}

void TalvaneTablesPage::refreshLists() {
    // The "Arm-Disarm by Zone" choice offers the zones in use; a zone no longer there shows "N/A".
    QStringList zones;
    for (const QString& z : tables_->zoneList())
        if (!z.isEmpty()) zones << z;
    const QString current = controls_.text(n::armDisarmZone);
    if (controls_.items(n::armDisarmZone) != zones) {
        controls_.setItems(n::armDisarmZone, zones);
        controls_.setIndex(n::armDisarmZone, std::max<int>(0, int(zones.indexOf(current))));
    }
    if (listsChanged && record_().LayoutIndex >= 7) listsChanged();
}

void TalvaneTablesPage::wire() {
    auto button = [this](const QString& name, auto fn) {
        if (auto* b = qobject_cast<QAbstractButton*>(controls_.widget(name))) connect(b, &QAbstractButton::clicked, this, fn);
    };
    button(n::atzMode, [this](bool on) {
        handle("ATZmode_SelectedTalvane", [this, on] {
            tables_->ATZmode_SelectedTalvane(on);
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
            if (tables_->DeleteVirtualZTalvane().empty()) return;
            refreshLists();
            changed();
        });
    });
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
        connect(view, &DataGridView::cellValueChanged, this, [this, view, zg](int row, int column) {
            if (!shown() || !view->table()) return;
            const int typeColumn = view->table()->columnIndex(zoneColumnName(zg, ZoneColumn::Type));
            if (typeColumn < 0 || view->columns()->tableColumn(column) != typeColumn) return;
            handle("zoneTypeChanged", [this, zg, row] { tables_->zoneTypeChanged(zg, row); });
        });
    }
}
