#pragma once
// The main window's list of wireless device windows (RFlist, one per device code and connection)
// and the helpers that serve them: enrolment with its checks, removal, test, reset and radar
// refresh commands, the one parser of wireless answers (ParseRFpacket), the status pump's
// outcomes and the polling switch. A device family joins with its RfFamilyPort and the tab page
// that holds its window.
#include "core/device_page_record.h"
#include "core/msg_icon.h"
#include "core/pump/window_state.h"
#include "features/wireless/rf_family_port.h"
#include "features/wireless/ui/rf_management.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>

namespace usb {
class UsbLink;
} // namespace usb

struct WirelessWindowsEnv {
    std::function<usb::UsbLink*()> link;  // nullptr before the link exists and after shut-down
    SharedBuffer* buffer = nullptr;
    MainWindowState* state = nullptr;
    std::function<void(const QString& title, const QString& text, MsgIcon icon)> message;
    std::function<void(bool idle)> pageStatus;             // the busy switch
    std::function<QString(const QString& model)> deviceName;  // the tool's device-name settings
    usb::TimerFactory* timers = nullptr;                    // nullptr: the UI thread's timers
    const Clock* clock = nullptr;                           // nullptr: the steady clock
    // Node answers for the door-sensor and keyfob windows of the device; those windows fill this
    // seam when they exist (until then the answer reaches only the wireless window).
    std::function<void(std::uint8_t device, int conn, const QString& id, const QByteArray& payload)> sensorWindowsNodeAnswer;
    // Requests 16, 17 and 21-23 of the remote link (node information, zone status, enrol,
    // remove, test), filled by the remote connection; false: not sent. Unset, the remote window's
    // actions say they are not available.
    std::function<bool(int request, const QByteArray& text)> remoteRequest;
    // The main window's write of the shown page (main_write_settings).
    std::function<void()> write;
};

class WirelessWindows final : public QObject {
    Q_OBJECT
public:
    explicit WirelessWindows(WirelessWindowsEnv env, QObject* parent = nullptr);
    ~WirelessWindows() override;

    // A family's page joins: its port and the tab page its window is placed on.
    void registerFamily(std::uint8_t deviceCode, rf::RfFamilyPort* port, QWidget* tabPage);

    // Shows the window of (code, conn), creating it on first use.
    RFManagement* PrepareAndShowRFManagement(int conn, std::uint8_t deviceCode);
    RFManagement* window(std::uint8_t deviceCode, int conn) const;
    QList<RFManagement*> RFlist() const;

    // ---- the windows' events ----
    bool AddRemoveRFobject(std::uint8_t deviceCode, int conn, const QString& id, bool remove, bool custom);
    void SendRFTestRequest(std::uint8_t deviceCode, int conn, const QString& id);
    void SendRFResetRequest(std::uint8_t deviceCode, int conn, const QString& id);
    void RefreshRFradar(std::uint8_t deviceCode, int conn);
    bool GetRepeaterMode(std::uint8_t deviceCode, int conn) const;
    QString GetRfidByIndex(int index, std::uint8_t deviceCode, int conn) const;
    // EnableOrDisableRF: the Sokira's or Tundel's wireless-mode byte set, and while connected the
    // one setting written (SingleItemWrite 1). False when nothing was written.
    bool UpdateRFModeState(std::uint8_t deviceCode, int conn, bool on);
    // The siren test of the older firmware ("Bell_Tolmir:").
    static bool olderSirenTest(const DevicePageRecord& r);

    // ---- answers ----
    // True when the line was a wireless answer (handled or dropped).
    bool ParseRFpacket(const QByteArray& line, int conn);

    // ---- what the pages call ----
    // After a read of the configuration (read purpose of the record): the window's tiles follow
    // the slot table.
    void RFlistRefresh(std::uint8_t deviceCode, int conn, int readPurpose);
    void SetZoneState(std::uint8_t deviceCode, int conn, const QString& id, bool zoneAlarm, bool tamperAlarm);
    void RenewZoneNameForRF(std::uint8_t deviceCode, int conn, const QString& id, int zone, const QString& name);
    void RenewOutputNameForRF(std::uint8_t deviceCode, int conn, const QString& id, int output, const QString& name);
    // The zone and output lists of the page changed: every device's lists are given again.
    void deviceListsChanged(std::uint8_t deviceCode, int conn);

    // ---- the status pump ----
    void addResult(std::uint8_t deviceCode, int record, bool ok);
    void removeResult(std::uint8_t deviceCode, int record, bool ok);
    void modeSwitchFinished(std::uint8_t deviceCode, int record);
    void connectionLost();
    void poll(std::uint8_t deviceCode, bool forWizard);

    const QString& activeRfId() const { return activeRfId_; }
    // The windows' captions in the active language.
    void retranslate();

signals:
    // An enrolment was sent (value 0) and its outcome came (1 enrolled, 0 failed), or the
    // settings of an enrolled device were asked for (both with value 3): the start-up wizard
    // follows them.
    void enrolmentStarted(std::uint8_t deviceCode, int conn, const QString& id, int value);
    void enrolmentFinished(std::uint8_t deviceCode, int conn, const QString& id, int value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Family {
        rf::RfFamilyPort* port = nullptr;
        QPointer<QWidget> page;
    };
    const Family* family(std::uint8_t code) const;
    DevicePageRecord& record(int conn) const;
    bool send(const QByteArray& line) const;
    void message(const QString& title, const QString& text, MsgIcon icon) const;
    bool pollAllowed(const RFManagement* w) const;
    RFManagement* create(std::uint8_t code, int conn);
    void applySlots(RFManagement& w, const rf::RfFamilyPort& port, bool withInfo);

    WirelessWindowsEnv env_;
    std::unique_ptr<usb::TimerFactory> ownTimers_;
    std::map<std::uint8_t, Family> families_;
    QList<QPointer<RFManagement>> list_;
    QString activeRfId_;
};
