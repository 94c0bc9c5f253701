#pragma once
// The seven Wendar section loaders and savers over ControlAccess: control-map rows for the plain
// fields and small hooks beside them for what the rows cannot say (phone numbers, the handshake
// set of the voice mode, the backup channel, the voice-call codes, the saver's fixed bytes).
#include "pages/common/control_map.h"
#include "pages/common/section_table.h"
#include "pages/communicators/communicator_grids.h"
#include "pages/communicators/wendar_main.h"

#include <QString>

#include <span>

class ControlAccess;
class DataSet;

namespace wendar_sections {

// The control rows of the seven sections, in section order.
std::span<const ControlMapRow> rows();
// The tab pages a layout shows.
std::span<const LayoutVisibilityRow> tabRows();

// "Will generate at least N MB/month" under the test period; empty for an empty or 0 period.
QString trafficText(const QString& period);

// Phone numbers as the savers store them: blanks removed, at most 15 characters; an SMS
// recipient's leading "00", else a single leading "0", dropped as well.
QString cleanPhone(const QString& text, bool smsRecipient);

// The event (TableXYZ), zone (TableCCC) and group (TableGG) tables of the SMS settings tab.
const comm_grids::RecordTable& eventTable();
const comm_grids::RecordTable& zoneTable();
const comm_grids::RecordTable& groupTable();
// The event user columns from layout 9, the zone user names from layout 3.
inline bool eventUsersShown(int layout) { return layout >= 9; }
inline bool zoneUserNamesShown(int layout) { return layout >= 3; }

} // namespace wendar_sections

// The section logic of the Wendar page, headless.
class WendarSectionLogic {
public:
    WendarSectionLogic(CIDMsgObjWendar_MAIN& main, ControlAccess& controls, DataSet* tables = nullptr)
        : main_(main), controls_(controls), tables_(tables) {}

    void loadAll(int layout);
    void saveAll(int layout);
    // Shows the handshake set of the voice mode now chosen (the mode's combo changed).
    void showHandshakeSet(int layout);
    // Shows and hides controls and tab pages for the layout.
    void applyLayout(int layout, const std::function<void(const QString& page, bool shown)>& showTab);

private:
    void loadHooks(int layout);
    void saveHooks(int layout);
    void loadTables(int layout);
    void saveTables(int layout);
    CIDMsgObjWendar_MAIN& main_;
    ControlAccess& controls_;
    DataSet* tables_;
};
