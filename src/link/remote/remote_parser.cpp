/*
 * Sorts replies from the remote device by their leading text and turns them into calls on events_
 * and follow-up requests. parse() walks the kPrefixes table and runs the first matching handler;
 * most handlers first ask valid() whether the reply belongs to a given request id, then report and
 * either send() the next request or call delay(). Long transfers gather in four chunk stores:
 * ConfigBuf and audioBuf_ serve reading and writing, logBuf_ and dbBuf_ only reading. The VER:
 * reply must come first, because it sets the chunk sizes that the configuration and audio
 * transfers use. Log and database chunks are taken only after an announcement reply has armed
 * their store.
 */
#include "link/remote/remote_parser.h"

#include "core/error_log.h"
#include "core/page_state.h"
#include "link/remote/remote_cipher.h"

#include <array>
#include <optional>

namespace ConnectionManagement {
namespace {

// clang-format off
constexpr std::array<std::pair<int, RemoteDeviceId>, 16> kDevices = {{
    {1,  {6,  -1, ""}},    // Velmora
    {2,  {9,  -1, ""}},    // Lorvik
    {3,  {7,  0,  ""}},    // Morvik
    {4,  {10, -1, ""}},    // Vitrol
    {5,  {15, -1, ""}},    // Yarlo
    {6,  {12, -1, ""}},    // Dustan
    {7,  {14, 0,  ""}},    // Talvane
    {8,  {16, -1, ""}},    // Sokira
    {9,  {6,  -1, ""}},    // Velmora
    {10, {13, -1, ""}},    // Sarnet
    {11, {19, -1, ""}},    // Tundel
    {12, {14, 1,  "P"}},   // Talvane, variant 1
    {13, {13, -1, ""}},    // Sarnet
    {14, {21, 0,  ""}},    // Jastel
    {15, {22, -1, ""}},    // Zerkin
    {19, {21, 1,  " 2G"}}, // Jastel 2G
}};
// clang-format on

std::optional<int> number(const QByteArray& field) {
    // The whole trimmed field must be a number that fits an int: " 12 " gives 12, while "12a", an
    // empty field or an overflowing value gives nullopt, so callers can tell a bad field from a
    // real 0.
    bool ok = false;
    const int n = field.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// Field i of the text split by ":" ("" when absent).
QByteArray field(const QByteArray& text, int i) {
    // A missing field reads as empty, which number() turns into nullopt, so a reply cut short is
    // handled like one with a malformed field.
    const QList<QByteArray> f = text.split(':');
    return i < f.size() ? f[i] : QByteArray();
}

// The chunked layout: prefix ":" n ":" L ":" L raw bytes.
struct ChunkReply {
    // Both stay empty when their field is not a number; callers must test them before
    // dereferencing.
    std::optional<int> n, length;
    QByteArray bytes;
    // Set when fewer bytes arrived than the length field announced. The bytes that did arrive are
    // kept, and the caller decides whether they count.
    bool shortReply = false;
    bool fields = false;  // more than three fields
};
// Only the first three colons are treated as separators, because the raw bytes may contain colons
// themselves. "DATA:3:4:ab:cdef" has them at 4, 6 and 8, giving n = 3, length = 4 and the tail
// "ab:cdef", which is cut to the announced four bytes "ab:c". With fewer than three colons the
// result comes back with fields still false.
ChunkReply chunkReply(const QByteArray& content) {
    ChunkReply r;
    const qsizetype c1 = content.indexOf(':');
    const qsizetype c2 = c1 < 0 ? -1 : content.indexOf(':', c1 + 1);
    const qsizetype c3 = c2 < 0 ? -1 : content.indexOf(':', c2 + 1);
    if (c3 < 0) return r;
    r.fields = true;
    r.n = number(content.mid(c1 + 1, c2 - c1 - 1));
    r.length = number(content.mid(c2 + 1, c3 - c2 - 1));
    if (r.length && *r.length >= 0) {
        r.bytes = content.mid(c3 + 1);
        if (r.bytes.size() < *r.length) r.shortReply = true;
        else r.bytes.truncate(*r.length);
    }
    return r;
}

// Rounds down, so 3 of 7 shows 42 and 100 appears only when all chunks are counted. A count of 0
// gives 0 instead of a division by zero.
int percent(int held, int count) { return count > 0 ? held * 100 / count : 0; }

} // namespace

// The result points into the static table: it stays valid for the life of the program and the
// caller must not free it. An id that is not listed, such as 16, gives nullptr, which onVersion()
// treats as an unknown device.
const RemoteDeviceId* remoteDeviceById(int id) {
    // The binding has to be a reference, since the address of v is returned; with a copy it would
    // point at a local that is gone after the loop.
    for (const auto& [k, v] : kDevices)
        if (k == id) return &v;
    return nullptr;
}

// Tried in this order; the first match wins.
const RemoteParser::Prefix RemoteParser::kPrefixes[] = {
    {"STATUS:", &RemoteParser::onStatus},
    {"EXTCOMAND", &RemoteParser::onExtComand},
    {"THM:", &RemoteParser::onTcpTemp},
    {"COFF", &RemoteParser::onCoff},
    {"FRAME:ERROR", &RemoteParser::onFrameError},
    {"VER:", &RemoteParser::onVersion},
    {"DATA:", &RemoteParser::onData},
    {"DATA_NC:", &RemoteParser::onDataNc},
    {"Plumet ID:", &RemoteParser::onSmartId},
    {"RTTEMP:", &RemoteParser::onTemperature},
    {"GsmSignalValue=", &RemoteParser::onGsmLevel},
    {"msstatus:", &RemoteParser::onMsStatus},
    {"crovanstatus:", &RemoteParser::onCrovan},
    {"crovandhcp:", &RemoteParser::onCrovan},
    {"crovanip:", &RemoteParser::onCrovan},
    {"crovannetmask:", &RemoteParser::onCrovan},
    {"crovangetaway:", &RemoteParser::onCrovan},
    {"crovanprimarydns:", &RemoteParser::onCrovan},
    {"crovansecondarydns:", &RemoteParser::onCrovan},
    {"getcrovanver:", &RemoteParser::onCrovan},
    {"clck ", &RemoteParser::onClock},
    {"getlanguage:", &RemoteParser::onLanguage},
    {"devrevision:", &RemoteParser::onRevision},
    {"getrfmaster:", &RemoteParser::onRfMaster},
    {"getfile:", &RemoteParser::onFileList},
    {"getflash:", &RemoteParser::onFlash},
    {"flashwrite:", &RemoteParser::onFlashWrite},
    {"gosmarstatus:", &RemoteParser::onGosmar},
    {"vermaskstatus:", &RemoteParser::onVermask},
    {"Nodeinfo:", &RemoteParser::onNodeInfo},
    {"zstatus:", &RemoteParser::onZStatus},
    {"RFBRODCAST:", &RemoteParser::onBroadcast},
    {"GETDATA:", &RemoteParser::onWriteAck},
    {"WRITE:", &RemoteParser::onWrite},
    {"addrfnode:", &RemoteParser::onRfNode},
    {"deleterfnode:", &RemoteParser::onRfNode},
    {"setclock:", &RemoteParser::onSetClock},
    {"servicemode:", &RemoteParser::onServiceMode},
    {"clearlog:", &RemoteParser::onClearLog},
    {"clearevents", &RemoteParser::onClearEvents},
    {"geteventlog:", &RemoteParser::onEventLogInfo},
    {"geteventlog1:", &RemoteParser::onEventLogInfo},
    {"geteventlog2:", &RemoteParser::onEventLogInfo},
    {"geteventlog3:", &RemoteParser::onEventLogInfo},
    {"evdata:", &RemoteParser::onEventData},
    {"rfilesize:", &RemoteParser::onFileSize},
    {"events.log:", &RemoteParser::onFileChunk},
    {"antras.log:", &RemoteParser::onFileChunk},
    {"trecias.log:", &RemoteParser::onFileChunk},
    {"system.log:", &RemoteParser::onFileChunk},
    {"diag_log.log:", &RemoteParser::onFileChunk},
    {"rf_diag.log:", &RemoteParser::onFileChunk},
    {"notif.log:", &RemoteParser::onFileChunk},
    {"EVENT:", &RemoteParser::onEvent},
    {"DATABASEINFO:", &RemoteParser::onDatabaseInfo},
    {"GETDATABASE:BUSY", &RemoteParser::onDatabaseBusy},
    {"GETDATABASE:", &RemoteParser::onDatabaseChunk},
    {"WRITEDATABASE:DELETE:", &RemoteParser::onDatabaseDelete},
    {"WRITEDATABASE:", &RemoteParser::onDatabaseWrite},
    {"DB:", &RemoteParser::onEvent},
};

RemoteParser::RemoteParser(RemoteParserLink link, RemoteParserEvents& events)
    : link_(std::move(link)), events_(events) {}

// Entry point for one complete reply. Exceptions thrown by a handler or by the events_ calls it
// makes end here as a log entry and a printed line, so a std::exception does not reach the caller.
void RemoteParser::parse(const QByteArray& content) {
    try {
        if (content.size() >= 2) {
            // Diagnostic packets are binary and have no text prefix, so they are told apart by
            // their first two bytes read as a big-endian number. A value below 253 needs a zero
            // first byte, which no prefix in the table has: "DB" already reads as 17474. The
            // request ids are checked as well, so other binary data falls through to the table.
            const int lead = (std::uint8_t(content[0]) << 8) | std::uint8_t(content[1]);
            if (lead < 253 && (valid(61) || valid(62) || valid(63))) {
                delay();
                events_.ProvideDiagnosticPacket(content);
                return;
            }
        }
        // Matching is case-sensitive and by table order, so a longer prefix must stand before a
        // shorter one that it begins with: "GETDATABASE:BUSY" before "GETDATABASE:", and
        // "WRITEDATABASE:DELETE:" before "WRITEDATABASE:". A matched reply is printed even if its
        // handler then ignores it because of the request id.
        for (const Prefix& p : kPrefixes) {
            if (!content.startsWith(p.prefix)) continue;
            print(QStringLiteral(" << ") + maskedReply(content), true);
            (this->*p.handler)(content, content);
            return;
        }
        print(QStringLiteral("Unknown packet << ") + maskedReply(content), true);
    } catch (const std::exception& e) {
        ErrorToFile(QStringLiteral("RemoteParser: ") + QString::fromUtf8(e.what()));
        print(QStringLiteral(" << Code Exception."), true);
    }
}

// The chunk a "next n" request names, from the transfer that request belongs to: the users
// database (58), a log (31-34 and the file logs' next-chunk ids), else the configuration image.
int RemoteParser::nextChunk() const {
    // The database and log transfers are only ever read, so the next chunk is the lowest one still
    // missing. The id list must agree with kNext in logChunk(): a log id left out here would get
    // its chunk number from ConfigBuf.
    if (RequestId_ == 58) return dbBuf_.lowestMissing();
    static constexpr int kLogNext[] = {31, 32, 33, 34, 37, 40, 43, 47, 49, 53, 56};
    for (int id : kLogNext)
        if (RequestId_ == id) return logBuf_.lowestMissing();
    // ConfigBuf works in two directions. A read fills it, so the next chunk is the lowest missing
    // one; a write starts full and onWriteAck() drops chunks, so the next is the lowest still
    // held.
    return ConfigBuf.count() > 0 && writing_ ? ConfigBuf.lowestHeld() : ConfigBuf.lowestMissing();
}

// Outside a write ConfigBuf may hold chunks that were read from the device, and those must not be
// sent back as write data, hence the empty result.
QByteArray RemoteParser::writeChunk(int n) const { return writing_ ? ConfigBuf.chunk(n) : QByteArray(); }

// The write flag is lowered first and raised only after the image has loaded, so a refused image
// leaves no write running. WaitPacketCount keeps the starting total, because held() shrinks with
// each acknowledgement and progress needs both.
bool RemoteParser::prepareWrite(const QByteArray& image) {
    writing_ = false;
    WriteErrCounter = 0;
    if (!ConfigBuf.loadForWrite(image, ConfigPacketMaxLen)) return false;
    writing_ = true;
    WaitPacketCount = ConfigBuf.count();
    return true;
}

// Ends a write and arms ConfigBuf for a new read with the length, count and chunk size stored by
// onVersion(), which tested the same three values on a spare collector before accepting them.
void RemoteParser::clearStore() {
    writing_ = false;
    WriteErrCounter = 0;
    ConfigBuf.begin(ConfigDataLen, ConfigPacketCount, ConfigPacketMaxLen);
    WaitPacketCount = ConfigBuf.count();
}

// Rounds up so that a partial last chunk counts: 1000 bytes in chunks of 256 give (1000 + 255) /
// 256 = 4. The result is 0 while no chunk size is known or when there is nothing to transfer.
int RemoteParser::audioChunkCount(int size) const {
    if (ConfigPacketMaxLen <= 0 || size <= 0) return 0;
    return (size + ConfigPacketMaxLen - 1) / ConfigPacketMaxLen;
}

// Audio uses the configuration's chunk size, so a VER: reply must have been accepted earlier. On
// failure the packet count goes back to 0, so it never describes a transfer that was not armed.
bool RemoteParser::prepareAudioRead(int address, int size) {
    audioWriting_ = false;
    audioAddress = address;
    audioPacketCount = audioChunkCount(size);
    if (!audioBuf_.begin(size, audioPacketCount, ConfigPacketMaxLen, kMaxRemoteAudio)) {
        audioPacketCount = 0;
        return false;
    }
    return true;
}

bool RemoteParser::prepareAudioWrite(const QByteArray& file, int address) {
    audioWriting_ = false;
    audioAddress = address;
    audioPacketCount = 0;
    // The size limit is tested before loading, so a file that is too large does not reach the
    // buffer at all.
    if (file.size() > kMaxRemoteAudio || !audioBuf_.loadForWrite(file, ConfigPacketMaxLen)) return false;
    audioWriting_ = true;
    audioPacketCount = audioBuf_.count();
    return true;
}

// Gives the lowest chunk not yet acknowledged, without removing it: asking twice returns the same
// chunk, and only an OK in onFlashWrite() moves on. The address is written only when a chunk is
// returned, and the pointer may be null.
QByteArray RemoteParser::audioChunk(int* address) const {
    if (!audioWriting_) return {};
    const int n = audioBuf_.lowestHeld();
    if (n < 0) return {};
    if (address) *address = audioAddress + n * audioBuf_.size();
    return audioBuf_.chunk(n);
}

void RemoteParser::progressLine(int held, int count) {
    print(QStringLiteral("...") + QString::number(percent(held, count)) + '%', false);
}

// -1 means that no log has been announced, which is different from an announced count of 0.
// onEventData() and onFileChunk() drop their chunks while LogPacketCount is negative.
void RemoteParser::logReset() {
    LogDataLen = LogPacketCount = LogRecordsCount = LogRecordLen = -1;
    logBuf_.clear();
}

// ---- link and status ----

void RemoteParser::onStatus(const QByteArray& c, const QByteArray&) {
    const std::optional<int> n = number(c.mid(7));
    if (!n) {
        print(QStringLiteral(" << Failed to parse."), true);
        return;
    }
    // Asks once per drop below 3100: readings of 3000 and then 2900 raise one question. A reading
    // of 3100 or more, or an accepted VER: request id, arms it again.
    if (*n < 3100) {
        if (!IsExtendRequested) {
            IsExtendRequested = true;
            events_.AskConnectionExtend();
        }
    } else {
        IsExtendRequested = false;
    }
}

void RemoteParser::onExtComand(const QByteArray& c, const QByteArray&) { events_.ParseExtComandPacket(c); }
void RemoteParser::onTcpTemp(const QByteArray& c, const QByteArray&) { events_.ParseTcpTempPacket(c); }

void RemoteParser::onCoff(const QByteArray&, const QByteArray&) {
    print(QStringLiteral("Device is closing connection..."), false);
    close();
}

// Listed only so that the reply is not printed as an unknown packet; there is nothing further to
// do.
void RemoteParser::onFrameError(const QByteArray&, const QByteArray&) {}

// ---- identification ----

void RemoteParser::onVersion(const QByteArray& c, const QByteArray&) {
    if (!valid(3)) return;
    IsExtendRequested = false;
    const QList<QByteArray> f = c.split(':');
    std::optional<int> id, length, count, size;
    // The reply needs at least six fields: prefix, device id, version, image length, chunk count
    // and chunk size. The seventh is optional.
    if (f.size() >= 6) {
        id = number(f[1]);
        length = number(f[3]);
        count = number(f[4]);
        size = number(f[5]);
    }
    // The sizes come from the device, so they are tried on a throwaway collector first. A reply
    // with impossible values then leaves the stored sizes and ConfigBuf untouched.
    ChunkCollector probe;
    if (!id || !length || !count || !size || !probe.begin(*length, *count, *size)) {
        print(QStringLiteral(" << Corrupted data packet."), false);
        return;
    }
    // -1 stands for a protocol that was not given or not recognised. Only the first character
    // counts: "1" gives 0 and "2" gives 1.
    int protocol = -1;
    if (f.size() > 6) {
        if (f[6].startsWith('1')) protocol = 0;
        else if (f[6].startsWith('2')) protocol = 1;
    }
    const RemoteDeviceId* device = remoteDeviceById(*id);
    if (!device || !events_.ProceedDeviceID(*device, protocol)) {
        print(QStringLiteral("Unknown device..."), false);
        close();
        return;
    }
    // Stored only after the device has been accepted, and before ReadSettings(1) starts the work
    // that depends on these sizes.
    ConfigDataLen = *length;
    ConfigPacketCount = *count;
    ConfigPacketMaxLen = *size;
    if (!events_.ProvideDeviceVersion(f[2])) {
        print(QStringLiteral("Version Not supported!!!"), true);
        close();
        return;
    }
    print(QStringLiteral("Device version validated..."), false);
    events_.ReadSettings(1);
}

// ---- configuration image ----

void RemoteParser::onData(const QByteArray& c, const QByteArray&) {
    // The second argument is the request to repeat after an ERROR reply. Request 4 is repeated as
    // 5, while 18 and 19 repeat themselves.
    if (valid(4) || valid(5)) configChunk(c, 5);
    else if (valid(19)) configChunk(c, 19);
    else if (valid(18)) configChunk(c, 18);
}

void RemoteParser::onDataNc(const QByteArray& c, const QByteArray&) {
    if (valid(4) || valid(5)) configChunk(c, 5);
}

// Handles both data chunks of a configuration read and the ERROR replies of reads and writes. A
// good chunk is stored and reported; in a read running under request 5, the next missing chunk is
// then asked for.
void RemoteParser::configChunk(const QByteArray& c, int command) {
    if (c.startsWith("DATA:ERROR") || c.startsWith("DATA_NC:ERROR")) {
        // The first two errors repeat the command; the third clears the counter, reports
        // WriteError and stops. A GETDATA: acknowledgement, prepareWrite() and clearStore() also
        // set the counter back to 0.
        if (++WriteErrCounter >= 3) {
            WriteErrCounter = 0;
            events_.SetIndications(true, toInt(PageStateCode::WriteError), false, 0, 0);
            delay();
        } else {
            send(command);
        }
        return;
    }
    if (writing_) return;  // a read chunk while a write runs belongs to nothing
    const ChunkReply r = chunkReply(c);
    bool taken = false;
    if (!r.fields || !r.n) {
        print(QStringLiteral(" << Corrupted data packet: configId"), true);
    } else if (!r.length) {
        print(QStringLiteral(" << Corrupted data packet: datalen"), true);
    } else if (r.shortReply) {
        print(QStringLiteral(" << Corrupted data packet: ") + QStringLiteral("size"), true);
    } else {
        switch (ConfigBuf.put(*r.n, r.bytes)) {
        case ChunkCollector::Put::Stored:
            taken = true;
            break;
        case ChunkCollector::Put::Repeated:
            break;
        case ChunkCollector::Put::Refused:
            print(QStringLiteral(" << CONFIG READ ERROR: oversized."), true);
            break;
        }
    }
    if (taken) {
        events_.SetIndications(true, toInt(PageStateCode::ReadingSettings), true, ConfigBuf.count(), ConfigBuf.held());
        progressLine(ConfigBuf.held(), ConfigBuf.count());
        if (ConfigBuf.complete()) {
            // The image is joined into its own array before the store is cleared, and the store is
            // already empty when SettingsReaded() runs, so that call can start another transfer
            // without its chunks being wiped here afterwards.
            const QByteArray image = *ConfigBuf.join();
            delay();
            ConfigBuf.clear();
            events_.SettingsReaded(image);
            return;
        }
    }
    // Reached after a stored chunk and also after a corrupt, repeated or refused one, so a lost
    // chunk is simply asked for again. With chunks 0, 1 and 3 held, the next request is for 2.
    // Under request 4 nothing is sent from here.
    if (ConfigBuf.armed() && !ConfigBuf.complete() && RequestId_ == 5) {
        if (ConfigBuf.lowestMissing() < ConfigBuf.count())
            print(QStringLiteral(" << CONFIG READ ERROR: missing config packet ") +
                      QString::number(ConfigBuf.lowestMissing()),
                  true);
        send(5);
    }
}

// Each acknowledgement names the chunk the device has taken. It is dropped, and the same command
// goes out again for the lowest chunk left; once none is left, request 20 follows and onWrite()
// handles its answer.
void RemoteParser::onWriteAck(const QByteArray& c, const QByteArray&) {
    int command = 0;
    if (valid(18)) command = 18;
    else if (valid(19)) command = 19;
    else return;
    WriteErrCounter = 0;
    const std::optional<int> n = number(field(c, 1));
    if (!n || !writing_) {
        print(QStringLiteral(" << Failed to parse."), true);
        // Nothing has been dropped at this point, so after an unreadable acknowledgement the
        // repeated command names the same chunk again.
        send(command);
        return;
    }
    ConfigBuf.drop(*n);
    // The chunks still held are the ones not yet acknowledged: with 10 at the start and 7 held, 3
    // are done and the line shows 30%.
    const int done = WaitPacketCount - ConfigBuf.held();
    events_.SetIndications(true, toInt(PageStateCode::WritingSettings), true, WaitPacketCount, done);
    progressLine(done, WaitPacketCount);
    if (ConfigBuf.held() > 0) send(command);
    else send(20);
}

void RemoteParser::onWrite(const QByteArray& c, const QByteArray&) {
    if (!valid(20)) return;
    // The write ends here whatever the answer is, so the image is released on failure too and a
    // retry has to go through prepareWrite() again.
    writing_ = false;
    ConfigBuf.clear();
    const bool ok = field(c, 1).trimmed() == "OK";
    events_.SetIndications(true, toInt(ok ? PageStateCode::WriteOk : PageStateCode::WriteError), false, 0, 0);
    delay();
}

// ---- the read chain ----

void RemoteParser::onLanguage(const QByteArray& c, const QByteArray&) {
    if (valid(7)) events_.UpdateLanguages(c);
}

void RemoteParser::onRevision(const QByteArray& c, const QByteArray&) {
    // The text passed on keeps its leading colon, unlike in onRfMaster(): "devrevision:5" arrives
    // as ":5".
    if (valid(8)) events_.UpdatePeripheralsInfo(c.mid(c.indexOf(':')));
}

void RemoteParser::onRfMaster(const QByteArray& c, const QByteArray&) {
    if (!valid(9)) return;
    events_.UpdateRFmaster(c.mid(c.indexOf(':') + 1));
    delay();
}

void RemoteParser::onGosmar(const QByteArray& c, const QByteArray&) {
    if (!valid(14)) return;
    events_.UpdateGosmarStatus(c);
    send(15);
}

// Request 16 repeats through onNodeInfo() for as long as GetActiveRfid() returns something, and
// only then does 17 follow. The events_ side must therefore make GetActiveRfid() come back empty
// at some point, or the chain never gets past 16. The whole run is 14, 15, 16 as often as needed,
// 17, 67.
void RemoteParser::nextChain16or17() { send(events_.GetActiveRfid().isEmpty() ? 17 : 16); }

void RemoteParser::onVermask(const QByteArray& c, const QByteArray&) {
    if (!valid(15)) return;
    events_.UpdateVermaskStatus(c);
    nextChain16or17();
}

void RemoteParser::onNodeInfo(const QByteArray& c, const QByteArray&) {
    if (!valid(16)) return;
    events_.UpdateRFinfo(c);
    nextChain16or17();
}

void RemoteParser::onZStatus(const QByteArray& c, const QByteArray&) {
    if (!valid(17)) return;
    events_.UpdateZStatus(c);
    send(67);
    delay();
}

void RemoteParser::onClock(const QByteArray& c, const QByteArray&) {
    events_.ParseDevTime(c);
    send(76);
}

void RemoteParser::onBroadcast(const QByteArray& c, const QByteArray&) { events_.ParseBrodcast(c); }

// ---- seams of other features ----

void RemoteParser::onSmartId(const QByteArray& c, const QByteArray&) {
    if (!valid(25)) return;
    events_.ParseRemoteSmartId(c);
    delay();
}

void RemoteParser::onTemperature(const QByteArray& c, const QByteArray&) {
    if (!valid(66)) return;
    events_.ParseTemperature(c);
    delay();
}

void RemoteParser::onGsmLevel(const QByteArray& c, const QByteArray&) {
    if (!valid(77)) return;
    events_.ProvideGSMLevel(c);
    send(78);
}

void RemoteParser::onMsStatus(const QByteArray& c, const QByteArray&) {
    if (!valid(78)) return;
    events_.ProvideMSStatus(c);
    delay();
}

// The position in kChain is also the request id minus 68, so the order of the names must not
// change. "crovanip:" is at 2: it needs request 70 and is followed by 71. The last,
// "getcrovanver:" at 75, ends the chain.
void RemoteParser::onCrovan(const QByteArray& c, const QByteArray&) {
    static constexpr const char* kChain[] = {"crovanstatus:",  "crovandhcp:",        "crovanip:",
                                             "crovannetmask:", "crovangetaway:",     "crovanprimarydns:",
                                             "crovansecondarydns:", "getcrovanver:"};
    for (int i = 0; i < 8; ++i) {
        if (!c.startsWith(kChain[i])) continue;
        if (!valid(68 + i)) return;
        events_.ParseCrovanInfo(c);
        // The remaining queries are made only when the status begins with "connected"; with any
        // other status the chain stops after this first reply.
        if (i == 0) c.startsWith("crovanstatus:connected") ? (void)send(69) : delay();
        else if (i < 7) send(69 + i);
        else delay();
        return;
    }
}

void RemoteParser::onFileList(const QByteArray& c, const QByteArray&) {
    if (valid(10)) events_.UpdateAudioList(c.mid(c.indexOf(':') + 1));
}

void RemoteParser::onFlash(const QByteArray& c, const QByteArray&) {
    if (!valid(11)) return;
    const ChunkReply r = chunkReply(c);
    // The chunk size is checked here because the tests below divide by it.
    if (!r.fields || !r.n || !r.length || r.shortReply || ConfigPacketMaxLen <= 0) {
        print(QStringLiteral(" << Corrupted data packet."), true);
        return;
    }
    // The field is the chunk's byte offset in the file: only a chunk boundary names a chunk.
    if (audioWriting_ || *r.n < 0 || *r.n % ConfigPacketMaxLen != 0) {
        print(QStringLiteral(" << Corrupted data packet."), true);
        return;
    }
    // With a chunk size of 256, offset 512 is chunk 2, while offset 300 has already been refused
    // above.
    const int n = *r.n / ConfigPacketMaxLen;
    // A repeated or refused chunk is ignored, so the data is not handed to events_ twice.
    if (audioBuf_.put(n, r.bytes) != ChunkCollector::Put::Stored) return;
    events_.SetIndications(true, toInt(PageStateCode::ReadingAudio), true, audioBuf_.count(), audioBuf_.held());
    if (audioBuf_.complete()) {
        // The store can be cleared first because ProvideAudioData() gets its bytes from r. Audio
        // is passed on chunk by chunk and never joined here; the true flag marks the last chunk to
        // arrive.
        audioBuf_.clear();
        audioPacketCount = 0;
        events_.ProvideAudioData(true, *r.n, r.bytes);
        events_.SetIndications(true, toInt(PageStateCode::AudioFileReadOk), false, 0, 0);
        delay();
    } else {
        events_.ProvideAudioData(false, *r.n, r.bytes);
    }
}

void RemoteParser::onFlashWrite(const QByteArray& c, const QByteArray&) {
    // Request 12 is settled by a single OK or ERROR, while 13 carries the file and repeats until
    // all its chunks are acknowledged.
    const int command = valid(12) ? 12 : valid(13) ? 13 : 0;
    if (command == 0) return;
    const QByteArray f1 = field(c, 1);
    if (f1.startsWith("OK")) {
        if (command == 12) {
            events_.ProvideAudioWriteState(true);
            delay();
            return;
        }
        // The acknowledged chunk is dropped; the next one follows until none is left.
        if (audioWriting_) audioBuf_.drop(audioBuf_.lowestHeld());
        // The OK is not read for a chunk number, so the chunk dropped is the lowest held, the same
        // one audioChunk() hands out. This works only with one chunk under way at a time. Of 5
        // chunks, two OKs leave 3 and progress shows 2.
        const int left = audioWriting_ ? audioBuf_.held() : 0;
        events_.SetIndications(true, toInt(PageStateCode::WritingAudio), true, audioPacketCount, audioPacketCount - left);
        if (left > 0) {
            send(13);
            return;
        }
        audioWriting_ = false;
        audioBuf_.clear();
        events_.ProvideAudioWriteState(true);
    } else if (f1.startsWith("ERROR")) {
        if (command == 13) {
            audioWriting_ = false;
            audioBuf_.clear();
        }
        events_.ProvideAudioWriteState(false);
        delay();
    }
}

// Adding and deleting share one reply layout, with the result in the third field. PENDING is not a
// result: the same request id is set again instead of ending the exchange, and the final ok or
// error is still to come.
void RemoteParser::onRfNode(const QByteArray& c, const QByteArray&) {
    const bool add = c.startsWith("addrfnode:");
    if (!valid(add ? 21 : 22)) return;
    const QByteArray f2 = field(c, 2);
    if (f2.contains("ok")) {
        events_.SetIndications(true, toInt(add ? PageStateCode::RereadAfterAdd : PageStateCode::RereadAfterRemove),
                               false, 0, 0);
    } else if (f2.contains("error")) {
        events_.SetIndications(true, toInt(add ? PageStateCode::InstallFailed : PageStateCode::UninstallFailed), false,
                               0, 0);
        delay();
    } else if (f2.contains("PENDING") && link_.SetNewRequestId) {
        link_.SetNewRequestId(add ? 21 : 22);
    }
}

void RemoteParser::onSetClock(const QByteArray& c, const QByteArray&) {
    if (!valid(24)) return;
    const QByteArray f1 = field(c, 1);
    if (f1.contains("OK")) events_.SetIndications(true, toInt(PageStateCode::ClockSet), false, 0, 0);
    else if (f1.contains("ERROR")) events_.SetIndications(true, toInt(PageStateCode::SetClockError), false, 0, 0);
    // Runs for an answer that is neither OK nor ERROR as well, so an unexpected text still ends
    // the request, just without an indication.
    delay();
}

void RemoteParser::onServiceMode(const QByteArray& c, const QByteArray&) {
    if (valid(65) || valid(64)) events_.ParseServiceModeState(c);
}

void RemoteParser::onClearLog(const QByteArray& c, const QByteArray&) {
    if (!valid(26) && !valid(50)) return;
    const QByteArray f1 = field(c, 1);
    if (f1.contains("OK")) events_.SetIndications(true, toInt(PageStateCode::LogClearOk), false, 0, 0);
    else if (f1.contains("ERROR")) events_.SetIndications(true, toInt(PageStateCode::LogClearError), false, 0, 0);
    delay();
}

void RemoteParser::onClearEvents(const QByteArray& c, const QByteArray&) {
    if (!valid(26)) return;
    // The device counts servers from 1 and events_ from 0, so "clearevents:3" gives 3 - 1 = 2.
    // Without a colon the number is part of the word: "clearevents2" gives 1, and plain
    // "clearevents" stays at 0.
    int server = 0;
    const qsizetype colon = c.indexOf(':');
    if (colon >= 0) {
        // "clearevents:0" is server 0, as ":1" is.
        if (colon + 1 < c.size() && c[colon + 1] >= '0' && c[colon + 1] <= '9')
            server = std::max(0, c[colon + 1] - '0' - 1);
    } else if (c.startsWith("clearevents3")) {
        server = 2;
    } else if (c.startsWith("clearevents2")) {
        server = 1;
    }
    events_.ReadCIDlog(server);
}

// Announces an event log and arms logBuf_ for the evdata: chunks that follow. The fields are
// record count, record length and chunk count, with ERROR in place of the length when the log
// cannot be read; that case is reported as an empty log.
void RemoteParser::onEventLogInfo(const QByteArray& c, const QByteArray&) {
    const int command = c.startsWith("geteventlog1:") ? 28 : c.startsWith("geteventlog2:") ? 29
                        : c.startsWith("geteventlog3:") ? 30 : 27;
    if (!valid(command)) return;
    if (field(c, 2).contains("ERROR")) {
        events_.CIDLogReaded({}, 0);
        delay();
        logReset();
        return;
    }
    const std::optional<int> records = number(field(c, 1)), length = number(field(c, 2)), chunks = number(field(c, 3));
    // The product is taken in 64 bits, since 100000 records of 100000 bytes would overflow an int.
    // beginCounted() comes last so that the store is armed only after the other values have
    // passed.
    if (!records || !length || !chunks || *records < 0 || *length < 0 || qint64(*records) * *length > kMaxRemoteImage ||
        !logBuf_.beginCounted(*chunks)) {
        logReset();
        print(QStringLiteral(" << Corrupted data packet."), true);
        return;
    }
    LogRecordsCount = *records;
    LogRecordLen = *length;
    LogPacketCount = *chunks;
    LogDataLen = *records * *length;
    events_.SetIndications(true, toInt(PageStateCode::ReadingLog), true, LogPacketCount, 0);
}

void RemoteParser::onEventData(const QByteArray& c, const QByteArray&) {
    if (LogPacketCount < 0) return;
    // The first id that valid() accepts is passed on, because logChunk() works out the server
    // number from it.
    for (int id = 27; id <= 34; ++id)
        if (valid(id)) return logChunk(c, id);
}

// Announces a log file by size, chunk count and chunk size, then moves the pending id from the
// size request to the one its chunks are accepted under, for example from 35 to 36.
void RemoteParser::onFileSize(const QByteArray& c, const QByteArray&) {
    static constexpr int kCommands[] = {35, 38, 41, 44, 45, 51, 54};
    int command = 0;
    for (int id : kCommands)
        if (valid(id)) {
            command = id;
            break;
        }
    if (command == 0) return;
    const std::optional<int> size = number(field(c, 1)), chunks = number(field(c, 2)), chunkSize = number(field(c, 3));
    const int record = command == 54 ? 128 : 0;
    // Tested before the other fields are required, so an empty log may come as a bare size of 0.
    // It counts as a successful read, and no chunks are waited for.
    if (size && *size == 0) {
        events_.SetIndications(true, toInt(PageStateCode::LogReadOk), false, 0, 0);
        if (command == 44 || command == 45 || command == 51 || command == 54)
            events_.ProvideInfoToLogManagement(0, 0, record);
        delay();
        logReset();
        return;
    }
    if (!size || !chunks || !chunkSize || *size < 0 || !logBuf_.beginCounted(*chunks, std::max(1, *chunkSize))) {
        logReset();
        print(QStringLiteral(" << Corrupted data packet."), true);
        return;
    }
    LogDataLen = *size;
    LogPacketCount = *chunks;
    events_.SetIndications(true, toInt(PageStateCode::ReadingLog), true, LogPacketCount, 0);
    static constexpr std::pair<int, int> kWait[] = {{35, 36}, {38, 39}, {41, 42}, {44, 46}, {45, 48}, {51, 52}, {54, 55}};
    for (const auto& [from, to] : kWait) {
        // Without this change of id the chunks would be turned away, because onFileChunk() accepts
        // only the two ids listed for the file and the size request is not one of them.
        if (from != command) continue;
        if (command >= 44) events_.ProvideInfoToLogManagement(*size, *chunkSize, record);
        if (link_.SetNewRequestId) link_.SetNewRequestId(to);
    }
}

void RemoteParser::onFileChunk(const QByteArray& c, const QByteArray&) {
    if (LogPacketCount < 0) return;
    // The first id of each pair belongs to the opening chunk request and the second to the "next
    // chunk" request: system.log is accepted under 46 and then 47.
    static constexpr std::pair<const char*, std::pair<int, int>> kFiles[] = {
        {"events.log:", {36, 37}},  {"antras.log:", {39, 40}},  {"trecias.log:", {42, 43}}, {"system.log:", {46, 47}},
        {"diag_log.log:", {52, 53}}, {"rf_diag.log:", {55, 56}}, {"notif.log:", {48, 49}}};
    for (const auto& [prefix, ids] : kFiles) {
        if (!c.startsWith(prefix)) continue;
        if (valid(ids.first)) return logChunk(c, ids.first);
        if (valid(ids.second)) return logChunk(c, ids.second);
        return;
    }
}

void RemoteParser::logChunk(const QByteArray& c, int command) {
    ChunkReply r = chunkReply(c);
    if (!r.fields || !r.n || !r.length) {
        print(QStringLiteral(" << Corrupted data packet."), true);
        return;
    }
    if (r.shortReply) r.shortReply = false;  // a chunk shorter than announced copies what arrived
    // Separates two ways of delivery. Ids 46 to 49, 52, 53, 55 and 56 pass each chunk on as it
    // arrives; the event logs with ids up to 43 are collected and delivered whole through
    // CIDLogReaded().
    const bool eventFile = command >= 46 && command != 50 && command != 51 && command != 54;
    const ChunkCollector::Put put = logBuf_.put(*r.n, r.bytes);
    if (put == ChunkCollector::Put::Stored) {
        events_.SetIndications(true, toInt(PageStateCode::ReadingLog), true, logBuf_.count(), logBuf_.held());
        progressLine(logBuf_.held(), logBuf_.count());
        if (eventFile) events_.ProvideDataToLogManagement(logBuf_.complete(), *r.n, r.bytes);
    } else if (put == ChunkCollector::Put::Refused) {
        print(QStringLiteral(" << LOG READ ERROR: oversized."), true);
    }
    if (logBuf_.complete()) {
        if (!eventFile) {
            // Ids for the second log give server 1 and ids for the third give server 2, whether
            // the chunk came as evdata: or from a file; the rest give 0. Request 33, for example,
            // gives 1.
            const int server = (command == 29 || command == 33 || command == 39 || command == 40) ? 1
                               : (command == 30 || command == 34 || command == 42 || command == 43) ? 2 : 0;
            events_.CIDLogReaded(*logBuf_.join(), server);
        }
        delay();
        logReset();
        return;
    }
    // Only a "next chunk" request is repeated from here. Under an opening request such as 27 or 36
    // nothing is sent. A repeated or refused chunk gets here too, so the missing one is asked for
    // again.
    static constexpr int kNext[] = {31, 32, 33, 34, 37, 40, 43, 47, 49, 53, 56};
    for (int id : kNext)
        if (RequestId_ == id) {
            send(id);
            return;
        }
}

// Serves both EVENT: and DB: lines. There is no request id check, so they are passed on whichever
// request is pending.
void RemoteParser::onEvent(const QByteArray& c, const QByteArray&) { events_.EventToPrint(c.mid(c.indexOf(':') + 1)); }

// Announces the users database as chunk count, record length and record count. With the figures
// given below, 122,880 / 52 rounds down to 2363 records, so a count of 2364 is refused.
void RemoteParser::onDatabaseInfo(const QByteArray& c, const QByteArray&) {
    if (!valid(57)) return;
    const std::optional<int> chunks = number(field(c, 1)), length = number(field(c, 2)), records = number(field(c, 3));
    // Over TCP the users travel as 52-byte records; the area holds at most 122,880 bytes of them.
    if (!chunks || !length || !records || *length != kRemoteUserRecordSize || *records < 0 ||
        *records > kUsersDatabaseArea / kRemoteUserRecordSize || *chunks < 0) {
        print(QStringLiteral(" << Corrupted data packet."), true);
        return;
    }
    // No chunks means there is nothing to fetch, so the read ends at once as a success and dbBuf_
    // is not armed.
    if (*chunks == 0) {
        events_.ProvideDatabaseInfo(false, *length, *records);
        events_.SetIndications(true, toInt(PageStateCode::DatabaseReadOk), false, 0, 0);
        delay();
        return;
    }
    if (!dbBuf_.beginCounted(*chunks)) {
        print(QStringLiteral(" << Corrupted data packet."), true);
        return;
    }
    DatabasePacketCount = *chunks;
    events_.ProvideDatabaseInfo(true, *length, *records);
    events_.SetIndications(true, toInt(PageStateCode::ReadingDatabase), true, DatabasePacketCount, 0);
    print(QStringLiteral(" << Waiting packets: ") + QString::number(DatabasePacketCount), true);
}

void RemoteParser::onDatabaseBusy(const QByteArray&, const QByteArray&) {
    if (!valid(57)) return;
    events_.SetDatabaseBusy();
    events_.SetIndications(true, toInt(PageStateCode::DatabaseReadOk), false, 0, 0);
    delay();
}

void RemoteParser::onDatabaseChunk(const QByteArray& c, const QByteArray&) {
    // An unarmed store means that no announcement was accepted or that the transfer is already
    // finished; late chunks are dropped here.
    if (!dbBuf_.armed() || !(valid(57) || valid(58))) return;
    const ChunkReply r = chunkReply(c);
    if (r.fields && r.n && r.length && !r.shortReply && dbBuf_.put(*r.n, r.bytes) == ChunkCollector::Put::Stored) {
        events_.SetIndications(true, toInt(PageStateCode::ReadingDatabase), true, dbBuf_.count(), dbBuf_.held());
        if (dbBuf_.complete()) {
            // The final call carries the whole joined database, whereas the calls with false carry
            // just the chunk that arrived. A receiver must not append the final data to the
            // earlier pieces.
            events_.ProvideDatabaseData(true, *dbBuf_.join());
            delay();
            dbBuf_.clear();
            return;
        }
        events_.ProvideDatabaseData(false, r.bytes);
    }
    // Also reached when the chunk was malformed, short or repeated, so under request 58 the lowest
    // missing chunk is asked for again.
    if (RequestId_ == 58) send(58);
}

void RemoteParser::onDatabaseDelete(const QByteArray& c, const QByteArray&) {
    if (!valid(60)) return;
    delay();
    // "WRITEDATABASE:DELETE:OK" has its result in field 2, while the plain write reply
    // "WRITEDATABASE:OK" has it in field 1. Anything but exactly "OK" after trimming counts as a
    // failure.
    events_.ProvideDatabaseDeleteStatus(field(c, 2).trimmed() == "OK");
}

void RemoteParser::onDatabaseWrite(const QByteArray& c, const QByteArray&) {
    if (!valid(59)) return;
    delay();
    events_.ProvideDatabaseWriteStatus(field(c, 1).trimmed() == "OK");
}

} // namespace ConnectionManagement
