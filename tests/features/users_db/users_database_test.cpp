// The users-database record (52 bytes, CRC-8, little-endian fields), its pieces and TCP entries,
// and the record protocol against a scripted device: reads, writes, conflicts, busy, password,
// time-out.
#include "devsim/remote/sim_users_file.h"
#include "features/users_db/users_database.h"

#include <deque>
#include <functional>

#include <gtest/gtest.h>

using namespace users_db;

namespace {

// The base record of these tests. The CRC values 0x93 and 0xCC used below belong to exactly these
// fields, so a change here means new constants there. Schedulers 3 is bits 0 and 1.
UserRecord jonas() {
    UserRecord r;
    r.phone = "37061234567";
    r.name = "Jonas";
    r.relay = 1;
    r.schedulers = 3;
    return r;
}

// The form in which records travel over USB: 52 bytes as 104 upper-case digits.
QByteArray hexOf(const UserRecord& r) {
    const RecordBytes b = encode(r);
    return QByteArray(reinterpret_cast<const char*>(b.data()), kRecordSize).toHex().toUpper();
}

// "rfn:" pieces of one record: 16, 16, 16 and 4 bytes.
QList<QByteArray> pieces(const char* marker, int index, const UserRecord& r) {
    // Offsets in the lines count bytes and two hex digits make one byte, hence the doubling below.
    // At offset 48 mid() starts at digit 96 and returns the 8 digits that are left, the last 4
    // bytes.
    const QByteArray hex = hexOf(r);
    QList<QByteArray> out;
    for (int offset = 0; offset < kRecordSize; offset += 16)
        out << QByteArray(marker) + QByteArray::number(index) + ':' + QByteArray::number(offset) + ':' +
                   hex.mid(offset * 2, 32);
    return out;
}

TEST(UserRecords, CrcAndLayoutOfTheRecord) {
    // Two different checks of one record: recordCrc is the one compared in the record protocol
    // over USB, tcpCrc the one that ends an entry sent over TCP.
    struct Case {
        const char* name;
        UserRecord record;
        std::uint8_t crc48, crc51;
    };
    // The empty record has a CRC of its own that is not zero. It matters when a record is added,
    // because the write then has to name the CRC of the empty place.
    const Case cases[] = {
        {"empty record", UserRecord{}, 0x08, 0x25},
        {"Jonas, relay 1, schedulers 1 and 2", jonas(), 0x93, 0xCC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RecordBytes b = encode(c.record);
        EXPECT_EQ(recordCrc(b), c.crc48);
        EXPECT_EQ(tcpCrc(b), c.crc51);
        // Decoding must give back an equal record, the empty one included.
        EXPECT_EQ(decode(b.data()), c.record);
    }
    const RecordBytes b = encode(jonas());
    // Bytes 14 and 30 end the texts for number and name, so both must be zero whatever is stored
    // before them.
    EXPECT_EQ(b[14], 0);
    EXPECT_EQ(b[30], 0);
    EXPECT_EQ(b[32], 3);  // little-endian: the low byte first
    EXPECT_EQ(b[35], 0);
    // The schedulers take bytes 32 to 35. The next field was left unset by jonas(), and unset is
    // stored as ones, not as zero.
    EXPECT_EQ(b[36], 0xFF);
    // A ring status above the counter is the counter.
    UserRecord over = jonas();
    // A status of 9 with a counter of 5 is read back as 5, so no status beyond its counter gets
    // into the list.
    over.ringCounter = 5;
    over.ringStatus = 9;
    EXPECT_EQ(decode(encode(over).data()).ringStatus, 5u);
    // "dwrite:" carries the whole record in upper-case hex.
    EXPECT_EQ(dwriteLine(4, 0x08, jonas()), "dwrite:4:8:" + hexOf(jonas()) + '\r');
}

TEST(UserRecords, PiecesMakeOneRecordAndOutOfBoundsPiecesAreRefused) {
    RecordAssembler a;
    const QList<QByteArray> p = pieces("rfn:", 7, jonas());
    ASSERT_EQ(p.size(), 4);
    // The second argument is the number of records allowed, which bounds the index in the piece.
    // The first three pieces bring 48 of the 52 bytes, so the record is not complete before the
    // fourth.
    EXPECT_EQ(a.add(p[0], 100), RecordAssembler::Result::Partial);
    EXPECT_EQ(a.add(p[1], 100), RecordAssembler::Result::Partial);
    EXPECT_EQ(a.add(p[2], 100), RecordAssembler::Result::Partial);
    EXPECT_EQ(a.add(p[3], 100), RecordAssembler::Result::Complete);
    EXPECT_EQ(a.index(), 7);
    EXPECT_EQ(decode(reinterpret_cast<const std::uint8_t*>(a.bytes().constData())), jonas());
    // In order: an index equal to the maximum, a negative index, three bytes from offset 50 that
    // would run past byte 52, half a byte, digits that are not hex, more than 16 bytes in one
    // piece, no data part, and an index that is no number. The bounds must be checked before bytes
    // are stored, as the record buffer has a fixed size.
    const char* refused[] = {"rfn:100:0:00", "rfn:-1:0:00", "rfn:1:50:000000", "rfn:1:0:0", "rfn:1:0:zz",
                             "rfn:1:0:000000000000000000000000000000000000", "rfn:1:0", "rfn:x:0:00"};
    for (const char* r : refused) EXPECT_EQ(a.add(r, 100), RecordAssembler::Result::Refused) << r;
    // The last piece alone does not make a record.
    RecordAssembler b;
    // This piece reaches the end of the record, yet the result is Partial. Completion depends on
    // having all the bytes, not on seeing the last offset.
    EXPECT_EQ(b.add(p[3], 100), RecordAssembler::Result::Partial);
}

TEST(UserRecords, TenChangedRecordsGoAsTcpPacketsOfNineAndOne) {
    QList<std::pair<int, UserRecord>> records;
    for (int i = 0; i < 10; ++i) records.append({i, jonas()});
    const QList<QByteArray> packets = tcpPackets(records);
    // An entry is 2 bytes of index and 52 of record, 54 in all. Nine entries make 486 bytes, and
    // the tenth goes into a packet of its own.
    ASSERT_EQ(packets.size(), 2);
    EXPECT_EQ(packets[0].size(), 9 * 54);
    EXPECT_EQ(packets[1].size(), 54);
    // Index little-endian, the ring status set to the counter, the last byte the CRC of 51.
    const QByteArray e = tcpEntry(0x0102, jonas());
    EXPECT_EQ(std::uint8_t(e[0]), 0x02);
    EXPECT_EQ(std::uint8_t(e[1]), 0x01);
    RecordBytes b{};
    // Skips the two index bytes, because the CRC covers the record alone.
    std::copy_n(reinterpret_cast<const std::uint8_t*>(e.constData()) + 2, kRecordSize, b.begin());
    EXPECT_EQ(b[51], tcpCrc(b));
    const auto back = parseTcpEntries(packets[0], 100);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->size(), 9);
    EXPECT_EQ(back->at(3).second.name, "Jonas");
    // One byte short, 485 is no multiple of 54. The whole packet is refused; the eight entries
    // that are still complete are not returned.
    EXPECT_FALSE(parseTcpEntries(packets[0].chopped(1), 100));
    // With a maximum of 100 the highest index is 99, so an entry for 100 is refused although its
    // bytes are in order.
    EXPECT_FALSE(parseTcpEntries(tcpEntry(100, jonas()), 100));
}

// The view and the device of the record protocol, recorded.
struct Rig : UsersDatabaseView {
    // Time moves by advance() alone, and the manager notices it in tick(), so a test needs both
    // calls to reach a time-out.
    FakeClock clock;
    QList<QByteArray> sent;
    QStringList boxes;
    QList<int> states;
    int conflicts = 0;
    ConflictChoice choice = ConflictChoice::KeepDevice;
    bool sendFails = false;  // the USB link takes no line
    bool yes = false;        // the answer to a question
    QStringList questions;
    QList<QByteArray> awaited;  // the lines sent with the link's 25 s wait
    // Declared last so that it is destroyed first. The manager holds a pointer to the clock and
    // callbacks that use the lists above, which must still exist while it goes.
    std::unique_ptr<UDatabaseManagement> db;

