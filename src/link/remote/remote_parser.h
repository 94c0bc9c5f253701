#pragma once
// RemoteParser: the deciphered replies of the remote device, recognised by their text prefix in
// one ordered table, matched to the pending request, collected when chunked, and handed to the
// window through RemoteParserEvents. It drives the chunked writes and chains the requests that
// follow a reply. UI thread only.
#include "link/remote/remote_chunks.h"
#include "link/remote/remote_host.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace ConnectionManagement {

// The users-database record of the remote transfers and the shared buffer's area for them.
inline constexpr int kRemoteUserRecordSize = 52;
inline constexpr int kUsersDatabaseArea = 122880;
// The largest voice file a slot holds (header and 1000 frames of 20 bytes).
inline constexpr int kMaxRemoteAudio = 20004;

// The device a "VER:" remote id names.
struct RemoteDeviceId {
    int deviceCode = 0;
    int modelVariant = -1;    // -1: the record's variant is left alone
    const char* suffix = "";  // after the model name ("P", " 2G")
};
// The row of a remote id; nullptr for an id that names no device (16, 17, 18 and unknown ones).
const RemoteDeviceId* remoteDeviceById(int id);

// What the parser needs of the link (the connection manager).
struct RemoteParserLink {
    std::function<bool(int id)> SendCommand;        // SendMessageToRemote
    std::function<bool(int id)> RequestValidation;  // IsIncomingDataRequested
    std::function<void()> CloseConnection;          // close without acknowledgement
    std::function<void()> StartAutoRequestDelay;    // no request pending: polling may start
    std::function<void(int id)> SetNewRequestId;    // pending again with seven tries
    std::function<void(const QString& text, bool advanced)> Print;
};

// The window's side of the replies (record 1). Each default does nothing: a hand-off whose
// feature is not built yet stays a seam here.
class RemoteParserEvents {
public:
    virtual ~RemoteParserEvents() = default;
    // ---- identification and the configuration image ----
    virtual bool ProceedDeviceID(const RemoteDeviceId& device, int protocol) = 0;
    virtual bool ProvideDeviceVersion(const QByteArray& version) = 0;
    virtual void ReadSettings(int mode) = 0;
    virtual void SettingsReaded(const QByteArray& image) = 0;
    // notify: page state and changed flag; progress: maximum and value with the progress flag.
    virtual void SetIndications(bool notify, int state, bool progress, int maximum, int value) = 0;
    // ---- the read chain ----
    virtual void UpdateLanguages(const QByteArray& content) { (void)content; }
    virtual void UpdatePeripheralsInfo(const QByteArray& text) { (void)text; }
    virtual void UpdateRFmaster(const QByteArray& text) { (void)text; }
    virtual void UpdateGosmarStatus(const QByteArray& reply) { (void)reply; }
    virtual void UpdateVermaskStatus(const QByteArray& reply) { (void)reply; }
    virtual void UpdateRFinfo(const QByteArray& reply) { (void)reply; }
    virtual void UpdateZStatus(const QByteArray& reply) { (void)reply; }
    virtual QString GetActiveRfid() { return {}; }
    virtual void ParseDevTime(const QByteArray& reply) { (void)reply; }
    virtual void ParseExtComandPacket(const QByteArray& reply) { (void)reply; }
    // ---- seams of other features: voice messages, logs, users database, diagnostics, the
    // Ethernet module, service mode, temperature, cloud id, GSM level, monitoring station ----
    virtual void UpdateAudioList(const QByteArray& bytes) { (void)bytes; }
    virtual void ProvideAudioData(bool complete, int offset, const QByteArray& bytes) { (void)complete; (void)offset; (void)bytes; }
    virtual void ProvideAudioWriteState(bool ok) { (void)ok; }
    virtual void CIDLogReaded(const QByteArray& bytes, int server) { (void)bytes; (void)server; }
    virtual void ReadCIDlog(int server) { (void)server; }
    virtual void ProvideInfoToLogManagement(int size, int chunkSize, int recordSize) { (void)size; (void)chunkSize; (void)recordSize; }
    virtual void ProvideDataToLogManagement(bool complete, int n, const QByteArray& bytes) { (void)complete; (void)n; (void)bytes; }
    virtual void EventToPrint(const QByteArray& text) { (void)text; }
    virtual void ProvideDatabaseInfo(bool any, int recordLength, int maxRecords) { (void)any; (void)recordLength; (void)maxRecords; }
    virtual void SetDatabaseBusy() {}
    virtual void ProvideDatabaseData(bool complete, const QByteArray& bytes) { (void)complete; (void)bytes; }
    virtual void ProvideDatabaseDeleteStatus(bool ok) { (void)ok; }
    virtual void ProvideDatabaseWriteStatus(bool ok) { (void)ok; }
    virtual void ProvideDiagnosticPacket(const QByteArray& packet) { (void)packet; }
    virtual void ParseServiceModeState(const QByteArray& reply) { (void)reply; }
    virtual void ParseTemperature(const QByteArray& reply) { (void)reply; }
    virtual void ParseTcpTempPacket(const QByteArray& reply) { (void)reply; }
    virtual void ParseCrovanInfo(const QByteArray& reply) { (void)reply; }
    virtual void ParseBrodcast(const QByteArray& reply) { (void)reply; }
    virtual void ParseRemoteSmartId(const QByteArray& reply) { (void)reply; }
    virtual void ProvideGSMLevel(const QByteArray& reply) { (void)reply; }
    virtual void ProvideMSStatus(const QByteArray& reply) { (void)reply; }
    // The connection-extend question ("Yes" sends request 2).
    virtual void AskConnectionExtend() {}
};

