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
class WindowDispatch;
struct DevicePageRecord;
struct SharedBuffer;
struct MainWindowState;
enum class MsgIcon;

namespace ConnectionManagement {
class RemoteManager;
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
    };
    RemoteRecordHandlers(Parts parts, ConnectionManagement::RemoteManager& manager);
    void setParser(ConnectionManagement::RemoteParser* parser) { parser_ = parser; }

    // The page side of the requests.
    void ReadSettingsFromRemote(int mode);
    void WriteSettingsToRemote();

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

private:
    DevicePageRecord& rec();
    bool connected();
    void log(const QString& text, bool advanced = false);
    void state(int code);
    bool TCPreadSettings_MAIN();
    void toFamily(const QByteArray& reply);

    Parts parts_;
    ConnectionManagement::RemoteManager& manager_;
    ConnectionManagement::RemoteParser* parser_ = nullptr;
};

// The revisions of a peripheral text ("[rev0][r1,r2,r3(,r4)][r5,r6,r7(,r8)][r9,r10]") into the
// record's ModuleRevisions, each number v as "v / 256.v % 256".
void UpdatePeripheralsData(DevicePageRecord& record);
