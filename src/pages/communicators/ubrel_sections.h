#pragma once
// The Ubrel page's two sections: messaging settings (the event qualifier, event code, zone and
// group tables and the five SMS recipients) and the system event timings. Loaders put the image
// on the controls and tables; savers take them back with each field's width.
#include "pages/communicators/ubrel_main.h"

class ControlAccess;
class DataSet;

namespace ubrel {

// Rows of the four tables.
inline constexpr int kQualifierRows = 4;
inline constexpr int kEventCodeRows = 22;
inline constexpr int kZoneRows = 22;
inline constexpr int kGroupRows = 8;

// The controls of the sections (the timing boxes tbCommTiming1..8, the recipients
// tbCommSmsRecipient1..5) and the tables "TableQ", "TableXYZ", "TableCCC", "TableGG".
void SecUbrel_MessagingSettings(const CIDMsgObj& image, ControlAccess& controls, DataSet* tables);
void SecUbrel_MessagingSettingsSAVE(CIDMsgObj& image, const ControlAccess& controls, const DataSet* tables);
void SecUbrel_System(const CIDMsgObj& image, ControlAccess& controls);
void SecUbrel_SystemSAVE(CIDMsgObj& image, const ControlAccess& controls);

} // namespace ubrel
