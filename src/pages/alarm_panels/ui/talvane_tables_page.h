#pragma once
// The Talvane zone, output and wireless tables on the window: the tables over the data set, the
// on-board options (ATZ, chime, instant in STAY, Nerako), the virtual-zone and keypad-zone buttons
// and the type cells that follow a zone-type change. Its handlers act only while the Talvane page
// is shown (the Morvik page shares the widgets).
#include "core/helpers/ui/qt_control_access.h"
#include "pages/alarm_panels/talvane_tables.h"
#include "pages/alarm_panels/ui/morvik_page.h"
#include "pages/alarm_panels/ui/talvane_table_grids.h"

#include <QHash>
#include <QObject>

#include <functional>
#include <memory>

class TalvaneTablesPage final : public QObject {
    Q_OBJECT
public:
    TalvaneTablesPage(ConfigStructureMAIN_Talvane& main, const MorvikPageWindow& window, QtControlAccess& controls,
                      std::function<DevicePageRecord&()> record, std::function<QStringList()> partitions,
                      QObject* parent = nullptr);
    ~TalvaneTablesPage() override;

    talvane_tables::TalvaneTables& tables() { return *tables_; }
    // The tables' part of a section of the page's order tables.
    void section(const QString& name);
    // The choices that follow the records (the module page's lists), and the wireless window's.
    void refreshLists();
    // The controls of the shared pages the Talvane tables use, shown.
    void showControls();
    // The wireless window's zone and output lists follow (set by the page).
    std::function<void()> listsChanged;
    // The connection (0 USB, 1 remote) the page shows.
    int connection() const;
    // Shows or hides a tab page (set by the page).
    std::function<void(const QString& page, bool shown)> showTab;
    // The peripheral pages and siren options follow the wireless kinds enrolled.
    void showKindPages();
    // A "zstatus:" answer of the USB link (the page shown only): from layout 3 the bitmask form
    // over every zone grid, before it the record form over the wireless zones.
    void UpdatingRFZstatusV2(const QByteArray& answer);
    // A camera's memory-card status: its picture counter locked ("1*", grey) or open again.
    void harvoskStatus(const QString& id, const QString& status);
    // The wireless window gets a wireless zone's states by device id (set by the family).
    std::function<void(const QString& id, bool zone, bool tamper)> wirelessZoneState;

private:
    bool shown() const;
    bool confirm(const QString& text);
    void wire();
    void handle(const char* name, const std::function<void()>& action);
    void changed();
    void loadOptions();
    void saveOptions();
    DataGridView* grid(const QString& table) const;
    void nameCellChanged(DataGridView* view, int row, int column);

    ConfigStructureMAIN_Talvane& main_;
    const MorvikPageWindow& w_;
    QtControlAccess& controls_;
    std::function<DevicePageRecord&()> record_;
    std::function<QStringList()> partitions_;
    std::unique_ptr<DataSetTalvaneTableGrids> grids_;
    std::unique_ptr<talvane_tables::TalvaneTables> tables_;
    QHash<QString, bool> shownOptions_;
};
