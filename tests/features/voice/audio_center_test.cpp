#include "core/clock.h"
#include "features/voice/audio_center.h"
#include "features/voice/voice_codec.h"
#include "link/usb/link_timer.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

using voice::AudioCenter;
using voice::RowDisplay;
using voice::RowStatus;

// The window around the slots: every line sent with its time, states, displays and track-list calls.
struct Host final : voice::AudioCenterHost {
    FakeClock& clock;
    explicit Host(FakeClock& c) : clock(c) {}
    std::vector<std::pair<std::int64_t, QByteArray>> sent;
    std::vector<int> states;
    std::vector<voice::VoiceNotice> notices;
    std::map<int, std::pair<RowDisplay, RowStatus>> shown;
    std::vector<std::pair<int, int>> trackList;
    std::vector<QString> errors;
    std::vector<QString> remoteCalls;
    bool remoteOk = true;
    int deleteAnswer = 1;
    bool sendOk = true;
    bool busy = false;
    bool send(const QByteArray& line) override {
        if (sendOk) sent.emplace_back(clock.nowMs(), line);
        return sendOk;
    }
    void postState(int s) override { states.push_back(s); }
    void progress(int, int) override {}
    void setBusy(bool b) override { busy = b; }
    void notice(voice::VoiceNotice n, const QString&) override { notices.push_back(n); }
    void errorLog(const QString& text) override { errors.push_back(text); }
    void showRow(int p, RowDisplay d, RowStatus s, const QString&) override { shown[p] = {d, s}; }
    void renewAudioList(int present, int index) override { trackList.emplace_back(present, index); }
    int letAudioToDelete(int) override { return deleteAnswer; }
    bool remoteCheckAudio() override { return remote(QStringLiteral("check")); }
    bool remoteGetAudio(int a, int n) override { return remote(QStringLiteral("get %1,%2").arg(a).arg(n)); }
    bool remoteWriteAudio(const QByteArray& f, int a) override { return remote(QStringLiteral("write %1,%2").arg(f.size()).arg(a)); }
    bool remoteDeleteAudio(int a) override { return remote(QStringLiteral("delete %1").arg(a)); }
    bool remote(const QString& call) {
        remoteCalls.push_back(call);
        return remoteOk;
    }
    QByteArray last() const { return sent.empty() ? QByteArray() : sent.back().second; }
};

struct Rig {
    FakeClock clock;
    usb::FakeTimerHub timers{clock};
    Host host{clock};
    AudioCenter center;
    explicit Rig(int code = 14, int connection = 0) : center(code, connection, host, timers) {}
};

// A slot check: the header of each shown row in turn, its evaluation, and the end of the run.
TEST(AudioCenter, SlotCheckEvaluatesEachHeaderInTurn) {
    Rig rig;
    rig.center.setIntroVisible(false);
    rig.center.RequestExistingFilesList(0);
    ASSERT_EQ(rig.host.last(), "getflash:32768,4\r");  // message 1: the hidden intro is skipped
    rig.center.AudioParser("fre:0:4:2C0101B5\r\n");
    EXPECT_EQ(rig.center.row(1).fileSize, 6004);
    EXPECT_TRUE(rig.center.row(1).AudioExistsInDevice);
    EXPECT_EQ(rig.host.states, (std::vector<int>{41, 42, 41}));
    EXPECT_EQ(rig.host.shown[1].first, RowDisplay::UploadDelete);
    EXPECT_EQ(rig.host.trackList.back(), (std::pair<int, int>{1, 0}));
    ASSERT_EQ(rig.host.last(), "getflash:38772,4\r");  // message 2
    rig.center.AudioParser("fre:0:4:FFFF0000\r\n");      // erased
    EXPECT_EQ(rig.host.shown[2].first, RowDisplay::NoFile);
    EXPECT_EQ(rig.host.trackList.back(), (std::pair<int, int>{0, 1}));
    rig.center.AudioParser("fre:0:4:2C010100\r\n");      // message 3: CRC wrong
    EXPECT_EQ(rig.host.shown[3], (std::pair{RowDisplay::Hidden, RowStatus::Corrupted}));
    EXPECT_FALSE(rig.center.row(3).AudioExistsInDevice);
    // Message 4 does not answer: text 17 on it, the check goes on with message 5.
    ASSERT_EQ(rig.host.last(), "getflash:50780,4\r");
    rig.timers.advance(2000);
    EXPECT_EQ(rig.host.shown[4], (std::pair{RowDisplay::Hidden, RowStatus::CheckFailed}));
    EXPECT_EQ(rig.host.states.back(), 41);
    EXPECT_EQ(rig.host.last(), "getflash:56784,4\r");
    // The rest answer empty; after the last one the run reports its end.
    for (int position = 5; position <= 16; ++position) rig.center.AudioParser("fre:0:4:FFFF0000\r\n");
    EXPECT_EQ(rig.host.states.back(), 4);
    EXPECT_EQ(rig.center.row(16).AudioIsActive, 0);
}

