#pragma once
// The five sections of the Vitrol page between MAIN and the controls: main settings, inputs and
// outputs, GPRS, schedulers and system, each a control map plus the rules a map cannot say. The
// controls are reached through ControlAccess (the widgets, or a map in tests); the scheduler table
// through VitrolSchedulerRows; the window through VitrolSectionEnv.
#include "core/device_page_record.h"
#include "core/helpers/control_access.h"
#include "pages/common/control_map.h"
#include "pages/gsm_controllers/vitrol_config.h"

#include <QString>

#include <array>
#include <functional>
#include <span>
#include <vector>

// One row of the scheduler table (Table20).
struct VitrolSchedulerRow {
    QString startHour, startMin, endHour, endMin;  // as shown: two digits
    std::array<bool, 7> days{};                    // Mo..Su
    bool always = false;
};

class VitrolSchedulerRows {
public:
    virtual ~VitrolSchedulerRows() = default;
    virtual void setRows(const std::vector<VitrolSchedulerRow>& rows) = 0;
    virtual std::vector<VitrolSchedulerRow> rows() const = 0;
};

struct VitrolSectionEnv {
    std::function<DevicePageRecord&()> record;          // the shown record
    std::function<int()> row;                           // the row shown, when not the record's LayoutIndex
    std::function<bool()> fileLoading;                  // a configuration file is being loaded
    std::function<bool()> usbPageShown;
    std::function<bool()> nationalFormat;
    std::function<void(const QString& password)> setFirstPassword;  // FirstPassHID
    // Refills the SMS-language choice from the record's list and selects the stored index.
    std::function<void(int selectedLanguage)> refillLanguages;
    std::function<void(const QString& tabPage, bool shown)> showTab;
    std::function<void()> usersGridCleared;             // the users-database grid emptied (not while loading)
    std::function<void()> schedulerSummaries;           // the scheduler tiles of the automation pages
    QString factorySmsPassword;
    QString configurationServer;                        // the maker's configuration server name
    int pcOffsetSeconds = 0;                            // the PC's UTC offset now
};

namespace vitrol_names {
inline const QString kSmsPassword = QStringLiteral("tbVitrolSmsPassword");
inline const QString kSmsPasswordLabel = QStringLiteral("lblVitrolSmsPassword");
QString admin(int i);  // tbVitrolAdmin1..5
inline const QString kLanguage = QStringLiteral("cmbVitrolSmsLanguage");
inline const QString kTestDisabled = QStringLiteral("rbVitrolTestDisabled");
inline const QString kTestHourly = QStringLiteral("rbVitrolTestHourly");
inline const QString kTestHours = QStringLiteral("tbVitrolTestHours");
inline const QString kTestDaily = QStringLiteral("rbVitrolTestDaily");
inline const QString kTestDays = QStringLiteral("tbVitrolTestDays");
inline const QString kTestHour = QStringLiteral("cmbVitrolTestHour");
inline const QString kCallBackPeriod = QStringLiteral("tbVitrolCallBackPeriod");
QString inputText(int z);   // tbVitrolInputText1..3
QString inputDelay(int z);  // tbVitrolInputDelay1..3
QString inputState(int z);  // cmbVitrolInputState1..3
inline const QString kOutputStartup = QStringLiteral("cmbVitrolOutputStartup");
inline const QString kOutputPulse = QStringLiteral("tbVitrolOutputPulse");
inline const QString kDns1 = QStringLiteral("tbVitrolDns1");
inline const QString kDns2 = QStringLiteral("tbVitrolDns2");
inline const QString kGprsSession = QStringLiteral("tbVitrolGprsSession");
inline const QString kConfigServer = QStringLiteral("tbVitrolConfigServer");
inline const QString kCloudServer = QStringLiteral("tbVitrolCloudServer");
inline const QString kCloudEnabled = QStringLiteral("chkVitrolCloudEnabled");
inline const QString kCloudTimeZone = QStringLiteral("cmbVitrolCloudTimeZone");
inline const QString kCloudSyncTz = QStringLiteral("lnkVitrolCloudSyncTz");
inline const QString kTimeSyncFrequency = QStringLiteral("tbVitrolTimeSyncFrequency");
} // namespace vitrol_names

