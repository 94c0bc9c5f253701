// End to end through the main window: the voice-message window on the simulated Talvane's voice
// tab. After the read the slot check finds every slot empty; a WAV file imported into message 1
// is written into the panel's flash (paced lines, header read back); the list read back shows it
// with its size; deleting it empties the slot in the simulator.
#include "devsim/models/lorvik_model.h"
#include "devsim/models/talvane_model.h"
#include "features/voice/ui/voice_window.h"
#include "features/voice/voice_codec.h"
#include "features/voice/wav_file.h"
#include "form1_morvik_support.h"
#include "texts/text_tables.h"
#include "core/helpers/ui/file_dialogs.h"

#include <QAbstractButton>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <cmath>

namespace {

class Form1Voice : public form1test::WindowTest<::testing::Test> {};

// 0.6 s of a 440 Hz tone, 8-bit unsigned mono at 8000 Hz.
QByteArray tone(int samples) {
    QByteArray s(samples, '\0');
    for (int i = 0; i < samples; ++i) s[i] = char(128 + int(100 * std::sin(2 * M_PI * 440 * i / 8000.0)));
    return s;
}

// The slot check reached every row (a row the device did not answer in time shows its
// warning), and no transfer runs.
bool checked(voice::AudioWindow& win) {
    for (int p = win.center().introAudioVisible() ? 0 : 1; p < win.center().rowCount(); ++p)
        if (win.center().row(p).AudioIsActive != 0 ||
            (win.row(p)->display() == voice::RowDisplay::Hidden && win.row(p)->statusLabel()->text() == texts::audio(22)))
            return false;
    return true;
}

// The window is idle (not busy with a read or a transfer): its rows take clicks.
bool row1Enabled(Form1& w, voice::AudioWindow& win) {
    return win.row(1)->isEnabledTo(nullptr) && w.windowState().FlagReadOrWrite == 0 &&
           !w.statusPump().timers().isActive(TimerId::FollowUp) && !w.statusPump().timers().isActive(TimerId::RequestBusy);
}

TEST_F(Form1Voice, ImportWriteListAndDeleteMessageOneOnTheSimulatedTalvane) {
    devsim::SimHidBackend sim(devsim::createSimModel("talvane"));
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    auto flash = [&](int address, int count) {
        std::lock_guard lock(sim.mutex());
        return dynamic_cast<devsim::TalvaneModel&>(sim.device().model()).voiceFlash.read(address, count);
    };
    Form1 w;
    w.show();
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(form1test::waitFor([&] { return rec.DeviceCode == 14 && rec.ConfigPresent == 1; }, 15000))
        << messages.join("\n").toStdString();
    if (rec.PageDeviceCode != 14) w.dispatch().commands().ShowUSBdeviceTab();
    voice::VoiceWindows* voice = w.voiceWindows();
    ASSERT_NE(voice, nullptr);
    ASSERT_TRUE(form1test::waitFor([&] { return voice->window(0, 14) != nullptr; }, 15000));
    voice::AudioWindow* win = voice->window(0, 14);
    EXPECT_EQ(voice->shown(), win);
    // The window's page is on the Talvane voice tab, with the intro row from layout 14 on.
    auto* tabs = w.findChild<QTabWidget*>("tcAlarmAudio");
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->widget(0), win->page(0));
    EXPECT_TRUE(win->center().introAudioVisible());
    EXPECT_EQ(win->row(1)->nameLabel()->text(), QStringLiteral("Message 1:"));
    EXPECT_EQ(win->row(1)->y(), 30 + 40);

    // The post-connect chain checks every slot: all empty.
    ASSERT_TRUE(form1test::waitFor([&] { return checked(*win); }, 40000));
    for (int p = 0; p <= 16; ++p) EXPECT_EQ(win->row(p)->display(), voice::RowDisplay::NoFile) << p;
    form1test::selectTab(w, "tpAlarmAudio");
    tabs->setCurrentIndex(0);
    // The read's follow-up requests are over: the page takes clicks.
    ASSERT_TRUE(form1test::waitFor([&] { return row1Enabled(w, *win); }, 15000));

