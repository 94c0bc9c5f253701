// Requests by id, their time-outs and polling on the fake clock, and the reply parser: its prefix
// table against a fake link, and configuration reads against the simulated relay and device.
#include "core/page_state.h"
#include "devsim/remote/sim_users_file.h"
#include "features/users_db/users_database.h"
#include "link/remote/remote_chunks.h"
#include "link/remote/remote_parser.h"
#include "remote_loopback.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

// What the window does with the parser's events, recorded.
struct Events final : RemoteParserEvents {
    // Called from ReadSettings(). The fixture further down uses it to start the configuration
    // read, as the window would; where it is empty, the read is just counted.
    std::function<void(int mode)> onRead;
    QList<QByteArray> images;
    QList<int> states, ids, variants, servers;
    QList<bool> deleteStatus, writeStatus;
    QList<int> databaseInfo;  // record length of each announcement taken
    int reads = 0, extendQuestions = 0, busy = 0;
    bool acceptVersion = true;
    // Accepts every device and notes the code and variant that the parser derived from the remote
    // id.
    bool ProceedDeviceID(const RemoteDeviceId& d, int) override {
        ids << d.deviceCode;
        variants << d.modelVariant;
        return true;
    }
    bool ProvideDeviceVersion(const QByteArray&) override { return acceptVersion; }
    void ReadSettings(int mode) override {
        ++reads;
        if (onRead) onRead(mode);
    }
    void SettingsReaded(const QByteArray& image) override { images << image; }
    void SetIndications(bool notify, int state, bool, int, int) override {
        // States that come without the notify flag are left out, so the list holds just those
        // meant to be shown.
        if (notify) states << state;
    }
    // When null, the database replies are recorded and go no further, which is enough for the
    // table tests.
    users_db::UDatabaseManagement* db = nullptr;  // the users database the replies go to
    void SetDatabaseBusy() override {
        ++busy;
        if (db) db->SetRemoteDatabaseBusy();
    }
    void ProvideDatabaseInfo(bool any, int recordLength, int maxRecords) override {
        databaseInfo << recordLength;
        if (db) db->UploadRemoteDatabaseInfo(any, recordLength, maxRecords);
    }
    void ProvideDatabaseData(bool complete, const QByteArray& bytes) override {
        if (db) db->UploadRemoteDatabaseData(complete, bytes);
    }
    void ProvideDatabaseDeleteStatus(bool ok) override {
        deleteStatus << ok;
        if (db) db->SetRemoteDatabaseDeleteState(ok);
    }
    void ProvideDatabaseWriteStatus(bool ok) override {
        writeStatus << ok;
        if (db) db->SetRemoteDatabaseWriteState(ok);
    }
    void AskConnectionExtend() override { ++extendQuestions; }
    void ReadCIDlog(int server) override { servers << server; }
    QList<int> audioOffsets;
    QList<bool> audioComplete, audioWrites;
    // The bytes themselves are not kept: the tests check which offsets are handed on and when the
    // read counts as complete.
    void ProvideAudioData(bool complete, int offset, const QByteArray&) override {
        audioComplete << complete;
        audioOffsets << offset;
    }
    void ProvideAudioWriteState(bool ok) override { audioWrites << ok; }
};

// The parser against a link whose pending request the test sets.
struct FakeLink {
    int pending = 0;
    QList<int> sent;
    int closes = 0, delays = 0;
    QStringList printed;
    // The lambdas hold a pointer to this object, so it has to outlive the parser that is given the
    // link.
    RemoteParserLink link() {
        RemoteParserLink l;
        // Recording is all it does. Unlike the real manager it does not make the id pending, which
        // is why the tests set "pending" again before each reply.
        l.SendCommand = [this](int id) {
            sent << id;
            return true;
        };
        // 0 means that nothing is pending, so it does not match even when both sides are 0.
        l.RequestValidation = [this](int id) { return id != 0 && id == pending; };
        l.CloseConnection = [this] { ++closes; };
        l.StartAutoRequestDelay = [this] { ++delays; };
        l.SetNewRequestId = [this](int id) { pending = id; };
        l.Print = [this](const QString& t, bool) { printed << t; };
        return l;
    }
};

