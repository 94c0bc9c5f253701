#include "ui/main_window/form1_remote_record.h"

#include "core/device_code.h"
#include "core/device_page_record.h"
#include "core/dispatch/device_commands.h"
#include "core/msg_icon.h"
#include "core/page_state.h"
#include "core/pump/window_state.h"
#include "core/services/event_log/log_answer_parser.h"
#include "core/services/event_log/log_management.h"
#include "core/error_log.h"
#include "features/voice/ui/voice_window.h"
#include "features/users_db/users_database.h"
#include "link/remote/remote_manager.h"
#include "pages/common/device_family.h"
#include "texts/text_tables.h"
#include "ui/dispatch/window_dispatch.h"
#include "ui/start_page/indication_management.h"

#include <cstring>
#include <span>

using ConnectionManagement::RemoteDeviceId;

namespace {
bool alarmOrWirelessPanel(int code) {
    return code == devcode::Morvik || code == devcode::Talvane || code == devcode::Velmora ||
           code == devcode::Sokira || code == devcode::Tundel;
}
bool wirelessPanel(int code) { return code == devcode::Velmora || code == devcode::Sokira || code == devcode::Tundel; }
// The request reading a server's Contact ID list.
int wirelessCidLogRequest(const DevicePageRecord& r, int server) {
    const int s = std::clamp(server, 0, 2);
    const int code = r.DeviceCode;
    if (wirelessPanel(code)) return code == devcode::Tundel && r.LayoutIndex >= 7 ? 28 + s : 27;
    return 35 + 3 * s;
}
} // namespace

RemoteRecordHandlers::RemoteRecordHandlers(Parts parts, ConnectionManagement::RemoteManager& manager)
    : parts_(std::move(parts)), manager_(manager) {}

DevicePageRecord& RemoteRecordHandlers::rec() { return parts_.buffer->records[kRemoteRecord]; }

void RemoteRecordHandlers::log(const QString& text, bool advanced) { manager_.LogEntrie(text, advanced); }

void RemoteRecordHandlers::state(int code) { postPageState(rec(), PageStateCode(code)); }

// The request functions act only on a connected device; otherwise they say so.
bool RemoteRecordHandlers::connected() {
    if (manager_.DeviceState() == 1) return true;
    const QString text = texts::translate(dispatch_text::kNotConnected);
    log(text);
    if (parts_.message) parts_.message(texts::translate("Error"), text, MsgIcon::Error);
    return false;
}

void RemoteRecordHandlers::toFamily(const QByteArray& reply) {
    if (DeviceFamily* f = parts_.family ? parts_.family(rec().DeviceCode) : nullptr) f->remoteReply(reply);
}

// UpdateRemoteDeviceID: the device named by the remote id; a code without a model is refused.
bool RemoteRecordHandlers::ProceedDeviceID(const RemoteDeviceId& device, int protocol) {
    const DispatchRow& row = parts_.dispatch->table().row(device.deviceCode);
    if (!row.model) return false;
    DevicePageRecord& r = rec();
    r.DeviceCode = std::uint8_t(device.deviceCode);
    if (device.modelVariant >= 0) r.ModelVariant = device.modelVariant;
    r.ConfigPresent = 0;
    r.WriteProtocol = protocol;
    manager_.AutoRequestID(0);
    const QString name = texts::translate(row.model) + QString::fromLatin1(device.suffix);
    if (IndicationManagement* i = parts_.indication ? parts_.indication() : nullptr) i->StartPageRemoteDevName(name);
    log(name);
    return true;
}

// UpdateRemoteDeviceVersion: the model's own version parser on record 1.
bool RemoteRecordHandlers::ProvideDeviceVersion(const QByteArray& version) {
    DevicePageRecord& r = rec();
    DeviceFamily* f = parts_.family ? parts_.family(r.DeviceCode) : nullptr;
    if (!f || !f->remoteVersion(std::string_view(version.constData(), std::size_t(version.size())), r)) return false;
    const std::string_view fw = fieldText(r.FwVersionText);
    if (IndicationManagement* i = parts_.indication ? parts_.indication() : nullptr)
        i->StartPageRemoteDevFw(QString::fromLatin1(fw.data(), qsizetype(fw.size())));
    return true;
}