class RemoteParser final : public RemoteReplyParser {
public:
    RemoteParser(RemoteParserLink link, RemoteParserEvents& events);

    void RequestId(int id) override { RequestId_ = id; }
    int lastRequest() const { return RequestId_; }
    void parse(const QByteArray& content) override;
    int nextChunk() const override;
    QByteArray writeChunk(int n) const override;

    // ReadSettingsFromRemote: the chunk store is emptied for a new read.
    void clearStore();
    // WriteSettingsToRemote: the image split into chunks of the announced size; false when
    // nothing can be sent (no size announced, empty image).
    bool prepareWrite(const QByteArray& image);
    int writeChunkCount() const { return WaitPacketCount; }
    // The voice transfer's chunk count for a size: ceil(size / chunk size).
    int audioChunkCount(int size) const;
    // RemoteGetAudio: the voice-data collection armed for a file of `size` bytes at `address`;
    // false when no chunk size is announced or the size is not one of a voice file.
    bool prepareAudioRead(int address, int size);
    // RemoteWriteAudio: the voice file split into chunks of the announced size, each written at
    // its own place from `address` by request 13; false when nothing can be sent.
    bool prepareAudioWrite(const QByteArray& file, int address);
    int audioChunks() const { return audioPacketCount; }
    QByteArray audioChunk(int* address) const override;
    int announcedChunkSize() const { return ConfigPacketMaxLen; }
    int announcedLength() const { return ConfigDataLen; }

private:
    using Handler = void (RemoteParser::*)(const QByteArray& content, const QByteArray& text);
    struct Prefix {
        const char* prefix;
        Handler handler;
    };
    static const Prefix kPrefixes[];

    bool valid(int id) { return link_.RequestValidation && link_.RequestValidation(id); }
    bool send(int id) { return link_.SendCommand && link_.SendCommand(id); }
    void delay() {
        if (link_.StartAutoRequestDelay) link_.StartAutoRequestDelay();
    }
    void print(const QString& text, bool advanced) {
        if (link_.Print) link_.Print(text, advanced);
    }
    void close() {
        if (link_.CloseConnection) link_.CloseConnection();
    }
    void progressLine(int held, int count);
    void logReset();

