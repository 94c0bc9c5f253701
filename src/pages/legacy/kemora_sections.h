#pragma once
// The Kemora's sections on its controls of the alarm-panel tab pages: main settings, management,
// zones and outputs, each a control map over KemoraSettings plus the rules a map cannot say. The
// controls are reached through ControlAccess, so the sections run headless in tests.
#include "core/device_page_record.h"
#include "core/helpers/control_access.h"
#include "pages/common/control_map.h"
#include "pages/legacy/kemora_image.h"

#include <QString>

#include <functional>
#include <span>

// The SMS languages of the Kemora.
inline constexpr const char* kKemoraLanguages = ":lt,ru,en,ee,lv,de,sk";

namespace kemora_names {
// Zone row z (0 to 11) and output row c (0 to 9) controls.
QString zoneStatus(int z);   // "OFF" / "ON"
QString zone24(int z);       // "24OFF" / "24ON"
QString zoneG(int z);        // "FOFF" / "FON"
QString zoneDelay(int z);    // ms
QString zoneStay(int z);
QString zoneArm(int z);      // rows 1 to 11 (Z2 to Z12)
QString zoneText(int z);
QString outputName(int c);
QString outputState(int c);  // start-up state "ON" / "OFF"
QString outputArmed(int c);  // C1, C2 "ARMED ON"
QString iButton(int k);      // key boxes 1 to 5 (k 0 to 4)
QString iButtonRemove(int k);
QString user(int u);         // users 1 to 5 (u 0 to 4)
} // namespace kemora_names

struct KemoraSectionEnv {
    std::function<DevicePageRecord&()> record;
    std::function<bool()> loadingConfig = {};
    QString factorySmsPassword;
    // The texts of the choices, as the language shows them (the saver compares with them).
    QString offText = QStringLiteral("OFF");
};

class KemoraSections {
public:
    KemoraSections(KemoraSettings& s, ControlAccess& controls, KemoraSectionEnv env);

    // kemora_RefreshValues / kemora_RenewVaiables: main settings, management, zones, outputs.
    void loadAll();
    void saveAll();
    // Shows the controls of the record's layout (the panels of Z7 to Z12 and C3 to C10 by their
    // check boxes).
    void applyLayout();
    // "Arm/Disarm" of row z was ticked: the other rows are cleared.
    void armTicked(int z);

    static std::span<const ControlMapRow> rows();

private:
    int layout() const;
    KemoraSettings& s_;
    ControlAccess& c_;
    KemoraSectionEnv env_;
};