void RemoteRecordHandlers::ReadSettingsFromRemote(int mode) {
    if (!connected()) return;
    DevicePageRecord& r = rec();
    parts_.dispatch->commands().ShowTCPdeviceTab(kRemoteRecord);
    r.ReadPurpose = mode;
    if (parser_) parser_->clearStore();
    postProgress(r, 1, 0);
    state(toInt(PageStateCode::ReadingSettings));
    manager_.SendMessageToRemote(4);
}

bool RemoteRecordHandlers::RemoteRequest(int id, const QByteArray& argument) {
    if (!connected()) return false;
    manager_.RequestInfo(QString::fromLatin1(argument));
    if (!manager_.SendMessageToRemote(id)) return false;
    const auto busy = [this] { parts_.dispatch->host().setPageBusy(); };
    switch (id) {
    case 21: busy(); state(toInt(PageStateCode::AddingWireless)); break;
    case 22: busy(); state(toInt(PageStateCode::RemovingWireless)); break;
    case 24: busy(); state(toInt(PageStateCode::SettingClock)); break;
    case 25: busy(); log(QStringLiteral("Requesting Plumet ID...")); break;
    case 26: case 50: busy(); state(toInt(PageStateCode::ClearingLog)); break;
    case 27: case 28: case 29: case 30: case 35: case 38: case 41: case 44: case 45: case 51: case 54: case 65:
        busy();
        break;
    default: break;
    }
    return true;
}

// RemoteReadLog: the notification log of a Tundel from layout 7, else the system log.
bool RemoteRecordHandlers::RemoteReadLog() {
    const DevicePageRecord& r = rec();
    return RemoteRequest(r.DeviceCode == devcode::Tundel && r.LayoutIndex >= 7 ? 45 : 44);
}

// RemoteClearLog: mode 1 the events log, mode 2 a server's Contact ID list, else the system log
// (the notification log on a Tundel).
bool RemoteRecordHandlers::RemoteClearLog(int mode, int server) {
    const DevicePageRecord& r = rec();
    QByteArray command;
    if (mode == 1) command = "clearlog:events.log";
    else if (mode == 2) {
        if (r.DeviceCode == devcode::Talvane && r.LayoutIndex >= 11) command = "clearevents:" + QByteArray::number(server);
        else if (r.DeviceCode == devcode::Tundel && r.LayoutIndex >= 7) command = "clearevents" + QByteArray::number(server);
        else command = "clearevents";
    } else {
        command = r.DeviceCode == devcode::Tundel ? "clearlog:notif.log" : "clearlog:system.log";
    }
    return RemoteRequest(26, command);
}

bool RemoteRecordHandlers::RemoteSetClock(int year, int month, int day, int hour, int minute) {
    return RemoteRequest(24, QByteArray::number(year) + ':' + QByteArray::number(month) + ':' + QByteArray::number(day) +
                                 ':' + QByteArray::number(hour) + ':' + QByteArray::number(minute));
}

bool RemoteRecordHandlers::RemoteCheckAudio() {
    if (manager_.DeviceState() != 1) return false;
    log(QStringLiteral("Requesting device audio list..."));
    state(toInt(PageStateCode::CheckingAudio));
    if (manager_.SendMessageToRemote(10)) return true;
    log(QStringLiteral("Connection error."));
    return false;
}

bool RemoteRecordHandlers::RemoteGetAudio(int address, int size) {
    if (!connected() || !parser_ || !parser_->prepareAudioRead(address, size)) return false;
    manager_.RequestInfo(QString::number(address) + ':' + QString::number(size));
    if (!manager_.SendMessageToRemote(11)) return false;
    parts_.dispatch->host().setPageBusy();
    postProgress(rec(), parser_->audioChunks(), 0);
    state(toInt(PageStateCode::ReadingAudio));
    return true;
}

