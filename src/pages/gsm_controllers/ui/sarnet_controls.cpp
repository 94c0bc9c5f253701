/*
 * Describes the extra widgets of two controller models as one constant table and wraps it for the
 * control builder. Each row names its parent by objectName, and a container stands above its
 * children, so a new row belongs below the row of its parent. Some parents, such as
 * pnlVitrolMainLeft, tpVitrolInputsOutputs and gbVitrolCloud, have no row here and must come from
 * another table. SarnetFamily::buildControls passes the result to the builder, and SarnetPage
 * later finds the widgets by the same names. A row and the name used for it in the page therefore
 * have to change together.
 */
#include "pages/gsm_controllers/ui/sarnet_controls.h"
#include "ui/controls/control_desc_names.h"

namespace {

using namespace desc;

// Rows: objectName, kind, parent, caption index, default caption, flags, layout of a container.
const ControlDesc kSarnet[] = {
    {"gbSarnetAdminOutputs", GB, "pnlVitrolMainLeft", -1, "Output No.", H, F},
    {"lblSarnetAdminOutput1", LB, "gbSarnetAdminOutputs", -1, "Admin1"},
    {"cmbSarnetAdminOutput1", CO, "gbSarnetAdminOutputs", -1, "", T},
    {"lblSarnetAdminOutput2", LB, "gbSarnetAdminOutputs", -1, "Admin2"},
    {"cmbSarnetAdminOutput2", CO, "gbSarnetAdminOutputs", -1, "", T},
    {"lblSarnetAdminOutput3", LB, "gbSarnetAdminOutputs", -1, "Admin3"},
    {"cmbSarnetAdminOutput3", CO, "gbSarnetAdminOutputs", -1, "", T},
    {"lblSarnetAdminOutput4", LB, "gbSarnetAdminOutputs", -1, "Admin4"},
    {"cmbSarnetAdminOutput4", CO, "gbSarnetAdminOutputs", -1, "", T},
    {"lblSarnetAdminOutput5", LB, "gbSarnetAdminOutputs", -1, "Admin5"},
    {"cmbSarnetAdminOutput5", CO, "gbSarnetAdminOutputs", -1, "", T},
    {"gbSarnetSmsForward", GB, "pnlVitrolMainRight", -1, "SMS Forward", H, VB},
    {"chkSarnetSmsForward1", CB, "gbSarnetSmsForward", -1, "to Admin1", T},
    {"chkSarnetSmsForward2", CB, "gbSarnetSmsForward", -1, "to Admin2", T},
    {"chkSarnetSmsForward3", CB, "gbSarnetSmsForward", -1, "to Admin3", T},
    {"chkSarnetSmsForward4", CB, "gbSarnetSmsForward", -1, "to Admin4", T},
    {"chkSarnetSmsForward5", CB, "gbSarnetSmsForward", -1, "to Admin5", T},
    {"gbVitrolDiagnosticLog", GB, "pnlVitrolMainRight", -1, "Diagnostic Log", H, HB},
    {"btnJastelDiagGetLog", BT, "gbVitrolDiagnosticLog", -1, "Get Log"},
    {"btnJastelDiagClearLog", BT, "gbVitrolDiagnosticLog", -1, "Clear Log"},
    {"gbSarnetSystemSettings", GB, "pnlVitrolMainRight", -1, "System Settings", H, F},
    {"checkBox176", CB, "gbSarnetSystemSettings", -1, "Call Drop Delay Enabled", T},
    {"lblSarnetCallDropDelay", LB, "gbSarnetSystemSettings", -1, "Delay, sec."},
    {"tbSarnetCallDropDelay", TB, "gbSarnetSystemSettings", -1, "", T},
    {"gbSarnetOutput2", GB, "tpVitrolInputsOutputs", -1, "Output 2", H, F},
    {"lblSarnetOutput2Name", LB, "gbSarnetOutput2", -1, "Output Name"},
    {"tbSarnetOutput2Name", TB, "gbSarnetOutput2", -1, "", T},
    {"lblSarnetOutput2Startup", LB, "gbSarnetOutput2", -1, "Start-up State"},
    {"cmbSarnetOutput2Startup", CO, "gbSarnetOutput2", -1, "", T},
    {"lblSarnetOutput2Pulse", LB, "gbSarnetOutput2", -1, "Pulse Duration, sec."},
    {"tbSarnetOutput2Pulse", TB, "gbSarnetOutput2", -1, "", T},
    {"lblSarnetOutput2Type", LB, "gbSarnetOutput2", -1, "Output Type:"},
    {"pnlSarnetOutput2Type", PN, "gbSarnetOutput2", -1, "", 0, HB},
    {"rbSarnetOutput2Nc", RB, "pnlSarnetOutput2Type", -1, "NC", T},
    {"rbSarnetOutput2No", RB, "pnlSarnetOutput2Type", -1, "NO", T},
    {"lblSarnetOutput2Schedulers", LB, "gbSarnetOutput2", -1, "Schedulers"},
    {"pnlSarnetOutput2Schedulers", PN, "gbSarnetOutput2", -1, "", 0, HB},
    {"chkSarnetOutput2Scheduler1", CB, "pnlSarnetOutput2Schedulers", -1, "1", T},
    {"chkSarnetOutput2Scheduler2", CB, "pnlSarnetOutput2Schedulers", -1, "2", T},
    {"chkSarnetOutput2Scheduler3", CB, "pnlSarnetOutput2Schedulers", -1, "3", T},
    {"chkSarnetOutput2Scheduler4", CB, "pnlSarnetOutput2Schedulers", -1, "4", T},
    {"chkSarnetOutput2Scheduler5", CB, "pnlSarnetOutput2Schedulers", -1, "5", T},
    {"chkSarnetOutput2Scheduler6", CB, "pnlSarnetOutput2Schedulers", -1, "6", T},
    {"chkSarnetOutput2Scheduler7", CB, "pnlSarnetOutput2Schedulers", -1, "7", T},
    {"chkSarnetOutput2Scheduler8", CB, "pnlSarnetOutput2Schedulers", -1, "8", T},
    {"gbSarnetSmsNotifications", GB, "tpVitrolSystemSystem", -1, "SMS Notifications", H, F},
    {"lblSarnetDayLimit", LB, "gbSarnetSmsNotifications", -1, "Day Limit"},
    {"pnlSarnetDayLimit", PN, "gbSarnetSmsNotifications", -1, "", 0, HB},
    {"tbSarnetDayLimit", TB, "pnlSarnetDayLimit", -1, "", T},
    {"chkSarnetDayLimit", CB, "pnlSarnetDayLimit", -1, "Enabled", T},
    {"lblSarnetMonthLimit", LB, "gbSarnetSmsNotifications", -1, "Month Limit"},
    {"pnlSarnetMonthLimit", PN, "gbSarnetSmsNotifications", -1, "", 0, HB},
    {"tbSarnetMonthLimit", TB, "pnlSarnetMonthLimit", -1, "", T},
    {"chkSarnetMonthLimit", CB, "pnlSarnetMonthLimit", -1, "Enabled", T},
    {"lblSarnetCloudId", LB, "gbVitrolCloud", -1, "ID", H},
    {"tbSarnetCloudId", TB, "gbVitrolCloud", -1, "", H},
};

} // namespace

// Pairs the rows with the Vitrol caption section. The array has static storage, so it stays valid
// after this call however the table refers to it. Nesting comes only from the parent names:
// rbSarnetOutput2Nc sits in pnlSarnetOutput2Type, that panel in gbSarnetOutput2, and that group in
// tpVitrolInputsOutputs. Rows whose parent lies outside the table carry the H flag, while rows
// nested in a group of this table do not, so showing the group is enough for its content. A name
// that the page cannot find gives no error there: the lookup returns null and the handler is
// simply not connected.
ControlTable sarnetSectionControls() { return {CaptionSection::Vitrol, kSarnet}; }
