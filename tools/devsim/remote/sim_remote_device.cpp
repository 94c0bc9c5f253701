#include "devsim/remote/sim_remote_device.h"

namespace devsim {

using namespace ConnectionManagement;

SimRemoteDevice::SimRemoteDevice(QByteArray imei_, QString code_, RemoteKeyTable table_)
    : imei(std::move(imei_)), code(std::move(code_)), table(table_) {}

QByteArray SimRemoteDevice::connectedFrame() const {
    return EncodePacketToServer(quint8(ReceivedFrame::DeviceConnected), imei);
}

QByteArray SimRemoteDevice::replyFrame(const QByteArray& content) const {
    QByteArray block = QByteArray(1, '\0') + content;
    EncryptDataPacket(block, code, table);
    const QByteArray who = failure == Failure::ForeignImei ? QByteArray("999999999999999") : imei;
    QByteArray frame = EncodePacketToServer(quint8(ReceivedFrame::Data), who + ':' + block);
    if (failure == Failure::TrailingEscape) frame.insert(frame.size() - 1, char(kEscape));
    return frame;
}

QList<QByteArray> SimRemoteDevice::handle(const QByteArray& frame) {
    const Unframed u = DecodePacketFromServer(frame);
    if (!u.ok() || failure == Failure::Silent) return {};
    switch (SentFrame(u.type())) {
    case SentFrame::ConnectRequest:
        if (u.payload() != imei) return {};
        if (failure == Failure::Locked)
            return {EncodePacketToServer(quint8(ReceivedFrame::Locked), imei + ":30")};
        if (failure == Failure::PingFirst && !pingedFirst_) {
            pingedFirst_ = true;
            return {EncodePacketToServer(quint8(ReceivedFrame::Ping), imei)};
        }
        return {connectedFrame()};
    case SentFrame::Ping:
        return {};
    case SentFrame::Data: break;
    }
    const QByteArray payload = u.payload();
    if (!payload.startsWith(imei + ':')) return {};
    QByteArray block = payload.mid(imei.size() + 1);
    if (block.isEmpty() || block.size() % 4 != 0 || !decipherBlock(block, code, table) ||
        block.mid(1, code.size()) != code.toLatin1() || std::uint8_t(block[0]) > 3) {
        ++undecipherable;
        if (attemptsLeft > 0) --attemptsLeft;
        return {EncodePacketToServer(quint8(ReceivedFrame::PasswordRequest), imei + ':' + QByteArray::number(attemptsLeft))};
    }
    const int pad = std::uint8_t(block[0]);
    const QByteArray request = block.mid(1 + code.size(), block.size() - pad - 1 - code.size());
    requests.append(request);
    codes.append(code);
    const QByteArray command = request.endsWith('\0') ? request.chopped(1) : request;
    if (command == "START") return {connectedFrame()};
    if (command == "GETVERSION") return {replyFrame("VER:" + version)};
    if (command == "OFF") return {replyFrame("COFF")};
    return {};
}

} // namespace devsim