bool RemoteRecordHandlers::RemoteWriteAudio(const QByteArray& data, int address) {
    if (!connected()) return false;
    if (!parser_ || !parser_->prepareAudioWrite(data, address) || !manager_.SendMessageToRemote(13)) {
        if (parts_.message) parts_.message(texts::translate("Error"), texts::translate("Failed to start writing."), MsgIcon::Error);
        state(toInt(PageStateCode::WriteError));
        return false;
    }
    parts_.dispatch->host().setPageBusy();
    postProgress(rec(), parser_->audioChunks(), 0);
    state(toInt(PageStateCode::WritingAudio));
    return true;
}

bool RemoteRecordHandlers::RemoteDeleteAudio(int address) {
    if (!connected()) return false;
    manager_.RequestInfo(QString::number(address) + QStringLiteral(":2:"));
    if (!manager_.SendMessageToRemote(12)) return false;
    state(toInt(PageStateCode::DeletingAudio));
    parts_.dispatch->host().setPageBusy();
    return true;
}

// The slot headers go to record 1's voice window (shown first); the Talvane's keypads are polled next.
void RemoteRecordHandlers::UpdateAudioList(const QByteArray& bytes) {
    DevicePageRecord& r = rec();
    if (voice::VoiceWindows* v = voice()) {
        try {
            v->ShowAudioWindow(kRemoteRecord, r.DeviceCode);
            v->RemoteUpdateAudioList(bytes);
        } catch (const std::exception& e) {
            ErrorToFile(QStringLiteral("RemoteUpdateAudioList: ") + QString::fromUtf8(e.what()));
            log(QStringLiteral(">> Code Exception."));
        }
    }
    state(toInt(PageStateCode::ReadOk));
    if (r.DeviceCode == devcode::Talvane) {
        log(QStringLiteral("Renewing peripheral/wireless devices info..."));
        manager_.AutoRequestID(14);
        manager_.SendMessageToRemote(14);
    }
}

void RemoteRecordHandlers::ProvideAudioData(bool complete, int offset, const QByteArray& bytes) {
    if (voice::VoiceWindows* v = voice()) v->RemoteUploadAudioData(complete, offset, bytes);
}

void RemoteRecordHandlers::ProvideAudioWriteState(bool ok) {
    if (voice::VoiceWindows* v = voice()) v->RemoteUpdateAudioWriteState(ok);
}

bool RemoteRecordHandlers::morvikCommand(const QString& control, bool serviceModeOn) {
    if (control == QLatin1String("btnAlarmGetLog") || control == QLatin1String("btnCommGetLog")) return RemoteReadLog();
    if (control == QLatin1String("btnAlarmClearLog") || control == QLatin1String("btnCommClearLog")) return RemoteClearLog(0, 0);
    if (control == QLatin1String("btnAlarmCloudGetId")) return RemoteGetSmartId();
    if (control == QLatin1String("btnAlarmGetRfLog")) return RemoteReadRFLog();
    if (control == QLatin1String("btnAlarmServiceMode") || control == QLatin1String("btnTdServiceMode"))
        return RemoteServiceMode(serviceModeOn);
    // The wireless panels' event logs: the Contact ID lists of servers 1-3, the Tundel's clear
    // buttons (by server from its row 7), its cloud id and its temperature.
    if (control == QLatin1String("button245")) return RemoteRequest(wirelessCidLogRequest(rec(), 0));
    if (control == QLatin1String("btnTdReadLog2")) return RemoteRequest(wirelessCidLogRequest(rec(), 1));
    if (control == QLatin1String("btnTdReadLog3")) return RemoteRequest(wirelessCidLogRequest(rec(), 2));
    if (control == QLatin1String("button52")) return RemoteClearLog(2, 1);
    if (control == QLatin1String("btnTdClearLog2")) return RemoteClearLog(2, 2);
    if (control == QLatin1String("btnTdClearLog3")) return RemoteClearLog(2, 3);
    if (control == QLatin1String("button267")) return RemoteGetSmartId();
    if (control == QLatin1String("button32")) return RemoteRequest(66);
    // The Lorvik and Dustan page's "Get Log" and "Clear Log".
    if (control == QLatin1String("btnLrvGetLog")) return RemoteReadLog();
    if (control == QLatin1String("btnLrvClearLog")) return RemoteClearLog(0, 0);
    // The GSM controllers' write and log operations.
    if (control == QLatin1String("HIDHolmira_WriteSettings")) {
        WriteSettingsToRemote();
        return true;
    }
    if (control == QLatin1String("GetLogHIDVitrol")) return RemoteReadLog();
    if (control == QLatin1String("ClearLogHIDVitrol")) return RemoteClearLog(0, 0);
    if (control == QLatin1String("GetDiagnosticLogJastel")) return RemoteRequest(51);
    if (control == QLatin1String("ClearDiagnosticLogJastel")) return RemoteRequest(50);
    return false;
}

