#include "core/services/event_log/log_answer_parser.h"

#include "core/device_code.h"
#include "core/error_log.h"
#include "core/pump/pump_texts.h"
#include "core/helpers/hex.h"

#include <array>
#include <charconv>
#include <vector>

namespace {

constexpr std::string_view kMarkers[] = {
    "FILEInfo->", "rfilesize:", "rfc:", "rfn:", "rfd:", "rfe:", "EVDATA", "logclear:", "clearevents:",
    "File Not Found", "systemlogclear:", "diag_log_clear:", "writeparam:delete", "writeparam:ok",
    "dmb_wr_start:", "dwrite:pass", "dwrite:error", "dwrite:ok", "dwrite:busy", "ropen:busy",
    "notificationslogclear:", "FL", "FLEND", "FR:", "FE:", "DfileFlash:",
};


std::string_view trimLineEnd(std::string_view s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
    return s;
}

std::vector<std::string_view> splitFields(std::string_view s) {
    std::vector<std::string_view> out;
    for (;;) {
        const std::size_t at = s.find(':');
        out.push_back(s.substr(0, at));
        if (at == std::string_view::npos) break;
        s.remove_prefix(at + 1);
    }
    return out;
}

// A whole field as a non-negative decimal number.
std::optional<int> number(std::string_view s) {
    s = trimBlanks(s);
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc{} || end != s.data() + s.size() || v < 0) return std::nullopt;
    return v;
}

// The decimal digits that start s.
std::optional<int> leadingNumber(std::string_view s) {
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || end == s.data() || v < 0) return std::nullopt;
    return v;
}

bool isOk(const std::vector<std::string_view>& f) { return f.size() > 1 && f[1].substr(0, 2) == "ok"; }

bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

bool startsWithNoCase(std::string_view s, std::string_view p) {
    if (s.size() < p.size()) return false;
    for (std::size_t i = 0; i < p.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(p[i]))) return false;
    return true;
}

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

bool isFileFlag(int f) {
    return f == kActEventLogRead || f == kActUsersDbRead || f == kActDiagLogRead || f == kActWirelessListRead;
}

bool isLogFlag(int f) { return f == kActEventLogRead || f == kActDiagLogRead || f == kActWirelessListRead; }

constexpr int kContactIdRecords = 256;
constexpr std::size_t kContactIdRecordSize = sizeof(ContactIdLogRecord::bytes);

} // namespace

struct LogAnswerParser::Row {
    std::string_view marker;
    bool (LogAnswerParser::*handle)(std::string_view text, std::string_view raw);
};

// First matching row acts; a row whose condition does not hold passes the line on.
// "FLEND" comes before "FL" and "systemlogclear:" before "logclear:" on purpose.
const LogAnswerParser::Row LogAnswerParser::kRows[] = {
    {"FLEND", &LogAnswerParser::rowFlEnd},
    {"FL", &LogAnswerParser::rowFl},
    {"FR:", &LogAnswerParser::rowFr},
    {"FE:", &LogAnswerParser::rowFe},
    {"DfileFlash:", &LogAnswerParser::rowDfileFlash},
    {"FILEInfo->", &LogAnswerParser::rowFileInfo},
    {"File Not Found", &LogAnswerParser::rowFileNotFound},
    {"systemlogclear:", &LogAnswerParser::rowSystemLogClear},
    {"notificationslogclear:", &LogAnswerParser::rowSystemLogClear},
    {"diag_log_clear:", &LogAnswerParser::rowSystemLogClear},
    {"logclear:", &LogAnswerParser::rowLogClear},
    {"clearevents:", &LogAnswerParser::rowClearEvents},
    {"rfilesize:", &LogAnswerParser::rowFileSize},
    {"rfc:", &LogAnswerParser::rowDatabaseRecord},
    {"rfn:", &LogAnswerParser::rowDatabaseRecord},
    {"rfd:", &LogAnswerParser::rowFileData},
    {"rfe:", &LogAnswerParser::rowFileEnd},
    {"EVDATA", &LogAnswerParser::rowEvData},
    {"writeparam:", &LogAnswerParser::rowWriteParam},
    {"dmb_wr_start:", &LogAnswerParser::rowDmbWrStart},
    {"dwrite:", &LogAnswerParser::rowDWrite},
    {"ropen:busy", &LogAnswerParser::rowROpenBusy},
};

