#pragma once
// The protocol the device windows (Korvin, Mavlet) share, without widgets: the version answer's
// bookkeeping, the read dump with its end check, the paced "PFW:" write closed by
// "writeiapbuf\r", the configuration-password exchange, the answer timer, the status poll, the
// clock, and the shared answers. A model names its layouts, its own answers and its view through
// the hooks; it reaches the main window only through DevWindowEnv, so it runs headless against a
// fake clock.
#include "core/device_page_record.h"
#include "link/usb/link_timer.h"
#include "pages/common/page_host.h"
#include "pages/device_windows/korvin_dump.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <span>

// What the window uses of the main window and the USB link.
struct DevWindowEnv {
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
    // The sensor-replacement dialog ("Replacing temperature sensor...") over the window: it
    // watches `state`; `done` runs for "Done" while the command is pending, `cancelled` for
    // "Cancel" or the close box (the dialog has set the state to 0 by then).
    std::function<void(int& state, std::function<void()> done, std::function<void()> cancelled)> replaceDialog;
};

// Why an image read from the device was not taken.
enum class DevImageCheck { Ok, WrongSize, Corrupted };

class DevWindowLogic {
public:
    DevWindowLogic(DevWindowEnv env, const char* modelName);
    virtual ~DevWindowLogic();
    DevWindowLogic(const DevWindowLogic&) = delete;
    DevWindowLogic& operator=(const DevWindowLogic&) = delete;

    // ---- operations through DeviceManagement ----
    void ParseHIDMessage(const QByteArray& line);
    void StartReadingDevConfig();
    void StartWritingDevConfig();
    void SetDevClock(const QString& year, const QString& month, const QString& day, const QString& hour,
                     const QString& minute);

    // ---- internal steps, by their names ----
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
    int ConfigDydis() const { return dump.ConfigDydis; }
    // The sensor-replacement state shared with the replacement dialog: 0 idle, 1 command sent,
    // 2 sensor added, 3 failed, 4 "Done" pressed and the answer awaited.
    int sensorReplaceState = 0;

    usb::LinkTimer& RequestTimer() { return *requestTimer_; }
    usb::LinkTimer& AutoRequestTimer() { return *autoRequestTimer_; }
    bool writing() const { return !writeLines_.isEmpty(); }

    static constexpr int kAnswerMs = 3000;
    static constexpr int kReplaceWaitMs = 2000;  // after "Done", for the device's answer

protected:
    // ---- the model's part ----
    // A line of the model's own (the version answer among them); true when handled.
    virtual bool modelAnswer(const QByteArray& line) = 0;
    virtual std::optional<int> layoutSize(int layout) const = 0;
    // Image -> MAIN after the checks; a refused image leaves MAIN as it was.
    virtual DevImageCheck takeImage(std::span<const std::uint8_t> image) = 0;
    // MAIN -> the controls.
    virtual void loadSections() = 0;
    // Controls -> MAIN -> image; false when a saver refused.
    virtual bool buildImage(QByteArray& image) = 0;
    // After a read was taken (the status reset of the window).
    virtual void readTaken() {}
    // The status poll's interval and its tick.
    virtual int pollMs() const = 0;
    virtual void pollTick();
    // The label of the password the configuration-password prompt asks for.
    virtual const char* passwordLabel() const { return "Password"; }
    // A password accepted while no read or write waits for it (ActiveStatus other than 1, 2).
    virtual void passwordAccepted() {}
    // Whether the shown page is the one that opens the temperature request after a read.
    virtual bool sensorPageShown() const { return false; }

    // A matched version: the window adapts to the layout and shows the version text.
    virtual void versionTaken(int layout, const QString& fwText) = 0;
    // The message of an image whose CRC does not match.
    virtual const char* corruptedText() const { return "Config is corrupted. Please try again."; }

    // The version answer's shared part: record, re-identification, page and header, then the
    // read dump when `layout` matched, "Version Not supported!!!" otherwise.
    void takeVersion(const QByteArray& answer, std::optional<int> layout, std::string_view fwText);

    // ---- shared pieces ----
    DevicePageRecord& rec();
    QString tr(const char* english) const;
    void message(const QString& text, const QString& title, MsgIcon icon);
    bool send(const QByteArray& line);
    bool usbOnly();            // refuses on the remote connection with its message
    bool connectedOnly();      // refuses while not connected with its message
    void startAnswerTimer() { requestTimer_->start(kAnswerMs); }
    void startPoll() { autoRequestTimer_->start(pollMs()); }
    void startPoll(int ms) { autoRequestTimer_->start(ms); }
    void stopPoll() { autoRequestTimer_->stop(); }
    void idle();
    void busy();
    void readAgain();          // "getdatadump\r" after the write delay
    // Replace: "replacetemp:<index>\r" sent, the state 1 and the replacement dialog open; a
    // failed send shows "Failed to proceed command".
    void startSensorReplacement(int index);
    // A "replacetemp:" answer (the line from the prefix on).
    void sensorReplaceAnswer(const QByteArray& answer);
    void afterWriteDelay(std::function<void()> step);
    const DevWindowEnv& env() const { return env_; }

    // "<text after the prefix>" with CR and LF cut off.
    static QString afterPrefix(const QByteArray& answer, int prefixLength);

private:
    void readFailed();
    void writeNextLine();
    void answerTimedOut();
    void replacementTimedOut();

    DevWindowEnv env_;
    const char* modelName_;
    std::unique_ptr<usb::LinkTimer> requestTimer_;
    std::unique_ptr<usb::LinkTimer> autoRequestTimer_;
    std::unique_ptr<usb::LinkTimer> delayTimer_;   // one wait of the write delay
    std::unique_ptr<usb::LinkTimer> replaceTimer_; // "Done" pressed: the wait for the answer
    std::function<void()> afterDelay_;
    QList<QByteArray> writeLines_;                 // "PFW:" lines not sent yet
    int writeSize_ = 0;
    int writeSent_ = 0;
};
