/*
 * Keeps a device's user records in a map from index to entry, where each entry pairs the record
 * last known on the device with the pending one, and sends the differences. Over USB,
 * handleAnswer() routes the text answers: pieces are assembled into records on a read, while on a
 * write each accepted line makes sendNext() take the next from a queue. Over TCP, changed indexes
 * are grouped into packets, and each acknowledgement releases the next. Both links share the
 * records and DBstatus. tick() has to be called regularly, since the answer deadline and the
 * pacing of whole-file lines are checked there.
 */
#include "features/users_db/users_database.h"

#include "core/error_log.h"
#include "texts/text_tables.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

namespace users_db {

namespace {
QString tr_(const char* english) { return texts::translate(english); }

// A "+" is accepted in first place only: "+48123" passes, "48+123" and an empty phone do not. The
// cast matters because std::isdigit is undefined for negative char values.
bool phoneIsNumber(const QByteArray& phone) {
    if (phone.isEmpty()) return false;
    for (qsizetype i = 0; i < phone.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(phone[i])) && !(i == 0 && phone[i] == '+')) return false;
    return true;
}

// Counts from 0 and drops the line end: for "dwrite:error:crc\r", field 1 is "error" and field 2
// is "crc". A field that is not there comes back empty, so callers can test it without checking
// the count.
QByteArray field(const QByteArray& text, int n) { return text.split(':').value(n).trimmed(); }

// The value after "key:" up to the next "," in "rfilesize:size,used:count,recsize:length".
std::optional<int> keyed(const QByteArray& text, const char* key) {
    const qsizetype at = text.indexOf(key);
    if (at < 0) return std::nullopt;
    QByteArray v = text.mid(at + qsizetype(std::strlen(key)));
    // Each stop character cuts what the previous one left, so their order does not matter:
    // "used:12,recsize:52" with the key "used:" leaves "12". A leading "-" leaves nothing, toInt()
    // fails, and a negative number is reported as absent.
    for (char stop : {',', '\r', '\n', '-'})
        if (const qsizetype end = v.indexOf(stop); end >= 0) v.truncate(end);
    bool ok = false;
    const int n = v.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// Keeps ringStatus at or below ringCounter: counter 5 with status 9 is stored as 5 and 5. When
// either field is 0xFFFFFFFF the pair is left as it is.
UserRecord clamped(UserRecord r) {
    if (r.ringCounter != 0xFFFFFFFFu && r.ringStatus != 0xFFFFFFFFu && r.ringStatus > r.ringCounter)
        r.ringStatus = r.ringCounter;
    return r;
}

// Stands for a free slot: the device side of a new entry, and the pending side of a deleted one.
const UserRecord kEmpty{};
} // namespace

UDatabaseManagement::UDatabaseManagement(UsersDatabaseEnv env) : env_(std::move(env)) {}

std::int64_t UDatabaseManagement::now() const {
    static const SteadyClock steady;
    return (env_.clock ? env_.clock : &steady)->nowMs();
}

// Each call replaces the deadline, so the limit runs from the latest step and not from the start
// of a whole read or write.
void UDatabaseManagement::arm() {
    timerOn_ = true;
    deadline_ = now() + kRequestTimeoutMs;
}

void UDatabaseManagement::message(const QString& title, const QString& text, MsgIcon icon) {
    if (env_.view) env_.view->message(title, text, icon);
}

void UDatabaseManagement::state(int s) {
    if (env_.view) env_.view->pageState(s);
}

// The number differs by use: 1 ahead of an add or delete, 0 to erase everything, and the total
// byte count ahead of a whole-file upload.
QByteArray UDatabaseManagement::passwordLine(int n) const {
    return "writeparam:" + QByteArray::number(n) + ',' + (env_.password ? env_.password() : QString()).toLatin1() + '\r';
}

// On false, notSent() has already reset the operation and told the user, so a caller should just
// return. A missing sendUsb counts as a failed send.
bool UDatabaseManagement::send(const QByteArray& line) {
    if (env_.sendUsb && env_.sendUsb(line)) return true;
    notSent();
    return false;
}

bool UDatabaseManagement::sendAwaited(const QByteArray& line) {
    const bool sent = env_.sendUsbAwaited ? env_.sendUsbAwaited(line) : (env_.sendUsb && env_.sendUsb(line));
    if (sent) return true;
    notSent();
    return false;
}

// A line the USB link did not take: the connection is lost. A delete asks whether to go on in
// the list only; the whole-file write is aborted.
void UDatabaseManagement::notSent() {
    ErrorToFile(QStringLiteral("UDatabaseManagement: a command could not be sent"));
    // Dropped first, so that a password answer arriving later cannot start the step that was
    // waiting.
    afterPassword_ = {};
    if (env_.view) env_.view->connectionShown(false);
    // Has to be tested before fail() runs, because fail() clears deleting_ and deletingAll_, which
    // deleteNotSent() needs.
    if (!deleting_.isEmpty() || deletingAll_) return deleteNotSent();
    if (wholeOpen_ || !wholeLines_.empty()) {
        wholeOpen_ = false;
        wholeLines_.clear();
        return fail(tr_("Database upload is aborted: usb connection failed."));
    }
    fail(tr_("Connection with device database is lost. Please reconnect and try again."));
}

void UDatabaseManagement::deleteNotSent() {
    // Copies, because both members are reset before the question is asked and the answer still has
    // to be applied to them.
    const QList<int> indexes = deleting_;
    const bool all = deletingAll_;
    deleting_.clear();
    deletingAll_ = false;
    disarm();
    commands_.clear();
    bracketOpening_ = false;
    DBstatus = Idle;
    // Without a view the answer counts as no, and the records to be deleted get their device side
    // back. Deleting all has not touched the pending sides, so there a no leaves the list
    // unchanged.
    const bool anyway =
        env_.view && env_.view->question(tr_("Warning"), tr_("Connection with device database is lost - proceed anyway?"));
    if (anyway) {
        if (all) records_.clear();
        else forget(indexes);
    } else {
        for (int index : indexes)
            if (records_.contains(index)) records_[index].pending = records_[index].device;
    }
    if (env_.view) env_.view->showRecords();
}

// Holds `then` until handleAnswer() sees "writeparam:ok". With no USB function set there is no
// password to check, so it runs at once.
bool UDatabaseManagement::passwordFirst(std::function<void()> then) {
    if (!env_.sendUsb && !env_.sendUsbAwaited) {
        then();
        return true;
    }
    // Stored before the line goes out, so that an answer handled during the send already finds it.
    // If the send fails, notSent() clears it.
    afterPassword_ = std::move(then);
    return sendAwaited(passwordLine(1));
}

// The result tells whether a step was waiting, not whether the line went out. The step itself
// stays stored for the next "ok".
bool UDatabaseManagement::retryPassword() {
    if (!afterPassword_) return false;
    sendAwaited(passwordLine(1));
    return true;
}

// Ends any operation but leaves records_ alone, so pending edits survive and can be written again.
void UDatabaseManagement::fail(const QString& text, MsgIcon icon) {
    disarm();
    commands_.clear();
    bracketOpening_ = false;
    // Worked out before DBstatus becomes Idle, since the status tells whether a write bracket may
    // be open on the device.
    const bool bracket = env_.mode == 3 && (DBstatus == WritingChanges || DBstatus == WritingFile);
    DBstatus = Idle;
    deleting_.clear();
    deletingAll_ = false;
    afterPassword_ = {};
    // Goes straight to sendUsb: through send(), a failure would enter notSent() and this method
    // again and show a second message.
    if (bracket && env_.sendUsb) env_.sendUsb("dmb_wr_end\r");
    message(tr_(icon == MsgIcon::Warning ? "Warning" : "Error"), text, icon);
}

bool UDatabaseManagement::changed(const Entry& e) const {
    const UserRecord& a = e.device;
    const UserRecord& b = e.pending;
    // Valid-until compares to the minute.
    const auto minute = [](std::int32_t t) { return t < 0 ? std::int64_t(t) : std::int64_t(t) / 60; };
    // Times 61 and 119 both give minute 1 and count as equal. Negative times are compared
    // undivided, since -1 / 60 truncates to 0 and would equal the first minute of 1970.
    return a.phone != b.phone || a.name != b.name || a.relay != b.relay || a.schedulers != b.schedulers ||
           minute(a.validUntil) != minute(b.validUntil) || a.ringCounter != b.ringCounter ||
           a.ringStatus != b.ringStatus;
}

// ---- USB ----

bool UDatabaseManagement::Read() {
    afterPassword_ = {};  // a password step left unanswered (its prompt closed) is over
    DBstatus = Reading;
    // Pieces left from an interrupted read must not join the new one. The old records stay listed
    // until onFileInfo() accepts the answer.
    assembler_.reset();
    const QByteArray line = "ropen:" + (env_.password ? env_.password() : QString()).toLatin1() + ",telnum.dbm\r";
    if (!send(line)) return false;
    arm();
    return true;
}

void UDatabaseManagement::handleAnswer(const QString& answer, int answerDelayMs) {
    (void)answerDelayMs;
    const QByteArray text = answer.toLatin1();
    // Matched anywhere in the line, unlike the other answers, which are matched at its start.
    // Lines that fit no case are ignored.
    if (text.contains("FILEInfo")) return onFileInfo(text);
    if (text.startsWith("rfn:")) return onPiece(text, false);
    if (text.startsWith("rfc:")) return onPiece(text, true);
    if (text.startsWith("dwrite:")) return onDwrite(text);
    if (text.startsWith("ropen:busy")) return fail(tr_("Someone is already configuring database. Please try again later."));
    if (text.startsWith("writeparam:")) {
        const QByteArray v = field(text, 1);
        if (v.startsWith("ok")) {
            // The password was taken: the add or delete waiting for it goes on, or the
            // interrupted write goes out again.
            if (afterPassword_) {
                // Moved out before the call because the step may assign afterPassword_ itself, as
                // WriteChanges() does for a delete; called in place, the function would be
                // destroyed while running.
                const std::function<void()> then = std::exchange(afterPassword_, {});
                return then();
            }
            if (lastWriteIndex_ >= 0 && records_.contains(lastWriteIndex_)) {
                const Entry& e = records_[lastWriteIndex_];
                // sendNext() had already taken the refused line off the queue, so it is rebuilt
                // from the entry and put in front of the rest.
                commands_.push_front(dwriteLine(lastWriteIndex_, e.crc, e.pending));
            }
            sendNext();
        } else if (v.startsWith("delete")) {
            deletingAll_ = false;
            // The list is emptied here, on the device's confirmation, and not when DeleteAll() is
            // called.
            records_.clear();
            disarm();
            DBstatus = Idle;
            if (env_.view) env_.view->showRecords();
            state(28);
        }
        return;
    }
    if (text.startsWith("dmb_wr_start")) {
        // tick() may have stopped waiting and started the writes. A late answer must then not send
        // a second line while one is still unanswered.
        if (!bracketOpening_) return;
        bracketOpening_ = false;
        if (field(text, 1).startsWith("ok")) sendNext();
        else fail(tr_("Critical Error while trying to update database on device. Please restart device and try again."));
    }
}

void UDatabaseManagement::setMaxRecordsForDatabase(int count) { MaxRecordsCount = std::clamp(count, 0, kMaxRecords); }

void UDatabaseManagement::onFileInfo(const QByteArray& text) {
    const auto size = keyed(text, "rfilesize:"), used = keyed(text, "used:"), length = keyed(text, "recsize:");
    // Only the 52-byte record of the record protocol is known; a count that would pass the
    // area is refused.
    if (!size || !used || !length || *length != kRecordSize || *size < 0 || *used < 0 || *used > kMaxRecords) {
        ErrorToFile(QStringLiteral("UDatabaseManagement: file information refused: ") + QString::fromLatin1(text.left(80)));
        return fail(tr_("Critical Error while trying to update database on device. Please restart device and try again."));
    }
    // The old list is replaced only after the checks above, so refused file information leaves it
    // intact.
    records_.clear();
    assembler_.reset();
    RecordsLength = *length;
    RecordsCount = *used;
    // A file size of 52000 with 52-byte records gives room for 1000, or kMaxRecords if that is
    // lower.
    MaxRecordsCount = std::min(*size / *length, kMaxRecords);
    // No pieces will follow for an empty database, so the read has to end here.
    if (*used == 0) {
        disarm();
        DBstatus = Idle;
        state(23);
        message(tr_("Information"), tr_("Database is empty."), MsgIcon::Information);
        if (env_.view) env_.view->showRecords();
        return;
    }
    // Counts completed records still to come; onPiece() ends the read when it reaches 0.
    pendingReads_ = *used;
    DBstatus = Reading;
    if (env_.view) env_.view->progress(*used, 0);
    state(17);
    arm();
}

// Serves two flows: "rfn:" pieces fill the list during a read, and "rfc:" pieces bring the
// device's copy after a write was refused for its CRC.
void UDatabaseManagement::onPiece(const QByteArray& text, bool conflictCopy) {
    const RecordAssembler::Result r = assembler_.add(text, MaxRecordsCount, RecordsLength);
    if (r == RecordAssembler::Result::Refused) {
        ErrorToFile(QStringLiteral("UDatabaseManagement: piece refused: ") + QString::fromLatin1(text.left(80)));
        return;
    }
    // Reached for accepted pieces only, so a run of refused ones does not hold off the timeout.
    arm();
    if (r != RecordAssembler::Result::Complete) return;
    // Index and bytes have to be taken before the assembler is reset for the next record.
    const int index = assembler_.index();
    RecordBytes bytes{};
    std::copy_n(reinterpret_cast<const std::uint8_t*>(assembler_.bytes().constData()), kRecordSize, bytes.begin());
    assembler_.reset();
    const UserRecord device = decode(bytes.data());
    if (!conflictCopy) {
        // Both sides start equal, so changed() finds nothing to write. The CRC comes from the
        // received bytes and so does not depend on encode() reproducing them.
        records_[index] = Entry{device, device, recordCrc(bytes)};
        if (--pendingReads_ > 0) {
            if (env_.view) env_.view->progress(RecordsCount, RecordsCount - pendingReads_);
            return;
        }
        disarm();
        DBstatus = Idle;
        if (env_.view) {
            env_.view->showRecords();
            env_.view->connectionShown(true);
        }
        state(23);
        return;
    }
    // The device's copy of a record that changed since it was read.
    Entry& e = records_[index];
    // A copy, because two of the choices below overwrite e.pending and AddNew still needs the
    // tool's version.
    const UserRecord tool = e.pending;
    // Record and CRC are renewed before the choice, so a repeated write carries the CRC of the
    // copy just received.
    e.device = device;
    e.crc = recordCrc(bytes);
    // No question is asked when the device's copy is empty or has no valid number, or when a
    // loaded file is being written. Without a view the tool's record wins too.
    const bool overwrite = device.empty() || !phoneIsNumber(device.phone) || DBstatus == WritingFile;
    ConflictChoice choice = ConflictChoice::Overwrite;
    if (!overwrite && env_.view) choice = env_.view->conflict(index, device, tool);
    switch (choice) {
    case ConflictChoice::Overwrite: commands_.push_front(dwriteLine(index, e.crc, tool)); break;
    case ConflictChoice::KeepDevice:
        // With both sides equal the record no longer counts as changed; no line is queued and
        // sendNext() goes on with the rest.
        e.pending = device;
        if (env_.view) env_.view->showRecords();
        break;
    case ConflictChoice::AddNew: {
        // The device's record keeps this index and the tool's moves to the lowest free one.
        e.pending = device;
        int free = 0;
        while (records_.contains(free)) ++free;
        if (free >= MaxRecordsCount) {
            fail(tr_("Max records limit has been reached."));
            return;
        }
        records_[free] = Entry{kEmpty, tool, recordCrc(encode(kEmpty))};
        commands_.push_front(dwriteLine(free, records_[free].crc, tool));
        break;
    }
    }
    // Resumes the queue. A line pushed to the front above goes out before the remaining writes.
    sendNext();
}

void UDatabaseManagement::onDwrite(const QByteArray& text) {
    const QByteArray answer = field(text, 1);
    if (answer.startsWith("ok")) {
        if (records_.contains(lastWriteIndex_)) {
            Entry& e = records_[lastWriteIndex_];
            // The accepted record becomes the device side, and its CRC is what the next write of
            // this index will quote.
            e.device = e.pending;
            e.crc = recordCrc(encode(e.device));
        }
        // The accepted line has already left the queue: with 5 records in flight and 3 lines
        // queued, 2 are done.
        if (env_.view) env_.view->progress(int(inFlight_.size()), int(inFlight_.size() - commands_.size()));
        return sendNext();
    }
    if (answer.startsWith("busy")) return fail(tr_("Someone is already configuring database. Please try again later."));
    if (answer.startsWith("pass")) {
        // The refused write waits for the password answer, after which handleAnswer() rebuilds its
        // line. If the password line does not go out, the deadline ends the write.
        arm();
        if (env_.sendUsb) env_.sendUsb(passwordLine(1));
        return;
    }
    if (answer.startsWith("error")) {
        const QByteArray why = field(text, 2);
        if (why.startsWith("crc")) {
            arm();  // the device's copy follows as "rfc:"
            return;
        }
        if (why.startsWith("idx")) return fail(tr_("Max records limit has been reached."));
        fail(tr_("Critical Error while trying to update database on device. Please restart device and try again."));
    }
}

// Queues one line per changed record. With loadedFile the status is WritingFile, which makes
// onPiece() settle conflicts in favour of the file without asking.
bool UDatabaseManagement::WriteChanges(bool loadedFile) {
    afterPassword_ = {};
    commands_.clear();
    inFlight_.clear();
    for (auto it = records_.cbegin(); it != records_.cend(); ++it)
        if (changed(it.value())) {
            commands_.push_back(dwriteLine(it.key(), it.value().crc, it.value().pending));
            inFlight_ << it.key();
        }
    if (commands_.empty()) {
        message(tr_("Information"), tr_("There are no modifications"), MsgIcon::Information);
        return false;
    }
    DBstatus = loadedFile ? WritingFile : WritingChanges;
    if (env_.view) env_.view->progress(int(inFlight_.size()), 0);
    state(1);
    if (env_.mode == 3) {
        // In mode 3 the queue waits for the "dmb_wr_start" answer or for the timeout in tick().
        // The flag is set before sending, so that a failed send clears it again in fail().
        bracketOpening_ = true;
        if (!send("dmb_wr_start\r")) return false;
        arm();
        return true;
    }
    sendNext();
    return true;
}

void UDatabaseManagement::edit(int index, const UserRecord& record) {
    // An index not yet listed starts with both sides blank, so a record edited into it is seen as
    // changed and is written against the CRC of a blank one.
    if (!records_.contains(index)) records_[index] = Entry{kEmpty, kEmpty, recordCrc(encode(kEmpty))};
    records_[index].pending = clamped(record);
}

// Takes the lowest free index: with 0, 1 and 3 in use the new record gets 2. Returns -1 when the
// list is full; any other result says nothing about whether the record was sent.
int UDatabaseManagement::add(const UserRecord& record, bool connected) {
    int index = 0;
    while (records_.contains(index)) ++index;
    if (index >= MaxRecordsCount) {
        message(tr_("Error"), tr_("Max records limit has been reached."), MsgIcon::Error);
        return -1;
    }
    records_[index] = Entry{kEmpty, clamped(record), recordCrc(encode(kEmpty))};
    if (connected) {
        // Not sent: the record stays pending (the box said so).
        DBstatus = WritingChanges;
        passwordFirst([this, index] {
            // The list may have been replaced while the password was awaited, so the record is
            // looked up again by index.
            if (!records_.contains(index)) return;
            DBstatus = WritingChanges;
            inFlight_ = {index};
            commands_.push_back(dwriteLine(index, records_[index].crc, records_[index].pending));
            sendNext();
        });
    }
    return index;
}

bool UDatabaseManagement::DeleteAll() {
    deleting_.clear();
    deletingAll_ = true;
    DBstatus = Deleting;
    return passwordFirst([this] {
        DBstatus = Deleting;
        // The deadline starts with the erase request; passwordFirst() does not arm it for the
        // password step.
        if (send(passwordLine(0))) arm();
    });
}

// A delete is a write of blank records, so it goes through WriteChanges(), which sends other
// pending edits along with it. Indexes not in the list are skipped, and if none remain nothing is
// sent.
bool UDatabaseManagement::DeleteRecords(const QList<int>& indexes) {
    deletingAll_ = false;
    deleting_.clear();
    for (int index : indexes)
        if (records_.contains(index)) {
            records_[index].pending = kEmpty;
            // Marks the record so that, on a lost connection, notSent() asks whether to go on in
            // the list only.
            deleting_ << index;
        }
    if (deleting_.isEmpty()) return false;
    DBstatus = Deleting;
    return passwordFirst([this] { WriteChanges(); });
}

bool UDatabaseManagement::WriteWholeFile(const QList<QByteArray>& list) {
    wholeLines_.clear();
    wholeOpen_ = false;
    if (list.isEmpty()) {
        // The device answers "writeparam:delete" to the file parser; nothing more comes here.
        const bool sent = sendAwaited(passwordLine(0));
        DBstatus = Idle;
        return sent;
    }
    int offset = 0;
    // Each line carries the record count and its own byte offset: two 52-byte records give
    // "dwrite:2,0," and "dwrite:2,52,", each followed by the record in hex.
    for (const QByteArray& r : list) {
        wholeLines_.push_back("dwrite:" + QByteArray::number(list.size()) + ',' + QByteArray::number(offset) + ',' +
                              r.toHex().toUpper() + '\r');
        offset += int(r.size());
    }
    wholeTotal_ = int(list.size());
    // Holds the lines back: tick() sends none until HID_WriteUserData() clears this flag.
    wholeOpen_ = true;
    DBstatus = WritingChanges;
    // After the loop the offset equals the total size, 104 for two 52-byte records, and is
    // announced together with the password.
    if (!sendAwaited(passwordLine(offset))) return false;
    if (env_.view) env_.view->progress(wholeTotal_, 0);
    state(1);
    return true;
}

void UDatabaseManagement::HID_WriteUserData() {
    // Without an upload waiting the call does nothing, so a repeated one does not push back the
    // next line.
    if (!wholeOpen_) return;
    wholeOpen_ = false;
    nextWholeLine_ = now() + kWholeLineDelayMs;
}

void UDatabaseManagement::sendWholeLine() {
    // If the send fails, notSent() empties wholeLines_, so the return has to come before
    // pop_front(), which is undefined on an empty queue.
    const QByteArray line = wholeLines_.front();
    const bool last = wholeLines_.size() == 1;
    // The last line's answer ("dwrite:ok") ends the write; the link awaits it.
    if (!(last ? sendAwaited(line) : send(line))) return;
    wholeLines_.pop_front();
    if (env_.view) env_.view->progress(wholeTotal_, wholeTotal_ - int(wholeLines_.size()));
    if (last) DBstatus = Idle;
    else nextWholeLine_ = now() + kWholeLineDelayMs;
}

void UDatabaseManagement::forget(const QList<int>& indexes) {
    for (int index : indexes) records_.remove(index);
}

// Keeps one line unanswered at a time: it is called again when the device accepts a line or a
// conflict is settled. An empty queue ends the write.
void UDatabaseManagement::sendNext() {
    if (commands_.empty()) return finishWrite();
    // Copied, since a reference would dangle after pop_front().
    const QByteArray line = commands_.front();
    commands_.pop_front();
    // Remembered because onDwrite() and the password retry use this index to find the entry the
    // answer belongs to.
    lastWriteIndex_ = field(line, 1).toInt();
    if (send(line)) arm();
}

// Also ends a TCP write, once its last packet is acknowledged. The closing line depends on
// DBstatus, so the status may become Idle only after that test.
void UDatabaseManagement::finishWrite() {
    disarm();
    deleting_.clear();
    if ((DBstatus == WritingChanges || DBstatus == WritingFile) && env_.mode == 3 && env_.sendUsb)
        env_.sendUsb("dmb_wr_end\r");
    DBstatus = Idle;
    if (env_.view) env_.view->showRecords();
    state(28);
}

void UDatabaseManagement::tick() {
    // Whole-file lines are paced by their own time and go out even when no answer deadline is
    // running.
    if (!wholeLines_.empty() && !wholeOpen_ && now() >= nextWholeLine_) sendWholeLine();
    if (!timerOn_ || now() < deadline_) return;
    if (bracketOpening_) {
        // The write bracket did not answer in time: the writes go out anyway.
        bracketOpening_ = false;
        // sendNext() arms a new deadline for the first write, so the device gets the full time
        // again.
        return sendNext();
    }
    // Only queues and marks are dropped; pending edits stay in records_ and can be written again.
    disarm();
    commands_.clear();
    packets_.clear();
    deleting_.clear();
    deletingAll_ = false;
    DBstatus = Idle;
    message(tr_("Warning"), tr_("Device Database is not responding. Please try again or check connection."), MsgIcon::Warning);
    if (env_.view) env_.view->connectionShown(false);
    state(6);
}

void UDatabaseManagement::provideRecords(std::span<const std::uint8_t> bytes) {
    records_.clear();
    // The view may take the whole image itself; the list then stays empty and nothing is decoded
    // here.
    if (env_.view && env_.view->wholeFile(bytes)) return;
    // The index is the position in the image: offset 104 with 52-byte records is index 2. Blank
    // slots are skipped without shifting later ones, and an incomplete record at the end is
    // ignored.
    for (std::size_t at = 0; at + kRecordSize <= bytes.size(); at += kRecordSize) {
        RecordBytes b{};
        std::copy_n(bytes.data() + at, kRecordSize, b.begin());
        const UserRecord r = decode(b.data());
        if (!r.empty()) records_[int(at / kRecordSize)] = Entry{r, r, recordCrc(b)};
    }
    if (env_.view) env_.view->showRecords();
}

void UDatabaseManagement::showEmptyDatabase() {
    records_.clear();
    DBstatus = Idle;
    if (env_.view) env_.view->showRecords();
}

// ---- TCP ----

bool UDatabaseManagement::RemoteRead() {
    // DBstatus changes only if the request was accepted. The results come later through the
    // UploadRemote methods.
    if (!env_.remoteRead || !env_.remoteRead()) return false;
    DBstatus = Reading;
    return true;
}

void UDatabaseManagement::UploadRemoteDatabaseInfo(bool any, int recordLength, int maxRecords) {
    records_.clear();
    RecordsLength = recordLength;
    MaxRecordsCount = std::clamp(maxRecords, 0, kMaxRecords);
    // With no records to come the read is over at once; otherwise it stays open until the data
    // arrives.
    if (!any) {
        DBstatus = Idle;
        if (env_.view) env_.view->showRecords();
    }
}

void UDatabaseManagement::UploadRemoteDatabaseData(bool complete, const QByteArray& bytes) {
    if (!complete) return;  // the whole transfer comes with the last chunk
    // Parsed as a whole before records_ is replaced: if the parser refuses the transfer, no part
    // of it is taken over.
    const auto entries = parseTcpEntries(bytes, MaxRecordsCount);
    DBstatus = Idle;
    if (!entries) {
        ErrorToFile(QStringLiteral("UDatabaseManagement: remote records refused (%1 bytes)").arg(bytes.size()));
        message(tr_("Error"), tr_("Failed to read Database File"), MsgIcon::Error);
        state(20);
        return;
    }
    records_.clear();
    for (const auto& [index, r] : *entries) {
        RecordBytes b = encode(r);
        records_[index] = Entry{r, r, recordCrc(b)};
    }
    RecordsCount = int(records_.size());
    if (env_.view) {
        env_.view->showRecords();
        env_.view->connectionShown(true);
    }
}

void UDatabaseManagement::SetRemoteDatabaseBusy() {
    DBstatus = Idle;
    message(tr_("Error"), tr_("Someone is already configuring database. Please try again later."), MsgIcon::Error);
}

bool UDatabaseManagement::RemoteWriteChanges() {
    QList<std::pair<int, UserRecord>> changedRecords;
    packets_.clear();
    for (auto it = records_.cbegin(); it != records_.cend(); ++it)
        if (changed(it.value())) changedRecords.append({it.key(), it.value().pending});
    if (changedRecords.isEmpty()) {
        message(tr_("Information"), tr_("There are no modifications"), MsgIcon::Information);
        return false;
    }
    // Packets hold indexes, not bytes; records are encoded when their packet is sent. If
    // kEntriesPerPacket were 10, 23 changes would make packets of 10, 10 and 3.
    for (qsizetype i = 0; i < changedRecords.size(); i += kEntriesPerPacket) {
        QList<int> indexes;
        for (qsizetype k = i; k < changedRecords.size() && k < i + kEntriesPerPacket; ++k) indexes << changedRecords[k].first;
        packets_ << indexes;
    }
    // Has to be set before the call below, which returns at once in any other status.
    DBstatus = WritingChanges;
    state(1);
    SetRemoteDatabaseWriteState(true);  // sends the first packet
    return true;
}

// One call does two things: it confirms the packet in flight and sends the next. Calls outside a
// write are ignored.
void UDatabaseManagement::SetRemoteDatabaseWriteState(bool ok) {
    if (DBstatus != WritingChanges) return;
    if (!ok) {
        packets_.clear();
        inFlight_.clear();
        DBstatus = Idle;
        message(tr_("Error"), tr_("Failed to delete specified records."), MsgIcon::Error);
        state(5);
        return;
    }
    // The acknowledged packet's records are the device's now.
    for (int index : std::as_const(inFlight_)) {
        Entry& e = records_[index];
        // Settled packet by packet, so if a later one fails, a new write sends only the records
        // not yet confirmed.
        e.device = e.pending;
        e.crc = recordCrc(encode(e.device));
    }
    inFlight_.clear();
    if (packets_.isEmpty()) return finishWrite();
    inFlight_ = packets_.takeFirst();
    QByteArray packet;
    for (int index : std::as_const(inFlight_)) packet += tcpEntry(index, records_[index].pending);
    if (!env_.remoteWrite || !env_.remoteWrite(int(packet.size()), packet)) {
        // The unsent records keep their pending side and still count as changed.
        packets_.clear();
        inFlight_.clear();
        DBstatus = Idle;
        state(5);
    }
}

void UDatabaseManagement::SetRemoteDatabaseDeleteState(bool ok) {
    DBstatus = Idle;
    if (!ok) {
        message(tr_("Error"), tr_("Failed to clear database."), MsgIcon::Error);
        state(5);
        return;
    }
    // Cleared on the device's confirmation; after a failure the list stays as it was.
    records_.clear();
    if (env_.view) env_.view->showRecords();
    state(28);
}

} // namespace users_db
