#pragma once
// The Mavlet window's logic without widgets: the shared device-window protocol with the Mavlet's
// five layouts and version table, its live status (battery test, modem power-down counter and
// the extend request, shock state, iButton programming, eight temperature sensors), the poll
// that backs off while the USB link is down, the clock permission, and its commands. It reaches
// its widgets through MavletView, so it runs headless against a fake clock.
#include "pages/device_windows/dev_window_logic.h"
#include "pages/device_windows/mavlet_main.h"
#include "pages/device_windows/mavlet_status.h"

#include <QString>

#include <memory>

// The widgets side.
class MavletView {
public:
    virtual ~MavletView() = default;
    virtual void setLayout(int layout, bool clockCorrection) = 0;
    virtual void loadSections(const ConfigMavlet& main) = 0;
    // Controls -> MAIN (the four savers); false when a value was refused.
    virtual bool saveSections(ConfigMavlet& main) = 0;
    // After a read: battery picture and voltage cleared, modem button "Turn OFF" disabled, the
    // output timer box emptied.
    virtual void resetStatus() = 0;
    virtual MavletInOutSettings inOutSettings() const = 0;
    virtual void showInOut(const MavletInOutDisplay& d) = 0;
    // The counter label: seconds, or "--".
    virtual void showPdCounter(const QString& text) = 0;
    // Opens the extend dialog (ExtendRequest); it reports back through ExtendRequestFormChanged
    // and SendExtendRequest.
    virtual void openExtendRequest() = 0;
    virtual void showShockState(const QString& state, bool alarm) = 0;
    virtual void showShockRefresh(const QString& text) = 0;
    // iButton programming: the text, or empty when it ended.
    virtual void showKeyProgramming(const QString& text) = 0;
    virtual void appendEvent(const QString& line) = 0;
    // Row 1 to 8; tenths of a degree, kNoTemperature without a reading.
    virtual void showTemperature(int row, int tenths) = 0;
    virtual bool sensorUsed(int row) const = 0;
    virtual bool sensorPageShown() const = 0;
    virtual void showVersion(const QString& text) = 0;
    // The SMS command builder's lists: 1 parameters, 2 the password may have changed, 3 the
    // command.
    virtual void renewSmsLists(int what) { (void)what; }
};

class MavletManagement final : public DevWindowLogic {
public:
    MavletManagement(DevWindowEnv env, MavletView& view);
    ~MavletManagement() override;

    void CheckVertion(const QByteArray& answer);

    // ---- the window's buttons ----
    // OUT_ON / OUT_OFF with the "Timer:" box's seconds when ticked.
    void outputButton(bool turnOn, bool timerTicked, const QString& timer);
    void modemButton(bool turnOn);
    void batteryTest();
    void clearEventLog();
    void keyProgramming(bool start);
    void refreshTemperatures();
    void sensorPageOpened();
    // Replace for the sensor chosen in the list ("No." n); the replacement dialog is a seam.
    void replaceSensor(const QString& choice);
    // Remove of the sensor rows marked for removal (1 to 8): their ids cleared in MAIN, the rows
    // reset by `clearRows`, then a write; none marked: "No corrections is made.".
    void removeSensors(const QList<int>& rows, const std::function<void()>& clearRows);
    // Remove of the iButton key chosen in the list ("No.#" n): the first 8 bytes of its record
    // cleared, its id cell by `clearCell`, then a write.
    void removeKey(const QString& choice, const std::function<void(int row)>& clearCell);
    // "Yes" in the extend dialog.
    void SendExtendRequest();
    void ExtendRequestFormChanged(int status);

    // ---- state ----
    ConfigMavlet& ConfigMavletMain() { return *main_; }
    const ConfigMavlet& ConfigMavletMain() const { return *main_; }
    bool IsConfigDisabled = false;
    bool WaitingBattteryCheck = false;
    int BatteryVoltage = -1;
    int BatteryResistance = -1;
    int TimerForShockRefresh = 150;
    int fConnectionQueqe = 0;
    bool fClockONifState = true;
    bool fClockIsEnabled = false;  // the main window's clock permission for this window
    bool clockCorrectionShown = false;
    int ExtendRequestForm = 0;

    usb::LinkTimer& ShockTimer() { return *shockTimer_; }

    static constexpr int kPollMs = 5000;
    static constexpr int kLinkDownPollMs = 500;
    static constexpr int kLinkDownTicks = 4;

protected:
    bool modelAnswer(const QByteArray& line) override;
    std::optional<int> layoutSize(int layout) const override;
    DevImageCheck takeImage(std::span<const std::uint8_t> image) override;
    void loadSections() override;
    bool buildImage(QByteArray& image) override;
    void readTaken() override;
    int pollMs() const override { return kPollMs; }
    void pollTick() override;
    const char* passwordLabel() const override { return "SMS Password"; }
    void passwordAccepted() override;
    bool sensorPageShown() const override;
    void versionTaken(int layout, const QString& fwText) override;
    const char* corruptedText() const override { return "Config is corrupted"; }

private:
    void temperature(int index, int tenths);
    void shockTick();
    void showOutputState(const StatusText& output);

    MavletView& view_;
    std::unique_ptr<ConfigMavlet> main_;
    std::unique_ptr<usb::LinkTimer> shockTimer_;
    int shockTicks_ = 0;
    bool newSensorSeen_ = false;
    bool modemShownOn_ = false;
    QString outputShown_;
};