// A new read stops the previous read's check: its late answer and its time-out change nothing and
// report nothing, so the read's own outcome stands.
TEST(AudioCenter, AStoppedCheckIgnoresItsLateAnswer) {
    Rig rig;
    rig.center.RequestExistingFilesList(0);
    const std::size_t sent = rig.host.sent.size(), states = rig.host.states.size();
    rig.center.stopCheck();
    rig.center.AudioParser("fre:0:4:2C0101B5\r\n");
    rig.timers.advance(5000);
    EXPECT_EQ(rig.host.sent.size(), sent);
    EXPECT_EQ(rig.host.states.size(), states);
    for (int p = 0; p < rig.center.rowCount(); ++p) EXPECT_EQ(rig.center.row(p).AudioIsActive, 0) << p;
}

// A 6,004-byte Talvane message: 376 lines (the last of 4 bytes), the second 1200 ms after the first,
// then 23 ms apart; the device's answer starts the header read-back, and its header ends the write.
TEST(AudioCenter, WriteIsPacedAndCheckedByItsHeader) {
    Rig rig;
    const QByteArray file = voice::encodeVoice(QByteArray(52000, char(100)), 300, voice::SlotKind::TalvaneMessage);
    ASSERT_EQ(file.size(), 6004);
    rig.center.setPcFile(1, file, "/tmp/hello.wav");
    rig.center.WriteAudioToDevice(1);
    rig.timers.advance(1200 + 374 * 23);
    ASSERT_EQ(rig.host.sent.size(), 376u);
    EXPECT_TRUE(rig.host.sent.front().second.startsWith("datawr:6004,32768,0,16,2C0101B5"));
    EXPECT_EQ(rig.host.sent.back().second,
              "datawr:6004,32768,6000,4," + file.right(4).toHex().toUpper() + "\r");
    EXPECT_EQ(rig.host.sent[0].first, 0);
    EXPECT_EQ(rig.host.sent[1].first, 1200);
    EXPECT_EQ(rig.host.sent[2].first, 1223);
    EXPECT_EQ(rig.host.sent[375].first, 1200 + 374 * 23);
    EXPECT_EQ(rig.host.states.front(), 45);
    rig.center.AudioParser("datawr:6004,OK\r\n");
    EXPECT_EQ(rig.host.last(), "getflash:32768,4\r");
    rig.center.AudioParser("fre:0:4:2C0101B5\r\n");
    EXPECT_EQ(rig.host.states.back(), 47);
    EXPECT_TRUE(rig.center.row(1).AudioExistsInDevice);
    EXPECT_FALSE(rig.center.row(1).UploadedFromPC);
    EXPECT_EQ(rig.host.shown[1].first, RowDisplay::ListenDelete);
    EXPECT_FALSE(rig.host.busy);
}

