/*
 * Plays the panel's side of a firmware transfer. handle() opens it with the announced size, hands
 * binary packets to packet() and closes it on the write command. packet() unescapes, checks and
 * appends the data, and calls endWindow() when a window is full or the last packet is in. The two
 * share expectedPacket_ and inWindow_, which must stay in step with the length of received.
 */
#include "devsim/models/tundel_firmware.h"

#include "devsim/sim_device.h"

namespace devsim {

namespace {

constexpr int kPacketData = 128;
constexpr int kWindow = 8;

} // namespace

// Gives the plain bytes, or nothing at the first broken escape: 41 7B 5F 7B CC becomes 41 0D 7B.
std::optional<QByteArray> unescapeFirmwarePacket(const QByteArray& bytes) {
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = std::uint8_t(bytes[i]);
        if (b == 0x0D) return std::nullopt;  // a raw CR never travels inside a packet
        if (b != 0x7B) {
            out.append(char(b));
            continue;
        }
        if (i + 1 >= bytes.size()) return std::nullopt;
        const auto next = std::uint8_t(bytes[++i]);
        if (next == 0x5F) out.append(char(0x0D));
        else if (next == 0xCC) out.append(char(0x7B));
        else return std::nullopt;
    }
    return out;
}

bool TundelFirmware::handle(SimDevice& device, const QByteArray& command) {
    if (command.startsWith("datafw:")) {
        bool ok = false;
        const qint64 size = command.mid(7).toLongLong(&ok);
        // Packet numbers have 16 bits, so at most 65536 packets of 128 bytes, 8388608 bytes, can
        // be addressed.
        if (!ok || size <= 0 || size > 65536LL * kPacketData) {
            device.answer("datafw:ERROR:1");
            return true;
        }
        // A new announcement drops a transfer under way. It gets no answer of its own; the first
        // one comes at the end of a window. faultUsed_ is not reset, so a one-time fault does not
        // come again.
        announced = size;
        received.clear();
        expectedPacket_ = 0;
        inWindow_ = 0;
        flashed = false;
        return true;
    }
    if (!command.isEmpty() && std::uint8_t(command[0]) == 0xAA) return packet(device, command);
    if (command == "writefw") {
        if (fault == Fault::WriteRefused || announced < 0 || received.size() != announced) {
            device.answer("writefw:ERROR");
            return true;
        }
        device.answer("writefw:OK");
        flashed = true;
        ++reflashes;
        // Closes the transfer: later packets are ignored and a second write command is refused
        // until a new size is announced.
        announced = -1;
        // The panel restarts once the answer has gone: away, then back with the new firmware
        // (or never, or with another version).
        device.leaveAfterAnswers = true;
        if (fault == Fault::NeverBack) {
            device.goneForGood = true;
        } else {
            device.awayUntilMs = device.now + awayMs;
            const QByteArray after = fault == Fault::OtherVersion ? otherVersion : versionAfter;
            if (!after.isEmpty()) device.versionAnswer = after;
        }
        return true;
    }
    return false;
}

bool TundelFirmware::packet(SimDevice& device, const QByteArray& command) {
    if (announced < 0) return true;  // no transfer open: ignored
    const auto raw = unescapeFirmwarePacket(command.mid(1));
    // Rounds up: 300 bytes make 3 packets, and the last must carry 300 - 256 = 44 bytes.
    const qint64 packets = (announced + kPacketData - 1) / kPacketData;
    bool good = raw && raw->size() >= 4;
    int number = -1, length = -1;
    if (good) {
        number = std::uint8_t((*raw)[0]) | (std::uint8_t((*raw)[1]) << 8);
        length = std::uint8_t((*raw)[2]) | (std::uint8_t((*raw)[3]) << 8);
        const qint64 want = std::min<qint64>(kPacketData, announced - qint64(number) * kPacketData);
        // A window sent again starts at its first packet.
        if (number % kWindow == 0 && number < expectedPacket_) {
            // With packet 11 expected, packet 8 coming again cuts received to 1024 bytes and
            // counts the window from zero, so no data is stored twice.
            received.truncate(qsizetype(number) * kPacketData);
            expectedPacket_ = number;
            inWindow_ = 0;
        }
        good = number == expectedPacket_ && number < packets && length == want && raw->size() == 4 + length;
    }
    if (!good) {
        ++badPackets;
        return true;  // the window then goes unanswered: the tool's time-out resends it
    }
    received.append(raw->mid(4));
    ++expectedPacket_;
    ++inWindow_;
    if (inWindow_ == kWindow || expectedPacket_ == packets) endWindow(device);
    return true;
}

void TundelFirmware::endWindow(SimDevice& device) {
    // Taken before the count is cleared: 16 expected and 8 in the window give first packet 8.
    const int first = expectedPacket_ - inWindow_;
    inWindow_ = 0;
    if (!faultUsed_ && (fault == Fault::RetryOnce || fault == Fault::Refuse)) {
        faultUsed_ = true;
        device.answer(fault == Fault::RetryOnce ? "datafw:ERROR:3" : "datafw:ERROR:1");
        // The window is to be sent again: what it brought is dropped.
        received.truncate(qsizetype(first) * kPacketData);
        expectedPacket_ = first;
        return;
    }
    // The data stays stored although no answer goes out; a resend is then rewound in packet().
    if (fault == Fault::Silent) return;
    ++windowsAnswered;
    device.answer("datafw:OK");
}

} // namespace devsim
