#pragma once
// The five sections of the Sarnet/Pemalo (and Nubero) and Jastel pages between MAIN and the
// controls. The pages share the Vitrol page's controls and add their own (second output,
// administrator outputs, SMS forward, SMS notifications, call drop delay, diagnostic log). The
// Jastel page has every feature of the newest Sarnet generations: its rules are those of Sarnet
// row 12, plus the "Diagnostic Log" group on its rows 0 and 1.
#include "pages/gsm_controllers/sarnet_main.h"
#include "pages/gsm_controllers/vitrol_sections.h"

#include <QString>

#include <functional>
#include <span>

namespace sarnet_names {
QString adminOutput(int i);        // cmbSarnetAdminOutput1..5
QString smsForward(int i);         // chkSarnetSmsForward1..5
QString output2Scheduler(int s);   // chkSarnetOutput2Scheduler1..8
inline const QString kOutput2Name = QStringLiteral("tbSarnetOutput2Name");
inline const QString kOutput2Startup = QStringLiteral("cmbSarnetOutput2Startup");
inline const QString kOutput2Pulse = QStringLiteral("tbSarnetOutput2Pulse");
inline const QString kCallDropEnabled = QStringLiteral("checkBox176");
inline const QString kCallDropDelay = QStringLiteral("tbSarnetCallDropDelay");
inline const QString kDayLimitEnabled = QStringLiteral("chkSarnetDayLimit");
inline const QString kDayLimit = QStringLiteral("tbSarnetDayLimit");
inline const QString kMonthLimitEnabled = QStringLiteral("chkSarnetMonthLimit");
inline const QString kMonthLimit = QStringLiteral("tbSarnetMonthLimit");
inline const QString kDiagnosticLog = QStringLiteral("gbVitrolDiagnosticLog");
} // namespace sarnet_names

struct SarnetSectionEnv {
    VitrolSectionEnv base;  // the shown record, file loading, the page's lists and tabs
    std::function<void(bool shown)> usersGridValidFrom;  // the users grid's valid-from columns
    std::function<bool()> udatabaseModified;             // UdatabaseModified of the version parser
    std::function<bool()> remotePageShown;
    QString oldCloudServer, newCloudServer;              // installation values
    QString bothText;                                    // the translated "BOTH"
};

class SarnetPageSections final : public VitrolSections {
public:
    enum class Model { Sarnet, Jastel };

    // `callDropDelay` is the Sarnet's field; nullptr for the Jastel, which has none.
    SarnetPageSections(Model model, SarnetControllerFields& fields, std::uint8_t* callDropDelay, ControlAccess& controls,
                       VitrolSchedulerRows& schedulers, SarnetSectionEnv env);

    void loadAll() override;
    void saveAll() override;

    void loadMainSettings();
    void loadInputsOutputs();
    void loadGprs();
    void loadSchedulers();
    void loadSystem();
    void saveMainSettings();
    void saveInputsOutputs();
    void saveGprs();
    void saveSchedulers();
    void saveSystem();

    // What every section shows for the shown record, values untouched (the page shown again).
    void showControls();

    // The cloud-server replacement in the box: true when it held the old server's address and now
    // holds the new one.
    bool replaceOldCloudServer();

    // The Sarnet row whose rules hold for the shown record (the Jastel's: 12).
    int ruleRow() const;

    static std::span<const ControlMapRow> mainRows();
    static std::span<const ControlMapRow> ioRows();
    static std::span<const ControlMapRow> gprsRows();
    static std::span<const ControlMapRow> systemRows();
    static std::span<const ControlMapRow> cloudRows();

private:
    DevicePageRecord& rec() const { return env_.base.record(); }
    bool loading() const { return env_.base.fileLoading && env_.base.fileLoading(); }
    BindContext bind() const;
    std::uint8_t* bytes() { return reinterpret_cast<std::uint8_t*>(&f_); }
    void loadRowsOf(std::span<const ControlMapRow> rows);
    void saveRowsOf(std::span<const ControlMapRow> rows);
    void showMainExtras();
    void showGprsExtras();
    void showSystemTabs();

    Model model_;
    SarnetControllerFields& f_;
    std::uint8_t* callDropDelay_;
    ControlAccess& c_;
    VitrolSchedulerRows& schedulers_;
    SarnetSectionEnv env_;
};
