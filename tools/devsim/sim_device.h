#pragma once
// A simulated device that speaks the USB text protocol: command lines in (CR-ended), answer lines
// out (LF-ended). It holds an image, a password and a lock state, records the last commands it
// got, and can be switched into named failure modes per test.
//
// Adding a model: derive from SimModel (identification answer, image, extra commands), then
// registerSimModel("name", factory) — e.g. from the model's own file in tools/devsim/models/.
#include <QByteArray>
#include <QList>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>

namespace devsim {

enum class Failure {
    NoAnswer,             // the device stays silent
    WrongPassword,        // every password is refused
    Armed,                // reads and writes are refused: the system is armed (partitions 1 and 3)
    Locked,               // reads and writes are refused: the configuration is locked
    LostChunk,            // the dump leaves out chunk 1
    RepeatedChunk,        // the dump sends chunk 1 twice
    BadMarker,            // the dumped image ends in a wrong marker
    BadCrc,               // the dumped image has its first byte flipped: its CRC no longer matches
    OversizeAnnouncement, // "Max index=" announces more than the receive area holds
    UnplugMidTransfer,    // the device goes away halfway through a dump
    SlowAnswers,          // every answer comes slowDelayMs late
    LockTimeoutOnce,      // the next read or write is answered "configLockTimeout:" lockSecondsLeft, once
    EnrolmentError,       // an enrolment is answered "addrfnode:" id ":error:" enrolErrorCode
    NoNodeAnswer,         // node-information requests go unanswered
    StrayNodeAnswer,      // node-information requests are answered for an id never asked
};

class SimDevice;

class SimModel {
public:
    virtual ~SimModel() = default;
    // The answer to "getvertion\r" (without the LF).
    virtual QByteArray versionAnswer() const = 0;
    // The configuration image the device starts with.
    virtual QByteArray initialImage() const = 0;
    // Model-specific commands (the command without its CR); true when handled.
    virtual bool handle(SimDevice& device, const QByteArray& command) {
        (void)device;
        (void)command;
        return false;
    }
    // The device is back after being away (a restart): its model may change what it is.
    virtual void reconnected(SimDevice& device) { (void)device; }
    // Time passes (before each answer is taken): lines the device sends by itself.
    virtual void tick(SimDevice& device, std::int64_t nowMs) {
        (void)device;
        (void)nowMs;
    }
};

using SimModelFactory = std::function<std::unique_ptr<SimModel>()>;
// Registers a model under a name (used by TARVIK_SIMULATED_DEVICE and tarvik-devsim --model).
void registerSimModel(const QByteArray& name, SimModelFactory factory);
// A model by name; nullptr when none is registered under it. "generic" always exists.
std::unique_ptr<SimModel> createSimModel(const QByteArray& name);
QList<QByteArray> simModelNames();

// The generic model: "Generic V1.00", a 1024-byte image ending in the 0xAA553322 marker.
std::unique_ptr<SimModel> makeGenericModel(QByteArray versionAnswer = "Generic V1.00", int imageSize = 1024);
// An image of the given size filled with a byte pattern and ending in the little-endian marker.
QByteArray patternImage(int size, std::uint32_t marker = 0xAA553322u);

class SimDevice {
public:
    explicit SimDevice(std::unique_ptr<SimModel> model);

    // Bytes as sent by the tool (report payloads, in order); complete commands are handled.
    void receive(const QByteArray& bytes);
    // The next answer line (LF included) due at nowMs, if any.
    std::optional<QByteArray> takeAnswer(std::int64_t nowMs);
    bool hasAnswers() const { return !answers_.empty(); }
    // Queues an answer line; the LF is added.
    void answer(const QByteArray& line);

    // The last kKeptCommands commands received (without their CR), in order: a long session
    // (a program polling a simulator for hours) keeps a bounded record.
    static constexpr int kKeptCommands = 4096;
    const QList<QByteArray>& receivedCommands() const { return received_; }
    void clearReceived() { received_.clear(); }

    // Failure modes stay on until cleared.
    void setFailure(Failure f, bool on = true);
    bool failing(Failure f) const { return failures_.count(f) != 0; }
    int slowDelayMs = 1000;
    int lockSecondsLeft = 30;
    int enrolErrorCode = 65534;  // the code of EnrolmentError

    // State.
    QByteArray image;            // what the device holds and dumps
    QByteArray pendingImage;     // bytes of a write in progress ("PFW:", "DSC:", "icfgwa:")
    QByteArray versionAnswer;    // answer to "getvertion\r"
    bool requirePassword = false;
    QByteArray configPassword;   // the password "cfgpsw:" must carry
    QByteArray secondPassword;   // the second password, when secondNeeded
    bool secondNeeded = false;
    int passwordLength = 4;
    int passwordTries = 3;
    bool authorised = false;
    int writesCommitted = 0;     // completed writes ("writeiapbuf", "icfgwe")
    std::int64_t now = 0;        // set by the adapter before handling (answer due times)

    // Set when the device wants to be unplugged (UnplugMidTransfer); the adapter clears it.
    bool unplugRequested = false;
    // A restart: the device goes once its answers are out, and is back at awayUntilMs (-1: it
    // stays; goneForGood: it never comes back).
    bool leaveAfterAnswers = false;
    std::int64_t awayUntilMs = -1;
    bool goneForGood = false;

    SimModel& model() { return *model_; }
    // Sends the image as the read dump ("Max index=", "hidcf:", "hiden:"), failure modes applied.
    void sendDump();

private:
    void handleCommand(const QByteArray& command);
    bool refusedByState(); // password, arming or lock refusal for reads and writes
    void storeBlock(const QByteArray& command, int colonAfterCount);

    std::unique_ptr<SimModel> model_;
    QByteArray inbox_;
    QList<QByteArray> received_;
    std::set<Failure> failures_;
    struct Pending {
        std::int64_t due;
        QByteArray line;
    };
    std::deque<Pending> answers_;
};

} // namespace devsim
