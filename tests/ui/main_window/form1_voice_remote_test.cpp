// The voice-message window of record 1 against a simulated Talvane, then a Lorvik, behind the
// relay server: the remote read lists the slots ("getfile"), a WAV file imported into message 1
// is refused by the device, then written chunk by chunk ("flashwrite:" at each chunk's own
// address) and its header checked through the list, the list read again shows it with its size, it is read back ("getflash:") and
// deleted.
#include "devsim/remote/sim_remote_servers.h"
#include "features/voice/ui/voice_window.h"
#include "features/voice/wav_file.h"
#include "form1_sim_support.h"
#include "core/helpers/ui/file_dialogs.h"
#include "link/remote/remote_manager.h"
#include "ui/main_window/form1.h"
#include "ui/main_window/form1_remote_record.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {
int argc = 1;
char arg0[] = "form1_voice_remote_test";
char* argv[] = {arg0, nullptr};

QByteArray tone(int samples) {
    QByteArray s(samples, '\0');
    for (int i = 0; i < samples; ++i) s[i] = char(128 + int(100 * std::sin(2 * M_PI * 440 * i / 8000.0)));
    return s;
}

QList<QByteArray> commands(const devsim::SimRemoteDevice& d) {
    QList<QByteArray> out;
    for (const QByteArray& r : d.requests) out << (r.endsWith('\0') ? r.chopped(1) : r);
    return out;
}

// The requests with their binary data cut at the prefix and the two numbers ("flashwrite:a:L:").
QList<QByteArray> flashWrites(const devsim::SimRemoteDevice& d) {
    QList<QByteArray> out;
    for (const QByteArray& r : d.requests) {
        if (!r.startsWith("flashwrite:")) continue;
        const qsizetype c2 = r.indexOf(':', 11);
        out << r.left(r.indexOf(':', c2 + 1) + 1);
    }
    return out;
}
} // namespace

