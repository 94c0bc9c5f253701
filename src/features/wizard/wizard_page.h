#pragma once
// What the start-up wizard asks of the shown wireless-panel page (device codes 6, 16, 19): its
// starting values, the setters that put each wizard value into one page control, the zone,
// output and keypad tables of the wireless devices, the clock, the enrolment and the write.
// The page keeps the configuration; the wizard only moves values in and out of its controls.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace wizard {

// Parameter ids of SetParamFromWizard.
enum ParamId : int {
    kParamLanguage = 0,
    kParamSmsPassword = 1,
    kParamAdminPassword = 2,
    kParamAlarmMessage = 3,
    kParamApn = 4,
    kParamApnUser = 5,
    kParamApnPassword = 6,
    kParamTimeZone = 7,
};

struct WizardPageInfo {
    int pageCode = 0;        // 6 Velmora, 16 Sokira, 19 Tundel
    int connection = 0;      // 0 USB, 1 remote
    int connState = 0;       // 1: a device is connected
    int layoutIndex = 0;
    bool configPresent = false;
    QString factorySmsPassword;
    QString factoryAdminPassword;
    QString factoryUserCode;
};

class WizardPage {
public:
    virtual ~WizardPage() = default;

    virtual WizardPageInfo info() const = 0;
    // "LangList", "SelectedLang", "SMSPass", "AdminPassOn", "AdminPass", "UserCount", "User1"..,
    // "InfoFreq", "InfoTime", "ZoneMsg", "PlumetOn", "Apn", "UserName", "Password", "TimeZone".
    virtual QVariantMap GetQuentaBasicParams() = 0;
    virtual void SetParamFromWizard(int id, const QVariant& value) = 0;
    virtual void SetTelNumber(const QString& number, int position) = 0;
    virtual void SetInfoAlarm(int frequency, int time) = 0;

    // The n-th zone or output (from 0) of a wireless device, and its zone type (0-5; -1: none).
    virtual QString GetZoneNameForRf(const QString& rfid, int n) = 0;
    virtual void SetZoneNameForRf(const QString& rfid, int n, const QString& text) = 0;
    virtual QString GetOutputNameForRf(const QString& rfid, int n) = 0;
    virtual void SetOutputNameForRf(const QString& rfid, int n, const QString& text) = 0;
    virtual int GetZoneType(const QString& rfid, int n) = 0;
    virtual void SetZoneType(const QString& rfid, int n, int type) = 0;
    virtual QStringList GetKeypadPasswords() = 0;
    virtual void SetKeypadPasswords(const QStringList& codes) = 0;

    // The device clock (seconds 0); false when not sent.
    virtual bool SetTimeFromWizard(int year, int month, int day, int hour, int minute) = 0;
    // Enrol the device again from the wireless window; false when refused.
    virtual bool AddRemoveRFobject(const QString& rfid) = 0;

    // The page's main write (its savers, then the transfer).
    virtual void writeSettings() = 0;
    // The cloud switch in the configuration and a single-item write; false when not started.
    virtual bool UpdatePlumetStateOnDevice(bool on) = 0;
    // A line to the USB device; false when not sent (the link is down).
    virtual bool sendUsb(const QByteArray& line) = 0;
    virtual bool usbLinkUp() const = 0;
    // The remote cloud-id request of a remote page; false when not available.
    virtual bool requestRemoteCloudId() = 0;
    // The connection record: WizardActive, and a posted page state (10: enrolment time-out).
    virtual void setWizardActive(bool on) = 0;
    virtual void postPageState(int code) = 0;
};

} // namespace wizard