// Save all writes the imported rows one after the other; the next write starts only once the
// previous one's header check succeeded.
TEST(AudioCenter, SaveAllWritesTheImportedRowsInOrder) {
    Rig rig;
    const QByteArray small = voice::encodeVoice(QByteArray(800, char(90)), 300, voice::SlotKind::TalvaneMessage);
    rig.center.setPcFile(3, small, "/tmp/a.wav");
    rig.center.setPcFile(5, small, "/tmp/b.wav");
    rig.center.SaveAllToDevice();
    EXPECT_EQ(rig.center.SaveAll(), 2);
    rig.timers.advance(5000);
    const auto linesTo = [&](const char* address) {
        int n = 0;
        for (const auto& [t, l] : rig.host.sent) n += l.contains(QByteArray(",") + address + ",");
        return n;
    };
    EXPECT_GT(linesTo("44776"), 0);  // message 3
    EXPECT_EQ(linesTo("56784"), 0);  // message 5 waits
    rig.center.AudioParser("datawr:84,OK\r\n");
    rig.center.AudioParser("fre:0:4:" + small.left(4).toHex().toUpper() + "\r\n");
    rig.timers.advance(5000);
    EXPECT_GT(linesTo("56784"), 0);
    rig.center.AudioParser("datawr:84,OK\r\n");
    rig.center.AudioParser("fre:0:4:" + small.left(4).toHex().toUpper() + "\r\n");
    EXPECT_EQ(rig.center.SaveAll(), 0);
    // Nothing imported: the warning, nothing sent.
    Rig empty;
    empty.center.SaveAllToDevice();
    EXPECT_EQ(empty.host.notices, (std::vector{voice::VoiceNotice::UploadAtLeastOne}));
    EXPECT_TRUE(empty.host.sent.empty());
}

// Deleting: the erase line by header size; the zone question stops a message delete, never the intro's.
TEST(AudioCenter, DeleteLinesAndTheQuestion) {
    Rig talvane;
    talvane.center.row(4).AudioExistsInDevice = true;  // message 3 (0-based index 3)
    talvane.center.DeleteAudioFile(4);
    EXPECT_EQ(talvane.host.last(), "datawr:3,50780,0,3,FFFF00\r");
    talvane.center.AudioParser("datawr:3,OK\r\n");
    EXPECT_EQ(talvane.host.states.back(), 48);
    EXPECT_EQ(talvane.host.trackList.back(), (std::pair<int, int>{0, 3}));
    talvane.host.deleteAnswer = 0;
    talvane.center.row(2).AudioExistsInDevice = true;
    talvane.host.sent.clear();
    talvane.center.DeleteAudioFile(2);
    EXPECT_TRUE(talvane.host.sent.empty());
    talvane.center.row(0).AudioExistsInDevice = true;
    talvane.center.DeleteAudioFile(0);  // the intro: no question
    EXPECT_EQ(talvane.host.last(), "datawr:3,128832,0,3,FFFF00\r");
    talvane.center.AudioParser("datawr:3,ERR\r\n");
    EXPECT_EQ(talvane.host.states.back(), 50);

    Rig lorvik(9);
    lorvik.center.row(3).AudioExistsInDevice = true;  // message index 2
    lorvik.center.DeleteAudioFile(3);
    EXPECT_EQ(lorvik.host.last(), "datawr:2,292144,0,2,FFFF\r");
    EXPECT_FALSE(lorvik.center.introAudioVisible());
}

