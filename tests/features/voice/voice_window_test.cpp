// The recorder group of a voice slot row, on the fake clock with a capture the test feeds: one
// group open at a time, the label counting seconds up to the slot's limit, the recording becoming
// the slot's message, playing it back, saving it as a WAV file, and no sound input.
#include "core/device_page_record.h"
#include "core/paths.h"
#include "core/pump/window_state.h"
#include "features/voice/ui/voice_window.h"
#include "features/voice/wav_file.h"
#include "link/usb/link_timer.h"
#include "pages/alarm_panels/fake_page_host.h"
#include "texts/text_tables.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// A sound input the test feeds: 8-bit samples of a 440 Hz tone.
struct FedCapture final : voice::AudioCapture {
    bool present = true;
    bool running = false;
    int phase = 0;
    bool start() override { return running = present; }
    void stop() override { running = false; }
    void feed(int bytes) {
        if (!running || !onData) return;
        QByteArray b(bytes, '\0');
        for (int i = 0; i < bytes; ++i, ++phase) b[i] = char(128 + int(90 * std::sin(2 * M_PI * 440 * phase / 8000.0)));
        onData(b);
    }
};

class VoiceRecorderGroup : public ::testing::Test {
protected:
    void SetUp() override {
        QDir(dir.path()).mkpath("Resources");
        paths::setProgramFolder(dir.path());
        buffer = std::make_unique<SharedBuffer>();
        parts.window = &tabs;
        parts.host = &host;
        parts.timers = &timers;
        parts.buffer = buffer.get();
        parts.state = &state;
        parts.tabControl = [this](int) { return &tabs; };
        parts.capture = [this] {
            auto c = std::make_unique<FedCapture>();
            c->present = soundInput;
            captures.push_back(c.get());
            return c;
        };
        parts.play = [this](const QString& path) { played << path; };
        parts.stopPlaying = [this] { ++stops; };
        windows = std::make_unique<voice::VoiceWindows>(parts);
    }

    voice::AudioWindow& show(int code) {
        windows->ShowAudioWindow(0, code);
        return *windows->window(0, code);
    }
    static QAbstractButton* button(voice::AudioFileControl* row, const char* name) {
        return row->findChild<QAbstractButton*>(name);
    }
    static bool groupShown(voice::AudioFileControl* row) { return row->recorderGroup()->isVisibleTo(row); }
    // Records `seconds` seconds on the fake clock, a second of samples each second.
    void record(int seconds) {
        for (int s = 0; s < seconds; ++s) {
            for (int b = 0; b < 8; ++b) captures.back()->feed(1000);
            timers.advance(1000);
        }
    }
    QString clock(const char* state, int seconds, int limit) const {
        return texts::field(state) + QStringLiteral(" [ %1s / %2s ]").arg(seconds).arg(limit);
    }

    int argc = 1;
    char name[2] = "t";
    char* argv[2] = {name, nullptr};
    QApplication app{argc, argv};
    QTemporaryDir dir;
    FakeClock fakeClock;
    usb::FakeTimerHub timers{fakeClock};
    std::unique_ptr<SharedBuffer> buffer;
    MainWindowState state{};
    QTabWidget tabs;
    FakePageHost host;
    voice::VoiceWindowParts parts;
    bool soundInput = true;
    std::vector<FedCapture*> captures;
    QStringList played;
    int stops = 0;
    std::unique_ptr<voice::VoiceWindows> windows;
};

// A Talvane message slot: the group opens on its row only, records up to 6 s and stops by itself;
// the recording is the slot's message, ready to write, and plays back second by second.
TEST_F(VoiceRecorderGroup, RecordsUpToTheSlotLimitPlaysBackAndBecomesTheSlotsMessage) {
    voice::AudioWindow& win = show(14);
    voice::AudioFileControl* one = win.row(1);
    voice::AudioFileControl* two = win.row(2);
    button(two, "recorderPic")->click();
    ASSERT_TRUE(groupShown(two));
    button(one, "recorderPic")->click();
    EXPECT_TRUE(groupShown(one));
    EXPECT_FALSE(groupShown(two));  // one group open in the window
    EXPECT_EQ(one->recorderGroup()->title(), texts::audio(12));
    EXPECT_EQ(one->recorderLabel()->text(), texts::audio(21));
    EXPECT_FALSE(button(one, "picPlayRecording")->isVisibleTo(one));
    EXPECT_FALSE(button(one, "picSaveRecording")->isVisibleTo(one));

    button(one, "picStartRecording")->click();
    ASSERT_TRUE(one->recorder()->Rec_Recording());
    EXPECT_EQ(one->recorderLabel()->text(), clock("RecordingStr", 0, 6));
    record(3);
    EXPECT_EQ(one->recorderLabel()->text(), clock("RecordingStr", 3, 6));
    // A recording keeps its group: neither the other row's recorder nor its own picture closes it.
    button(one, "recorderPic")->click();
    EXPECT_TRUE(groupShown(one));
    button(two, "recorderPic")->click();
    EXPECT_TRUE(groupShown(one));
    // Only one recording at a time in the program: the other row's start is ignored.
    button(two, "picStartRecording")->click();
    EXPECT_FALSE(two->recorder()->Rec_Recording());
    EXPECT_EQ(two->recorderLabel()->text(), texts::audio(21));
    record(5);
    EXPECT_FALSE(one->recorder()->Rec_Recording());
    EXPECT_EQ(one->recorder()->Rec_TimerClock(), 6);
    EXPECT_EQ(one->recorderLabel()->text(), clock("Stopped", 6, 6));
    EXPECT_TRUE(groupShown(one));
    EXPECT_TRUE(button(one, "picPlayRecording")->isVisibleTo(one));
    EXPECT_TRUE(button(one, "picSaveRecording")->isVisibleTo(one));

    // The recorder file holds the 6 s kept; the slot holds them encoded: 299 frames of 20 ms
    // (the frame that reaches the end of the data is not stored).
    QFile rec(voice::recorderFilePath());
    ASSERT_TRUE(rec.open(QIODevice::ReadOnly));
    const QByteArray wav = rec.readAll();
    ASSERT_EQ(wav.size(), 44 + 6 * 8000);
    EXPECT_EQ(wav.left(44), voice::wavHeader(6 * 8000));
    const voice::AudioRow& r = win.center().row(1);
    EXPECT_TRUE(r.UploadedFromPC);
    EXPECT_EQ(r.fileSize, 4 + 20 * 299);
    EXPECT_EQ(r.voiceFile.left(3), QByteArray::fromHex("2B0101"));
    EXPECT_EQ(one->display(), voice::RowDisplay::PcFile);
    EXPECT_EQ(one->fileText(), voice::recorderFilePath());
    EXPECT_TRUE(button(one, "picSave")->isVisibleTo(one));

    // Played: the recorder file, the label counting the played seconds, stopped after the 6 s.
    button(one, "picPlayRecording")->click();
    EXPECT_EQ(played, QStringList{voice::recorderFilePath()});
    EXPECT_EQ(one->recorderLabel()->text(), clock("PlayingStr", 0, 6));
    button(one, "picStartRecording")->click();  // no recording while playing
    EXPECT_FALSE(one->recorder()->Rec_Recording());
    timers.advance(2000);
    EXPECT_EQ(one->recorderLabel()->text(), clock("PlayingStr", 2, 6));
    timers.advance(4000);
    EXPECT_EQ(one->recorderLabel()->text(), clock("Stopped", 6, 6));
    EXPECT_EQ(stops, 1);
    // Stop while playing stops the player at once.
    button(one, "picPlayRecording")->click();
    timers.advance(1000);
    button(one, "picStopRecording")->click();
    EXPECT_EQ(stops, 2);
    EXPECT_EQ(one->recorderLabel()->text(), clock("Stopped", 6, 6));
    timers.advance(10000);
    EXPECT_EQ(stops, 2);
    EXPECT_TRUE(host.messages.empty());
}