// Rules the controller pages (Vitrol, Sarnet/Pemalo, Jastel) share, on their own fields.
namespace controller_sections {
QString textOf(const char* field, std::size_t size);
void setText(char* field, std::size_t size, const QString& value);
// An empty DNS box, or an address of 7 to 15 characters with a dot, is stored; others are left.
bool dnsStorable(const QString& text);
// The periodic-test controls of a page: off, every N hours (box), every N days (box) at an hour.
struct PeriodicTestNames {
    QString disabled = vitrol_names::kTestDisabled, hourly = vitrol_names::kTestHourly,
            hours = vitrol_names::kTestHours, daily = vitrol_names::kTestDaily, days = vitrol_names::kTestDays,
            hour = vitrol_names::kTestHour;
    int maxDays = 124;  // the days box's maximum
};
// The periodic-test radio buttons and boxes from the days and hours bytes, and back.
void loadPeriodicTest(ControlAccess& c, std::uint8_t days, std::uint8_t hours, const PeriodicTestNames& n = {});
void savePeriodicTest(ControlAccess& c, std::uint8_t& days, std::uint8_t& hours, const PeriodicTestNames& n = {});
// The SMS password saver: a 4-character entry other than the factory value is stored (setup state
// 3 with Admin1 filled, else 2); the factory value on the USB page stores setup state 1; anything
// else puts the stored password back. The stored password goes into the record's TypedPassword.
void saveSmsPassword(ControlAccess& c, char (&password)[5], std::uint8_t& setupState, QByteArray admin1, bool usbPage,
                     const QString& factory, DevicePageRecord& record,
                     const QString& box = vitrol_names::kSmsPassword);
// The scheduler table rows of eight schedulers, and back (time cells: empty stores 0, a
// non-number leaves the byte).
std::vector<VitrolSchedulerRow> schedulerRowsOf(const VitrolScheduler (&schedulers)[8]);
void storeSchedulerRows(const std::vector<VitrolSchedulerRow>& rows, VitrolScheduler (&schedulers)[8]);
// Input delay z (0-based) shown in ms (stored in units of 100 ms; a non-number keeps `stored`) and
// a pulse duration box (empty gives 2, a non-number keeps `stored`). Values go in and out by copy:
// the fields sit unaligned in the packed MAIN structures.
std::int32_t savedInputDelay(ControlAccess& c, int z, std::int32_t stored);
std::int32_t savedPulse(ControlAccess& c, const QString& box, std::int32_t stored);
// Returns the frequency (a number > 0, else the stored value comes back) and sets the call-back
// period (above 127 stores 127; a non-number shows the stored value).
std::int32_t saveTimeSync(ControlAccess& c, std::int32_t frequency, std::int8_t& callBackPeriod);
// The cloud box, time zone and the PC-zone link; the cloud controls enabled while the box is
// ticked. `shownServer` is the address as the box shows it.
void loadCloud(ControlAccess& c, const QString& shownServer, std::int8_t timeZone, int pcOffsetSeconds);
// The cloud server address: an empty box, or "0.0.0.0" while the cloud box is ticked, leaves it.
void saveCloudServer(ControlAccess& c, char (&server)[64]);
} // namespace controller_sections

// The fixed SMS-language list of the Vitrol.
inline constexpr const char* kVitrolLanguages = ":lt,ru,en,ee,de,fr,sk,pt,cz";

class VitrolPageSections final : public VitrolSections {
public:
    VitrolPageSections(ConfigStructureVitrol_MAIN& main, ControlAccess& controls, VitrolSchedulerRows& schedulers,
                       VitrolSectionEnv env);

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

    // The control maps, for visibility and tests.
    static std::span<const ControlMapRow> mainRows();
    static std::span<const ControlMapRow> ioRows();
    static std::span<const ControlMapRow> gprsRows();
    static std::span<const ControlMapRow> systemRows();

private:
    int row() const { return env_.row ? env_.row() : env_.record().LayoutIndex; }
    BindContext bind() const;
    std::uint8_t* bytes() { return reinterpret_cast<std::uint8_t*>(&main_); }
    void loadRowsOf(std::span<const ControlMapRow> rows);
    void saveRowsOf(std::span<const ControlMapRow> rows);

    ConfigStructureVitrol_MAIN& main_;
    ControlAccess& c_;
    VitrolSchedulerRows& schedulers_;
    VitrolSectionEnv env_;
};