    void onStatus(const QByteArray&, const QByteArray&);
    void onExtComand(const QByteArray&, const QByteArray&);
    void onTcpTemp(const QByteArray&, const QByteArray&);
    void onCoff(const QByteArray&, const QByteArray&);
    void onFrameError(const QByteArray&, const QByteArray&);
    void onVersion(const QByteArray&, const QByteArray&);
    void onData(const QByteArray&, const QByteArray&);
    void onDataNc(const QByteArray&, const QByteArray&);
    void onSmartId(const QByteArray&, const QByteArray&);
    void onTemperature(const QByteArray&, const QByteArray&);
    void onGsmLevel(const QByteArray&, const QByteArray&);
    void onMsStatus(const QByteArray&, const QByteArray&);
    void onCrovan(const QByteArray&, const QByteArray&);
    void onClock(const QByteArray&, const QByteArray&);
    void onLanguage(const QByteArray&, const QByteArray&);
    void onRevision(const QByteArray&, const QByteArray&);
    void onRfMaster(const QByteArray&, const QByteArray&);
    void onFileList(const QByteArray&, const QByteArray&);
    void onFlash(const QByteArray&, const QByteArray&);
    void onFlashWrite(const QByteArray&, const QByteArray&);
    void onGosmar(const QByteArray&, const QByteArray&);
    void onVermask(const QByteArray&, const QByteArray&);
    void onNodeInfo(const QByteArray&, const QByteArray&);
    void onZStatus(const QByteArray&, const QByteArray&);
    void onBroadcast(const QByteArray&, const QByteArray&);
    void onWriteAck(const QByteArray&, const QByteArray&);
    void onWrite(const QByteArray&, const QByteArray&);
    void onRfNode(const QByteArray&, const QByteArray&);
    void onSetClock(const QByteArray&, const QByteArray&);
    void onServiceMode(const QByteArray&, const QByteArray&);
    void onClearLog(const QByteArray&, const QByteArray&);
    void onClearEvents(const QByteArray&, const QByteArray&);
    void onEventLogInfo(const QByteArray&, const QByteArray&);
    void onEventData(const QByteArray&, const QByteArray&);
    void onFileSize(const QByteArray&, const QByteArray&);
    void onFileChunk(const QByteArray&, const QByteArray&);
    void onEvent(const QByteArray&, const QByteArray&);
    void onDatabaseInfo(const QByteArray&, const QByteArray&);
    void onDatabaseBusy(const QByteArray&, const QByteArray&);
    void onDatabaseChunk(const QByteArray&, const QByteArray&);
    void onDatabaseDelete(const QByteArray&, const QByteArray&);
    void onDatabaseWrite(const QByteArray&, const QByteArray&);

    void configChunk(const QByteArray& content, int command);
    void nextChain16or17();
    void logChunk(const QByteArray& content, int command);

    RemoteParserLink link_;
    RemoteParserEvents& events_;
    ChunkCollector ConfigBuf;   // the configuration image being read or written
    ChunkCollector logBuf_;     // a log transfer
    ChunkCollector audioBuf_;   // a voice-data transfer
    ChunkCollector dbBuf_;      // a users-database transfer
    bool writing_ = false;      // ConfigBuf holds the chunks of a write
    bool audioWriting_ = false; // audioBuf_ holds the chunks of a voice upload
    int ConfigDataLen = 0, ConfigPacketCount = 0, ConfigPacketMaxLen = 0;
    int WaitPacketCount = 0;
    int audioPacketCount = 0, audioAddress = 0;
    int LogDataLen = -1, LogPacketCount = -1, LogRecordsCount = -1, LogRecordLen = -1;
    int DatabasePacketCount = 0;
    int WriteErrCounter = 0;
    bool IsExtendRequested = false;
    int RequestId_ = 0;
};

} // namespace ConnectionManagement
