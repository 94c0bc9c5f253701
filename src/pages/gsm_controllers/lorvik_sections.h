#pragma once
// The sections of the Lorvik and Dustan pages between MAIN and the controls: main settings,
// inputs, outputs (Dustan twice), audio, system, counters (Lorvik 21.2) and MS settings, each a
// control map plus the rules a map cannot say, and the pre-write check LorvikConfigValidation.
// The controls are reached through ControlAccess, the window through LorvikSectionEnv.
#include "core/device_page_record.h"
#include "core/helpers/control_access.h"
#include "pages/common/control_map.h"
#include "pages/common/page_host.h"
#include "pages/gsm_controllers/lorvik_main.h"
#include "pages/gsm_controllers/vitrol_config.h"

#include <QString>

#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace lorvik_names {
QString user(int u);               // tbLrvUser1..5
QString inputTab(int z);           // tpGandorInput1..5
QString counterEnabled(int z);     // chkLrvCounterEnabled1..5
QString counterStatus(int z);      // tbLrvCounterStatus1..5
QString inputDelay(int z);         // tbLrvInputDelay1..5
QString liveCounter(int n);        // tbLrvCount0..7
QString actionFirst(int k);        // cmbLrvActionFirst1..3
QString actionSecond(int k);
QString actionEnabled(int k);
QString actionCounter(int k);
QString actionApply(int k);
QString actionWarning(int k);
QString actionSign(int k);
QString reportAlarm(int z);        // rbLrvReportAlarm1..5
QString reportCounter(int z);
inline const QString kSmsPassword = QStringLiteral("tbLrvSmsPassword");
inline const QString kSmsPasswordLabel = QStringLiteral("lblLrvSmsPassword");
inline const QString kLanguage = QStringLiteral("cmbLrvSmsLanguage");
inline const QString kRemoteServer = QStringLiteral("tbLrvRemoteServer");
inline const QString kRemotePort = QStringLiteral("tbLrvRemotePort");
inline const QString kMicGain = QStringLiteral("tbLrvMicGain");
inline const QString kMicGainLabel = QStringLiteral("lblLrvMicGain");
inline const QString kSpeaker = QStringLiteral("tbLrvSpeaker");
inline const QString kSpeakerLabel = QStringLiteral("lblLrvSpeaker");
inline const QString kMsMode = QStringLiteral("chkLrvMsMode");
inline const QString kAttempts1 = QStringLiteral("tbLrvAttempts1");
inline const QString kReportMode = QStringLiteral("cmbLrvReportMode");
inline const QString kReportDays = QStringLiteral("tbLrvReportDays");
inline const QString kReportHours = QStringLiteral("tbLrvReportHours");
inline const QString kClearMode = QStringLiteral("cmbLrvClearMode");
inline const QString kClearUser = QStringLiteral("cmbLrvClearUser");
inline const QString kAssetValue = QStringLiteral("tbLrvAssetValue");
inline const QString kCidGrid = QStringLiteral("gridGandorDataMessages");
} // namespace lorvik_names

// Tab pages of the shared tab control, by what they hold.
namespace lorvik_tabs {
inline const QString kMain = QStringLiteral("tpGandorMainSettings");
inline const QString kInputs = QStringLiteral("tpGandorInputs");
inline const QString kOutput1 = QStringLiteral("tpGandorOutput1");
inline const QString kOutput2 = QStringLiteral("tpGandorOutput2");
inline const QString kAudio = QStringLiteral("tpGandorAudio");
inline const QString kSystem = QStringLiteral("tpGandorSystem");
inline const QString kCounter = QStringLiteral("tpGandorCounter");
inline const QString kAsset = QStringLiteral("tpGandorAsset");
inline const QString kMs = QStringLiteral("tpGandorMs");
inline const QString kMsGsm = QStringLiteral("tpGandorMsStationGsm");
} // namespace lorvik_tabs

// One row of the Contact ID code table (Table42).
struct LorvikCidRow {
    QString event;
    bool enabled = false;
    QString qualifier;  // "" for 0
    QString code;       // three digits
};

