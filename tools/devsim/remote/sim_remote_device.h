#pragma once
// A remote device behind the relay server, the Ethernet module or a dialler: it answers the
// link's frames as a device does, deciphering requests with its own code, and records every
// request it could decipher and the code it came with.
#include "link/remote/remote_cipher.h"
#include "link/remote/remote_frame.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace devsim {

class SimRemoteDevice {
public:
    enum class Failure {
        None,
        Locked,          // answers the connect request with type 6 "<IMEI>:30"
        Silent,          // answers nothing
        PingFirst,       // answers the first connect request with a ping; "START" connects
        ForeignImei,     // its data replies carry another IMEI
        TrailingEscape,  // its data replies end in a lone 0x7A
    };

    SimRemoteDevice(QByteArray imei, QString code, ConnectionManagement::RemoteKeyTable table = {});

    // One frame from the tool; the frames the device answers with.
    QList<QByteArray> handle(const QByteArray& frame);
    // The device-connected frame (type 1, the IMEI).
    QByteArray connectedFrame() const;
    // A data frame carrying `content`, enciphered under the device's code.
    QByteArray replyFrame(const QByteArray& content) const;

    QByteArray imei;
    QString code;
    ConnectionManagement::RemoteKeyTable table;
    QByteArray version = "MORVIK V7.02.05";
    Failure failure = Failure::None;
    int attemptsLeft = 3;

    // Deciphered requests (the bytes between the code and the padding) and their codes.
    QList<QByteArray> requests;
    QList<QString> codes;
    int undecipherable = 0;

private:
    bool pingedFirst_ = false;
};

} // namespace devsim
