#pragma once
// The simulated Tundel's firmware mode: "datafw:<size>" opens a transfer, the binary packets are
// checked (0xAA, escapes, packet numbers, lengths, the closing 0x0D), every window of eight (or
// the last packets) is answered "datafw:OK", "writefw" answers "writefw:OK" when every byte
// arrived, and the panel goes away to reflash and comes back with the version the test names.
// Failure modes: "ERROR:3" once, "ERROR:1", silence, "writefw:ERROR", never back, other version.
#include <QByteArray>

#include <cstdint>
#include <optional>

namespace devsim {

class SimDevice;

class TundelFirmware {
public:
    enum class Fault {
        None,
        RetryOnce,     // the first window is answered "datafw:ERROR:3" (the tool resends it)
        Refuse,        // the first window is answered "datafw:ERROR:1"
        Silent,        // windows are never answered
        WriteRefused,  // "writefw:ERROR"
        NeverBack,     // gone for good after the write command
        OtherVersion,  // comes back with `otherVersion`
    };

    // What the panel is after its reflash, and how long it is away.
    QByteArray versionAfter;       // empty: the same version answer
    QByteArray otherVersion = "Tundel V2.5.99.01";
    int layoutAfter = -1;          // the layout the new firmware uses (-1: the same)
    int awayMs = 3000;
    Fault fault = Fault::None;

    // State a test reads.
    QByteArray received;           // the firmware bytes that arrived, in order
    qint64 announced = -1;         // the size "datafw:" announced (-1: no transfer)
    int badPackets = 0;            // packets refused (escape, number, length or end byte)
    int windowsAnswered = 0;
    bool flashed = false;          // "writefw:OK" was answered
    int reflashes = 0;

    // A command of the firmware mode (the command without its CR); true when it was one.
    bool handle(SimDevice& device, const QByteArray& command);

private:
    bool packet(SimDevice& device, const QByteArray& command);
    void endWindow(SimDevice& device);
    int expectedPacket_ = 0;
    int inWindow_ = 0;
    bool faultUsed_ = false;
};

// Undoes the packet escaping (0x7B 0x5F -> 0x0D, 0x7B 0xCC -> 0x7B); none for a stray 0x7B.
std::optional<QByteArray> unescapeFirmwarePacket(const QByteArray& bytes);

} // namespace devsim
