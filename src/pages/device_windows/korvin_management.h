#pragma once
// The Korvin window's logic without widgets: the version answer, its own read dump, the paced
// "PFW:" write, the configuration-password exchange, the answer timer and the status poll, the
// clock, output, reset and temperature-sensor commands, and the routing of the live answers to
// its view. It reaches the main window only through KorvinEnv and its widgets through KorvinView,
// so it runs headless against a fake clock.
#include "core/device_page_record.h"
#include "link/usb/link_timer.h"
#include "pages/common/page_host.h"
#include "pages/device_windows/korvin_dump.h"
#include "pages/device_windows/korvin_main.h"
#include "pages/device_windows/korvin_status.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

// What the window uses of the main window and the USB link.
struct KorvinEnv {
    int connection = 0;                 // 0 USB, 1 remote
    SharedBuffer* buffer = nullptr;     // records[connection]; record 0 for the password state
    PageHost* host = nullptr;
    usb::TimerFactory* timers = nullptr;
    // The USB send entry; false when no device is connected.
    std::function<bool(const QByteArray& line)> send;
    // The common read start of the connection (resets the record, sends "getvertion\r").
    std::function<bool()> readStart;
    std::function<bool()> hidUp;             // the HID link is up
    std::function<void()> stopReidentify;    // the link's re-identification timer
    std::function<void(bool idle)> pageStatus;
    std::function<int()> writeDelay;         // ms between lines (18)
    std::function<QString()> factorySms;     // the factory-default 4-digit SMS password
    std::function<void(const QString& text)> deviceTime;  // the header's device-time label
    std::function<QString(const char* english)> tr;        // the active language
    std::function<void(const QString& subject)> notAvailableYet;
};

// The widgets side: the four section loaders and savers, and the live displays.
class KorvinView {
public:
    virtual ~KorvinView() = default;
    virtual void setLayout(int layout) = 0;
    // MAIN -> controls (the four loaders).
    virtual void loadSections(const ConfigKorvin& main) = 0;
    // Controls -> MAIN (the four savers); false when a value was refused (the saver has shown
    // its message and selected the page).
    virtual bool saveSections(ConfigKorvin& main) = 0;
    virtual void resetStatus() = 0;
    virtual void showInOut(const std::array<int, 6>& values) = 0;
    virtual void showDiag(const std::optional<std::array<int, 9>>& values) = 0;
    virtual void appendEvent(const QString& line) = 0;
    virtual void showTemperature(int tenths) = 0;
    virtual bool sensorUsed() const = 0;
    // The row after Remove: "Not used", "DALLAS 1", 20 to 30, disabled.
    virtual void clearSensorRow() = 0;
    virtual bool peripheralTabShown() const = 0;
    virtual void showVersion(const QString& text) = 0;
};

class KorvinManagement {
public:
    KorvinManagement(KorvinEnv env, KorvinView& view);
    ~KorvinManagement();

    // ---- operations through DeviceManagement ----
    void ParseHIDMessage(const QByteArray& line);
    void StartReadingDevConfig();
    void StartWritingDevConfig();
    void SetDevClock(const QString& year, const QString& month, const QString& day, const QString& hour,
                     const QString& minute);

    // ---- the window's buttons ----
    void outputButton(bool turnOn);
    void resetToDefault();
    void refreshTemperatures();
    void removeSensor();
    void replaceSensor();
    // The Peripheral Devices tab was opened.
    void peripheralTabOpened();

    // ---- internal steps, by their names ----
    void CheckVertion(const QByteArray& answer);
    void PasswordRequestManagement(const QByteArray& answer);
    void AnswerToHIDPasswordRequest(const QString& first, const QString& second);
    void ParseConfigMessages(const QByteArray& answer);
    // 0 taken; otherwise refused with its message shown.
    int LoadingConfigHIDRouter(const QByteArray& image);
    // 0 built into `image` (the layout's size); otherwise refused.
    int SavingConfigHIDRouter(QByteArray& image);

    // ---- state ----
    int VertionIndex = -1;
    int ActiveStatus = 0;
    bool fCheckingPass = false;
    KorvinDump dump;
    ConfigKorvin& ConfigKorvinMain() { return *main_; }
    const ConfigKorvin& ConfigKorvinMain() const { return *main_; }
    int ConfigDydis() const { return dump.ConfigDydis; }
    // The sensor-replacement state shared with the replacement dialog.
    int sensorReplaceState = 0;

    usb::LinkTimer& RequestTimer() { return *requestTimer_; }
    usb::LinkTimer& AutoRequestTimer() { return *autoRequestTimer_; }
    bool writing() const { return !writeLines_.isEmpty(); }

    static constexpr int kAnswerMs = 3000;
    static constexpr int kPollMs = 3000;

private:
    DevicePageRecord& rec();
    QString tr(const char* english) const;
    void message(const QString& text, const QString& title, MsgIcon icon);
    bool send(const QByteArray& line);
    bool usbOnly();            // refuses on the remote connection with its message
    bool connectedOnly();      // refuses while not connected with its message
    void startAnswerTimer() { requestTimer_->start(kAnswerMs); }
    void startPoll() { autoRequestTimer_->start(kPollMs); }
    void stopPoll() { autoRequestTimer_->stop(); }
    void idle();
    void busy();
    void readFailed();
    void readAgain();          // "getdatadump\r" after the write delay
    void afterWriteDelay(std::function<void()> step);
    void writeNextLine();
    void answerTimedOut();
    void poll();

    KorvinEnv env_;
    KorvinView& view_;
    std::unique_ptr<ConfigKorvin> main_;
    std::unique_ptr<usb::LinkTimer> requestTimer_;
    std::unique_ptr<usb::LinkTimer> autoRequestTimer_;
    std::unique_ptr<usb::LinkTimer> delayTimer_;   // one wait of the write delay
    std::function<void()> afterDelay_;
    QList<QByteArray> writeLines_;                 // "PFW:" lines not sent yet
    int writeSize_ = 0;
    int writeSent_ = 0;
};