// RemoteReadCIDlog: the Contact ID list of a server (the parser's re-read after a clear).
void RemoteRecordHandlers::ReadCIDlog(int server) { RemoteRequest(wirelessCidLogRequest(rec(), server)); }

// UploadRemoteDeviceCIDlog: 100 records of 16 bytes, the first 10 of each into the server's list.
void RemoteRecordHandlers::CIDLogReaded(const QByteArray& bytes, int server) {
    DevicePageRecord& r = rec();
    if (server < 0 || server > 2) return;
    std::memset(r.ConfigImage, 0, kAreaSize);
    std::memcpy(r.ConfigImage, bytes.constData(), std::size_t(std::min<qsizetype>(bytes.size(), qsizetype(kAreaSize))));
    for (int i = 0; i < 100; ++i) std::memcpy(r.ContactIdLists[server][i].bytes, r.ConfigImage + 16 * i, 10);
    state(toInt(PageStateCode::LogReadOkMarked));
}

// UploadRemoteInfoToLogManagement: an empty file says so; else the transfer is sized, with whole
// records per packet (80-byte records on the GSM controllers, 64 when none is given).
void RemoteRecordHandlers::ProvideInfoToLogManagement(int size, int chunkSize, int recordSize) {
    LogAnswerParser* events = parts_.eventLog ? parts_.eventLog() : nullptr;
    if (!events) return;
    if (size <= 0) {
        events->disposeTransfer();
        if (parts_.message)
            parts_.message(texts::translate("Information"), texts::translate("Log File is empty."), MsgIcon::Information);
        return;
    }
    const int code = rec().DeviceCode;
    const int record = code == devcode::Vitrol || code == devcode::SarnetPemalo || code == devcode::Jastel ? 80
                       : recordSize > 0                                                                 ? recordSize
                                                                                                        : 64;
    LogManagement& t = events->ensureTransfer();
    if (!t.FileSize(size)) {
        events->disposeTransfer();
        log(QStringLiteral(" << Corrupted data packet."), true);
        return;
    }
    t.RecordSize(record);
    logPacketSize_ = chunkSize / record * record;
    t.PacketSize(logPacketSize_);
}

// UploadRemoteDataToLogManagement: whole records of each packet into the transfer; the last one
// ends it (the log file's save), or fails it when it does not fit the announced size.
void RemoteRecordHandlers::ProvideDataToLogManagement(bool complete, int n, const QByteArray& bytes) {
    LogAnswerParser* events = parts_.eventLog ? parts_.eventLog() : nullptr;
    LogManagement* t = events ? events->transfer() : nullptr;
    if (!t) return;
    const int record = std::max(1, t->RecordSize());
    const QByteArray whole = bytes.left(bytes.size() / record * record);
    const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(whole.constData()), std::size_t(whole.size()));
    if (!complete) {
        if (!t->TCPUploadData(false, n, data)) {
            events->disposeTransfer();
            state(toInt(PageStateCode::ReadError));
            if (parts_.message)
                parts_.message(texts::translate("Error"), texts::translate("Failed to read Log File"), MsgIcon::Error);
        }
        return;
    }
    if (rec().DeviceCode == devcode::Tundel) t->PrepareLogStruct();
    const bool ok = t->TCPUploadData(true, n, data);
    events->disposeTransfer();
    if (ok) {
        state(toInt(PageStateCode::LogReadOk));
    } else {
        state(toInt(PageStateCode::ReadError));
        if (parts_.message)
            parts_.message(texts::translate("Error"), texts::translate("Failed to read Log File"), MsgIcon::Error);
    }
}