LogAnswerParser::LogAnswerParser(SharedBuffer& buffer, MainWindowState& state, PumpTimers& timers,
                                 EventLogHost& host, LineSender& sender, LogUi& ui, EventLogTexts texts)
    : buffer_(buffer), state_(state), timers_(timers), host_(host), sender_(sender), ui_(ui),
      texts_(std::move(texts)) {}

std::span<const std::string_view> LogAnswerParser::markers() { return kMarkers; }

DevicePageRecord& LogAnswerParser::shown() {
    const int page = state_.SelectedDevicePage;
    return buffer_.records[page == kRemoteRecord ? kRemoteRecord : kUsbRecord];
}

UsersDatabaseLink* LogAnswerParser::enabledDatabase() {
    UsersDatabaseLink* db = host_.usersDatabase();
    return db && db->UDatabaseEnabled() != 0 ? db : nullptr;
}

LogManagement& LogAnswerParser::ensureTransfer() {
    if (!transfer_) {
        transfer_ = std::make_unique<LogManagement>(host_.softwareInfo(), host_.deviceInfo(), ui_);
    } else {
        transfer_->SoftInfo(host_.softwareInfo());
        transfer_->DevInfo(host_.deviceInfo());
    }
    return *transfer_;
}

void LogAnswerParser::showInfo(const QString& text) {
    ui_.message(pumpText(qPrintable(texts_.information_str)), text, MsgIcon::Information);
}

void LogAnswerParser::failTransfer(const QString& message, std::string_view why) {
    ErrorToFile(QStringLiteral("ParseLogDataPackets: ") + qs(why));
    timers_.stop(TimerId::FollowUp);
    ui_.message(pumpText("Error"), message, MsgIcon::Error);
    postPageState(usb(), PageStateCode::ReadError);
    disposeTransfer();
}

void LogAnswerParser::failContactIdRead(std::string_view why) {
    ErrorToFile(QStringLiteral("ParseLogDataPackets: ") + qs(why));
    timers_.stop(TimerId::FollowUp);
    state_.FlagReadOrWrite = static_cast<int>(0);
    postPageState(usb(), PageStateCode::ReadError);
}

LogAnswerParser::ChunkRead LogAnswerParser::readChunk(std::string_view text, bool endChunk, Chunk& chunk) {
    const auto f = splitFields(text);
    if (f.size() != 4) return ChunkRead::NotThisRow;
    const auto offset = number(f[1]);
    const auto count = number(f[2]);
    if (!offset || !count) {
        // Numbers the device should never send: the read cannot go on.
        const int flag = this->flag();
        if ((isFileFlag(flag) || flag == kActImageRead) && transfer_) {
            failTransfer(flag == kActUsersDbRead ? pumpText("Failed to read Database File")
                                                : pumpText("Failed to read Log File"),
                         "bad chunk numbers");
        } else if (flag == kActEventListRead) {
            failContactIdRead("bad event list chunk numbers");
        }
        return ChunkRead::Failed;
    }
    if (endChunk && *offset == 0 && *count == 0) return ChunkRead::NotThisRow;
    chunk = Chunk{*offset, *count, trimBlanks(f[3])};
    usb().ProgressValue = chunk.offset;
    usb().ProgressOn = 1;
    return ChunkRead::Ok;
}

void LogAnswerParser::uploadChunk(const Chunk& chunk, const QString& failure) {
    timers_.stop(TimerId::FollowUp);
    if (!transfer_->UploadData(false, chunk.offset, chunk.count, chunk.hex)) {
        failTransfer(failure, "bad file chunk");
        return;
    }
    timers_.start(TimerId::FollowUp, 1000);
}

void LogAnswerParser::finishTransfer(const Chunk& chunk, PageStateCode done, const QString& failure) {
    // A log or image transfer is over either way: nothing waits for an answer any more, so the
    // pollers that stand back while an action is pending (wireless window, module status) may go
    // on. A users-file read goes on with the database's own exchange, which keeps its action.
    if (state_.FlagReadOrWrite != kActUsersDbRead) state_.FlagReadOrWrite = 0;
    if (transfer_->UploadData(true, chunk.offset, chunk.count, chunk.hex)) {
        postPageState(usb(), done);
    } else {
        ui_.message(pumpText("Error"), failure, MsgIcon::Error);
        postPageState(usb(), PageStateCode::ReadError);
    }
    disposeTransfer();
}

