/*
 * Acts as a device reached through a relay server: one incoming frame goes in, and the list of
 * frames the device would send back comes out. Connection frames are answered in the clear; data
 * frames are deciphered, checked against the access code and then matched as text commands, with
 * the replies enciphered under the same code. The image is read in numbered chunks, and written
 * chunks collect in a separate map until WRITE puts them in its place. The failure and faults
 * settings bend single answers, and the serve functions load a device's version, image, id and
 * chunk size.
 */
#include "devsim/remote/sim_remote_device.h"

#include "devsim/models/lorvik_model.h"
#include "devsim/models/morvik_image.h"
#include "devsim/models/talvane_image.h"
#include "devsim/models/tundel_image.h"
#include "devsim/models/vitrol_model.h"
#include "devsim/models/wireless_image.h"
#include "devsim/models/yarlo_image.h"
#include "devsim/models/zerkin_model.h"

namespace devsim {

using namespace ConnectionManagement;

SimRemoteDevice::SimRemoteDevice(QByteArray imei_, QString code_, RemoteKeyTable table_)
    : imei(std::move(imei_)), code(std::move(code_)), table(table_) {}

// Carries only the IMEI, unenciphered; it answers both a connection request and START.
QByteArray SimRemoteDevice::connectedFrame() const {
    return EncodePacketToServer(quint8(ReceivedFrame::DeviceConnected), imei);
}

// Unlike a request, the enciphered block of a reply does not repeat the code after its first byte.
// ForeignImei changes just the label before the colon, so the block itself still deciphers.
QByteArray SimRemoteDevice::replyFrame(const QByteArray& content) const {
    QByteArray block = QByteArray(1, '\0') + content;
    EncryptDataPacket(block, code, table);
    const QByteArray who = failure == Failure::ForeignImei ? QByteArray("999999999999999") : imei;
    QByteArray frame = EncodePacketToServer(quint8(ReceivedFrame::Data), who + ':' + block);
    // Goes in before the frame's last byte, leaving an escape with no content byte after it.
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
        // Only the first request gets the ping; the flag stays set, so a repeated request
        // connects.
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
    // The order matters: the size tests come before deciphering, and the content is looked at only
    // after it. A wrong code shows as text that does not match behind the first byte, and a pad
    // count above 3 cannot occur in a block filled up to a multiple of 4.
    if (block.isEmpty() || block.size() % 4 != 0 || !decipherBlock(block, code, table) ||
        block.mid(1, code.size()) != code.toLatin1() || std::uint8_t(block[0]) > 3) {
        ++undecipherable;
        // Stops at zero, and a good block later does not raise it again.
        if (attemptsLeft > 0) --attemptsLeft;
        return {EncodePacketToServer(quint8(ReceivedFrame::PasswordRequest), imei + ':' + QByteArray::number(attemptsLeft))};
    }
    const int pad = std::uint8_t(block[0]);
    // The block is pad count, code, request, padding. With a code of 6 characters, "OFF" takes 1 +
    // 6 + 3 = 10 bytes and 2 of padding, and mid(7, 3) cuts it out.
    const QByteArray request = block.mid(1 + code.size(), block.size() - pad - 1 - code.size());
    // The two lists grow together, so an index names a request and the code it came under.
    // Requests that get no answer are logged too.
    requests.append(request);
    codes.append(code);
    // Data and database writes take the raw request, because the bytes they carry may end in a
    // zero that the chop below would remove. WRITEDATABASE:DELETE carries no data and is left to
    // the commands further down.
    if (request.startsWith("DATA:") || request.startsWith("DATA_NC:")) return dataRequest(request);
    if (request.startsWith("WRITEDATABASE:") && !request.startsWith("WRITEDATABASE:DELETE") && usersFile)
        return {replyFrame(usersFile->remoteWrite(request))};
    const QByteArray command = request.endsWith('\0') ? request.chopped(1) : request;
    if (faults.unanswered.contains(command)) return {};
    if (QList<QByteArray> replies; voiceFlash && voiceFlash->remote(request, chunkSize, replies)) {
        QList<QByteArray> out;
        for (const QByteArray& r : replies) out.append(replyFrame(r));
        return out;
    }
    // Damages the stored image once, at the next command to get this far, so every later read
    // shows the same wrong last byte until a WRITE replaces the image. The XOR is sure to change
    // the byte: AA becomes F0.
    if (faults.wrongEndMarker && !image.isEmpty()) {
        faults.wrongEndMarker = false;
        image[image.size() - 1] = char(image[image.size() - 1] ^ 0x5A);
    }
    if (command == "START") return {connectedFrame()};
    if (command == "GETVERSION") {
        if (image.isEmpty()) return {replyFrame("VER:" + version)};
        // An announced length of 0 means no override, but an announced chunk size of 0 is itself a
        // value to serve, hence the two different tests. The count comes from the real chunkSize,
        // so a false size does not alter it unless it is 0. For serveYarlo the answer is
        // "VER:5:Yarlo V1.19.2:4888:10:500".
        const int length = faults.announcedLength > 0 ? faults.announcedLength : int(image.size());
        const int size = faults.announcedChunkSize >= 0 ? faults.announcedChunkSize : chunkSize;
        const int count = size > 0 ? (int(image.size()) + chunkSize - 1) / chunkSize : 0;
        return {replyFrame("VER:" + QByteArray::number(remoteId) + ':' + version + ':' + QByteArray::number(length) +
                           ':' + QByteArray::number(count) + ':' + QByteArray::number(size) +
                           (listField.isEmpty() ? QByteArray() : ':' + listField))};
    }
    if (command == "OFF") return {replyFrame("COFF")};
    // Rounded up: 4888 bytes in chunks of 500 make (4888 + 499) / 500 = 10, the last one holding
    // 388.
    const int count = chunkSize > 0 ? (int(image.size()) + chunkSize - 1) / chunkSize : 0;
    if (command == "GETDATA:ALL") {
        QList<QByteArray> out;
        for (int n = 0; n < count; ++n) {
            if (n == faults.dropChunk) continue;
            // Valid numbers end at count - 1, so count is the first one out of range; the bytes
            // are still those of chunk n.
            if (n == faults.outOfRangeChunk) out.append(replyFrame(chunkReply(n, count)));
            else if (n == faults.overflowChunk) out.append(replyFrame(chunkReply(n, n, 1)));
            else out.append(replyFrame(chunkReply(n, n)));
            if (n == faults.repeatChunk) out.append(replyFrame(chunkReply(n, n)));
        }
        return out;
    }
    if (command.startsWith("GETDATA:")) {
        bool ok = false;
        const int n = command.mid(8).toInt(&ok);
        if (!ok || n < 0 || n >= count) return {replyFrame("DATA:ERROR")};
        return {replyFrame(chunkReply(n, n))};
    }
    if (command == "WRITE") {
        QByteArray whole;
        for (const QByteArray& c : written) whole += c;
        // The map is sorted by chunk number, so for numbers from 0 up the last key equals size - 1
        // only if there is no gap: 0, 1, 3 has 3 entries but last key 3. On an error the chunks
        // stay, so the missing one can be sent and WRITE repeated.
        if (written.isEmpty() || written.lastKey() != written.size() - 1) return {replyFrame("WRITE:ERROR")};
        image = whole;
        written.clear();
        ++writeCommits;
        return {replyFrame("WRITE:OK")};
    }
    if (command == "getlanguage") return {replyFrame("getlanguage" + languages)};
    if (command == "devrevision") return {replyFrame("devrevision" + revisions)};
    if (command == "getrfmaster") return {replyFrame("getrfmaster" + rfMaster)};
    if (command == "gosmarstatus") return {replyFrame("gosmarstatus:0,0,0,0")};
    if (command == "vermaskstatus") return {replyFrame("vermaskstatus:0,0,0,0")};
    if (command == "zstatus") return {replyFrame("zstatus:0")};
    if (command == "CLOCK") return {replyFrame("clck 2026/12/24 10:30:00")};
    if (command == "EXTCOMAND=7") return {replyFrame("EXTCOMAND=7:0")};
    if (command.startsWith("setclock:")) return {replyFrame(clockRefused ? "setclock:ERROR" : "setclock:OK")};
    if (command == "smart id") return {replyFrame("Plumet ID: " + cloudId)};
    if (command == "RTTEMP") return {replyFrame("RTTEMP:" + temperature)};
    // The state is kept for getservicemodestatus, and the command itself is the acknowledgement.
    if (command == "servicemode:on" || command == "servicemode:off") {
        serviceMode = command.endsWith("on");
        return {replyFrame(command)};
    }
    if (command == "getservicemodestatus") return {replyFrame(serviceMode ? "servicemode:on" : "servicemode:off")};
    // Comes before the usersFile branches, so a set reply wins over the real records and works
    // without them.
    if (command == "GETDATABASE:ALL" && !faults.databaseReply.isEmpty()) return {replyFrame(faults.databaseReply)};
    if (usersFile && command == "GETDATABASE:ALL") {
        QList<QByteArray> out;
        for (const QByteArray& r : usersFile->remoteRead()) out << replyFrame(r);
        return out;
    }
    if (usersFile && command.startsWith("GETDATABASE:")) return {replyFrame(usersFile->remoteChunk(command.mid(12).toInt()))};
    if (usersFile && command == "WRITEDATABASE:DELETE") {
        usersFile->records.clear();
        return {replyFrame("WRITEDATABASE:DELETE:OK")};
    }
    if (command.startsWith("ropen:")) return fileRequest(command);
    // Wireless enrolment and removal: "<command>:<id>" answered "<command>:<id>:ok".
    if (command.startsWith("addrfnode:") || command.startsWith("deleterfnode:")) return {replyFrame(command + ":ok")};
    // A command that no branch takes is met with silence, not with an error reply.
    return {};
}

// Splits at the last colon, so a file name may itself contain colons: "ropen:a:b:ALL" asks for all
// of "a:b".
QList<QByteArray> SimRemoteDevice::fileRequest(const QByteArray& command) {
    const QByteArray rest = command.mid(6);
    const qsizetype colon = rest.lastIndexOf(':');
    if (colon < 0) return {};
    const QByteArray name = rest.left(colon), which = rest.mid(colon + 1);
    // An unknown name gives an empty file: ALL then answers with size 0 and no chunks, and a
    // numbered request gets nothing.
    const QByteArray file = files.value(name);
    const int size = int(file.size());
    const int count = fileChunkSize > 0 ? (size + fileChunkSize - 1) / fileChunkSize : 0;
    const auto chunk = [&](int n) {
        const QByteArray bytes = file.mid(qsizetype(n) * fileChunkSize, fileChunkSize);
        return replyFrame(name + ':' + QByteArray::number(n) + ':' + QByteArray::number(bytes.size()) + ':' + bytes);
    };
    // The size line goes first, so the receiver knows what to expect: 1200 bytes in chunks of 500
    // give "rfilesize:1200:3:500" and then chunks of 500, 500 and 200.
    if (which == "ALL") {
        QList<QByteArray> out = {replyFrame("rfilesize:" + QByteArray::number(size) + ':' + QByteArray::number(count) + ':' +
                                            QByteArray::number(fileChunkSize))};
        for (int n = 0; n < count; ++n) out.append(chunk(n));
        return out;
    }
    bool ok = false;
    const int n = which.toInt(&ok);
    if (!ok || n < 0 || n >= count) return {};
    return {chunk(n)};
}

// Like the other serve functions, it replaces the identity and the image but leaves collected
// chunks, logs and counters as they are.
void SimRemoteDevice::serveMorvik() {
    version = "Ostrel V7.16.3";
    image = morvikConfiguredImage(6432, 0xAA553322u);
    remoteId = 3;
    chunkSize = 500;
}

void SimRemoteDevice::serveSokira() {
    version = "SOKIRA V1.3.20";
    image = wirelessConfiguredImage(WirelessModel::Sokira, 3);
    remoteId = 8;
    chunkSize = 500;
}

void SimRemoteDevice::serveTundel() {
    version = "Tundel V2.5.03.01";
    image = tundelConfiguredImage(10, 60000);
    remoteId = 11;
    chunkSize = 500;
}

void SimRemoteDevice::serveYarlo() {
    version = "Yarlo V1.19.2";
    image = yarloImage(19);
    remoteId = 5;
    chunkSize = 500;
}

void SimRemoteDevice::serveZerkinList() {
    version = "Zerkin V1.5.2";
    // A temporary model builds the blob, which is served as the image without F5 escapes, since
    // the chunks here state their own length. A WRITE replaces it whole and does not go through
    // applyWrite.
    image = ZerkinModel(version, ZerkinModel::Form::NewList, 5192).blob();
    remoteId = 15;
    chunkSize = 500;
    listField = "2";
}

void SimRemoteDevice::serveLorvik() {
    version = "Lorvik V21.4.1";
    image = lorvikConfiguredImage(5);
    remoteId = 2;
    chunkSize = 500;
}

void SimRemoteDevice::serveVitrol() {
    version = "Vitrol V11.8.1";
    image = vitrolConfiguredImage(10);
    remoteId = 4;
    chunkSize = 500;
}

void SimRemoteDevice::serveTalvane() {
    version = "Talvane V2.7.12";
    image = talvaneConfiguredImage(9);
    remoteId = 7;
    chunkSize = 500;
}

// n selects the bytes and number is what the reply claims, so a fault can make them differ. The
// extra bytes are counted in the stated length, which makes the chunk too long but consistent in
// itself.
QByteArray SimRemoteDevice::chunkReply(int n, int number, int extra) const {
    QByteArray bytes = image.mid(qsizetype(n) * chunkSize, chunkSize);
    bytes += QByteArray(extra, '\x55');
    return "DATA:" + QByteArray::number(number) + ':' + QByteArray::number(bytes.size()) + ':' + bytes;
}

// A write chunk: "DATA:" n ":" L ":" and L bytes, acknowledged "GETDATA:" n.
QList<QByteArray> SimRemoteDevice::dataRequest(const QByteArray& request) {
    // Only the first three colons separate fields; the data after them may contain more. In
    // "DATA:2:3:a:b" chunk 2 is the 3 bytes "a:b". Searching for the first colon serves the longer
    // "DATA_NC:" prefix as well.
    const qsizetype c1 = request.indexOf(':');
    const qsizetype c2 = request.indexOf(':', c1 + 1);
    const qsizetype c3 = c2 < 0 ? -1 : request.indexOf(':', c2 + 1);
    if (c3 < 0) return {replyFrame("DATA:ERROR")};
    bool okN = false, okL = false;
    const int n = request.mid(c1 + 1, c2 - c1 - 1).toInt(&okN);
    const int length = request.mid(c2 + 1, c3 - c2 - 1).toInt(&okL);
    const QByteArray bytes = request.mid(c3 + 1);
    if (!okN || !okL || bytes.size() != length) return {replyFrame("DATA:ERROR")};
    // Only well-formed chunks use up the fault, and the refused chunk is not stored, so it has to
    // be sent again.
    if (faults.dataErrors > 0) {
        --faults.dataErrors;
        return {replyFrame("DATA:ERROR")};
    }
    // A chunk sent twice overwrites its earlier copy and does not add to the count that WRITE
    // checks.
    written[n] = bytes;
    return {replyFrame("GETDATA:" + QByteArray::number(n))};
}

} // namespace devsim