// Reading a file back: chunks collected by the bytes they cover; a chunk past the file or a short
// collection fails with state 20 and the unread-data message.
TEST(AudioCenter, ReadCollectsChunksAndRefusesBadOnes) {
    const QByteArray file = voice::encodeVoice(QByteArray(800, char(90)), 300, voice::SlotKind::TalvaneMessage);
    const auto hex = [&](int off, int n) { return file.mid(off, n).toHex().toUpper(); };
    const int size = int(file.size());
    {
        Rig rig;
        rig.center.row(1).fileSize = size;
        rig.center.ReadAudioFromDevice(1);
        EXPECT_EQ(rig.host.last(), QStringLiteral("getflash:32768,%1\r").arg(size).toLatin1());
        EXPECT_EQ(rig.host.states.back(), 53);
        rig.center.AudioParser("frd:0:40:" + hex(0, 40) + "\r\n");
        rig.center.AudioParser("frd:0:40:" + hex(0, 40) + "\r\n");  // repeated: covers nothing new
        rig.center.AudioParser(QStringLiteral("fre:40:%1:").arg(size - 40).toLatin1() + hex(40, size - 40) + "\r\n");
        EXPECT_EQ(rig.host.states.back(), 44);
        EXPECT_EQ(rig.center.row(1).voiceFile, file);
        EXPECT_EQ(rig.host.shown[1].first, RowDisplay::ListenDelete);
    }
    struct Case {
        const char* what;
        QByteArray last;
    } cases[] = {
        {"past the end", QStringLiteral("fre:40:%1:").arg(size).toLatin1() + hex(40, size - 40) + "00\r\n"},
        {"hex shorter than its count", QStringLiteral("fre:40:%1:").arg(size - 40).toLatin1() + hex(40, size - 41) + "\r\n"},
        {"a gap", QStringLiteral("fre:60:%1:").arg(size - 60).toLatin1() + hex(60, size - 60) + "\r\n"},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.center.row(1).fileSize = size;
        rig.center.ReadAudioFromDevice(1);
        rig.center.AudioParser("frd:0:40:" + hex(0, 40) + "\r\n");
        rig.center.AudioParser(c.last);
        EXPECT_EQ(rig.host.states.back(), 20) << c.what;
        EXPECT_EQ(rig.host.notices, (std::vector{voice::VoiceNotice::UnreadData})) << c.what;
        EXPECT_EQ(rig.center.row(1).AudioIsActive, 0) << c.what;
    }
    // A chunk without its fields is ignored.
    Rig rig;
    rig.center.row(1).fileSize = size;
    rig.center.ReadAudioFromDevice(1);
    rig.center.AudioParser("frd:0:40\r\n");
    EXPECT_EQ(rig.center.row(1).AudioIsActive, 2);
}

// Each transfer's time-out by its mode: the row goes back to idle with the state of its failure.
TEST(AudioCenter, TimeOutsEndEachTransferWithItsState) {
    const QByteArray file = voice::encodeVoice(QByteArray(800, char(90)), 300, voice::SlotKind::TalvaneMessage);
    struct Case {
        const char* what;
        std::function<void(Rig&)> start;
        int waitMs;
        int state;
    } cases[] = {
        {"reading", [&](Rig& r) { r.center.row(1).fileSize = int(file.size()); r.center.ReadAudioFromDevice(1); }, 2000, 20},
        {"deleting", [](Rig& r) { r.center.row(1).AudioExistsInDevice = true; r.center.DeleteAudioFile(1); }, 2000, 50},
        {"writing", [&](Rig& r) { r.center.setPcFile(1, file, "/tmp/a.wav"); r.center.WriteAudioToDevice(1); },
         1200 + 4 * 23 + 30000, 49},
    };
    for (const Case& c : cases) {
        Rig rig;
        c.start(rig);
        rig.timers.advance(c.waitMs - 1);
        EXPECT_NE(rig.center.row(1).AudioIsActive, 0) << c.what;
        rig.timers.advance(1);
        EXPECT_EQ(rig.center.row(1).AudioIsActive, 0) << c.what;
        EXPECT_EQ(rig.host.states.back(), c.state) << c.what;
        EXPECT_EQ(rig.host.notices, (std::vector{voice::VoiceNotice::FailedReadWriteData})) << c.what;
        EXPECT_FALSE(rig.host.busy) << c.what;
    }
}

