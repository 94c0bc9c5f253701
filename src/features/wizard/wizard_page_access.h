#pragma once
// The wizard's page operations written once for the wireless-panel pages of codes 6, 16 and 19:
// the parameters from the page's controls and tables, the setters back into them, the zone,
// output and keypad tables of a wireless device (and the MAIN records behind them). What only
// the window can do (the clock, the enrolment, the write, the cloud switch, sending) comes in
// through PageAccessEnv.
#include "core/device_page_record.h"
#include "core/helpers/control_access.h"
#include "features/wizard/wizard_page.h"

#include <functional>

class DataSet;
class DataTable;

namespace wizard {

struct PageAccessEnv {
    ControlAccess* controls = nullptr;  // the wireless-panel page's controls
    DataSet* dataSet = nullptr;         // its tables (users, zones, outputs, keypad codes)
    std::function<DevicePageRecord&()> record;  // the shown page's record
    std::function<int()> connection;            // 0 USB, 1 remote
    std::function<bool()> reservedUser10;       // the Tundel variant keeps user 10 for itself
    // The zone (from 1) or output (from 1) record of the page's MAIN structure.
    std::function<void(int zone, const QString& name)> storeZoneName;
    std::function<void(int output, const QString& name)> storeOutputName;
    std::function<void(int zone, int type)> storeZoneType;
    std::function<int(int zone)> zoneDelay;     // the record's entry delay, shown for type 3
    // The wireless window's tiles follow a renamed zone or output (by its number, from 1).
    std::function<void(const QString& id, int zone, const QString& name)> renameZone;
    std::function<void(const QString& id, int output, const QString& name)> renameOutput;
    std::function<bool(int year, int month, int day, int hour, int minute)> setClock;
    std::function<bool(const QString& id)> enrolAgain;
    std::function<void()> write;
    // The cloud-service switch of the page's MAIN structure (and the restart notice it calls for).
    std::function<void(bool on)> storeCloud;
    std::function<void(bool on)> cloudBox;      // the page's cloud-service check box
    std::function<bool(const QByteArray& line)> sendUsb;
    std::function<bool()> usbLinkUp;
    std::function<bool()> remoteCloudId;
    QString factorySmsPassword, factoryAdminPassword, factoryUserCode;
};

class WirelessWizardPage final : public WizardPage {
public:
    explicit WirelessWizardPage(PageAccessEnv env) : env_(std::move(env)) {}

    WizardPageInfo info() const override;
    QVariantMap GetQuentaBasicParams() override;
    void SetParamFromWizard(int id, const QVariant& value) override;
    void SetTelNumber(const QString& number, int position) override;
    void SetInfoAlarm(int frequency, int time) override;

    QString GetZoneNameForRf(const QString& rfid, int n) override;
    void SetZoneNameForRf(const QString& rfid, int n, const QString& text) override;
    QString GetOutputNameForRf(const QString& rfid, int n) override;
    void SetOutputNameForRf(const QString& rfid, int n, const QString& text) override;
    int GetZoneType(const QString& rfid, int n) override;
    void SetZoneType(const QString& rfid, int n, int type) override;
    QStringList GetKeypadPasswords() override;
    void SetKeypadPasswords(const QStringList& codes) override;

    bool SetTimeFromWizard(int year, int month, int day, int hour, int minute) override;
    bool AddRemoveRFobject(const QString& rfid) override;
    void writeSettings() override;
    bool UpdatePlumetStateOnDevice(bool on) override;
    bool sendUsb(const QByteArray& line) override;
    bool usbLinkUp() const override;
    bool requestRemoteCloudId() override;
    void setWizardActive(bool on) override;
    void postPageState(int code) override;

    // The page's cloud-service box, flipped after the switch was written.
    void setCloudBox(bool on);
    int userCount() const;

private:
    ControlAccess& c() const { return *env_.controls; }
    DataTable* table(const char* name) const;
    int pageCode() const;
    // The table row of the n-th zone or output of a device; -1 when none.
    int deviceRow(DataTable* t, const QString& rfid, int n) const;

    PageAccessEnv env_;
};

// The periodic test boxes' limits on the page.
inline constexpr int kPageMaxTestHours = 100;
inline constexpr int kPageMaxTestDays = 255;

} // namespace wizard
