#pragma once
// UDatabaseManagement: the users database of one controller and connection. It reads the records
// (USB modes 1-3 record by record, TCP in chunks of entries), keeps the device copy with its CRC
// as read and the pending copy as edited, and writes the changed records: "dwrite:" lines over
// USB (mode 3 inside a write bracket), TCP packets of at most nine entries. Busy, conflict,
// password and time-out answers are handled here; the window (its grid, the conflict dialog) is
// reached through UsersDatabaseView. UI thread only.
#include "core/clock.h"
#include "core/msg_icon.h"
#include "core/services/event_log/log_answer_parser.h"
#include "features/users_db/user_records.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>

namespace users_db {

// The conflict dialog's answer (Part of the window): overwrite the device record, keep it, or add
// the tool's record under a new index.
enum class ConflictChoice { Overwrite, KeepDevice, AddNew };

class UsersDatabaseView {
public:
    virtual ~UsersDatabaseView() = default;
    virtual void message(const QString& title, const QString& text, MsgIcon icon) = 0;
    virtual void pageState(int state) = 0;
    virtual void progress(int maximum, int value) { (void)maximum; (void)value; }
    // The records as read or confirmed (the grid).
    virtual void showRecords() {}
    // A conflicting record: the device's copy against the tool's.
    virtual ConflictChoice conflict(int index, const UserRecord& device, const UserRecord& tool) {
        (void)index; (void)device; (void)tool;
        return ConflictChoice::Overwrite;
    }
    // The whole users file of mode 0; false when the view leaves it to the manager.
    virtual bool wholeFile(std::span<const std::uint8_t> bytes) {
        (void)bytes;
        return false;
    }
    // The connection label: connected, or the pending text after a time-out.
    virtual void connectionShown(bool connected) { (void)connected; }
    // A yes/no question (a delete whose line could not be sent); false: no.
    virtual bool question(const QString& title, const QString& text) {
        (void)title;
        (void)text;
        return false;
    }
};

struct UsersDatabaseEnv {
    int mode = 1;  // UDatabaseEnabled: 0 whole file, 1-3 record protocol (a decision: per connection)
    std::function<bool(const QByteArray& line)> sendUsb;  // one USB line; false: not sent
    // A USB line whose answer the link's follow-up timer awaits (25 s): the password step before
    // an add or delete, the whole-file write. Unset: sendUsb.
    std::function<bool(const QByteArray& line)> sendUsbAwaited;
    std::function<QString()> password;                    // the configuration password in use
    // TCP: "GETDATABASE:ALL" (57), "WRITEDATABASE:" length ":" with the entries (59).
    std::function<bool()> remoteRead;
    std::function<bool(int length, const QByteArray& entries)> remoteWrite;
    const Clock* clock = nullptr;  // nullptr: the steady clock
    UsersDatabaseView* view = nullptr;
    int answerDelayMs = 2;
};

class UDatabaseManagement final : public UsersDatabaseLink {
public:
    // DBstatus
    enum Status { Idle = 0, Reading = 2, Deleting = 3, WritingChanges = 4, WritingFile = 5 };
    static constexpr int kRequestTimeoutMs = 2000;
    // The whole-file write paces its lines.
    static constexpr int kWholeLineDelayMs = 225;

    struct Entry {
        UserRecord device;   // as on the device
        UserRecord pending;  // as edited
        std::uint8_t crc = 0;  // CRC-8 of the device copy as read
    };

    explicit UDatabaseManagement(UsersDatabaseEnv env);