// Lines that cannot be sent: every check is logged with its row and the run goes on; a write whose
// first line or whose read-back cannot be sent ends failed, with the page free again.
TEST(AudioCenter, FailedSendsPutTheRowBack) {
    {
        Rig rig;
        rig.center.setIntroVisible(false);
        rig.host.sendOk = false;
        rig.center.RequestExistingFilesList(0);
        ASSERT_EQ(rig.host.errors.size(), 16u);
        EXPECT_EQ(rig.host.errors.front(), "Audio2 Request: Failed to send request via USB");
        EXPECT_EQ(rig.host.shown[16], (std::pair{RowDisplay::Hidden, RowStatus::CheckFailed}));
        EXPECT_EQ(rig.center.row(16).AudioIsActive, 0);
    }
    const QByteArray file = voice::encodeVoice(QByteArray(800, char(90)), 300, voice::SlotKind::TalvaneMessage);
    {
        Rig rig;
        rig.center.setPcFile(2, file, "/tmp/a.wav");
        rig.host.sendOk = false;
        rig.center.WriteAudioToDevice(2);
        EXPECT_EQ(rig.host.states.back(), 49);
        EXPECT_EQ(rig.center.row(2).AudioIsActive, 0);
        EXPECT_FALSE(rig.host.busy);
        rig.timers.advance(60000);  // nothing left running
        EXPECT_EQ(rig.host.states.back(), 49);
        EXPECT_TRUE(rig.host.notices.empty());
    }
    {
        Rig rig;
        rig.center.setPcFile(2, file, "/tmp/a.wav");
        rig.center.WriteAudioToDevice(2);
        rig.timers.advance(1200 + 4 * 23);
        rig.host.sendOk = false;
        rig.center.AudioParser("datawr:84,OK\r\n");
        EXPECT_EQ(rig.host.states.back(), 49);
        EXPECT_EQ(rig.center.row(2).AudioIsActive, 0);
        EXPECT_FALSE(rig.host.busy);
        EXPECT_TRUE(rig.center.row(2).UploadedFromPC);  // still to be written
    }
    {
        // The device refuses the write: no more lines go out.
        Rig rig;
        const QByteArray big = voice::encodeVoice(QByteArray(52000, char(100)), 300, voice::SlotKind::TalvaneMessage);
        rig.center.setPcFile(2, big, "/tmp/a.wav");
        rig.center.WriteAudioToDevice(2);
        rig.timers.advance(1200);
        rig.center.AudioParser("datawr:6004,ERROR\r\n");
        const std::size_t sent = rig.host.sent.size();
        rig.timers.advance(20000);
        EXPECT_EQ(rig.host.sent.size(), sent);
        EXPECT_EQ(rig.host.states.back(), 49);
        EXPECT_FALSE(rig.host.busy);
    }
}

// A written slot whose header reads back wrong fails the write and frees the page; save all stops there.
TEST(AudioCenter, WriteCheckFailureStopsSaveAll) {
    Rig rig;
    const QByteArray small = voice::encodeVoice(QByteArray(800, char(90)), 300, voice::SlotKind::TalvaneMessage);
    rig.center.setPcFile(3, small, "/tmp/a.wav");
    rig.center.setPcFile(5, small, "/tmp/b.wav");
    rig.center.SaveAllToDevice();
    rig.timers.advance(5000);
    rig.center.AudioParser("datawr:84,OK\r\n");
    rig.center.AudioParser("fre:0:4:FFFFFFFF\r\n");
    EXPECT_EQ(rig.host.states.back(), 49);
    EXPECT_FALSE(rig.host.busy);
    EXPECT_EQ(rig.center.SaveAll(), 2);
    const std::size_t sent = rig.host.sent.size();
    rig.timers.advance(5000);
    EXPECT_EQ(rig.host.sent.size(), sent);  // message 5 is not written
}

