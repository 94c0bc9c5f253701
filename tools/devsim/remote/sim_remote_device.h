#pragma once
// A remote device behind the relay server, the Ethernet module or a dialler: it answers the
// link's frames as a device does, deciphering requests with its own code, and records every
// request it could decipher and the code it came with.
#include "link/remote/remote_cipher.h"
#include "link/remote/remote_frame.h"
#include "devsim/remote/sim_users_file.h"
#include "devsim/models/voice_flash.h"

#include <QByteArray>
#include <QList>
#include <QMap>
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

    // The model image served by "GETDATA" and replaced by a "DATA:" ... "WRITE" write; the
    // remote id and chunk size "VER:" announces.
    void serveMorvik();  // a Morvik 7.16 panel (layout 18, 6,432 bytes, chunks of 500)
    void serveSokira();  // a configured Sokira 1.3 panel (layout 3, 4,780 bytes, chunks of 500)
    void serveYarlo();   // a configured Yarlo 1.19 communicator (layout 19, 4,888 bytes, chunks of 500)
    // A Zerkin 1.5 keeping its configuration as a new-format parameter list: "VER:" says so (list
    // field "2"), "GETDATA" serves the blob and a "DATA_NC:" ... "WRITE" write replaces `image`
    // with the written blob.
    void serveZerkinList();
    QByteArray listField;  // the "VER:" field after the chunk size (empty: none)
    void serveLorvik();  // a configured Lorvik 21.4 controller (layout L6, chunks of 500)
    void serveVitrol();
    void serveTundel();  // a configured Tundel 2.5 panel (row 13, C11, 5,476 bytes, chunks of 500)  // a configured Vitrol 11.8 controller (layout row 10, chunks of 500)
    void serveTalvane(); // a configured Talvane 2.7.12 panel (layout C10, chunks of 500)
    QByteArray image;
    int remoteId = 3;
    int chunkSize = 500;
    // Replies to the read chain's requests after their prefix.
    QByteArray languages = ":lt,en,ru";
    QByteArray revisions = ":[RV1.02][256,513,0,0][0,0,0,0][1,2]";
    QByteArray rfMaster = ":1";
    // "setclock:" is answered OK (ERROR while refused); "smart id" with this cloud-service id.
    bool clockRefused = false;
    QByteArray cloudId = "C0DE-1234-ABCD-5678";
    QByteArray temperature = "23.5";  // the "RTTEMP:" answer's value
    bool serviceMode = false;         // "servicemode:on" / "off" switch it
    // Device files served by "ropen:" name ":ALL" ("rfilesize:" size ":" chunks ":" chunk size,
    // then name ":" n ":" L ":" bytes per chunk) and "ropen:" name ":" n (one chunk).
    QMap<QByteArray, QByteArray> files;
    // The users file the database requests read and write (none: they go unanswered).
    SimUsersFile* usersFile = nullptr;
    // The voice-message flash the voice requests read and write (none: they go unanswered);
    // its chunks are the announced chunk size.
    VoiceFlash* voiceFlash = nullptr;
    int fileChunkSize = 256;

    // Faults of the transfer (each -1 / 0 / empty: none).
    struct TransferFaults {
        int dropChunk = -1;        // chunk n left out of "GETDATA:ALL" (sent on "GETDATA:n")
        int repeatChunk = -1;      // chunk n sent twice in "GETDATA:ALL"
        int outOfRangeChunk = -1;  // chunk n numbered as chunk count in "GETDATA:ALL"
        int overflowChunk = -1;    // chunk n one byte longer in "GETDATA:ALL"
        int dataErrors = 0;        // the first n write chunks answered "DATA:ERROR"
        int announcedLength = 0;   // "VER:" length instead of the image's
        int announcedChunkSize = -1;  // "VER:" chunk size instead of chunkSize
        QByteArray databaseReply;  // the answer to "GETDATABASE:ALL" ("GETDATABASE:BUSY")
        QList<QByteArray> unanswered;  // commands recorded but never answered
        bool wrongEndMarker = false;   // the served image's end marker is spoilt
    } faults;
    // The image being written, by chunk.
    QMap<int, QByteArray> written;
    int writeCommits = 0;

    // Deciphered requests (the bytes between the code and the padding) and their codes.
    QList<QByteArray> requests;
    QList<QString> codes;
    int undecipherable = 0;

private:
    QList<QByteArray> dataRequest(const QByteArray& request);
    QByteArray chunkReply(int n, int number, int extra = 0) const;
    QList<QByteArray> fileRequest(const QByteArray& command);
    bool pingedFirst_ = false;
};

} // namespace devsim