    // ---- USB, modes 1-3 ----
    bool Read();
    // Writes every record whose pending copy differs; false (with the text) when none does. A
    // loaded file (state 5) resolves conflicts in favour of the file.
    bool WriteChanges(bool loadedFile = false);
    // "writeparam:0," + password: every record deleted on "writeparam:delete". Over USB the
    // password goes first ("writeparam:1,"); a line that cannot be sent asks whether to delete in
    // the list only.
    bool DeleteAll();
    // Marked rows written as empty records with their device CRC (the password first, as above).
    bool DeleteRecords(const QList<int>& indexes);
    // Mode 0: the whole list, each record already in the file's record size: "writeparam:" byte
    // count "," password, then on "writeparam:ok" (HID_WriteUserData) one "dwrite:" count ","
    // offset "," hex line per record, 225 ms apart. An empty list sends "writeparam:0,"
    // + password (the caller confirms first).
    bool WriteWholeFile(const QList<QByteArray>& records);
    // The password step before an add or delete was refused and a new password given: it is
    // sent again; false when no such step waits.
    bool retryPassword();
    // Drops records from the list without writing (not connected).
    void forget(const QList<int>& indexes);
    // Edits (the window's grid).
    void edit(int index, const UserRecord& record);
    // A new record at the lowest free index, written at once when connected.
    int add(const UserRecord& record, bool connected);

    // ---- TCP ----
    bool RemoteRead();
    void UploadRemoteDatabaseInfo(bool any, int recordLength, int maxRecords);
    void UploadRemoteDatabaseData(bool complete, const QByteArray& bytes);
    void SetRemoteDatabaseBusy();
    bool RemoteWriteChanges();
    void SetRemoteDatabaseWriteState(bool ok);
    void SetRemoteDatabaseDeleteState(bool ok);

    // The 2000 ms request timer (driven by the window's timer).
    void tick();

    // ---- UsersDatabaseLink (the USB answers through the event-log parser) ----
    int UDatabaseEnabled() const override { return env_.mode; }
    // The protocol of the device's firmware (the page's version parser decides it).
    void setMode(int mode) { env_.mode = mode; }
    void handleAnswer(const QString& text, int answerDelayMs) override;
    void setMaxRecordsForDatabase(int count) override;
    void provideRecords(std::span<const std::uint8_t> bytes) override;
    void showEmptyDatabase() override;
    void HID_WriteUserData() override;

    const QMap<int, Entry>& records() const { return records_; }
    int status() const { return DBstatus; }
    int MaxRecordsCount = kMaxRecords;
    int RecordsCount = 0;
    int RecordsLength = kRecordSize;

private:
    void onFileInfo(const QByteArray& text);
    void onPiece(const QByteArray& text, bool conflictCopy);
    void onDwrite(const QByteArray& text);
    void sendNext();
    bool send(const QByteArray& line);
    bool sendAwaited(const QByteArray& line);
    void notSent();
    QByteArray passwordLine(int n) const;
    // Over USB "writeparam:1," + password first, then `then` on "writeparam:ok"; false when the
    // line could not be sent.
    bool passwordFirst(std::function<void()> then);
    // A delete that could not be sent: asked, and on yes done in the list only.
    void deleteNotSent();
    void sendWholeLine();
    void arm();
    void disarm() { timerOn_ = false; }
    void fail(const QString& text, MsgIcon icon = MsgIcon::Error);
    void finishWrite();
    void message(const QString& title, const QString& text, MsgIcon icon);
    void state(int s);
    std::int64_t now() const;
    bool changed(const Entry& e) const;

    UsersDatabaseEnv env_;
    QMap<int, Entry> records_;
    int DBstatus = Idle;
    int pendingReads_ = 0;
    RecordAssembler assembler_;
    std::deque<QByteArray> commands_;  // the outgoing command list
    QList<int> inFlight_;              // the indexes the last write carries
    int lastWriteIndex_ = -1;
    bool bracketOpening_ = false;
    bool timerOn_ = false;
    std::int64_t deadline_ = 0;
    QList<QList<int>> packets_;  // TCP: the indexes of each packet still to send
    std::function<void()> afterPassword_;  // the add or delete waiting for "writeparam:ok"
    QList<int> deleting_;                  // the records a delete removes
    bool deletingAll_ = false;
    std::deque<QByteArray> wholeLines_;    // mode 0: the lines still to send
    bool wholeOpen_ = false;               // mode 0: "writeparam:ok" starts the lines
    std::int64_t nextWholeLine_ = 0;
    int wholeTotal_ = 0;
    int remoteChunks_ = 0;
};

} // namespace users_db