    // The mode selects the way of writing: 0 sends the whole file, 1 writes single records, and 3
    // writes single records between a start and an end line. The callbacks capture this, so a Rig
    // must stay where it was built and not be copied or moved.
    explicit Rig(int mode = 1) {
        UsersDatabaseEnv env;
        env.mode = mode;
        // A refused line is not recorded, so sent holds just what the link took.
        env.sendUsb = [this](const QByteArray& l) {
            if (sendFails) return false;
            sent << l;
            return true;
        };
        // Awaited lines go into both lists: sent keeps the order of all lines, awaited tells which
        // of them used this call.
        env.sendUsbAwaited = [this](const QByteArray& l) {
            if (sendFails) return false;
            sent << l;
            awaited << l;
            return true;
        };
        env.password = [] { return QStringLiteral("4321"); };
        env.clock = &clock;
        env.view = this;
        // The TCP requests are recorded as text and get no reply from here. A test supplies the
        // reply by calling the manager's Upload and Set functions.
        env.remoteRead = [this] {
            sent << "GETDATABASE:ALL";
            return true;
        };
        env.remoteWrite = [this](int length, const QByteArray& entries) {
            sent << "WRITEDATABASE:" + QByteArray::number(length) + ':' + entries;
            return true;
        };
        db = std::make_unique<UDatabaseManagement>(env);
    }
    void message(const QString& title, const QString& text, MsgIcon) override { boxes << title + "|" + text; }
    void pageState(int s) override { states << s; }
    // Counts the questions and gives the prepared choice, which is to keep the device's record
    // unless a test changes it.
    ConflictChoice conflict(int, const UserRecord&, const UserRecord&) override {
        ++conflicts;
        return choice;
    }
    bool question(const QString& title, const QString& text) override {
        questions << title + "|" + text;
        return yes;
    }
    void answer(const QByteArray& a) { db->handleAnswer(QString::fromLatin1(a), 0); }
    // A read of records 0 and 1 (Jonas and an empty one).
    void read(const UserRecord& first = jonas()) {
        // Read() sends the request and returns; the manager then moves on with each answer fed in.
        // The file information must come before the pieces, since it tells how many records to
        // expect.
        db->Read();
        // 5200 bytes at 52 per record is room for 100 records, and 2 of them are in use.
        answer("FILEInfo->telnum.dbm->rfilesize:5200,used:2,recsize:52");
        for (const QByteArray& p : pieces("rfn:", 0, first)) answer(p);
        for (const QByteArray& p : pieces("rfn:", 1, UserRecord{})) answer(p);
    }
    // Counts the attempts at writing, repeated ones included, so a second write after a conflict
    // or a password shows as 2.
    int dwrites() const {
        int n = 0;
        for (const QByteArray& s : sent) n += s.startsWith("dwrite:") ? 1 : 0;
        return n;
    }
};

TEST(UsersDatabase, ReadFillsTheRecordsAndOneEditedNameSendsOneDwrite) {
    Rig rig;
    rig.read();
    EXPECT_EQ(rig.sent.front(), "ropen:4321,telnum.dbm\r");
    // 17 is posted when the file information was accepted and records will follow, 23 when the
    // last of them is in.
    EXPECT_EQ(rig.states, (QList<int>{17, 23}));
    ASSERT_EQ(rig.db->records().size(), 2);
    // The manager keeps the CRC of the record as the device sent it. A later write names it, and
    // the device can tell from it whether its copy has changed since.
    EXPECT_EQ(rig.db->records()[0].crc, 0x93);
    EXPECT_EQ(rig.db->MaxRecordsCount, 100);

    UserRecord edited = jonas();
    edited.name = "Petras";
    // Changes the pending copy. The device copy stays as read until the device confirms the write,
    // and the difference between the two is what WriteChanges() looks for.
    rig.db->edit(0, edited);
    rig.sent.clear();
    ASSERT_TRUE(rig.db->WriteChanges());
    ASSERT_EQ(rig.sent.size(), 1);
    // The line carries the CRC 0x93 of the old content with the bytes of the new. The CRC of the
    // edited record in its place would look like a conflict to the device.
    EXPECT_EQ(rig.sent[0], dwriteLine(0, 0x93, edited));
    rig.answer("dwrite:ok:0");
    EXPECT_EQ(rig.states.last(), 28);
    // The confirmed record becomes the new device copy, so the next WriteChanges() finds no
    // difference.
    EXPECT_EQ(rig.db->records()[0].device, edited);
    // Nothing changed any more: nothing is sent.
    rig.sent.clear();
    EXPECT_FALSE(rig.db->WriteChanges());
    EXPECT_TRUE(rig.sent.isEmpty());
    EXPECT_TRUE(rig.boxes.contains("Information|There are no modifications"));
}

TEST(UsersDatabase, ConflictsBusyPasswordAndRefusals) {
    struct Case {
        const char* name;
        UserRecord deviceCopy;  // what "rfc:" brings
        QList<QByteArray> answers;
        int dwrites;       // "dwrite:" lines in all
        int dialogs;       // conflict questions
        QString box;       // message shown ("" none)
    };
    // A number of "#" marks a record that was deleted on the device.
    UserRecord hash;
    hash.phone = "#";
    UserRecord other = jonas();
    other.phone = "37069999999";
    // After "dwrite:error:crc" the device sends its present copy as "rfc:" pieces, and that copy
    // decides: a deleted one is overwritten at once, a real one goes to the dialog. The Rig
    // answers with keeping the device's record, so the second case stays at one write. Busy, a bad
    // index and other errors end the write with a box and no second try, while a password request
    // leads to a second write once it is accepted.
    const Case cases[] = {
        {"a deleted copy is overwritten without the dialog", hash, {"dwrite:error:crc"}, 2, 0, ""},
        {"a real copy asks the dialog", other, {"dwrite:error:crc"}, 1, 1, ""},
        {"busy", {}, {"dwrite:busy"}, 1, 0, "Error|Someone is already configuring database. Please try again later."},
        {"index past the maximum", {}, {"dwrite:error:idx"}, 1, 0, "Error|Max records limit has been reached."},
        {"another error", {}, {"dwrite:error:flash"}, 1, 0,
         "Error|Critical Error while trying to update database on device. Please restart device and try again."},
        {"password", {}, {"dwrite:pass", "writeparam:ok"}, 2, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.read();
        UserRecord edited = jonas();
        edited.name = "Petras";
        rig.db->edit(0, edited);
        ASSERT_TRUE(rig.db->WriteChanges());
        for (const QByteArray& a : c.answers) rig.answer(a);
        // The other answers bring no copy of the record, so pieces are fed in for the conflict
        // cases alone.
        if (c.answers.front() == "dwrite:error:crc")
            for (const QByteArray& p : pieces("rfc:", 0, c.deviceCopy)) rig.answer(p);
        EXPECT_EQ(rig.dwrites(), c.dwrites);
        EXPECT_EQ(rig.conflicts, c.dialogs);
        if (c.box.isEmpty()) {
            EXPECT_TRUE(rig.boxes.isEmpty()) << rig.boxes.join('\n').toStdString();
        } else {
            EXPECT_EQ(rig.boxes, QStringList{c.box});
        }
        if (c.answers.front() == "dwrite:pass") {
            EXPECT_TRUE(rig.sent.contains("writeparam:1,4321\r"));
        }
        // The repeated write must name the CRC of the deleted copy just received. With the old
        // 0x93 the device would report the same conflict again.
        if (c.dwrites == 2 && c.answers.front() == "dwrite:error:crc") {
            EXPECT_EQ(rig.sent.last(), dwriteLine(0, recordCrc(encode(hash)), edited));
        }
    }
}

TEST(UsersDatabase, SilenceOf2000MsWarnsAndPostsState6AndTheWriteBracketStartsAnyway) {
    Rig rig;
    // No answer is fed in, so the manager stays in its waiting state and the clock decides.
    rig.db->Read();
    rig.clock.advance(1999);
    rig.db->tick();
    EXPECT_TRUE(rig.boxes.isEmpty());
    // The limit is inclusive: nothing happens at 1999 ms, and the warning comes at exactly 2000
    // ms.
    rig.clock.advance(1);
    rig.db->tick();
    EXPECT_EQ(rig.boxes, QStringList{"Warning|Device Database is not responding. Please try again or check connection."});
    EXPECT_EQ(rig.states.last(), 6);

    // In mode 3 the edit is announced with a start line first, and the record itself is held back.
    Rig bracket(3);
    bracket.read();
    UserRecord edited = jonas();
    edited.relay = 2;
    bracket.db->edit(0, edited);
    ASSERT_TRUE(bracket.db->WriteChanges());
    EXPECT_EQ(bracket.sent.last(), "dmb_wr_start\r");
    // The start line gets no answer here. Unlike a read, the silence is no error: the record goes
    // out after 2000 ms.
    bracket.clock.advance(2000);
    bracket.db->tick();
    EXPECT_TRUE(bracket.sent.last().startsWith("dwrite:0:"));
    bracket.answer("dwrite:ok:0");
    // The end line follows the confirmation of the last record, so that the device does not stay
    // in its writing state.
    EXPECT_EQ(bracket.sent.last(), "dmb_wr_end\r");
    EXPECT_EQ(bracket.states.last(), 28);
}

TEST(UsersDatabase, FileInformationOutOfBoundsIsRefused) {
    // The refused values are a record size of 0, one other than 52, 2364 used records where 5200 /
    // 52 gives 100, and a file size that is no number. They must be stopped before the sizes are
    // used for counting and for reading records.
    for (const char* info : {"FILEInfo->rfilesize:5200,used:2,recsize:0", "FILEInfo->rfilesize:5200,used:2,recsize:56",
                             "FILEInfo->rfilesize:5200,used:2364,recsize:52", "FILEInfo->rfilesize:x,used:2,recsize:52"}) {
        SCOPED_TRACE(info);
        Rig rig;
        rig.db->Read();
        rig.answer(info);
        EXPECT_TRUE(rig.db->records().isEmpty());
        EXPECT_EQ(rig.boxes.size(), 1);
        // State 17 would mean that records are being read, so it must not appear after a refusal.
        EXPECT_FALSE(rig.states.contains(17));
    }
    // No used records is a valid answer. The read ends at once with state 23 and a notice, without
    // passing through 17, as no piece will come.
    Rig empty;
    empty.db->Read();
    empty.answer("FILEInfo->rfilesize:5200,used:0,recsize:52");
    EXPECT_EQ(empty.states, QList<int>{23});
    EXPECT_EQ(empty.boxes, QStringList{"Information|Database is empty."});
}

TEST(UsersDatabase, TcpReadAndTenChangedRecordsWrittenInTwoPackets) {
    Rig rig;
    ASSERT_TRUE(rig.db->RemoteRead());
    rig.db->UploadRemoteDatabaseInfo(true, 52, 2000);
    QList<std::pair<int, UserRecord>> device;
    for (int i = 0; i < 10; ++i) device.append({i, jonas()});
    // The device's answer to a read is one block, so the two packets are joined to 540 bytes for
    // ten entries.
    QByteArray all;
    for (const QByteArray& p : tcpPackets(device)) all += p;
    rig.db->UploadRemoteDatabaseData(true, all);
    ASSERT_EQ(rig.db->records().size(), 10);
    // All ten records get a different name, which makes ten changes, one more than a packet holds.
    for (int i = 0; i < 10; ++i) {
        UserRecord r = jonas();
        r.name = "User" + QByteArray::number(i);
        rig.db->edit(i, r);
    }
    rig.sent.clear();
    ASSERT_TRUE(rig.db->RemoteWriteChanges());
    // One packet is on its way at a time. The first has 9 * 54 = 486 bytes, and the second waits
    // until the device has accepted it.
    ASSERT_EQ(rig.sent.size(), 1);
    EXPECT_TRUE(rig.sent[0].startsWith("WRITEDATABASE:486:"));
    // Stands for the device's reply to the first packet and releases the second. The same call
    // after the second packet ends the write with state 28.
    rig.db->SetRemoteDatabaseWriteState(true);
    ASSERT_EQ(rig.sent.size(), 2);
    EXPECT_TRUE(rig.sent[1].startsWith("WRITEDATABASE:54:"));
    rig.db->SetRemoteDatabaseWriteState(true);
    EXPECT_EQ(rig.states.last(), 28);
    // Looks at the record from the second packet, to show that the confirmation reaches beyond the
    // first nine.
    EXPECT_EQ(rig.db->records()[9].device.name, "User9");
    // A refused write says so.
    rig.db->edit(0, UserRecord{});
    ASSERT_TRUE(rig.db->RemoteWriteChanges());
    // With a refusal the write ends in state 5 rather than 28.
    rig.db->SetRemoteDatabaseWriteState(false);
    EXPECT_EQ(rig.states.last(), 5);
}

// Add, remove selected and remove all first send the password ("writeparam:1,"), and go on only
// when the device took it.
TEST(UsersDatabase, AddAndDeletesSendThePasswordFirst) {
    // The number differs from that of the record already read, so the new record is no duplicate.
    UserRecord added = jonas();
    added.phone = "37060000777";
    struct Case {
        const char* name;
        std::function<void(Rig&)> start;
        QList<QByteArray> afterPassword;  // what follows "writeparam:ok"
    };
    // The read filled indices 0 and 1, so the new record goes to 2 and its write names the CRC of
    // an empty record. Removing one record is a write of an empty record over the old CRC 0x93.
    // Removing all needs no record lines: a byte count of 0 in "writeparam:" does it.
    const Case cases[] = {
        {"add", [&](Rig& r) { EXPECT_EQ(r.db->add(added, true), 2); },
         {dwriteLine(2, recordCrc(encode(UserRecord{})), added)}},
        {"remove selected", [](Rig& r) { EXPECT_TRUE(r.db->DeleteRecords({0})); },
         {dwriteLine(0, 0x93, UserRecord{})}},
        {"remove all", [](Rig& r) { EXPECT_TRUE(r.db->DeleteAll()); }, {"writeparam:0,4321\r"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.read();
        rig.sent.clear();
        c.start(rig);
        // The whole list is compared, so a record line sent too early, before the password was
        // accepted, fails here.
        EXPECT_EQ(rig.sent, QList<QByteArray>{"writeparam:1,4321\r"});
        EXPECT_EQ(rig.awaited, QList<QByteArray>{"writeparam:1,4321\r"});
        // A refused password and a new one: the same step again, nothing else.
        EXPECT_TRUE(rig.db->retryPassword());
        EXPECT_EQ(rig.sent.size(), 2);
        rig.sent.clear();
        rig.answer("writeparam:ok");
        EXPECT_EQ(rig.sent, c.afterPassword);
        EXPECT_TRUE(rig.boxes.isEmpty()) << rig.boxes.join('\n').toStdString();
    }
    // Nothing waits for a password: no retry.
    Rig idle;
    EXPECT_FALSE(idle.db->retryPassword());
    // A password step whose prompt was closed does not come back with a later write's password.
    Rig closed;
    closed.read();
    // Leaves an add waiting for its password, and no answer is given to it.
    EXPECT_EQ(closed.db->add(added, true), 2);
    UserRecord edited = jonas();
    edited.name = "Petras";
    closed.db->edit(0, edited);
    closed.sent.clear();
    ASSERT_TRUE(closed.db->WriteChanges());
    closed.answer("dwrite:pass");
    closed.answer("writeparam:ok");
    // The three lines are the write, the password it asked for and the write again. The waiting
    // add would have put its own record line here if it had been kept.
    ASSERT_EQ(closed.sent.size(), 3);
    EXPECT_EQ(closed.sent[2], closed.sent[0]);  // the interrupted write again
    // The last step of remove all: the device's "delete" empties the list.
    Rig all;
    all.read();
    ASSERT_TRUE(all.db->DeleteAll());
    // Accepting the password makes the manager send the count of 0. The list is emptied by the
    // "delete" answer that follows, not by this one.
    all.answer("writeparam:ok");
    all.answer("writeparam:delete");
    EXPECT_TRUE(all.db->records().isEmpty());
    EXPECT_EQ(all.states.last(), 28);
}

// A delete whose line the USB link does not take asks "proceed anyway?": yes removes the records
// from the list only, no keeps them. Another write says the connection is lost.
TEST(UsersDatabase, ADeleteThatCannotBeSentAsksWhetherToProceed) {
    const QString asked = "Warning|Connection with device database is lost - proceed anyway?";
    struct Case {
        const char* name;
        bool all;
        bool yes;
        int recordsLeft;
    };
    // Two records were read, so removing one leaves 1 and removing all leaves 0 when the user goes
    // on, and both stay when the user declines.
    const Case cases[] = {
        {"remove selected, yes", false, true, 1},
        {"remove selected, no", false, false, 2},
        {"remove all, yes", true, true, 0},
        {"remove all, no", true, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.read();
        // Set after the read, which needs a working link itself.
        rig.sendFails = true;
        rig.yes = c.yes;
        // The result is false with either answer, because nothing was sent to the device; what
        // happened to the list has to be read from the records.
        if (c.all) EXPECT_FALSE(rig.db->DeleteAll());
        else EXPECT_FALSE(rig.db->DeleteRecords({0}));
        EXPECT_EQ(rig.questions, QStringList{asked});
        EXPECT_TRUE(rig.boxes.isEmpty()) << rig.boxes.join('\n').toStdString();
        EXPECT_EQ(rig.db->records().size(), c.recordsLeft);
        // After "no" the pending copy is the old record again. A deletion left in it would be sent
        // with the next write.
        if (!c.yes) EXPECT_EQ(rig.db->records()[0].pending, jonas());
        // Status 0 is idle: the failed step does not stay behind waiting for an answer that cannot
        // come.
        EXPECT_EQ(rig.db->status(), 0);
    }
    // The password went, the record's write did not: asked too.
    Rig later;
    later.read();
    ASSERT_TRUE(later.db->DeleteRecords({0}));
    // The link fails between the two steps, so the password is already with the device when the
    // record's line is not taken.
    later.sendFails = true;
    later.yes = true;
    later.answer("writeparam:ok");
    EXPECT_EQ(later.questions, QStringList{asked});
    EXPECT_FALSE(later.db->records().contains(0));
    // An edit's write: the lost-connection box, no question.
    Rig edit;
    edit.read();
    UserRecord r = jonas();
    r.name = "Petras";
    edit.db->edit(0, r);
    edit.sendFails = true;
    // The result is left unchecked, since the box and the missing question are what this part is
    // about.
    edit.db->WriteChanges();
    EXPECT_TRUE(edit.questions.isEmpty());
    EXPECT_EQ(edit.boxes, QStringList{"Error|Connection with device database is lost. Please reconnect and try again."});
}

// Mode 0: "writeparam:" byte count and password; on "writeparam:ok" one "dwrite:" count, offset,
// hex line per record, each 225 ms after the one before, the last awaited by the link. An empty
// list sends "writeparam:0,"; a line not taken aborts the upload.
TEST(UsersDatabase, TheWholeFileGoesOutAsPacedLines) {
    Rig rig(0);
    UserRecord second = jonas();
    second.phone = "37060000002";
    // Encoded by the caller, one record without a valid-from and one with. The manager gets
    // finished blocks of 56 bytes.
    const QByteArray a = encodeWholeRecord(jonas(), -1, kRecordSizeV3), b = encodeWholeRecord(second, 1700000000, kRecordSizeV3);
    ASSERT_TRUE(rig.db->WriteWholeFile({a, b}));
    // Two records of 56 bytes make the 112 announced to the device.
    EXPECT_EQ(rig.awaited, QList<QByteArray>{"writeparam:112,4321\r"});
    EXPECT_EQ(rig.states, QList<int>{1});
    // Nothing before the device took the password.
    rig.clock.advance(1000);
    rig.db->tick();
    EXPECT_EQ(rig.sent.size(), 1);
    // Takes the place of the device's "writeparam:ok". The first interval starts here: there is no
    // line after 224 ms, and one a millisecond later.
    rig.db->HID_WriteUserData();
    rig.clock.advance(224);
    rig.db->tick();
    EXPECT_EQ(rig.sent.size(), 1);
    rig.clock.advance(1);
    rig.db->tick();
    ASSERT_EQ(rig.sent.size(), 2);
    // 2 is the number of records and 0 the offset in bytes; the second line has offset 56, the
    // size of the first record.
    EXPECT_EQ(rig.sent[1], "dwrite:2,0," + a.toHex().toUpper() + '\r');
    rig.clock.advance(224);
    rig.db->tick();
    EXPECT_EQ(rig.sent.size(), 2);
    rig.clock.advance(1);
    rig.db->tick();
    ASSERT_EQ(rig.sent.size(), 3);
    EXPECT_EQ(rig.sent[2], "dwrite:2,56," + b.toHex().toUpper() + '\r');
    EXPECT_EQ(rig.awaited.last(), rig.sent[2]);
    EXPECT_EQ(rig.db->status(), 0);
    // The upload has ended, so even this long silence brings no further line and no warning of a
    // time-out.
    rig.clock.advance(5000);
    rig.db->tick();
    EXPECT_EQ(rig.sent.size(), 3);
    EXPECT_TRUE(rig.boxes.isEmpty()) << rig.boxes.join('\n').toStdString();
    // A second "writeparam:ok" starts nothing.
    rig.db->HID_WriteUserData();
    rig.clock.advance(1000);
    rig.db->tick();
    EXPECT_EQ(rig.sent.size(), 3);

    Rig empty(0);
    ASSERT_TRUE(empty.db->WriteWholeFile({}));
    EXPECT_EQ(empty.sent, QList<QByteArray>{"writeparam:0,4321\r"});

    Rig lost(0);
    ASSERT_TRUE(lost.db->WriteWholeFile({a, b}));
    lost.db->HID_WriteUserData();
    // The password was taken and the link fails at the first record line.
    lost.sendFails = true;
    lost.clock.advance(225);
    lost.db->tick();
    EXPECT_EQ(lost.boxes, QStringList{"Error|Database upload is aborted: usb connection failed."});
    lost.sendFails = false;
    // An aborted upload is not resumed when the link works again, as sent still holds the password
    // line alone.
    lost.clock.advance(1000);
    lost.db->tick();
    EXPECT_EQ(lost.sent.size(), 1);
}

// The record protocol against the simulated users file: every line the manager sends is answered
// by the device, one answer at a time.
struct SimRig : UsersDatabaseView {
    devsim::SimUsersFile file;
    FakeClock clock;
    QStringList boxes;
    QList<int> states;
    int conflicts = 0;
    // Answers wait here until run() takes them. Handing them over inside sendUsb would call the
    // manager again while it is still in the middle of sending.
    std::deque<QByteArray> answers;
    // Last member, so that it is destroyed before the file, the clock and the queue its callbacks
    // refer to.
    std::unique_ptr<UDatabaseManagement> db;
    // sendUsb is the one way of sending that is set. The awaited call and the TCP calls are left
    // empty, so a test that adds, deletes or works remotely would have to set them first.
    explicit SimRig(int mode = 1) {
        UsersDatabaseEnv env;
        env.mode = mode;
        env.sendUsb = [this](const QByteArray& l) {
            for (const QByteArray& a : file.answer(l)) answers.push_back(a);
            return true;
        };
        env.password = [] { return QStringLiteral("4321"); };
        env.clock = &clock;
        env.view = this;
        db = std::make_unique<UDatabaseManagement>(env);
    }
    void run() {
        // Handling an answer may send a line and so add new answers at the end; the loop runs
        // until the exchange has come to rest. The answer is copied and removed before it is
        // handled, as the queue can change meanwhile.
        while (!answers.empty()) {
            const QByteArray a = answers.front();
            answers.pop_front();
            db->handleAnswer(QString::fromLatin1(a), 0);
        }
    }
    void message(const QString& title, const QString& text, MsgIcon) override { boxes << title + "|" + text; }
    void pageState(int s) override { states << s; }
    // Chooses to overwrite, unlike the default of Rig, so that an edit in conflict also reaches
    // the file.
    ConflictChoice conflict(int, const UserRecord&, const UserRecord&) override {
        ++conflicts;
        return ConflictChoice::Overwrite;
    }
};

TEST(UsersDatabase, AgainstTheSimulatedFileConflictsAreSettledAndBusyIsShown) {
    // The same course with and without the start and end lines of mode 3; the outcome in the file
    // must be equal.
    for (int mode : {1, 3}) {
        SCOPED_TRACE(mode);
        SimRig rig(mode);
        for (int i = 0; i < 30; ++i) {
            UserRecord r = jonas();
            // Gives 30 different numbers of 11 digits, 37061001000 to 37061001029.
            r.phone = "3706100" + QByteArray::number(1000 + i);
            rig.file.records[i] = r;
        }
        ASSERT_TRUE(rig.db->Read());
        rig.run();
        ASSERT_EQ(rig.db->records().size(), 30);
        EXPECT_EQ(rig.states.last(), 23);
        // Three edits; on the device record 5 was changed by someone else and record 6 deleted.
        for (int i : {4, 5, 6}) {
            // Starts from the device copy, so that the name is the one difference to be written.
            UserRecord r = rig.db->records()[i].device;
            r.name = "Edited" + QByteArray::number(i);
            rig.db->edit(i, r);
        }
        UserRecord other = jonas();
        other.phone = "37069999999";
        // Comes after the read and before the write. The manager still holds the old CRC for this
        // record, and the device will refuse the first attempt.
        rig.file.changeOnDevice(5, other);
        UserRecord gone;
        gone.phone = "#";
        rig.file.changeOnDevice(6, gone);
        ASSERT_TRUE(rig.db->WriteChanges());
        rig.run();
        EXPECT_EQ(rig.conflicts, 1);  // record 5 asks, the "#" of record 6 is overwritten
        // All three edits arrive, the undisturbed record 4 and both that were changed behind the
        // manager's back.
        for (int i : {4, 5, 6}) EXPECT_EQ(rig.file.records[i].name, "Edited" + QByteArray::number(i)) << i;
        EXPECT_EQ(rig.states.last(), 28);
        EXPECT_TRUE(rig.boxes.isEmpty()) << rig.boxes.join('\n').toStdString();

        rig.file.busy = true;
        // Record 7 was not touched before, so its relay in the file is still 1 and shows whether
        // the busy device took the write.
        UserRecord r = rig.db->records()[7].device;
        r.relay = 3;
        rig.db->edit(7, r);
        ASSERT_TRUE(rig.db->WriteChanges());
        rig.run();
        EXPECT_EQ(rig.boxes, QStringList{"Error|Someone is already configuring database. Please try again later."});
        // The edit stays in the list as pending, and the file keeps its old value.
        EXPECT_EQ(rig.file.records[7].relay, 1);
    }
}

} // namespace