struct LorvikSectionEnv {
    std::function<DevicePageRecord&()> record;     // the shown record
    std::function<int()> row;                      // the row shown, when not the record's LayoutIndex
    std::function<bool()> fileLoading;             // a configuration file is being loaded
    std::function<bool()> usbPageShown;
    std::function<bool()> nationalFormat;          // the tool's PhoneFormatON
    std::function<void(const QString& tabPage, bool shown)> showTab;
    std::function<void(const QString& tabPage)> selectTab;
    // The Contact ID code table (Table42) and the log table filled from list 0.
    std::function<void(const std::vector<LorvikCidRow>&, bool codesShown)> setCidRows;
    std::function<std::vector<LorvikCidRow>()> cidRows;
    std::function<void(int list, int count)> fillCidLog;
    QString factorySmsPassword;
    bool* restartNotification = nullptr;           // the tool's restart-notification flag
};

// The shown Lorvik row -> what it has.
struct LorvikRowTraits {
    bool dustan = false;
    int row = 0;
    bool counters() const { return !dustan && row == 2; }
    bool asset() const { return !dustan && row == 3; }
    bool ms() const { return dustan ? row >= 1 : row >= 4; }
    bool cidCodes() const { return dustan ? row >= 2 : row >= 5; }
    bool gprs() const { return dustan || row >= 1; }
    bool remoteBlock() const { return dustan ? row >= 1 : row >= 4; }
    bool gsmAudio() const { return dustan ? row >= 1 : row >= 4; }
    bool smsForward() const { return dustan && row >= 3; }
    bool periodicInfo() const { return dustan && row >= 3; }
};

class LorvikPageSections final : public VitrolSections {
public:
    LorvikPageSections(ConfigStructureLorvik_MAIN& main, ControlAccess& controls, LorvikSectionEnv env);
    LorvikPageSections(ConfigStructureDustan_MAIN& main, ControlAccess& controls, LorvikSectionEnv env);

    bool dustan() const { return dustan_; }
    void loadAll() override;
    void saveAll() override;

    // SecLorvik_* / SecDustan_* (outputs: 0 = output 1).
    void loadMainSettings();
    void loadInputs();
    void loadOutput(int o);
    void loadAudio();
    void loadSystem();
    void loadCounter();
    void loadMsSettings();
    void saveMainSettings();
    void saveInputs();
    void saveOutput(int o);
    void saveSystem();
    void saveCounter();
    void saveMsSettings();

    // The counter rules of the Counter Settings tab.
    void UpdateCounterCheckForLorvik(const QString& combo);
    int CheckCounterStatusForLorvik(const QString& combo) const;
    void recheckAction(int k);     // 1..3
    void applyAction(int k);
    void reportModeChanged();
    void clearModeChanged();
    void reportCounterChanged(int z);  // 1..5

    // Answers of the counter commands: "counter:N:V" (other N or a non-number is ignored) and
    // "clear". True when the line was one.
    bool counterAnswer(const QByteArray& line);

    LorvikRowTraits traits() const { return {dustan_, row()}; }
    std::uint8_t* bytes() { return main_; }

    struct Offsets;

private:
    int row() const { return env_.row ? env_.row() : env_.record().LayoutIndex; }
    BindContext bind() const;
    void loadMap(const std::vector<ControlMapRow>& rows);
    void saveMap(const std::vector<ControlMapRow>& rows);
    std::vector<ControlMapRow> mainRows() const;
    std::vector<ControlMapRow> inputRows() const;
    std::vector<ControlMapRow> outputRows(int o) const;
    std::vector<ControlMapRow> systemRows() const;
    std::vector<ControlMapRow> msRows() const;
    std::uint8_t& u8(std::size_t at) { return main_[at]; }

    bool dustan_;
    std::uint8_t* main_;
    const Offsets& o_;
    ControlAccess& c_;
    LorvikSectionEnv env_;
    int loadedProtocol_ = -1;
};

// The fixed lists of the page's choices (input levels, actions, report and clear modes, hours,
// zones, channels, protocols, SMS languages).
void fillLorvikLists(ControlAccess& c);

// LorvikConfigValidation: the eight ordered rules; the first failure selects its tab, shows its
// message and returns false. Hours above 23 of the report period are normalised in the boxes.
bool LorvikConfigValidation(LorvikPageSections& sections, ControlAccess& c, PageHost& host,
                            const std::function<void(const QString& tab)>& selectTab, const QString& factorySmsPassword,
                            const QString& smsPasswordLabel);

// The records of a Contact ID list as the log table shows them (FillCIDdataTableLorvik):
// date order, undated ("9") last, each record at most once.
struct LorvikCidLogRow {
    int number = 0;
    QString event, zone, type, date, code, description, status;
};
std::vector<LorvikCidLogRow> FillCIDdataTableLorvik(std::span<const ContactIdLogRecord> list, int count, int layoutIndex);