// The remote window: the slot check is not available over the link; the headers come in one
// list (messages in slot order, then the intro); writes and deletes are confirmed by the link.
TEST(AudioCenter, RemoteWindowTakesTheHeaderListAndWriteStates) {
    Rig rig(14, 1);
    rig.center.RequestExistingFilesList(0);
    EXPECT_TRUE(rig.host.sent.empty());
    ASSERT_EQ(rig.host.errors.size(), 17u);
    EXPECT_EQ(rig.host.errors.front(), "Audio1 Request: GPRS is not available yet.");
    const QByteArray file = voice::encodeVoice(QByteArray(52000, char(100)), 300, voice::SlotKind::TalvaneMessage);
    QByteArray headers(17 * 4, char(0xFF));
    headers.replace(0, 4, file.left(4));            // message 1
    headers.replace(16 * 4, 4, file.left(4));       // the intro
    headers.replace(2 * 4, 4, QByteArray::fromHex("2C010100"));  // message 3: bad CRC
    rig.center.RemoteUpdateAudioList(headers);
    EXPECT_EQ(rig.host.shown[1].first, RowDisplay::UploadDelete);
    EXPECT_EQ(rig.host.shown[0].first, RowDisplay::UploadDelete);
    EXPECT_EQ(rig.host.shown[2].first, RowDisplay::NoFile);
    EXPECT_EQ(rig.host.shown[3], (std::pair{RowDisplay::Hidden, RowStatus::Corrupted}));
    EXPECT_EQ(rig.center.row(1).fileSize, 6004);

    rig.center.ReadAudioFromDevice(1);
    EXPECT_EQ(rig.host.remoteCalls.back(), "get 32768,6004");
    rig.center.RemoteUploadAudioData(false, 0, file.left(3000));
    rig.center.RemoteUploadAudioData(true, 3000, file.mid(3000));
    EXPECT_EQ(rig.center.row(1).voiceFile, file);
    EXPECT_EQ(rig.host.shown[1].first, RowDisplay::ListenDelete);

    rig.center.setPcFile(2, file, "/tmp/x.wav");
    rig.center.WriteAudioToDevice(2);
    EXPECT_EQ(rig.host.remoteCalls.back(), "write 6004,38772");
    rig.center.RemoteUpdateAudioWriteState(true);
    EXPECT_EQ(rig.host.remoteCalls.back(), "check");
    headers.replace(4, 4, file.left(4));
    rig.center.RemoteUpdateAudioList(headers);  // only the written row is judged
    EXPECT_EQ(rig.host.states.back(), 47);
    EXPECT_EQ(rig.host.shown[2].first, RowDisplay::ListenDelete);
    EXPECT_EQ(rig.host.shown[3], (std::pair{RowDisplay::Hidden, RowStatus::Corrupted}));

    rig.center.DeleteAudioFile(2);
    EXPECT_EQ(rig.host.remoteCalls.back(), "delete 38772");
    rig.center.RemoteUpdateAudioWriteState(false);
    EXPECT_EQ(rig.host.states.back(), 50);
    rig.center.DeleteAudioFile(2);
    rig.center.RemoteUpdateAudioWriteState(true);
    EXPECT_EQ(rig.host.states.back(), 48);
    EXPECT_EQ(rig.host.shown[2].first, RowDisplay::NoFile);
    EXPECT_EQ(rig.host.trackList.back(), (std::pair<int, int>{0, 1}));

    // The link cannot ask for the written slot's header: the write is not confirmed.
    rig.center.WriteAudioToDevice(2);
    rig.host.remoteOk = false;
    rig.center.RemoteUpdateAudioWriteState(true);
    EXPECT_EQ(rig.host.states.back(), 49);
    EXPECT_EQ(rig.center.row(2).AudioIsActive, 0);
}

} // namespace
