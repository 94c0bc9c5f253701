#pragma once
// The seven Yarlo section loaders and savers over ControlAccess and the data-set tables: control
// rows for the plain fields and hooks for the conversions of the tabs (hours, minutes, handshake
// milliseconds, channels, receivers by layout, LAN addresses, the SIA IP key, code digits,
// panel-bus codes, the tables).
#include "pages/common/control_map.h"
#include "pages/common/section_table.h"
#include "pages/communicators/communicator_grids.h"
#include "pages/communicators/yarlo_main.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <span>

class ControlAccess;
class DataSet;

namespace yarlo_sections {

std::span<const ControlMapRow> rows();
std::span<const LayoutVisibilityRow> tabRows();

// The channel names of a list and their stored values (Part of the channel rule: layout 0 has
// its own two lists).
struct ChannelList {
    QStringList names;
    std::vector<int> values;
};
ChannelList primaryChannels(int layout, bool slFlag, bool kissoff);
ChannelList backupChannels(int layout, bool slFlag, bool kissoff);

// The system event text of an id (the 43 ids of the event-code table), "--" for another.
QString getCidTextByCode(int id);

} // namespace yarlo_sections

class YarloSectionLogic {
public:
    struct Conditions {
        int layout = 0;
        int featureLevel = 0;
        int hwVariant = 0;
        bool slFlag = false;
        bool connected = false;
        bool boundedHandshake = true;  // false: the handshake values are stored as typed (Zerkin)
        bool yarlo = true;             // false: the Zerkin page on these controls
    };

    YarloSectionLogic(CIDMsgObjYarlo_MAIN& main, ControlAccess& controls, DataSet* tables = nullptr)
        : main_(main), controls_(controls), tables_(tables) {}

    void loadAll(const Conditions& c);
    void saveAll(const Conditions& c);
    // Shows and hides controls and tab pages for the layout.
    void applyLayout(const Conditions& c, const std::function<void(const QString& page, bool shown)>& showTab);
    // The advanced-mode rule: what the check box enables and disables.
    void applyAdvancedMode(const Conditions& c);
    // The channel lists for the kissoff option, keeping the choices that stay offered.
    void fillChannelLists(const Conditions& c);
    // The handshake set of the voice mode now chosen.
    void showHandshakeSet(const Conditions& c);
    // The key box as hex or text (the "Show in Hex" box changed).
    void showKey();
    // The panel-bus choices a connected Yarlo's hardware variant offers, and the caption of
    // "DSC PC585" by layout and feature level.
    void applyPanelBus(const Conditions& c);
    // While SIA IP encryption is on, "Use Time Stamp" is checked and locked.
    void applyEncryption();
    // The smart PSTN detection choices of the layout (Yarlo from 4; from 9 with the SL build),
    // the voltage boxes enabled for "PSTN Voltage Detection" only.
    void applySmartPstn(const Conditions& c);
    // True when the last save changed the Ethernet module's settings.
    bool lanChanged() const { return lanChanged_; }

private:
    LayoutContext where(const Conditions& c) const;
    void loadHooks(const Conditions& c);
    void saveHooks(const Conditions& c);
    void filterPanelBusMode(const Conditions& c);
    void loadSmartPstn(const Conditions& c);
    void saveSmartPstn(const Conditions& c);
    void loadReceivers(const Conditions& c);
    void saveReceivers(const Conditions& c);
    void loadTables(const Conditions& c);
    void saveTables(const Conditions& c);
    CIDMsgObjYarlo_MAIN& main_;
    ControlAccess& controls_;
    DataSet* tables_;
    bool lanChanged_ = false;
};