// Stopped early by the user, a recording keeps what was recorded; "Save" writes it as the WAV
// file the user names, which the slot then imports; the limits follow the slot kind.
TEST_F(VoiceRecorderGroup, StopSaveAndTheLimitsOfTheIntroAndLorvikSlots) {
    voice::AudioWindow& win = show(14);
    voice::AudioFileControl* intro = win.row(0);
    button(intro, "recorderPic")->click();
    button(intro, "picStartRecording")->click();
    EXPECT_EQ(intro->recorderLabel()->text(), clock("RecordingStr", 0, 20));
    record(2);
    button(intro, "picStopRecording")->click();
    EXPECT_FALSE(intro->recorder()->Rec_Recording());
    EXPECT_EQ(intro->recorderLabel()->text(), clock("Stopped", 2, 20));
    EXPECT_EQ(intro->recorder()->recorded().size(), 2 * 8000);

    const QString saved = dir.path() + "/mine.wav";
    host.saveFile = saved;
    button(intro, "picSaveRecording")->click();
    QFile f(saved);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.size(), 44 + 2 * 8000);
    EXPECT_EQ(intro->fileText(), saved);
    EXPECT_EQ(win.center().row(0).fileName, saved);
    EXPECT_EQ(win.center().row(0).fileSize, 4 + 20 * 99);  // 16,000 samples: 99 frames
    EXPECT_EQ(intro->display(), voice::RowDisplay::PcFile);
    EXPECT_TRUE(groupShown(intro));
    // A folder that cannot be written: the box, and the slot keeps its message.
    host.saveFile = dir.path() + "/missing/none.wav";
    button(intro, "picSaveRecording")->click();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].title, texts::translate("Error"));
    EXPECT_EQ(win.center().row(0).fileName, saved);

    // The intro slot stops by itself at 20 s, a Lorvik message at 15 s.
    button(intro, "picStartRecording")->click();
    record(25);
    EXPECT_EQ(intro->recorder()->Rec_TimerClock(), 20);
    EXPECT_EQ(intro->recorderLabel()->text(), clock("Stopped", 20, 20));
    voice::AudioWindow& lorvik = show(9);
    voice::AudioFileControl* row = lorvik.row(1);
    button(row, "recorderPic")->click();
    button(row, "picStartRecording")->click();
    EXPECT_EQ(row->recorderLabel()->text(), clock("RecordingStr", 0, 15));
    record(20);
    EXPECT_EQ(row->recorder()->Rec_TimerClock(), 15);
    EXPECT_EQ(row->recorderLabel()->text(), clock("Stopped", 15, 15));
    EXPECT_EQ(lorvik.center().row(1).fileSize, 2 + 20 * 749);
}

// Without a sound input the start says so and nothing records.
TEST_F(VoiceRecorderGroup, NoSoundInputShowsTheErrorAndRecordsNothing) {
    soundInput = false;
    voice::AudioWindow& win = show(14);
    voice::AudioFileControl* one = win.row(1);
    button(one, "recorderPic")->click();
    button(one, "picStartRecording")->click();
    EXPECT_FALSE(one->recorder()->Rec_Recording());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, QStringLiteral("An audio recording device cannot be found"));
    EXPECT_EQ(host.messages[0].title, texts::translate("Error"));
    EXPECT_EQ(one->recorderLabel()->text(), texts::audio(21));
    button(one, "picPlayRecording")->click();
    EXPECT_TRUE(played.isEmpty());
}

} // namespace