int LogAnswerParser::contactIdChunkIndex(const Chunk& chunk) {
    return static_cast<int>((static_cast<long long>(chunk.offset) + chunk.count) / chunk.count - 1);
}

void LogAnswerParser::ParseLogDataPackets(std::string_view line) {
    bool marked = false;
    for (std::string_view m : kMarkers) {
        if (line.find(m) != std::string_view::npos) {
            marked = true;
            break;
        }
    }
    if (!marked) return;
    for (const Row& row : kRows) {
        const std::size_t at = line.find(row.marker);
        if (at == std::string_view::npos) continue;
        const std::string_view raw = line.substr(at);
        if ((this->*row.handle)(trimLineEnd(raw), raw)) return;
    }
}

bool LogAnswerParser::rowFlEnd(std::string_view, std::string_view) {
    if (flag() != kActImageList) return false;
    timers_.stop(TimerId::FollowUp);
    ui_.message(pumpText("Information"), pumpText("Image Files List Upload finished."), MsgIcon::Information);
    host_.setPageIdle();
    state_.FlagReadOrWrite = static_cast<int>(0);
    return true;
}

bool LogAnswerParser::rowFl(std::string_view text, std::string_view) {
    if (flag() != kActImageList) return false;
    timers_.stop(TimerId::FollowUp);
    const std::string_view name = trimBlanks(text.substr(2));
    if (name.find(".jpg") != std::string_view::npos) host_.addPicture(qs(name));
    timers_.start(TimerId::FollowUp, 3000);
    return true;
}

bool LogAnswerParser::rowFr(std::string_view text, std::string_view) {
    if (flag() != kActImageRead) return false;
    Chunk chunk;
    const ChunkRead read = readChunk(text, false, chunk);
    if (read != ChunkRead::Ok) return read == ChunkRead::Failed;
    if (transfer_) uploadChunk(chunk, QStringLiteral("Failed to read Log File"));
    return true;
}

bool LogAnswerParser::rowFe(std::string_view text, std::string_view) {
    if (flag() != kActImageRead) return false;
    Chunk chunk;
    const ChunkRead read = readChunk(text, true, chunk);
    if (read != ChunkRead::Ok) return read == ChunkRead::Failed;
    if (!transfer_) return true;
    timers_.stop(TimerId::FollowUp);
    transfer_->IsImageFile(true);
    finishTransfer(chunk, PageStateCode::LogReadOk, QStringLiteral("Failed to read Log File"));
    return true;
}

bool LogAnswerParser::rowDfileFlash(std::string_view text, std::string_view) {
    if (flag() != kActImageRemove) return false;
    timers_.stop(TimerId::FollowUp);
    const std::size_t colon = text.find(':');
    const std::string_view answer = text.substr(colon + 1);
    if (startsWithNoCase(answer, "OK")) {
        ui_.message(pumpText("Information"), pumpText("Image file is removed successfully."), MsgIcon::Information);
        host_.removeDeletedPicture();
    } else {
        ui_.message(pumpText("Error"), pumpText("Error: Failed to remove image file."), MsgIcon::Error);
    }
    host_.setPageIdle();
    return true;
}

bool LogAnswerParser::rowFileInfo(std::string_view text, std::string_view) {
    // "FILEInfo->" ... "->rfilesize:" size "," ... "used:" records ",recsize:" length
    const auto after = [&](std::string_view key) -> std::optional<int> {
        const std::size_t at = text.find(key);
        if (at == std::string_view::npos) return std::nullopt;
        return leadingNumber(text.substr(at + key.size()));
    };
    const auto size = after("->rfilesize:");
    const auto used = after("used:");
    const auto recsize = after(",recsize:");
    if (!size || !used || !recsize) return true;

    const int flag = this->flag();
    if (isLogFlag(flag)) {
        LogManagement& t = ensureTransfer();
        t.RecordSize(*recsize);
        t.RecordsCount(*used);
    } else if (flag == kActUsersDbRead) {
        UsersDatabaseLink* db = host_.usersDatabase();
        if (!db) return true;
        if (db->UDatabaseEnabled() != 0) {
            timers_.stop(TimerId::FollowUp);
            db->handleAnswer(qs(text), 0);
        } else if (*recsize > 0) {
            db->setMaxRecordsForDatabase(*size / *recsize);
        } else {
            ErrorToFile(QStringLiteral("ParseLogDataPackets: users file announced with record length 0"));
        }
    }
    return true;
}