// Replies are recognised by their prefix, and some prefixes begin with others, so the order of the
// table decides which handler gets a reply. Most cases set the request that must be pending; those
// with 0, such as "COFF", are handled without one.
TEST(RemoteParserTable, RepliesReachTheirHandlersInTableOrder) {
    struct Case {
        int pending;
        QByteArray reply;
        std::function<void(const Events&, const FakeLink&)> check;
    };
    // The last three numbers of a "VER" reply are image length, chunk count and chunk size, and
    // the count must be the length divided by the size, rounded up. 6432 bytes in chunks of 500
    // give 12 full chunks and 432 bytes, so 13 is right and 12 is refused. 20,480 bytes with 41
    // chunks pass. The lengths and sizes just out of bounds, 20,481 and 1001, come with a matching
    // count, so the bound itself is what refuses them.
    const Case cases[] = {
        // Busy is tried before the database chunk.
        {57, "GETDATABASE:BUSY", [](const Events& e, const FakeLink& l) {
             EXPECT_EQ(e.busy, 1);
             EXPECT_EQ(e.states, QList<int>{23});
             EXPECT_EQ(l.delays, 1);
         }},
        // The delete answer is never the write answer.
        {60, "WRITEDATABASE:DELETE:OK", [](const Events& e, const FakeLink&) {
             EXPECT_EQ(e.deleteStatus, QList<bool>{true});
             EXPECT_TRUE(e.writeStatus.isEmpty());
         }},
        {59, "WRITEDATABASE:OK", [](const Events& e, const FakeLink&) {
             EXPECT_EQ(e.writeStatus, QList<bool>{true});
             EXPECT_TRUE(e.deleteStatus.isEmpty());
         }},
        // Five fields, or numbers out of bounds, start no read.
        {3, "VER:3:Ostrel V7.16.3:6432:13", [](const Events& e, const FakeLink& l) {
             EXPECT_EQ(e.reads, 0);
             EXPECT_TRUE(e.ids.isEmpty());
             EXPECT_TRUE(l.printed.contains(" << Corrupted data packet."));
         }},
        {3, "VER:3:Ostrel V7.16.3:20481:21:1000", [](const Events& e, const FakeLink&) { EXPECT_EQ(e.reads, 0); }},
        {3, "VER:3:Ostrel V7.16.3:6432:13:0", [](const Events& e, const FakeLink&) { EXPECT_EQ(e.reads, 0); }},
        {3, "VER:3:Ostrel V7.16.3:6432:12:500", [](const Events& e, const FakeLink&) { EXPECT_EQ(e.reads, 0); }},
        {3, "VER:3:Ostrel V7.16.3:6432:7:1001", [](const Events& e, const FakeLink&) { EXPECT_EQ(e.reads, 0); }},
        {3, "VER:3:Ostrel V7.16.3:20480:41:500", [](const Events& e, const FakeLink&) {
             EXPECT_EQ(e.reads, 1);
             // Remote id 3 in the reply becomes device code 7.
             EXPECT_EQ(e.ids, QList<int>{7});
         }},
        // Remote id 12 is the Talvane variant 1; 17 names no device.
        {3, "VER:12:Talvane V9.1.1:100:1:100", [](const Events& e, const FakeLink&) {
             EXPECT_EQ(e.ids, QList<int>{14});
             EXPECT_EQ(e.variants, QList<int>{1});
         }},
        {3, "VER:17:X V1.0.0:100:1:100", [](const Events& e, const FakeLink& l) {
             // An unknown id closes the connection as well, since no read can follow.
             EXPECT_TRUE(e.ids.isEmpty());
             EXPECT_EQ(e.reads, 0);
             EXPECT_EQ(l.closes, 1);
             EXPECT_TRUE(l.printed.contains("Unknown device..."));
         }},
        // A reply for a request that is not pending is ignored.
        {4, "VER:3:Ostrel V7.16.3:6432:13:500", [](const Events& e, const FakeLink&) { EXPECT_EQ(e.reads, 0); }},
        {20, "WRITE:OK", [](const Events& e, const FakeLink&) { EXPECT_EQ(e.states, QList<int>{2}); }},
        {20, "WRITE:FAIL", [](const Events& e, const FakeLink&) { EXPECT_EQ(e.states, QList<int>{5}); }},
        {14, "gosmarstatus:0,0", [](const Events&, const FakeLink& l) { EXPECT_EQ(l.sent, QList<int>{15}); }},
        {15, "vermaskstatus:0,0", [](const Events&, const FakeLink& l) { EXPECT_EQ(l.sent, QList<int>{17}); }},
        {17, "zstatus:0", [](const Events&, const FakeLink& l) {
             // The poll goes 14, 15, 17, each answer sending the next id. After the last one the
             // delay is started, which leads to the next round.
             EXPECT_EQ(l.sent, QList<int>{67});
             EXPECT_EQ(l.delays, 1);
         }},
        {0, "clck 2026/12/24 10:30", [](const Events&, const FakeLink& l) { EXPECT_EQ(l.sent, QList<int>{76}); }},
        {0, "COFF", [](const Events&, const FakeLink& l) { EXPECT_EQ(l.closes, 1); }},
        // "clearevents:0" names server 0, as ":1" does.
        {26, "clearevents:0", [](const Events& e, const FakeLink&) { EXPECT_EQ(e.servers, QList<int>{0}); }},
        {26, "clearevents:1", [](const Events& e, const FakeLink&) { EXPECT_EQ(e.servers, QList<int>{0}); }},
        {26, "clearevents:3", [](const Events& e, const FakeLink&) { EXPECT_EQ(e.servers, QList<int>{2}); }},
        {26, "clearevents2", [](const Events& e, const FakeLink&) { EXPECT_EQ(e.servers, QList<int>{1}); }},
        // Users over TCP are 52-byte records, no more than the 122,880-byte area holds.
        {57, "DATABASEINFO:3:52:2000", [](const Events& e, const FakeLink&) {
             // The area limit lies between the last two database cases: 2363 records of 52 bytes
             // take 122,876 bytes and fit, while 2364 take 122,928 and do not.
             EXPECT_EQ(e.databaseInfo, QList<int>{52});
             EXPECT_EQ(e.states, QList<int>{17});
         }},
        {57, "DATABASEINFO:0:52:2000", [](const Events& e, const FakeLink& l) {
             // An empty database has no chunks to wait for, so it ends as the busy answer does,
             // with state 23 and the polling delay.
             EXPECT_EQ(e.states, QList<int>{23});
             EXPECT_EQ(l.delays, 1);
         }},
        {57, "DATABASEINFO:3:56:2000", [](const Events& e, const FakeLink& l) {
             EXPECT_TRUE(e.databaseInfo.isEmpty());
             EXPECT_TRUE(l.printed.contains(" << Corrupted data packet."));
         }},
        {57, "DATABASEINFO:3:16:2000", [](const Events& e, const FakeLink&) { EXPECT_TRUE(e.databaseInfo.isEmpty()); }},
        {57, "DATABASEINFO:3:52:2364", [](const Events& e, const FakeLink&) { EXPECT_TRUE(e.databaseInfo.isEmpty()); }},
        {57, "DATABASEINFO:3:52:2363", [](const Events& e, const FakeLink&) { EXPECT_EQ(e.databaseInfo.size(), 1); }},
        {0, "nonsense", [](const Events&, const FakeLink& l) { EXPECT_TRUE(l.printed.contains("Unknown packet << nonsense [8 bytes]")) << l.printed.join('|').toStdString(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        // New objects for every case, so neither a recorded event nor parser state carries over to
        // the next one.
        Events e;
        FakeLink l;
        l.pending = c.pending;
        RemoteParser p(l.link(), e);
        p.parse(c.reply);
        c.check(e, l);
    }
}

TEST(RemoteParserTable, StatusAsksToExtendOnceUntilTheTimeIsBackAbove3100) {
    Events e;
    FakeLink l;
    RemoteParser p(l.link(), e);
    // Step by step: 3000 asks, 2000 does not because the question is already out, 3100 allows a
    // new question, 3099 asks for the second time, and "x" is no number and changes nothing.
    for (const char* s : {"STATUS:3000", "STATUS:2000", "STATUS:3100", "STATUS:3099", "STATUS:x"}) p.parse(s);
    EXPECT_EQ(e.extendQuestions, 2);
    EXPECT_TRUE(l.printed.contains(" << Failed to parse."));
}

TEST(RemoteChunks, ACollectorHoldsOnlyChunksInsideItsRangeAndLength) {
    ChunkCollector c;
    // The arguments are total length, chunk count and chunk size. An empty image, a length over
    // 20,480, a zero size and a count that does not follow from the other two are refused; 6432
    // bytes in chunks of 500 make 13, not 14.
    EXPECT_FALSE(c.begin(0, 0, 500));
    EXPECT_FALSE(c.begin(20481, 21, 1000));
    EXPECT_FALSE(c.begin(6432, 13, 0));
    EXPECT_FALSE(c.begin(6432, 14, 500));
    // Gives chunks 0 and 1 of 500 bytes and chunk 2 with the single byte left over. The calls
    // below are measured against these sizes.
    ASSERT_TRUE(c.begin(1001, 3, 500));
    EXPECT_EQ(c.put(3, QByteArray(1, 'x')), ChunkCollector::Put::Refused);      // past the count
    EXPECT_EQ(c.put(-1, QByteArray(500, 'x')), ChunkCollector::Put::Refused);
    // Chunk 2 starts at byte 1000, so two bytes would end at 1002, one past the length.
    EXPECT_EQ(c.put(2, QByteArray(2, 'x')), ChunkCollector::Put::Refused);      // past the length
    EXPECT_EQ(c.put(0, QByteArray(499, 'x')), ChunkCollector::Put::Refused);    // short inner chunk
    EXPECT_EQ(c.put(0, QByteArray(500, 'a')), ChunkCollector::Put::Stored);
    EXPECT_EQ(c.put(2, QByteArray(1, 'c')), ChunkCollector::Put::Stored);
    // A repeat is told apart from a refusal, so a chunk that the far side sends twice does no
    // harm.
    EXPECT_EQ(c.put(0, QByteArray(500, 'a')), ChunkCollector::Put::Repeated);
    // Chunks 0 and 2 are held by now. The gap at 1 is what a stalled read would ask for next.
    EXPECT_EQ(c.lowestMissing(), 1);
    EXPECT_FALSE(c.join());  // never with a gap
    EXPECT_EQ(c.put(1, QByteArray(500, 'b')), ChunkCollector::Put::Stored);
    ASSERT_TRUE(c.join());
    EXPECT_EQ(*c.join(), QByteArray(500, 'a') + QByteArray(500, 'b') + "c");

    // The same class also serves writing. The data is cut up at once and every chunk counts as
    // held; dropping one moves lowestHeld() on to the next that is still there.
    ASSERT_TRUE(c.loadForWrite(QByteArray(1001, 'w'), 500));
    EXPECT_EQ(c.count(), 3);
    EXPECT_EQ(c.chunk(2).size(), 1);
    EXPECT_TRUE(c.drop(0));
    EXPECT_EQ(c.lowestHeld(), 1);
    // There is nothing to send in an empty image, so it is refused.
    EXPECT_FALSE(c.loadForWrite({}, 500));
}

TEST(RemoteRequestTable, CommandsAndTimeOutsByIdAndVoiceChunkCount) {
    for (int id : {6, 36, 39, 42, 46, 48, 52, 55, 0, 80, -1}) {
        const RemoteRequest* r = remoteRequest(id);
        // An id without a command may be missing from the table or be listed with kind None;
        // either way there is nothing to send.
        EXPECT_TRUE(!r || r->kind == RequestKind::None) << id;
    }
    // These are sent without arming a time-out, so a missing answer to them does not lead to a
    // repeat or a close.
    for (int id : {2, 23, 67, 76}) EXPECT_TRUE(remoteRequest(id)->untimed) << id;
    // Request 50 has a time-out of its own, three times the usual 40 s.
    EXPECT_EQ(requestIntervalMs(50), 120000);
    EXPECT_EQ(requestIntervalMs(10), 40000);
    Events e;
    FakeLink l;
    l.pending = 3;
    RemoteParser p(l.link(), e);
    // The last field, 500, is kept by the parser as the chunk size for voice files too.
    p.parse("VER:3:Ostrel V7.16.3:6432:13:500");
    // A size that is an exact multiple of the chunk size takes no extra chunk.
    EXPECT_EQ(p.audioChunkCount(1000), 2);
    EXPECT_EQ(p.audioChunkCount(1001), 3);
}

// A voice file goes up one chunk of the announced size per request 13, each at its own flash
// address, the next one only after the last was acknowledged; a read takes chunks by their byte
// offset, only on chunk boundaries, and completes when every chunk is held.
TEST(RemoteParserVoice, UploadChunksFollowTheirAcknowledgementsAndReadsCollectByOffset) {
    Events e;
    FakeLink l;
    l.pending = 3;
    RemoteParser p(l.link(), e);
    // The upload is cut into chunks of the size announced in the "VER" reply, so it cannot be
    // prepared before one has been parsed.
    EXPECT_FALSE(p.prepareAudioWrite(QByteArray(584, 'v'), 32768));  // no chunk size announced yet
    p.parse("VER:7:Talvane V2.7.12:6432:13:500");
    // 1204 bytes: two full chunks of 500 and one of 204.
    const QByteArray file = QByteArray(500, 'a') + QByteArray(500, 'b') + QByteArray(204, 'c');
    ASSERT_TRUE(p.prepareAudioWrite(file, 32768));
    EXPECT_EQ(p.audioChunks(), 3);
    int address = 0;
    // Each chunk goes to the start address plus its offset in the file: 32768, then 32768 + 500 =
    // 33268, then 32768 + 1000 = 33768.
    EXPECT_EQ(p.audioChunk(&address), file.left(500));
    EXPECT_EQ(address, 32768);
    // The fake link does not make a sent id pending, so the test does it before each
    // acknowledgement; otherwise the reply would be ignored.
    l.pending = 13;
    e.states.clear();
    p.parse("flashwrite:OK");
    // The parser sends request 13 for the next chunk by itself once the previous one is
    // acknowledged.
    EXPECT_EQ(l.sent, QList<int>{13});
    EXPECT_EQ(p.audioChunk(&address), file.mid(500, 500));
    EXPECT_EQ(address, 33268);
    l.pending = 13;
    p.parse("flashwrite:OK");
    EXPECT_EQ(p.audioChunk(&address), file.mid(1000));
    EXPECT_EQ(address, 33768);
    // Two of three chunks are acknowledged, so success is not reported yet.
    EXPECT_TRUE(e.audioWrites.isEmpty());
    l.pending = 13;
    p.parse("flashwrite:OK");
    // Three acknowledgements but two sends: the last one finds no chunk left and reports the
    // result instead. The request for the first chunk is up to the caller.
    EXPECT_EQ(l.sent, (QList<int>{13, 13}));
    EXPECT_EQ(e.states, (QList<int>{45, 45, 45}));
    EXPECT_EQ(e.audioWrites, QList<bool>{true});
    // With the upload finished there is no current chunk, and an empty array says so.
    EXPECT_TRUE(p.audioChunk(&address).isEmpty());

    // A refused chunk ends the upload.
    ASSERT_TRUE(p.prepareAudioWrite(file, 32768));
    l.pending = 13;
    p.parse("flashwrite:ERROR");
    EXPECT_EQ(e.audioWrites, (QList<bool>{true, false}));
    // The remaining chunks are dropped with the refused one, so a new upload has to be prepared
    // from the start.
    EXPECT_TRUE(p.audioChunk(&address).isEmpty());
    EXPECT_FALSE(p.prepareAudioWrite(QByteArray(20005, 'v'), 32768));  // larger than any slot
    EXPECT_FALSE(p.prepareAudioRead(32768, 20005));
    EXPECT_FALSE(p.prepareAudioRead(32768, 0));

    ASSERT_TRUE(p.prepareAudioRead(32768, 1204));
    // Builds the answer to request 11: the offset, the number of bytes, then the bytes themselves.
    const auto reply = [&](int offset, const QByteArray& bytes) {
        l.pending = 11;
        p.parse("getflash:" + QByteArray::number(offset) + ':' + QByteArray::number(bytes.size()) + ':' + bytes);
    };
    reply(250, QByteArray(500, 'x'));   // not a chunk boundary
    reply(500, QByteArray(499, 'x'));   // short inner chunk
    EXPECT_TRUE(e.audioOffsets.isEmpty());
    // Order does not matter. The last chunk comes first here and may be shorter than 500, because
    // 1000 + 204 is exactly the length asked for.
    reply(1000, file.mid(1000));
    reply(0, file.left(500));
    reply(0, file.left(500));           // a repeat is not handed on twice
    // Cleared just before the missing chunk arrives, so the list below shows what the completing
    // reply alone brings.
    e.states.clear();
    reply(500, file.mid(500, 500));
    EXPECT_EQ(e.audioOffsets, (QList<int>{1000, 0, 500}));
    // Completion is reported with the chunk that closes the gap at 500, although it is not the
    // last one in the file.
    EXPECT_EQ(e.audioComplete, (QList<bool>{false, false, true}));
    EXPECT_EQ(e.states, (QList<int>{53, 44}));
    EXPECT_EQ(l.delays, 2);  // the refused upload and the finished read
}

// The manager with the parser over the relay, the window's read start emulated.
class RemoteRequests : public RemoteLoopback {
protected:
    // Brings up device, relay and manager and begins a connection, whose first answer then starts
    // the configuration read. A test sets the device's faults before calling it, since the read
    // runs without further calls.
    void start() {
        device.serveMorvik();
        ASSERT_TRUE(relay->listen());
        relay->attach(device);
        make(relay->toolPort());
        parser = std::make_unique<RemoteParser>(linkOf(*manager), events);
        // Takes the place of the basic replies that make() installed, so the fixture's "versions"
        // list stays empty in these tests.
        manager->setParser(parser.get());
        events.onRead = [this](int) {
            // The store is emptied before the request goes out, so chunks held from an earlier
            // read cannot be counted towards the new one.
            parser->clearStore();
            manager->SendMessageToRemote(4);
        };
        ASSERT_TRUE(runUntil([&] { return relay->attachedDevices() == 1; }));
        ASSERT_TRUE(manager->ConnectToRemoteServer(QString::fromLatin1(kImei)));
    }
    // The lambdas refer to this one manager, so every new manager needs a new link and parser;
    // start() builds both.
    static RemoteParserLink linkOf(RemoteManager& m) {
        RemoteParserLink l;
        l.SendCommand = [&m](int id) { return m.SendMessageToRemote(id); };
        l.RequestValidation = [&m](int id) { return m.IsIncomingDataRequested(id); };
        l.CloseConnection = [&m] { m.StopRemoteConnection(false); };
        l.StartAutoRequestDelay = [&m] { m.StartAutoRequestTimer(); };
        l.SetNewRequestId = [&m](int id) { m.SetNewRequest(id); };
        l.Print = [&m](const QString& t, bool a) { m.LogEntrie(t, a); };
        return l;
    }
    QList<QByteArray> commands() const {
        QList<QByteArray> out;
        // Drops the closing zero byte so that tests can compare with plain text; requests that do
        // not end in one are returned as they are.
        for (const QByteArray& r : device.requests) out << (r.endsWith('\0') ? r.chopped(1) : r);
        return out;
    }
    // Socket events, the pump and loop passes on real time, the fake clock left where it is.
    bool waitFor(const std::function<bool()>& done, int ms = 3000) {
        // Because the fake clock stands still here, no time-out can expire while bytes travel
        // between the sockets. Tests use it after moving the clock to an exact point.
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms) {
            QCoreApplication::processEvents();
            QThread::usleep(200);
            manager->pumpTick();
            manager->loopPass();
        }
        return done();
    }
    // Waits a fixed stretch of real time, for the checks that something has not happened.
    void settle(int ms = 100) { waitFor([] { return false; }, ms); }

    // These belong to the derived class and are destroyed after TearDown() has dropped the
    // manager, so the manager does not outlive its parser or relay.
    std::unique_ptr<devsim::SimRelayServer> relay = std::make_unique<devsim::SimRelayServer>();
    SimRemoteDevice device{kImei, "4680"};
    Events events;
    std::unique_ptr<RemoteParser> parser;
};

TEST_F(RemoteRequests, AStalledReadAsksForTheLowestMissingChunk40SecondsAfterTheLast) {
    struct Case {
        const char* name;
        std::function<void(SimRemoteDevice::TransferFaults&)> fault;
        QByteArray fetched;  // the "GETDATA:" n that follows (empty: none)
    };
    // Each of the first three faults leaves one gap: a chunk is not sent, is sent under a number
    // out of range, or is too long for its place. The collector refuses the bad ones, so the chunk
    // counts as missing. A repeated chunk leaves no gap, and the read ends without another
    // request.
    const Case cases[] = {
        {"dropped chunk", [](auto& f) { f.dropChunk = 4; }, "GETDATA:4"},
        {"chunk numbered 13", [](auto& f) { f.outOfRangeChunk = 7; }, "GETDATA:7"},
        {"overflowing chunk", [](auto& f) { f.overflowChunk = 12; }, "GETDATA:12"},
        {"repeated chunk", [](auto& f) { f.repeatChunk = 3; }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Dropped before the relay it is connected to is replaced.
        manager.reset();
        relay = std::make_unique<devsim::SimRelayServer>();
        device.requests.clear();
        device.faults = {};
        c.fault(device.faults);
        events.images.clear();
        start();
        ASSERT_TRUE(runUntil([&] { return commands().contains("GETDATA:ALL"); }));
        // The chunks arrive while the clock stands still, so the 40 s of the time-out are counted
        // from the time it shows now.
        settle(300);
        if (c.fetched.isEmpty()) {
            ASSERT_EQ(events.images.size(), 1);
            continue;
        }
        EXPECT_TRUE(events.images.isEmpty());
        // 36 s are too few; the further 4 s below make up the 40.
        clock.advance(36000);
        settle();
        EXPECT_FALSE(commands().contains(c.fetched));
        clock.advance(4000);
        ASSERT_TRUE(waitFor([&] { return !events.images.isEmpty(); })) << commands().join(' ').toStdString();
        EXPECT_EQ(commands().last(), c.fetched);
        // The chunks that had arrived were kept: the one fetched chunk was enough to complete the
        // image.
        EXPECT_EQ(events.images.front(), device.image);
        manager.reset();
    }
}

TEST_F(RemoteRequests, VersionOutOfBoundsStartsNoRead) {
    // One byte over the largest length that is accepted.
    device.faults.announcedLength = 20481;
    start();
    ASSERT_TRUE(runUntil([&] { return logged(" << Corrupted data packet."); }));
    settle();
    EXPECT_EQ(events.reads, 0);
    EXPECT_EQ(commands(), QList<QByteArray>{"GETVERSION"});
}

TEST_F(RemoteRequests, TimeOutsRepeatSendTheNextIdOrClose) {
    // These requests get no answer, so each one that is timed stays pending until the test moves
    // the clock past its time-out.
    device.faults.unanswered = {"getfile", "clearlog:diag_log.log", "getlanguage", "EXTEND", "rftest:1", "CLOCK",
                                "EXTCOMAND=7"};
    start();
    ASSERT_TRUE(runUntil([&] { return !events.images.isEmpty(); }));
    manager->StartAutoRequestTimer();

    // Ids that arm no timer leave the pending request as it is.
    ASSERT_TRUE(manager->SendMessageToRemote(10));
    for (int id : {2, 23, 67, 76}) {
        // Supplies the text for requests that carry a parameter, as in "rftest:1".
        manager->RequestInfo("1");
        ASSERT_TRUE(manager->SendMessageToRemote(id)) << id;
        EXPECT_EQ(manager->pendingRequest(), 10) << id;
    }
    // A wait state sends nothing.
    const int frames = int(relay->toolFrames.size());
    // 36 has no command behind it, so the call fails and logs that instead of replacing the
    // pending request.
    EXPECT_FALSE(manager->SendMessageToRemote(36));
    settle();
    EXPECT_TRUE(logged("Unknown remote command..."));
    EXPECT_EQ(commands().count("getfile"), 1);
    EXPECT_GE(relay->toolFrames.size(), frames);

    // "getfile" repeats every 40 s and gives up at the seventh time-out, 280 s after it was sent.
    for (int t = 1; t <= 6; ++t) {
        // Moved one time-out at a time, with real time in between, so each expiry is noticed and
        // sent before the next. One jump of 240 s would not show six separate repeats.
        clock.advance(40000);
        settle();
    }
    // The first send and six repeats.
    EXPECT_TRUE(waitFor([&] { return commands().count("getfile") == 7; })) << commands().join(" ").toStdString();
    EXPECT_NE(manager->ServerState(), 0);
    // The seventh expiry, at 7 x 40 = 280 s: the repeats are used up and the connection closes.
    clock.advance(40000);
    ASSERT_TRUE(runUntil([&] { return manager->ServerState() == 0; }));
    EXPECT_TRUE(logged("Device is not responding. Closing connection..."));
}

TEST_F(RemoteRequests, Request50WaitsTwoMinutesAndRequest7FallsBackTo9OnWirelessPanels) {
    device.faults.unanswered = {"clearlog:diag_log.log", "getlanguage", "getrfmaster"};
    start();
    ASSERT_TRUE(runUntil([&] { return !events.images.isEmpty(); }));
    ASSERT_TRUE(manager->SendMessageToRemote(50));
    settle();
    // 119 s is just short of the 120 s this request is allowed, and long past the usual 40 s. The
    // one second added below completes it.
    clock.advance(119000);
    settle();
    EXPECT_EQ(commands().count("clearlog:diag_log.log"), 1);
    clock.advance(1000);
    ASSERT_TRUE(waitFor([&] { return commands().count("clearlog:diag_log.log") == 2; }));

    // What follows an unanswered request 7 depends on the host's device type: for 6 and 16 the
    // manager goes on to request 9, "getrfmaster", and for 7 it repeats "getlanguage".
    for (int code : {6, 16, 7}) {
        host.devType = code;
        ASSERT_TRUE(manager->SendMessageToRemote(7));
        settle();
        // The command list grows over all three turns, so the counts are taken before the time-out
        // and compared with what it adds.
        const int languages = int(commands().count("getlanguage"));
        const int masters = int(commands().count("getrfmaster"));
        clock.advance(40000);
        waitFor([&] { return commands().count("getlanguage") > languages || commands().count("getrfmaster") > masters; });
        // The wait ends with whichever command comes first; this leaves time for the other one to
        // show up if it were sent as well.
        settle();
        if (code == 7) {
            EXPECT_EQ(commands().count("getlanguage"), languages + 1);
            EXPECT_EQ(commands().count("getrfmaster"), masters);
        } else {
            EXPECT_EQ(commands().count("getrfmaster"), masters + 1) << code;
            EXPECT_EQ(manager->pendingRequest(), 9);
        }
    }
}

TEST_F(RemoteRequests, PollingRunsOnlyWhileTheRemotePageShows) {
    start();
    ASSERT_TRUE(runUntil([&] { return !events.images.isEmpty(); }));
    // The poll starts with request 14, "gosmarstatus"; the answers then lead on through the other
    // ids.
    manager->AutoRequestID(14);
    manager->StartAutoRequestTimer();
    host.activePage = false;  // the USB page shows
    // Three intervals of 5 s pass below with the page hidden, and the number of requests must not
    // change.
    const int before = int(device.requests.size());
    for (int i = 0; i < 3; ++i) {
        clock.advance(5000);
        settle();
    }
    EXPECT_EQ(device.requests.size(), before);
    // The page is looked at when an interval ends, so polling resumes with the next one and needs
    // no new start.
    host.activePage = true;
    clock.advance(5000);
    ASSERT_TRUE(waitFor([&] { return commands().contains("gosmarstatus"); }));
    // The chain ends by starting the polling again.
    ASSERT_TRUE(waitFor([&] { return commands().contains("EXTCOMAND=7"); }));
    // A second "gosmarstatus" after another 5 s shows that the end of the chain armed the delay
    // again.
    clock.advance(5000);
    ASSERT_TRUE(waitFor([&] { return commands().count("gosmarstatus") == 2; }));
}

// A write chunk answered "DATA:ERROR" is sent again; the third error in a row ends the write with
// state 5 and sends no "WRITE".
TEST_F(RemoteRequests, DataErrorsResendTheChunkUntilTheThirdInARow) {
    struct Case {
        int errors;
        bool committed;
    };
    // With two errors the third try succeeds, and with three the write is given up after that try.
    // Chunk 0 is therefore sent three times in both cases, and what follows tells them apart.
    for (const Case c : {Case{2, true}, Case{3, false}}) {
        SCOPED_TRACE(c.errors);
        // Results of the first turn would satisfy the waits of the second, so connection, faults
        // and recorded lists all start afresh.
        manager.reset();
        relay = std::make_unique<devsim::SimRelayServer>();
        device.requests.clear();
        device.faults = {};
        device.writeCommits = 0;
        events.images.clear();
        events.states.clear();
        start();
        ASSERT_TRUE(runUntil([&] { return !events.images.isEmpty(); }));
        const QByteArray original = device.image;
        QByteArray edited = original;
        // Flips two bits of a byte in the first chunk, so the new image is sure to differ from the
        // one the device holds.
        edited[10] = char(edited[10] ^ 0x11);
        device.faults.dataErrors = c.errors;
        ASSERT_TRUE(parser->prepareWrite(edited));
        ASSERT_TRUE(manager->SendMessageToRemote(18));
        const int chunks = int(parser->writeChunkCount());
        // Each case has its own end: a commit counted by the device, or the error state reported
        // by the parser.
        ASSERT_TRUE(waitFor([&] {
            return c.committed ? device.writeCommits == 1 : events.states.contains(int(PageStateCode::WriteError));
        }, 5000)) << commands().size();
        settle();
        int sent = 0;
        for (const QByteArray& r : commands()) sent += r.startsWith("DATA:0:") ? 1 : 0;
        EXPECT_EQ(sent, c.committed ? c.errors + 1 : 3);
        if (c.committed) {
            EXPECT_EQ(device.image, edited);
            EXPECT_TRUE(events.states.contains(int(PageStateCode::WriteOk)));
            EXPECT_GE(chunks, 13);
        } else {
            EXPECT_FALSE(commands().contains("WRITE"));
            // The device takes over a new image with "WRITE", so the chunks it had received before
            // the write was given up changed nothing.
            EXPECT_EQ(device.image, original);
        }
    }
}

// The users database over the relay: "GETDATABASE:ALL" brings the announcement and the chunks
// of entries, a lost chunk is asked for as "GETDATABASE:" n at the time-out; ten edited records
// go back as two "WRITEDATABASE:" packets and the device's file holds them.
TEST_F(RemoteRequests, UsersDatabaseReadAndWrittenOverTheRelay) {
    devsim::SimUsersFile file;
    // Every record has its own phone number and name, so a record that landed at the wrong index
    // would show.
    for (int i = 0; i < 30; ++i) {
        users_db::UserRecord r;
        r.phone = "3706100" + QByteArray::number(1000 + i);
        r.name = "User" + QByteArray::number(i);
        file.records[i] = r;
    }
    // The chunk lost on the first read, which makes the time-out below fetch it.
    file.dropChunk = 2;
    device.usersFile = &file;
    struct View final : users_db::UsersDatabaseView {
        QList<int> states;
        QStringList boxes;
        void message(const QString& t, const QString& m, MsgIcon) override { boxes << t + "|" + m; }
        void pageState(int s) override { states << s; }
    } view;
    users_db::UsersDatabaseEnv env;
    env.view = &view;
    // The database does not know the manager; it sends through these two callbacks, and the
    // replies come back to it through events.db.
    env.remoteRead = [this] { return manager->SendMessageToRemote(57); };
    env.remoteWrite = [this](int length, const QByteArray& entries) {
        // The length with its colon and the record bytes are both handed over before request 59 is
        // sent, since the packet is built from them.
        manager->RequestInfo(QString::number(length) + ':');
        manager->RequestInfoArr(entries);
        return manager->SendMessageToRemote(59);
    };
    users_db::UDatabaseManagement db(env);
    events.db = &db;
    start();
    ASSERT_TRUE(runUntil([&] { return !events.images.isEmpty(); }));
    ASSERT_TRUE(db.RemoteRead());
    settle(300);
    // A read with a gap delivers no records at all, not even those from the chunks that arrived.
    EXPECT_TRUE(db.records().isEmpty());
    // One time-out after the chunks came in, the missing one is asked for by its number.
    clock.advance(40000);
    ASSERT_TRUE(waitFor([&] { return db.records().size() == 30; })) << db.records().size();
    EXPECT_EQ(commands().last(), "GETDATABASE:2");
    EXPECT_EQ(db.records()[7].device.name, "User7");
    // The limit comes from the device's announcement.
    EXPECT_EQ(db.MaxRecordsCount, 2000);

    for (int i = 0; i < 10; ++i) {
        users_db::UserRecord r = db.records()[i].device;
        r.name = "Edited" + QByteArray::number(i);
        db.edit(i, r);
    }
    ASSERT_TRUE(db.RemoteWriteChanges());
    // The device stores the second packet before its answer has travelled back, so state 28 is
    // awaited too; it shows that the database has seen the end of the write.
    ASSERT_TRUE(waitFor([&] { return file.writes == 2 && view.states.contains(28); })) << file.writes;
    int packets = 0;
    for (const QByteArray& c : device.requests) packets += c.startsWith("WRITEDATABASE:") ? 1 : 0;
    EXPECT_EQ(packets, 2);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(file.records[i].name, "Edited" + QByteArray::number(i)) << i;
    // The first record that was not edited has kept its name.
    EXPECT_EQ(file.records[10].name, "User10");
    // The list also has to be empty here because the wait for the busy box below ends at the first
    // entry.
    EXPECT_TRUE(view.boxes.isEmpty()) << view.boxes.join('\n').toStdString();

    // Busy: the box and state 23.
    file.busy = true;
    ASSERT_TRUE(db.RemoteRead());
    ASSERT_TRUE(waitFor([&] { return !view.boxes.isEmpty(); }));
    EXPECT_EQ(view.boxes, QStringList{"Error|Someone is already configuring database. Please try again later."});
}

} // namespace
