#pragma once
// The answer parser of device-file transfers (system, diagnostic and wireless logs, the users
// database file, camera pictures, Contact ID lists, log-clear answers). Every USB answer line of
// the alarm-panel, wireless-panel and controller families passes through ParseLogDataPackets.
#include "core/device_page_record.h"
#include "core/pump/pending_action.h"
#include "core/pump/pump_ports.h"
#include "core/pump/window_state.h"
#include "core/services/event_log/line_sender.h"
#include "core/services/event_log/log_management.h"
#include "core/services/event_log/log_ui.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

// Texts of the active language the parser shows (English defaults).
struct EventLogTexts {
    QString information_str = QStringLiteral("Information");
    QString logFileNotFound_str = QStringLiteral("Log File is not found.");
    QString LogClearErr_str = QStringLiteral("Log File Clear Error.");
    QString failedClearCidLog_str = QStringLiteral("Failed to clear events log.");
    QString logFileEmpty_str = QStringLiteral("Log File is empty.");
    QString DataEmpty = QStringLiteral("Database is empty.");
    QString DataCleared = QStringLiteral("Database is cleared.");
};

// The users-database side of the file answers (its window and record protocol).
class UsersDatabaseLink {
public:
    virtual ~UsersDatabaseLink() = default;
    // 0: whole-file mode; 1-3: the record protocol.
    virtual int UDatabaseEnabled() const = 0;
    // An answer for the record protocol: the text from its marker on, and the delay before the
    // next command goes out.
    virtual void handleAnswer(const QString& text, int answerDelayMs) = 0;
    virtual void setMaxRecordsForDatabase(int count) = 0;
    // The whole file read in whole-file mode.
    virtual void provideRecords(std::span<const std::uint8_t> bytes) = 0;
    // The file is empty: clear the users grid and enable its buttons again.
    virtual void showEmptyDatabase() = 0;
    // Continue the whole-file write after the password was accepted.
    virtual void HID_WriteUserData() = 0;
};

// Which Contact ID table routine fills a list's table.
enum class ContactIdTableForm { Wireless, Lorvik, Talvane };

// What the parser needs from the main window.
class EventLogHost {
public:
    virtual ~EventLogHost() = default;
    virtual void setPageIdle() = 0;
    // The window title and the header's device name and firmware text, for saved logs.
    virtual QString softwareInfo() const = 0;
    virtual QString deviceInfo() const = 0;
    // The camera section's picture list.
    virtual void addPicture(const QString& name) = 0;
    virtual void removeDeletedPicture() = 0;
    virtual void fillContactIdTable(int list, int count, ContactIdTableForm form) = 0;
    // Null when no users-database window exists.
    virtual UsersDatabaseLink* usersDatabase() = 0;
};

class LogAnswerParser {
public:
    // Acts on record 0, the window's FlagReadOrWrite and its follow-up timer (timer10).
    LogAnswerParser(SharedBuffer& buffer, MainWindowState& state, PumpTimers& timers, EventLogHost& host,
                    LineSender& sender, LogUi& ui, EventLogTexts texts = {});

    void ParseLogDataPackets(std::string_view line);

    void setTexts(const EventLogTexts& texts) { texts_ = texts; }
    // The transfer in progress (null when none); created by an announcement.
    LogManagement* transfer() const { return transfer_.get(); }
    LogManagement& ensureTransfer();
    void disposeTransfer() { transfer_.reset(); }

    // The markers a line must hold to be looked at, in the gate's order.
    static std::span<const std::string_view> markers();

private:
    struct Row;
    static const Row kRows[];

    bool rowFlEnd(std::string_view text, std::string_view raw);
    bool rowFl(std::string_view text, std::string_view raw);
    bool rowFr(std::string_view text, std::string_view raw);
    bool rowFe(std::string_view text, std::string_view raw);
    bool rowDfileFlash(std::string_view text, std::string_view raw);
    bool rowFileInfo(std::string_view text, std::string_view raw);
    bool rowFileNotFound(std::string_view text, std::string_view raw);
    bool rowSystemLogClear(std::string_view text, std::string_view raw);
    bool rowLogClear(std::string_view text, std::string_view raw);
    bool rowClearEvents(std::string_view text, std::string_view raw);
    bool rowFileSize(std::string_view text, std::string_view raw);
    bool rowDatabaseRecord(std::string_view text, std::string_view raw);
    bool rowFileData(std::string_view text, std::string_view raw);
    bool rowFileEnd(std::string_view text, std::string_view raw);
    bool rowEvData(std::string_view text, std::string_view raw);
    bool rowWriteParam(std::string_view text, std::string_view raw);
    bool rowDmbWrStart(std::string_view text, std::string_view raw);
    bool rowDWrite(std::string_view text, std::string_view raw);
    bool rowROpenBusy(std::string_view text, std::string_view raw);

    // "<marker>" offset ":" count ":" hex. NotThisRow: not four fields, or an empty end chunk
    // (later rows look at the line); Failed: numbers that do not parse (the read has ended);
    // Ok: the chunk, with its offset shown as progress.
    struct Chunk { int offset = 0; int count = 0; std::string_view hex; };
    enum class ChunkRead { NotThisRow, Failed, Ok };
    ChunkRead readChunk(std::string_view text, bool endChunk, Chunk& chunk);
    // A middle chunk into the transfer (follow-up re-armed), or the end chunk with its outcome.
    void uploadChunk(const Chunk& chunk, const QString& failure);
    void finishTransfer(const Chunk& chunk, PageStateCode done, const QString& failure);
    // Contact ID record of an event-list chunk (count is non-zero).
    static int contactIdChunkIndex(const Chunk& chunk);

    DevicePageRecord& usb() { return buffer_.records[kUsbRecord]; }
    int flag() const { return state_.FlagReadOrWrite; }
    DevicePageRecord& shown();
    UsersDatabaseLink* enabledDatabase();
    void clearFailed();
    void failTransfer(const QString& message, std::string_view why);
    void failContactIdRead(std::string_view why);
    bool storeContactIdRecord(int list, int index, std::string_view hex);
    void showInfo(const QString& text);

    SharedBuffer& buffer_;
    MainWindowState& state_;
    PumpTimers& timers_;
    EventLogHost& host_;
    LineSender& sender_;
    LogUi& ui_;
    EventLogTexts texts_;
    std::unique_ptr<LogManagement> transfer_;
};