// UploadRemoteDeviceNodeInfo: the wireless windows' answer parser.
void RemoteRecordHandlers::UpdateRFinfo(const QByteArray& reply) {
    if (parts_.rfAnswer) parts_.rfAnswer(reply);
}

// The device clock ("clck " date time) on the header, as the USB clock answer shows it.
void RemoteRecordHandlers::ParseDevTime(const QByteArray& reply) {
    if (!parts_.deviceTime) return;
    const qsizetype at = reply.indexOf("clck ");
    if (at < 0) return;
    QByteArray value = reply.mid(at + 5);
    if (const qsizetype end = value.indexOf('\r'); end >= 0) value.truncate(end);
    const QList<QByteArray> parts = value.split(':');
    if (parts.size() >= 3)
        parts_.deviceTime(texts::translate("Device Time") + " " + QString::fromLatin1(parts[0]) + ":" + QString::fromLatin1(parts[1]));
    else
        parts_.deviceTime(QString());
}

void RemoteRecordHandlers::ProvideDatabaseInfo(bool any, int recordLength, int maxRecords) {
    if (auto* db = parts_.usersDatabase ? parts_.usersDatabase() : nullptr) db->UploadRemoteDatabaseInfo(any, recordLength, maxRecords);
}

void RemoteRecordHandlers::SetDatabaseBusy() {
    if (auto* db = parts_.usersDatabase ? parts_.usersDatabase() : nullptr) db->SetRemoteDatabaseBusy();
}

void RemoteRecordHandlers::ProvideDatabaseData(bool complete, const QByteArray& bytes) {
    if (auto* db = parts_.usersDatabase ? parts_.usersDatabase() : nullptr) db->UploadRemoteDatabaseData(complete, bytes);
}

void RemoteRecordHandlers::ProvideDatabaseDeleteStatus(bool ok) {
    if (auto* db = parts_.usersDatabase ? parts_.usersDatabase() : nullptr) db->SetRemoteDatabaseDeleteState(ok);
}

void RemoteRecordHandlers::ProvideDatabaseWriteStatus(bool ok) {
    if (auto* db = parts_.usersDatabase ? parts_.usersDatabase() : nullptr) db->SetRemoteDatabaseWriteState(ok);
}

void RemoteRecordHandlers::SetIndications(bool notify, int code, bool progress, int maximum, int value) {
    DevicePageRecord& r = rec();
    if (progress) postProgress(r, maximum, value);
    if (notify) state(code);
}

// The model's read copy of record 1's image, with the remote page selected for the call.
bool RemoteRecordHandlers::TCPreadSettings_MAIN() {
    DevicePageRecord& r = rec();
    const DispatchRow& row = parts_.dispatch->table().row(r.DeviceCode);
    if (!row.remoteShow.present() || !row.remoteShow.available) return false;
    SharedBuffer& b = *parts_.buffer;
    std::memset(b.ReceiveArea, 0, kAreaSize);
    std::memcpy(b.ReceiveArea, r.ConfigImage, std::size_t(std::clamp<int>(r.AnnouncedSize, 0, int(kAreaSize))));
    // A parameter list is checked and loaded by its family before the read copy.
    if (r.WriteProtocol != -1) {
        DeviceFamily* f = parts_.family ? parts_.family(r.DeviceCode) : nullptr;
        if (!f || !f->loadRemoteParamList(r)) return false;
    }
    MainWindowState& st = *parts_.state;
    const int shown = st.SelectedDevicePage;
    st.SelectedDevicePage = kRemoteRecord;
    DispatchContext ctx = parts_.dispatch->commands().contextFor(kRemoteRecord);
    row.remoteShow.fn(ctx);
    st.SelectedDevicePage = shown;
    return !ctx.failed;
}