    // A WAV file chosen with "..." for message 1.
    const QString wav = folder.path() + "/hello.wav";
    ASSERT_TRUE(voice::writeWav(wav, tone(4800)));
    setFileDialogHookForTests([&](QFileDialog&) { return wav; });
    voice::AudioFileControl* row = win->row(1);
    row->findChild<QAbstractButton*>("btnAudioBrowse")->click();
    ASSERT_EQ(row->display(), voice::RowDisplay::PcFile);
    EXPECT_EQ(row->fileText(), wav);
    const QByteArray file = win->center().row(1).voiceFile;
    ASSERT_EQ(file.size(), 4 + 20 * 29);  // 4800 samples: 30 frames, the one that ends the data dropped

    auto* save = row->findChild<QAbstractButton*>("picSave");
    ASSERT_TRUE(save->isVisibleTo(row));
    save->click();
    ASSERT_TRUE(form1test::waitFor([&] { return row->display() == voice::RowDisplay::ListenDelete; }, 20000))
        << messages.join("\n").toStdString();
    EXPECT_EQ(flash(32768, int(file.size())), file);
    EXPECT_TRUE(win->center().row(1).AudioExistsInDevice);

    // The list read back: message 1 holds the file, with its size.
    voice->CheckWAVinFlash();
    EXPECT_EQ(win->row(0)->display(), voice::RowDisplay::Hidden);  // the intro row waits for its check
    ASSERT_TRUE(form1test::waitFor([&] { return checked(*win); }, 10000));
    EXPECT_EQ(row->display(), voice::RowDisplay::UploadDelete);
    EXPECT_EQ(row->fileText(), QStringLiteral("Audio_No1.wav"));
    EXPECT_EQ(win->center().row(1).fileSize, file.size());
    EXPECT_EQ(row->statusLabel()->text(), QStringLiteral("[ 0.6s ]"));  // 29 frames of 20 ms
    EXPECT_TRUE(row->statusLabel()->isVisibleTo(row));
    EXPECT_EQ(win->row(2)->display(), voice::RowDisplay::NoFile);

    // Read back, it is the file written.
    row->findChild<QAbstractButton*>("picRead")->click();
    ASSERT_TRUE(form1test::waitFor([&] { return row->display() == voice::RowDisplay::ListenDelete; }, 10000));
    EXPECT_EQ(win->center().row(1).voiceFile, file);

    // Deleted, the slot is empty in the simulator.
    row->findChild<QAbstractButton*>("picRemove")->click();
    ASSERT_TRUE(form1test::waitFor([&] { return row->display() == voice::RowDisplay::NoFile; }, 10000));
    EXPECT_EQ(flash(32768, 2), QByteArray::fromHex("FFFF"));
    EXPECT_FALSE(win->center().row(1).AudioExistsInDevice);
}

// The window's refusals: a WAV file in another format, and "Save All New Audio" with nothing new.
TEST_F(Form1Voice, WrongFormatAndNothingToSave) {
    devsim::SimHidBackend sim(devsim::createSimModel("talvane"));
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    Form1 w;
    w.show();
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(form1test::waitFor([&] { return rec.DeviceCode == 14 && rec.ConfigPresent == 1; }, 15000));
    if (rec.PageDeviceCode != 14) w.dispatch().commands().ShowUSBdeviceTab();
    voice::VoiceWindows* voice = w.voiceWindows();
    ASSERT_TRUE(form1test::waitFor([&] { return voice->window(0, 14) != nullptr; }, 15000));
    voice::AudioWindow* win = voice->window(0, 14);
    ASSERT_TRUE(form1test::waitFor([&] { return checked(*win); }, 40000));
    ASSERT_TRUE(form1test::waitFor([&] { return row1Enabled(w, *win); }, 15000));

    // 16-bit samples.
    QByteArray wav16 = voice::wavHeader(200);
    wav16[34] = 16;
    wav16[32] = 2;
    wav16 += QByteArray(200, '\0');
    const QString path = folder.path() + "/wide.wav";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(wav16);
    f.close();
    setFileDialogHookForTests([&](QFileDialog&) { return path; });
    messages.clear();
    win->row(2)->findChild<QAbstractButton*>("btnAudioBrowse")->click();
    EXPECT_EQ(win->row(2)->display(), voice::RowDisplay::PcFileFailed);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front().startsWith("Info: Wrong audio file format")) << messages.front().toStdString();

    messages.clear();
    win->page(0)->findChild<QAbstractButton*>("button260")->click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.front(), QStringLiteral("Warning: Upload at least one WAV file first."));
}

