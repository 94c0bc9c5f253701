/*
 * Lists, as one constant table, the extra controls that the Zerkin page needs on the shared
 * communicator tabs, and hands it out together with its caption section. A row gives a control's
 * name, kind, parent and caption. The page code finds the controls again by these name strings, so
 * a name changed here must be changed there as well.
 */
#include "pages/communicators/ui/zerkin_controls.h"
#include "ui/controls/control_desc_names.h"

namespace {

using namespace desc;

// The two Zerkin group boxes stand before the rows that name them as parent. gbCommAdmins and
// gbCommSia have no row here, so their children rely on groups built from elsewhere. The digits in
// chkCommRetry1 to chkCommRetry3 matter: the page maps them to bits 0 to 2 of one byte.
const ControlDesc kControls[] = {
    {"gbCommZerkinRetry", GB, "tpCommSystemSettings", -1, "Retry after Delay", 0, F},
    {"chkCommRetry1", CB, "gbCommZerkinRetry", -1, "Primary", T},
    {"chkCommRetry2", CB, "gbCommZerkinRetry", -1, "Backup1", T},
    {"chkCommRetry3", CB, "gbCommZerkinRetry", -1, "Backup2", T},
    {"lblCommRetryDelay", LB, "gbCommZerkinRetry", -1, "Delay after last communication attempt (min.)"},
    {"tbCommRetryDelay", TB, "gbCommZerkinRetry", -1, "", T},
    {"chkCommRemoteAnyPhone", CB, "gbCommAdmins", -1, "Allow remote configuration from any phone number", T},
    {"gbCommZerkinTamper", GB, "tpCommSystemSettings", -1, "Tamper Input", 0, F},
    {"chkCommTamperAlarm", CB, "gbCommZerkinTamper", -1, "Tamper Alarm Enabled", T},
    {"lblCommTamperAlarmText", LB, "gbCommZerkinTamper", -1, "Alarm Event Text"},
    {"tbCommTamperAlarmText", TB, "gbCommZerkinTamper", -1, "", T},
    {"chkCommTamperRestore", CB, "gbCommZerkinTamper", -1, "Tamper Restore Enabled", T},
    {"lblCommTamperRestoreText", LB, "gbCommZerkinTamper", -1, "Restore Event Text"},
    {"tbCommTamperRestoreText", TB, "gbCommZerkinTamper", -1, "", T},
    {"chkCommTamperReport", CB, "gbCommZerkinTamper", -1, "Tamper Data Report Enabled", T},
    {"lblCommTamperEvent", LB, "gbCommZerkinTamper", -1, "Event"},
    {"tbCommTamperEvent", TB, "gbCommZerkinTamper", -1, "", T},
    {"lblCommTamperPartition", LB, "gbCommZerkinTamper", -1, "Partition"},
    {"tbCommTamperPartition", TB, "gbCommZerkinTamper", -1, "", T},
    {"lblCommTamperUser", LB, "gbCommZerkinTamper", -1, "User"},
    {"tbCommTamperUser", TB, "gbCommZerkinTamper", -1, "", T},
    {"lblCommSiaVersion", LB, "gbCommSia", -1, "SIA IP Protocol Version"},
    {"cmbCommSiaVersion", CO, "gbCommSia", -1, "", T},
};

} // namespace

ControlTable zerkinSectionControls() { return {CaptionSection::Zerkin, kControls}; }