// UploadRemoteDeviceData: the image into record 1, the model's read copy, then the next request.
void RemoteRecordHandlers::SettingsReaded(const QByteArray& image) {
    DevicePageRecord& r = rec();
    std::memset(r.ConfigImage, 0, kAreaSize);
    const int size = int(std::min<qsizetype>(image.size(), qsizetype(kAreaSize)));
    std::memcpy(r.ConfigImage, image.constData(), std::size_t(size));
    r.AnnouncedSize = size;
    if (!TCPreadSettings_MAIN()) {
        log(QStringLiteral("Read Error."));
        state(toInt(PageStateCode::ReadError));
        return;
    }
    r.ConfigPresent = 1;
    log(QStringLiteral("Config is uploaded successfully."));
    const int code = r.DeviceCode;
    if (alarmOrWirelessPanel(code)) {
        switch (r.ReadPurpose) {
        case 1:
            log(QStringLiteral("Requesting device language list..."));
            manager_.SendMessageToRemote(7);
            break;
        case 2: state(toInt(PageStateCode::WirelessAdded)); break;
        case 3: state(toInt(PageStateCode::WirelessRemoved)); break;
        case 4: state(toInt(PageStateCode::Dashes)); break;
        case 5: state(toInt(PageStateCode::RadarRefreshed)); break;
        default: break;
        }
        if (r.ReadPurpose != 1) manager_.SendMessageToRemote(wirelessPanel(code) ? 16 : 14);
    } else if (code == devcode::Lorvik || code == devcode::Dustan) {
        manager_.SendMessageToRemote(10);
    } else if (code == devcode::Zerkin && r.LayoutIndex >= 3) {
        manager_.AutoRequestID(77);
        manager_.SendMessageToRemote(77);
        state(toInt(PageStateCode::ReadOk));
    } else {
        state(toInt(PageStateCode::ReadOk));
    }
    if (voice::VoiceWindows* v = voice()) v->PrepareForUpdating(kRemoteRecord, code);
    parts_.dispatch->commands().ShowTCPdeviceTab(kRemoteRecord);
}

// UploadRemoteDeviceLanguages: the list from its first ":", then the next request by model.
void RemoteRecordHandlers::UpdateLanguages(const QByteArray& content) {
    DevicePageRecord& r = rec();
    std::memset(r.SmsLanguageList, 0, sizeof(r.SmsLanguageList));
    const qsizetype colon = content.indexOf(':');
    QByteArray list = colon >= 0 ? content.mid(colon) : QByteArray();
    if (wirelessPanel(r.DeviceCode) && r.LayoutIndex < 8 && list.startsWith(":lt"))
        list = ":lt,ru,en,ee,lv,de,fi,fr,sp,sk,is,cz,gr";
    setFieldText(r.SmsLanguageList, list.toStdString());
    if (parts_.state->SelectedDevicePage == kRemoteRecord) toFamily(content);
    const int code = r.DeviceCode;
    if (code == devcode::Morvik) {
        log(QStringLiteral("Requesting peripheral devices info..."));
        manager_.SendMessageToRemote(8);
    } else if (code == devcode::Talvane) {
        // From layout 13 the service-mode state comes first; its answer asks for the peripherals.
        log(QStringLiteral("Requesting peripheral devices info..."));
        manager_.SendMessageToRemote(r.LayoutIndex >= 13 ? 64 : 8);
    } else if (wirelessPanel(code)) {
        log(QStringLiteral("Requesting wireless module info..."));
        manager_.SendMessageToRemote(9);
    } else {
        state(toInt(PageStateCode::ReadOk));
    }
}