bool LogAnswerParser::rowFileNotFound(std::string_view, std::string_view) {
    postPageState(usb(), PageStateCode::ReadError);
    timers_.stop(TimerId::FollowUp);
    showInfo(texts_.logFileNotFound_str);
    return true;
}

bool LogAnswerParser::rowSystemLogClear(std::string_view text, std::string_view) {
    timers_.stop(TimerId::FollowUp);
    if (isOk(splitFields(text))) {
        postPageState(usb(), PageStateCode::LogClearOk);
    } else {
        postPageState(usb(), PageStateCode::LogClearError);
        showInfo(texts_.LogClearErr_str);
    }
    return true;
}

void LogAnswerParser::clearFailed() {
    state_.FlagReadOrWrite = static_cast<int>(0);
    ui_.message(pumpText("Warning"), pumpText(qPrintable(texts_.failedClearCidLog_str)), MsgIcon::Warning);
    postPageState(usb(), PageStateCode::LogClearError);
}

bool LogAnswerParser::rowLogClear(std::string_view text, std::string_view) {
    timers_.stop(TimerId::FollowUp);
    if (!isOk(splitFields(text))) {
        clearFailed();
        return true;
    }
    const std::uint8_t code = usb().DeviceCode;
    if (code == devcode::Lorvik || code == devcode::Dustan) {
        sender_.sendLine("ropen:events.log\r");
        state_.FlagReadOrWrite = kActEventListRead;
        timers_.start(TimerId::FollowUp, 5000);
    } else if (code == devcode::Morvik || code == devcode::Talvane) {
        sender_.sendLine("geteventlog\r");
        state_.FlagReadOrWrite = kActEventListRead;
        timers_.start(TimerId::FollowUp, 5000);
    } else if (shown().DeviceCode == devcode::Tundel && shown().LayoutIndex >= 3) {
        sender_.sendLine("geteventlog\r");
        timers_.start(TimerId::FollowUp, 5000);
    }
    return true;
}

bool LogAnswerParser::rowClearEvents(std::string_view text, std::string_view) {
    timers_.stop(TimerId::FollowUp);
    if (!isOk(splitFields(text))) {
        clearFailed();
        return true;
    }
    if (shown().DeviceCode == devcode::Tundel && shown().LayoutIndex >= 3) {
        const int flag = this->flag();
        sender_.sendLine(flag == kActClearEvents3   ? "geteventlog3\r"
                         : flag == kActClearEvents2 ? "geteventlog2\r"
                                                   : "geteventlog1\r");
    } else {
        sender_.sendLine("geteventlog\r");
    }
    timers_.start(TimerId::FollowUp, 5000);
    return true;
}

bool LogAnswerParser::rowFileSize(std::string_view text, std::string_view) {
    const auto size = leadingNumber(text.substr(std::string_view("rfilesize:").size()));
    if (!size) return false;
    timers_.stop(TimerId::FollowUp);
    const int flag = this->flag();
    if (*size > 0) {
        if (*size > kMaxDeviceFileSize) {
            failTransfer(flag == kActUsersDbRead ? pumpText("Failed to read Database File")
                                                : pumpText("Failed to read Log File"),
                         "announced file size is beyond the limit");
            return true;
        }
        postProgress(usb(), *size, 0);
        postPageState(usb(), PageStateCode::ReadingLog);
        if (isFileFlag(flag)) ensureTransfer().FileSize(*size);
        if (flag == kActUsersDbRead) postPageState(usb(), PageStateCode::ReadingDatabase);
        timers_.start(TimerId::FollowUp, 3000);
        return true;
    }
    if (isLogFlag(flag)) {
        showInfo(texts_.logFileEmpty_str);
        postPageState(usb(), PageStateCode::LogReadOk);
    } else if (flag == kActUsersDbRead) {
        showInfo(texts_.DataEmpty);
        postPageState(usb(), PageStateCode::DatabaseReadOk);
        if (UsersDatabaseLink* db = host_.usersDatabase()) db->showEmptyDatabase();
    }
    disposeTransfer();
    return true;
}

