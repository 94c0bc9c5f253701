#pragma once
// The main window's handlers of the remote replies: they fill record 1, run the model routines of
// its device code through the dispatch rows (the read copy and the layout build the USB device
// uses), post its page states and chain the next request of the remote read. The read and write
// commands of the remote page start here.
#include "link/remote/remote_parser.h"

#include <functional>
#include <map>
#include <string_view>

class DeviceFamily;
class IndicationManagement;
class LogAnswerParser;
class WindowDispatch;
struct DevicePageRecord;
struct SharedBuffer;
struct MainWindowState;
enum class MsgIcon;

namespace ConnectionManagement {
class RemoteManager;
}
namespace users_db {
class UDatabaseManagement;
}
namespace voice {
class VoiceWindows;
}

class RemoteRecordHandlers final : public ConnectionManagement::RemoteParserEvents {
public:
    struct Parts {
        SharedBuffer* buffer = nullptr;
        WindowDispatch* dispatch = nullptr;
        MainWindowState* state = nullptr;
        std::function<DeviceFamily*(std::uint8_t code)> family;
        std::function<IndicationManagement*()> indication;
        std::function<void(const QString& title, const QString& text, MsgIcon icon)> message;
        std::function<LogAnswerParser*()> eventLog;               // the window's device-file transfers
        std::function<void(const QString& text)> deviceTime;     // the header's device-time label
        std::function<bool(const QByteArray& reply)> rfAnswer;   // the wireless windows' answer parser
        std::function<void(const QByteArray& frame)> diagnosticPacket;  // a diagnostic answer (ParseDiagnosticMsg)
        std::function<void()> askExtend;                         // the connection-extend question
        // The users-database manager of record 1's page (nullptr while its window does not exist).
        std::function<users_db::UDatabaseManagement*()> usersDatabase;
        // The active wireless id of record 1's wireless window ("" when none).
        std::function<QString()> activeRfid;
        // A "Plumet ID:" answer: the cloud-service id to the page and a shown start-up wizard.
        std::function<void(const QByteArray& reply)> cloudId;
        // The voice-message windows (nullptr before the model pages exist).
        std::function<voice::VoiceWindows*()> voice;
    };
    RemoteRecordHandlers(Parts parts, ConnectionManagement::RemoteManager& manager);
    void setParser(ConnectionManagement::RemoteParser* parser) { parser_ = parser; }

    // The page side of the requests.
    void ReadSettingsFromRemote(int mode);
    void WriteSettingsToRemote();
    // One request of a page or window with its argument and the effect its function has on the
    // page (busy, page state); false, with the not-connected message, unless the device is
    // connected, and false when nothing was queued.
    bool RemoteRequest(int id, const QByteArray& argument = {});
    bool RemoteReadLog();
    bool RemoteClearLog(int mode, int server);
    bool RemoteReadRFLog() { return RemoteRequest(54); }
    bool RemoteGetSmartId() { return RemoteRequest(25); }
    bool RemoteServiceMode(bool on) { return RemoteRequest(65, on ? "servicemode:on" : "servicemode:off"); }
    bool RemoteSetClock(int year, int month, int day, int hour, int minute);
    // The voice-message window's requests: the list of slot headers (10), a file read (11), a
    // file written chunk by chunk (13), a slot deleted (12); true when sent.
    bool RemoteCheckAudio();
    bool RemoteGetAudio(int address, int size);
    bool RemoteWriteAudio(const QByteArray& data, int address);
    bool RemoteDeleteAudio(int address);
    // A page button's or operation's remote request (its USB command's counterpart), by the
    // button's or operation's name; false: not one.
    bool morvikCommand(const QString& control, bool serviceModeOn);

    // ---- the parser's events ----
    bool ProceedDeviceID(const ConnectionManagement::RemoteDeviceId& device, int protocol) override;
    bool ProvideDeviceVersion(const QByteArray& version) override;
    void ReadSettings(int mode) override { ReadSettingsFromRemote(mode); }
    void SettingsReaded(const QByteArray& image) override;
    void SetIndications(bool notify, int state, bool progress, int maximum, int value) override;
    void UpdateLanguages(const QByteArray& content) override;
    void UpdatePeripheralsInfo(const QByteArray& text) override;
    void UpdateRFmaster(const QByteArray& text) override;
    void UpdateGosmarStatus(const QByteArray& reply) override { toFamily(reply); }
    void UpdateVermaskStatus(const QByteArray& reply) override { toFamily(reply); }
    void UpdateZStatus(const QByteArray& reply) override { toFamily(reply); }
    void UpdateRFinfo(const QByteArray& reply) override;
    QString GetActiveRfid() override { return parts_.activeRfid ? parts_.activeRfid() : QString(); }
    void ParseDevTime(const QByteArray& reply) override;
    void ReadCIDlog(int server) override;
    void CIDLogReaded(const QByteArray& bytes, int server) override;
    void ProvideInfoToLogManagement(int size, int chunkSize, int recordSize) override;
    void ProvideDataToLogManagement(bool complete, int n, const QByteArray& bytes) override;
    void ParseServiceModeState(const QByteArray& reply) override { toFamily(reply); }
    void ParseTemperature(const QByteArray& reply) override { toFamily(reply); }
    void ParseRemoteSmartId(const QByteArray& reply) override {
        if (parts_.cloudId) parts_.cloudId(reply);
    }
    // UploadRemoteDeviceAudioList, UploadRemoteAudioData, UploadRemoteAudioWriteState: record 1's
    // voice-message window.
    void UpdateAudioList(const QByteArray& bytes) override;
    void ProvideAudioData(bool complete, int offset, const QByteArray& bytes) override;
    void ProvideAudioWriteState(bool ok) override;
    void ProvideDiagnosticPacket(const QByteArray& packet) override {
        if (parts_.diagnosticPacket) parts_.diagnosticPacket(packet);
    }
    // UploadRemoteDatabaseInfo, SetRemoteDatabaseBusy, UploadRemoteDatabaseData,
    // SetRemoteDatabaseDeleteState, SetRemoteDatabaseWriteState: record 1's users database.
    void ProvideDatabaseInfo(bool any, int recordLength, int maxRecords) override;
    void SetDatabaseBusy() override;
    void ProvideDatabaseData(bool complete, const QByteArray& bytes) override;
    void ProvideDatabaseDeleteStatus(bool ok) override;
    void ProvideDatabaseWriteStatus(bool ok) override;
    void AskConnectionExtend() override {
        if (parts_.askExtend) parts_.askExtend();
    }

private:
    DevicePageRecord& rec();
    bool connected();
    void log(const QString& text, bool advanced = false);
    void state(int code);
    bool TCPreadSettings_MAIN();
    void toFamily(const QByteArray& reply);
    voice::VoiceWindows* voice() { return parts_.voice ? parts_.voice() : nullptr; }

    Parts parts_;
    ConnectionManagement::RemoteManager& manager_;
    ConnectionManagement::RemoteParser* parser_ = nullptr;
    int logPacketSize_ = 0;  // the remote file transfer's packet size, whole records
};

// The revisions of a peripheral text ("[rev0][r1,r2,r3(,r4)][r5,r6,r7(,r8)][r9,r10]") into the
// record's ModuleRevisions, each number v as "v / 256.v % 256".
void UpdatePeripheralsData(DevicePageRecord& record);