// UploadRemoteDevicePeripherals: the text and its revisions; polling of the keypads follows.
void RemoteRecordHandlers::UpdatePeripheralsInfo(const QByteArray& text) {
    DevicePageRecord& r = rec();
    std::memset(r.PeripheralText, 0, sizeof(r.PeripheralText));
    setFieldText(r.PeripheralText, text.toStdString());
    UpdatePeripheralsData(r);
    if (r.DeviceCode == devcode::Talvane && r.LayoutIndex >= 7) {
        manager_.SendMessageToRemote(10);
        return;
    }
    state(toInt(PageStateCode::ReadOk));
    log(QStringLiteral("Renewing peripheral/wireless devices info..."));
    manager_.AutoRequestID(14);
    manager_.SendMessageToRemote(14);
}

// UploadRemoteDeviceRFmaster: the wireless master's value goes to its window (wireless panels).
void RemoteRecordHandlers::UpdateRFmaster(const QByteArray& text) {
    bool ok = false;
    text.trimmed().toUInt(&ok);
    if (!ok) log(QStringLiteral("Failed to parse rf master value..."), true);
    state(toInt(PageStateCode::ReadOk));
    manager_.AutoRequestID(16);
}

void RemoteRecordHandlers::WriteSettingsToRemote() {
    if (!connected()) return;
    DevicePageRecord& r = rec();
    const bool whole = r.WriteProtocol == -1;
    std::memset(r.ConfigImage, 0, kAreaSize);
    const DispatchRow& row = parts_.dispatch->table().row(r.DeviceCode);
    std::int32_t size = 0;
    // The model's build: the whole image, or the blob of the modified items of a parameter list.
    if (row.build.present() && row.build.available) {
        DispatchContext ctx = parts_.dispatch->commands().contextFor(kRemoteRecord);
        size = row.build.fn(ctx);
    }
    const QByteArray image(reinterpret_cast<const char*>(r.ConfigImage), std::clamp<int>(size, 0, int(kAreaSize)));
    if (size <= 0 || !parser_ || !parser_->prepareWrite(image)) {
        if (parts_.message) {
            if (whole) parts_.message(texts::translate("Error"), texts::translate("Failed to start writing."), MsgIcon::Error);
            else parts_.message(texts::translate("Warning"), texts::translate("No modification is detected."), MsgIcon::Warning);
        }
        state(toInt(PageStateCode::WriteError));
        return;
    }
    parts_.dispatch->host().setPageBusy();
    postProgress(r, parser_->writeChunkCount(), 0);
    state(toInt(PageStateCode::WritingSettings));
    manager_.SendMessageToRemote(whole ? 18 : 19);
}

void UpdatePeripheralsData(DevicePageRecord& r) {
    const QByteArray text(fieldText(r.PeripheralText).data(), qsizetype(fieldText(r.PeripheralText).size()));
    auto numbers = [&](qsizetype open, int first, int most) {
        const qsizetype close = text.indexOf(']', open + 1);
        const QList<QByteArray> f = text.mid(open + 1, close < 0 ? -1 : close - open - 1).split(',');
        for (int i = 0; i < most && i < f.size(); ++i) {
            bool ok = false;
            const int v = f[i].trimmed().toInt(&ok);
            if (!ok || v < 0) continue;
            setFieldText(r.ModuleRevisions[first + i], QStringLiteral("%1.%2").arg(v / 256).arg(v % 256).toStdString());
        }
        return close;
    };
    qsizetype open = text.indexOf('[');
    if (open < 0) return;
    const qsizetype close = text.indexOf(']', open + 1);
    setFieldText(r.ModuleRevisions[0], text.mid(open + 1, close < 0 ? 10 : std::min<qsizetype>(10, close - open - 1)).toStdString());
    const int firsts[] = {1, 5, 9};
    const int counts[] = {4, 4, 2};
    qsizetype at = close;
    for (int g = 0; g < 3 && at >= 0; ++g) {
        open = text.indexOf('[', at + 1);
        if (open < 0) return;
        at = numbers(open, firsts[g], counts[g]);
    }
}