bool LogAnswerParser::rowDatabaseRecord(std::string_view text, std::string_view) {
    if (UsersDatabaseLink* db = enabledDatabase()) db->handleAnswer(qs(text), 0);
    return true;
}

bool LogAnswerParser::storeContactIdRecord(int list, int index, std::string_view hex) {
    if (index < 0 || index >= kContactIdRecords) {
        ErrorToFile(QStringLiteral("ParseLogDataPackets: Contact ID record index %1 is out of range").arg(index));
        return true;  // nothing stored, the list goes on
    }
    std::array<std::uint8_t, kContactIdRecordSize> bytes{};
    const std::size_t n = std::min(hex.size() / 2, kContactIdRecordSize);
    for (std::size_t i = 0; i < n; ++i) {
        const auto b = tryHexByte(hex[2 * i], hex[2 * i + 1]);
        if (!b) return false;
        bytes[i] = *b;
    }
    std::copy(bytes.begin(), bytes.end(), usb().ContactIdLists[list][index].bytes);
    return true;
}

bool LogAnswerParser::rowFileData(std::string_view text, std::string_view) {
    Chunk chunk;
    const ChunkRead read = readChunk(text, false, chunk);
    if (read != ChunkRead::Ok) return read == ChunkRead::Failed;
    const int flag = this->flag();
    if (isFileFlag(flag) && transfer_) {
        uploadChunk(chunk, flag == kActUsersDbRead ? QStringLiteral("Failed to read Database File")
                                                  : QStringLiteral("Failed to read Log File"));
    } else if (flag == kActEventListRead && chunk.count > 0) {
        const int k = contactIdChunkIndex(chunk);
        if (k >= 0 && k < 100) {
            timers_.stop(TimerId::FollowUp);
            if (!storeContactIdRecord(0, k, chunk.hex)) {
                failContactIdRead("bad hex in event list chunk");
                return true;
            }
            timers_.start(TimerId::FollowUp, 1000);
        }
    }
    return true;
}

bool LogAnswerParser::rowFileEnd(std::string_view text, std::string_view) {
    Chunk chunk;
    const ChunkRead read = readChunk(text, true, chunk);
    if (read != ChunkRead::Ok) return read == ChunkRead::Failed;
    const int flag = this->flag();
    if (isLogFlag(flag) && transfer_) {
        timers_.stop(TimerId::FollowUp);
        if (usb().DeviceCode == devcode::Tundel && flag != kActWirelessListRead) transfer_->PrepareLogStruct();
        finishTransfer(chunk, PageStateCode::LogReadOk, QStringLiteral("Failed to read Log File"));
    } else if (flag == kActUsersDbRead && transfer_) {
        timers_.stop(TimerId::FollowUp);
        transfer_->IsDatabaseFile(true);
        UsersDatabaseLink* db = host_.usersDatabase();
        transfer_->ProvideRecords = [db](std::span<const std::uint8_t> bytes) {
            if (db) db->provideRecords(bytes);
        };
        finishTransfer(chunk, PageStateCode::DatabaseReadOk, QStringLiteral("Failed to read Database File"));
    } else if (flag == kActEventListRead && chunk.count > 0) {
        // The last chunk ends the read: the follow-up timer is not armed again.
        timers_.stop(TimerId::FollowUp);
        const int k = contactIdChunkIndex(chunk);
        if (k >= 0 && k < 100 && !storeContactIdRecord(0, k, chunk.hex)) {
            failContactIdRead("bad hex in event list chunk");
            return true;
        }
        const std::uint8_t code = usb().DeviceCode;
        if (code == devcode::Sokira || code == devcode::Velmora || code == devcode::Tundel) host_.fillContactIdTable(0, 100, ContactIdTableForm::Wireless);
        else if (code == devcode::Lorvik || code == devcode::Dustan) host_.fillContactIdTable(0, 100, ContactIdTableForm::Lorvik);
        postPageState(usb(), PageStateCode::LogReadOkMarked);
    }
    return true;
}