// The Lorvik and Dustan window: two pages of five messages each, 2-byte headers in the slots from
// 0x40000; the page's "Voice" button brings the window's first page forward.
TEST_F(Form1Voice, LorvikAndDustanWindowsWriteAndDeleteTheirFirstMessage) {
    for (const auto& device : {std::pair{"lorvik", 9}, std::pair{"dustan", 12}}) {
        // Named copies: the lambdas below capture them.
        const char* const model = device.first;
        const int code = device.second;
        SCOPED_TRACE(model);
        devsim::SimHidBackend sim(devsim::createSimModel(model));
        form1test::SimServer server(sim, folder.path());
        ASSERT_TRUE(server.listening());
        auto locked = [&](auto fn) {
            std::lock_guard lock(sim.mutex());
            return fn(sim.device());
        };
        Form1 w;
        w.show();
        DevicePageRecord& rec = w.buffer().records[kUsbRecord];
        ASSERT_TRUE(form1test::waitFor([&] { return rec.DeviceCode == code && rec.ConfigPresent == 1; }, 15000))
            << messages.join("\n").toStdString();
        if (rec.PageDeviceCode != code) w.dispatch().commands().ShowUSBdeviceTab();
        voice::VoiceWindows* voice = w.voiceWindows();
        ASSERT_TRUE(form1test::waitFor([&] { return voice->window(0, code) != nullptr; }, 15000));
        voice::AudioWindow* win = voice->window(0, code);
        ASSERT_TRUE(form1test::waitFor([&] { return checked(*win); }, 40000));
        ASSERT_TRUE(form1test::waitFor([&] { return row1Enabled(w, *win); }, 15000));
        EXPECT_FALSE(win->center().introAudioVisible());
        ASSERT_EQ(win->pageCount(), 2);
        auto* tabs = w.findChild<QTabWidget*>("tcGandorAudio");
        ASSERT_NE(tabs, nullptr);
        EXPECT_GE(tabs->indexOf(win->page(0)), 0);
        EXPECT_GE(tabs->indexOf(win->page(1)), 0);
        // Messages 1 and 2 of the slots: the first of each page, on the same height.
        EXPECT_EQ(win->row(1)->nameLabel()->text(), QStringLiteral("Message 1:"));
        EXPECT_EQ(win->row(2)->nameLabel()->text(), QStringLiteral("Message 1:"));
        EXPECT_TRUE(win->page(0)->isAncestorOf(win->row(1)));
        EXPECT_TRUE(win->page(1)->isAncestorOf(win->row(2)));
        EXPECT_EQ(win->row(1)->y(), 30);
        EXPECT_EQ(win->row(2)->y(), 30);

        if (auto* button = w.findChild<QAbstractButton*>("btnLrvVoice")) {
            button->click();
            EXPECT_EQ(tabs->currentWidget(), win->page(0));
        }

        const QString wav = folder.path() + "/hello.wav";
        ASSERT_TRUE(voice::writeWav(wav, tone(4800)));
        setFileDialogHookForTests([&](QFileDialog&) { return wav; });
        voice::AudioFileControl* row = win->row(1);
        row->findChild<QAbstractButton*>("btnAudioBrowse")->click();
        ASSERT_EQ(row->display(), voice::RowDisplay::PcFile);
        const QByteArray file = win->center().row(1).voiceFile;
        ASSERT_EQ(file.size(), 2 + 20 * 29);
        EXPECT_EQ(file.left(2), QByteArray::fromHex("1D00"));
        row->findChild<QAbstractButton*>("picSave")->click();
        ASSERT_TRUE(form1test::waitFor([&] { return row->display() == voice::RowDisplay::ListenDelete; }, 20000))
            << messages.join("\n").toStdString();
        auto flash = [&](int n) {
            return locked([&](devsim::SimDevice& d) { return devsim::lorvikVoiceFlash(d.model())->read(0x40000, n); });
        };
        EXPECT_EQ(flash(int(file.size())), file);

        row->findChild<QAbstractButton*>("picRemove")->click();
        ASSERT_TRUE(form1test::waitFor([&] { return row->display() == voice::RowDisplay::NoFile; }, 10000));
        EXPECT_TRUE(locked([](devsim::SimDevice& d) { return d.receivedCommands(); }).contains("datawr:2,262144,0,2,FFFF"));
        EXPECT_EQ(flash(2), QByteArray::fromHex("FFFF"));
        setFileDialogHookForTests([](QFileDialog&) { return QString(); });
    }
}

} // namespace