TEST(Form1VoiceRemote, MessageOneWrittenListedReadBackAndDeletedOverTheRelay) {
    QApplication app(argc, argv);
    struct Case {
        const char* model;
        int code;
        void (devsim::SimRemoteDevice::*serve)();
        void (devsim::VoiceFlash::*useSlots)();
        QByteArray chainEnd;  // the last request of the read chain
        int address;          // message 1
        int headerSize;
    };
    const Case cases[] = {
        {"talvane", 14, &devsim::SimRemoteDevice::serveTalvane, &devsim::VoiceFlash::useTalvaneSlots, "EXTCOMAND=7", 32768, 4},
        {"lorvik", 9, &devsim::SimRemoteDevice::serveLorvik, &devsim::VoiceFlash::useLorvikSlots, "getfile", 0x40000, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        QTemporaryDir folder;
        form1test::installSettingsFiles(folder.path());
        QStringList boxes;
        setWindowMessageHookForTests([&](const QString& title, const QString& text, WindowMessageIcon) {
            boxes << title + "|" + text;
        });
        devsim::SimRelayServer relay;
        ASSERT_TRUE(relay.listen());
        devsim::SimRemoteDevice device("123456789012345", "4680");
        (device.*c.serve)();
        devsim::VoiceFlash flash;
        (flash.*c.useSlots)();
        device.voiceFlash = &flash;
        relay.attach(device);
        Form1 w;
        w.show();
        ConnectionManagement::RemoteManager* m = w.remoteManager();
        ASSERT_NE(m, nullptr);
        ASSERT_TRUE(form1test::waitFor([&] { return relay.attachedDevices() == 1; }));
        ConnectionManagement::RemoteOptions o;
        o.relayPort = relay.toolPort();
        m->setOptions(o);
        m->RemoteServerIp("127.0.0.1");
        m->Password("4680");
        ASSERT_TRUE(m->ConnectToRemoteServer("123456789012345"));

        // The read chain asks for the slot list (the Talvane's after the peripherals); every
        // slot is empty.
        DevicePageRecord& rec = w.buffer().records[kRemoteRecord];
        ASSERT_TRUE(form1test::waitFor([&] { return rec.ConfigPresent == 1 && rec.PageDeviceCode == c.code; }, 15000))
            << boxes.join("\n").toStdString() << " | " << commands(device).join(" ").left(300).toStdString();
        ASSERT_TRUE(form1test::waitFor([&] { return commands(device).contains(c.chainEnd) && m->pendingRequest() == 0; }, 15000))
            << commands(device).join(" ").toStdString();
        if (c.code == 14) {
            const QList<QByteArray> chain = commands(device);
            EXPECT_EQ(chain.indexOf("getfile"), chain.indexOf("devrevision") + 1) << chain.join(" ").toStdString();
        }
        voice::VoiceWindows* voice = w.voiceWindows();
        ASSERT_NE(voice, nullptr);
        voice::AudioWindow* win = voice->window(kRemoteRecord, c.code);
        ASSERT_NE(win, nullptr);
        EXPECT_EQ(voice->shown(), win);
        EXPECT_FALSE(win->center().introAudioVisible());  // Talvane layout C10; never on a Lorvik
        for (int p = 1; p < win->center().rowCount(); ++p) EXPECT_EQ(win->row(p)->display(), voice::RowDisplay::NoFile) << p;
        const auto idle = [&] { return m->pendingRequest() == 0 && win->row(1)->isEnabledTo(nullptr); };

        // A WAV file into message 1, written in two chunks of the announced 500 bytes.
        const QString wav = folder.path() + "/hello.wav";
        ASSERT_TRUE(voice::writeWav(wav, tone(4800)));
        setFileDialogHookForTests([&](QFileDialog&) { return wav; });
        voice::AudioFileControl* row = win->row(1);
        row->findChild<QAbstractButton*>("btnAudioBrowse")->click();
        ASSERT_EQ(row->display(), voice::RowDisplay::PcFile);
        const QByteArray file = win->center().row(1).voiceFile;
        ASSERT_EQ(file.size(), c.headerSize + 20 * 29);
        // Refused by the device: write error, the message stays ready to write again.
        flash.refuseWrites = true;
        row->findChild<QAbstractButton*>("picSave")->click();
        ASSERT_TRUE(form1test::waitFor([&] { return rec.PageState == 49 && idle(); }, 15000)) << rec.PageState;
        EXPECT_EQ(row->display(), voice::RowDisplay::PcFile);
        EXPECT_TRUE(win->center().row(1).UploadedFromPC);
        EXPECT_EQ(win->center().row(1).AudioIsActive, 0);
        EXPECT_EQ(flash.read(c.address, 2), QByteArray::fromHex("FFFF"));
        flash.refuseWrites = false;
        device.requests.clear();
        row->findChild<QAbstractButton*>("picSave")->click();
        ASSERT_TRUE(form1test::waitFor([&] { return row->display() == voice::RowDisplay::ListenDelete; }, 15000))
            << boxes.join("\n").toStdString() << " | " << commands(device).join(" ").left(300).toStdString();
        const QByteArray a = QByteArray::number(c.address);
        EXPECT_EQ(flashWrites(device), (QList<QByteArray>{"flashwrite:" + a + ":500:", "flashwrite:" + QByteArray::number(c.address + 500) + ':' +
                                                                              QByteArray::number(file.size() - 500) + ':'}));
        EXPECT_EQ(flash.read(c.address, int(file.size())), file);
        EXPECT_TRUE(commands(device).contains("getfile"));  // the header checked through the list
        EXPECT_TRUE(win->center().row(1).AudioExistsInDevice);
        EXPECT_FALSE(win->center().row(1).UploadedFromPC);
        ASSERT_TRUE(form1test::waitFor(idle, 10000));

        // The list asked again: message 1 holds the file, with its length.
        ASSERT_TRUE(w.remoteHandlers()->RemoteCheckAudio());
        ASSERT_TRUE(form1test::waitFor([&] { return row->display() == voice::RowDisplay::UploadDelete; }, 10000));
        EXPECT_EQ(row->fileText(), QStringLiteral("Audio_No1.wav"));
        EXPECT_EQ(win->center().row(1).fileSize, file.size());
        EXPECT_EQ(row->statusLabel()->text(), QStringLiteral("[ 0.6s ]"));
        EXPECT_EQ(win->row(2)->display(), voice::RowDisplay::NoFile);
        ASSERT_TRUE(form1test::waitFor(idle, 10000));

        // Read back in two chunks: the file written.
        device.requests.clear();
        row->findChild<QAbstractButton*>("picRead")->click();
        ASSERT_TRUE(form1test::waitFor([&] { return row->display() == voice::RowDisplay::ListenDelete; }, 10000))
            << commands(device).join(" ").toStdString();
        EXPECT_TRUE(commands(device).contains("getflash:" + a + ':' + QByteArray::number(file.size())));
        EXPECT_EQ(win->center().row(1).voiceFile, file);
        EXPECT_EQ(rec.PageState, 44);
        ASSERT_TRUE(form1test::waitFor(idle, 10000));

        // Deleted: "flashwrite:<address>:2:" with FF FF, and the slot is empty in the simulator.
        device.requests.clear();
        row->findChild<QAbstractButton*>("picRemove")->click();
        ASSERT_TRUE(form1test::waitFor([&] { return row->display() == voice::RowDisplay::NoFile; }, 10000))
            << boxes.join("\n").toStdString() << " | " << commands(device).join(" ").toStdString();
        ASSERT_FALSE(device.requests.isEmpty());
        EXPECT_EQ(device.requests.first(), "flashwrite:" + a + ":2:" + QByteArray("\xFF\xFF"));
        EXPECT_EQ(flash.read(c.address, 2), QByteArray::fromHex("FFFF"));
        EXPECT_FALSE(win->center().row(1).AudioExistsInDevice);
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();
        setFileDialogHookForTests({});
        setWindowMessageHookForTests({});
    }
}