bool LogAnswerParser::rowEvData(std::string_view text, std::string_view raw) {
    const auto f = splitFields(text);
    if (f.size() != 2) return false;
    const int list = startsWith(text, "EVDATA2") ? 1 : startsWith(text, "EVDATA3") ? 2 : 0;
    const std::size_t open = f[0].find('[');
    const std::size_t close = f[0].find(']', open == std::string_view::npos ? 0 : open);
    if (open == std::string_view::npos || close == std::string_view::npos) return true;
    const auto index = number(f[0].substr(open + 1, close - open - 1));
    if (!index) {
        ErrorToFile(QStringLiteral("ParseLogDataPackets: bad Contact ID record index"));
        return true;
    }
    // The hex field as it arrived, without its last two characters.
    std::string_view hex = raw.substr(raw.find(':') + 1);
    hex = hex.substr(0, hex.size() >= 2 ? hex.size() - 2 : 0);
    timers_.stop(TimerId::FollowUp);
    if (!storeContactIdRecord(list, *index, hex)) {
        failContactIdRead("bad hex in Contact ID record");
        return true;
    }
    if (*index != 99) {
        timers_.start(TimerId::FollowUp, 1000);
        return true;
    }
    const std::uint8_t code = usb().DeviceCode;
    if (code == devcode::Sokira || code == devcode::Velmora || code == devcode::Tundel) {
        host_.fillContactIdTable(list, 100, ContactIdTableForm::Wireless);
        postPageState(usb(), PageStateCode::LogReadOkMarked);
    } else if (code == devcode::Morvik || code == devcode::Talvane) {
        host_.fillContactIdTable(list, 100, ContactIdTableForm::Talvane);
        if (usb().LayoutIndex < 11 || list == 2) postPageState(usb(), PageStateCode::LogReadOkMarked);
    }
    return true;
}

bool LogAnswerParser::rowWriteParam(std::string_view text, std::string_view) {
    timers_.stop(TimerId::FollowUp);
    const auto f = splitFields(text);
    const std::string_view answer = f.size() > 1 ? f[1] : std::string_view{};
    if (startsWith(answer, "delete")) {
        if (UsersDatabaseLink* db = enabledDatabase()) db->handleAnswer(qs(text), 0);
        showInfo(texts_.DataCleared);
        host_.setPageIdle();
    } else if (startsWith(answer, "ok")) {
        if (UsersDatabaseLink* db = enabledDatabase()) db->handleAnswer(qs(text), 0);
        else if (UsersDatabaseLink* whole = host_.usersDatabase()) whole->HID_WriteUserData();
    }
    return true;
}

bool LogAnswerParser::rowDmbWrStart(std::string_view text, std::string_view) {
    if (UsersDatabaseLink* db = enabledDatabase()) db->handleAnswer(qs(text), 0);
    return true;
}

bool LogAnswerParser::rowDWrite(std::string_view text, std::string_view) {
    const auto f = splitFields(text);
    const std::string_view answer = f.size() > 1 ? f[1] : std::string_view{};
    UsersDatabaseLink* db = enabledDatabase();
    if (startsWith(answer, "pass") || startsWith(answer, "error")) {
        if (db) db->handleAnswer(qs(text), 0);
    } else if (startsWith(answer, "ok")) {
        if (text.size() > 10) {
            if (db) db->handleAnswer(qs(text), db->UDatabaseEnabled() == 2 ? 150 : 2);
        } else {
            postPageState(usb(), PageStateCode::DatabaseWriteOk);
            timers_.stop(TimerId::FollowUp);
        }
    } else if (startsWith(answer, "busy")) {
        if (db && flag() == kActUsersDbRead) {
            timers_.stop(TimerId::FollowUp);
            db->handleAnswer(qs(text), 0);
        }
    }
    return true;
}

bool LogAnswerParser::rowROpenBusy(std::string_view text, std::string_view) {
    UsersDatabaseLink* db = enabledDatabase();
    if (db && flag() == kActUsersDbRead) {
        timers_.stop(TimerId::FollowUp);
        db->handleAnswer(qs(text), 0);
    }
    return true;
}
