/*
 * Plays whole sessions of the window logic: reading, passwords, writing, commands and sensor
 * replacement. A read runs from the version answer, which picks the layout, through the dump in
 * hex chunks to the sections of the view; a write sends the image back in paced 16-byte lines and
 * closes with writeiapbuf. Most tests call read() first, because a write needs a configuration in
 * the record. Others feed lines straight to ParseHIDMessage to reach cases the simulator would not
 * produce by itself.
 */
#include "korvin_harness.h"

#include "pages/device_windows/korvin_layouts.h"

#include <gtest/gtest.h>

namespace {

QByteArray bytesOf(const ConfigKorvin& m) { return QByteArray(reinterpret_cast<const char*>(&m), sizeof(m)); }

TEST(KorvinRead, VersionAnswerStartsTheDumpAndTheImageReachesTheSections) {
    struct Case {
        const char* model;
        int layout;
        int size;
    };
    // The two models report versions that map to different layouts, and the layout in turn fixes
    // the expected image size.
    for (const Case& c : {Case{"korvin", 1, 540}, Case{"korvin-1.0", 0, 460}}) {
        KorvinHarness h(c.model);
        h.read();
        // value() returns an empty array for a missing index, so a read that never started fails
        // the comparison instead of going out of range.
        EXPECT_EQ(h.sent.value(0), "getvertion\r") << c.model;
        EXPECT_EQ(h.sent.value(1), "getdatadump\r") << c.model;
        EXPECT_EQ(h.korvin->VertionIndex, c.layout);
        EXPECT_EQ(h.view.layout, c.layout);
        ASSERT_EQ(h.view.loads, 1) << c.model;
        EXPECT_EQ(h.rec().ConfigPresent, 1);
        EXPECT_EQ(h.rec().PageState, int(PageStateCode::ReadOk));
        EXPECT_EQ(h.korvin->ConfigDydis(), c.size);
        EXPECT_EQ(h.reidentifyStops, 1);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(h.view.controls.DeviceName)), "Garage");
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(h.host.messages.empty()) << h.host.messages.front().text.toStdString();
        // The status poll: once after the write delay, then every 3 s.
        EXPECT_EQ(h.sentStarting("IN_OUTStatus").size(), 1);
        // Two periods of 3 s on top of the poll already seen give three.
        h.run(6000);
        EXPECT_EQ(h.sentStarting("IN_OUTStatus").size(), 3);
        EXPECT_EQ(h.view.inOut[0], 12500);
        EXPECT_EQ(h.view.diagCalls, 3);
    }
}

TEST(KorvinRead, SilenceFailsAtThreeSecondsWithTheNotRespondingMessage) {
    KorvinHarness h;
    h.device.setFailure(devsim::Failure::NoAnswer);
    h.korvin->StartReadingDevConfig();
    // One millisecond short of the limit, so the next step pins the timeout to exactly 3000 ms.
    h.run(2999);
    EXPECT_TRUE(h.host.messages.empty());
    h.run(1);
    ASSERT_EQ(h.host.messages.size(), 1u);
    EXPECT_EQ(h.host.messages[0].text, "Failed to read/write data to device: Device is not responding.");
    EXPECT_EQ(h.host.messages[0].title, "Error");
    // The failed read must also leave the active state, not just show its message.
    EXPECT_EQ(h.korvin->ActiveStatus, 0);
}

// Dump lines fed straight after a matched version answer.
struct DumpCase {
    const char* what;
    QList<QByteArray> lines;
    const char* message;  // the first message; nullptr: the read succeeds
};

QByteArray hexOf(const QByteArray& b) { return b.toHex().toUpper(); }

// Cuts hex into numbered dump lines of the given sizes, counted in digits. Every line but the last
// starts with "hidcf:", and the last prefix tells the logic that the dump is complete. Sizes
// {1078, 2} give "hidcf:0:" with 1078 digits and "hiden:1:" with the final two.
QList<QByteArray> chunked(const QByteArray& hex, const QList<int>& sizes, const char* lastPrefix = "hiden:") {
    QList<QByteArray> out;
    int at = 0;
    for (int i = 0; i < sizes.size(); ++i) {
        out << (i == sizes.size() - 1 ? QByteArray(lastPrefix) : QByteArray("hidcf:")) + QByteArray::number(i) + ":" +
                   hex.mid(at, sizes[i]) + "\n";
        at += sizes[i];
    }
    return out;
}

TEST(KorvinRead, DumpEdgeCasesFailTheReadWithTheirMessages) {
    // Two digits for each of the 540 bytes.
    const QByteArray hex = hexOf(devsim::korvinImage(1));  // 1080 digits
    QByteArray badComplement = devsim::korvinImage(1);
    badComplement[534] = char(badComplement[534] ^ 0xFF);
    // The case table keeps a bare pointer into this text, so it has to be declared first and
    // outlive the table.
    const QByteArray corruptedText = "Config is corrupted. Please try again.";
    // The end marker is 8 digits long, so last chunks of 2 or 7 digits force the logic to join it
    // across two lines, and 1073 digits even split a byte. The failing cases miss one condition
    // each: 1082 digits exceed the announced 1080, 990 + 10 fall short of it, and "0488151B" has
    // the right length but a wrong last digit.
    const QList<DumpCase> kCases = {
        {"last chunk of two digits completed from the one before", QList<QByteArray>{"Max index=540\n"} + chunked(hex, {1078, 2}), nullptr},
        {"seven digits in the last chunk", QList<QByteArray>{"Max index=540\n"} + chunked(hex, {1073, 7}), nullptr},
        {"announced above the receive area", {"Max index=20481\n"}, "Failed to read data. Please try again."},
        {"announced zero", {"Max index=0\n"}, "Failed to read data. Please try again."},
        {"announced negative", {"Max index=-4\n"}, "Failed to read data. Please try again."},
        {"announced size of another layout", QList<QByteArray>{"Max index=460\n"} + chunked(hexOf(devsim::korvinImage(0)), {900, 20}),
         "Corrupted structure (size: 540). Please contact with manufacturer."},
        {"a chunk that is no hex", QList<QByteArray>{"Max index=540\n", "hidcf:0:00ZZ\n"}, "Failed to read data. Please try again."},
        {"more digits than announced", QList<QByteArray>{"Max index=540\n"} + chunked(hex + "00", {1082, 0}),
         "Failed to read data. Please try again."},
        {"short last chunk", QList<QByteArray>{"Max index=540\n"} + chunked(hex.left(1000), {990, 10}),
         "Failed to read data. Please try again."},
        {"wrong end marker", QList<QByteArray>{"Max index=540\n"} + chunked(hex.left(1072) + "0488151B", {1000, 80}),
         "Failed to read data. Please try again."},
        {"right CRC, wrong complement", QList<QByteArray>{"Max index=540\n"} + chunked(hexOf(badComplement), {1000, 80}),
         corruptedText.constData()},
    };
    for (const DumpCase& c : kCases) {
        KorvinHarness h;
        // The simulator stays silent, so its own dump does not mix with the lines fed by hand.
        h.device.setFailure(devsim::Failure::NoAnswer);
        // This version selects layout 1 and sends the dump request, which makes the logic ready
        // for the lines below.
        h.korvin->ParseHIDMessage("Korvin 2.0.3\n");
        // Lines go on arriving after a failure, as they could from a real device; the read must
        // stay failed.
        for (const QByteArray& l : c.lines) h.korvin->ParseHIDMessage(l);
        if (!c.message) {
            EXPECT_TRUE(h.host.messages.empty()) << c.what;
            EXPECT_EQ(h.rec().ConfigPresent, 1) << c.what;
            EXPECT_EQ(h.view.loads, 1) << c.what;
            continue;
        }
        ASSERT_FALSE(h.host.messages.empty()) << c.what;
        // The first message names the cause and the last is the general one. Where the cause has
        // no text of its own, both checks may see the same message.
        EXPECT_EQ(h.host.messages.front().text, c.message) << c.what;
        EXPECT_EQ(h.host.messages.back().text, "Failed to read data. Please try again.") << c.what;
        EXPECT_EQ(h.rec().PageState, int(PageStateCode::ReadError)) << c.what;
        EXPECT_EQ(h.rec().ConfigPresent, 0) << c.what;
        EXPECT_EQ(h.view.loads, 0) << c.what;
        // Digits beyond the announced size must not be stored: the case with 1082 of them stays at
        // 1080 or less.
        EXPECT_LE(h.korvin->dump.HidMsgCount, 2 * 540) << c.what;
    }
}

TEST(KorvinRead, UnsupportedVersionStartsNoRead) {
    KorvinHarness h;
    h.korvin->ParseHIDMessage("Korvin 3.1.0\n");
    EXPECT_EQ(h.host.startPage, std::vector<QString>{"Version Not supported!!!"});  // no page shown yet
    // Once the record carries the Korvin's device code as its page, the same refusal goes to a
    // message box instead of the start page.
    h.rec().PageDeviceCode = 18;
    h.korvin->ParseHIDMessage("Korvin 2.2.0\n");
    ASSERT_EQ(h.host.messages.size(), 1u);
    EXPECT_EQ(h.host.messages[0].title, "Error");
    EXPECT_TRUE(h.sentStarting("getdatadump").isEmpty());
    EXPECT_EQ(h.deviceTime, "Device Time: --");
}

TEST(KorvinPassword, FirstRefusalSendsTheFactoryPasswordTheSecondOpensThePrompt) {
    KorvinHarness h;
    h.device.requirePassword = true;
    // Equal to what the harness returns from factorySms, so the automatic attempt succeeds and the
    // user is not asked.
    h.device.configPassword = "1234";
    h.read();
    EXPECT_EQ(h.sentStarting("cfgpsw:"), QList<QByteArray>{"cfgpsw:1234\r"});
    EXPECT_TRUE(h.host.prompts.empty());
    EXPECT_EQ(h.view.loads, 1) << "the factory password opened the read";

    KorvinHarness p;
    p.device.requirePassword = true;
    p.device.configPassword = "8765";
    // A page must be shown for the prompt to open; without it the second refusal only marks the
    // record, as the next test shows.
    p.rec().PageDeviceCode = 18;
    p.read();
    ASSERT_EQ(p.host.prompts.size(), 1u);
    EXPECT_EQ(p.host.prompts[0].firstPrefill, "1234");
    EXPECT_EQ(p.host.prompts[0].title, "Security Request");
    EXPECT_EQ(p.host.prompts[0].message, "Please provide :   Password");
    // Answers the prompt the way a user would; the logic then sends this password and resumes the
    // read.
    p.host.pendingPrompt(PasswordAnswer{"8765", {}});
    p.run(100);
    EXPECT_EQ(p.view.loads, 1);
    EXPECT_EQ(p.sentStarting("cfgpsw:"), (QList<QByteArray>{"cfgpsw:1234\r", "cfgpsw:8765\r"}));
}

TEST(KorvinPassword, SecondRefusalWithoutAPageMarksThePasswordPending) {
    KorvinHarness h;
    h.device.requirePassword = true;
    h.device.configPassword = "8765";
    h.read();
    EXPECT_TRUE(h.host.prompts.empty());
    // The prompt is put off rather than lost: the flag in the record remembers it, and the start
    // page shows the request.
    EXPECT_EQ(h.rec().PasswordPending, 1);
    EXPECT_EQ(h.host.startPage, std::vector<QString>{"Security Request"});
}

TEST(KorvinWrite, LayoutZeroWritesTwentyNineLinesPacedAtTheWriteDelay) {
    KorvinHarness h("korvin-1.0");
    h.read();
    // Drops the lines of the read, so that index i below is PFW line i.
    h.sent.clear();
    h.sentAt.clear();
    const std::int64_t start = h.clock.nowMs();
    h.korvin->StartWritingDevConfig();
    // Time for 29 paced lines plus 50 ms for the device to answer the final command.
    h.run(29 * 18 + 50);
    const QList<QByteArray> pfw = h.sentStarting("PFW:");
    // 460 bytes make 28 lines of 16 bytes (448) and one of 12, which is why the last line starts
    // at offset 448.
    ASSERT_EQ(pfw.size(), 29);
    EXPECT_TRUE(pfw[0].startsWith("PFW:0>16<"));
    EXPECT_TRUE(pfw[28].startsWith("PFW:448>12<"));
    EXPECT_EQ(h.sent[29], "writeiapbuf\r");
    for (int i = 0; i < 29; ++i) EXPECT_EQ(h.sentAt[i] - start, 18 * (i + 1)) << i;
    EXPECT_EQ(h.sentAt[29], h.sentAt[28]) << "writeiapbuf follows the last line at once";
    EXPECT_EQ(h.rec().PageState, int(PageStateCode::WriteOk));
    // Carried bytes have to survive the way through MAIN and back, or a plain write would alter
    // settings the window does not show.
    EXPECT_EQ(h.device.image, devsim::korvinImage(0)) << "Read + Write changes no byte";
}

TEST(KorvinWrite, OneEditChangesExactlyItsBytesOnTheDevice) {
    KorvinHarness h;
    h.read();
    h.view.controls.MicGain = 12;
    // 12 characters and the closing zero. The bytes behind it in the 16-byte field keep what they
    // held.
    std::memcpy(h.view.controls.Users[4], "+37069999995", 13);
    h.korvin->StartWritingDevConfig();
    // 540 bytes need 34 lines: 33 of 16 bytes and one of 12.
    h.run(34 * 18 + 50);
    ASSERT_EQ(h.rec().PageState, int(PageStateCode::WriteOk));
    const QByteArray before = devsim::korvinImage(1);
    QList<int> changed;
    // Stops before the CRC at 532, which has to change with the edit and is checked on its own at
    // the end.
    for (int i = 0; i < 532; ++i)
        if (before[i] != h.device.image[i]) changed << i;
    QList<int> expected{237};
    // User 5 starts at 4 * 16 = 64. The explicit length keeps the trailing zeros, which the usual
    // constructor would cut off.
    const QByteArray oldUser = before.mid(64, 16), newUser = QByteArray("+37069999995\0\0\0\0", 16);
    // Digits the old and new numbers share are no change, so only positions that differ are
    // expected.
    for (int i = 0; i < 16; ++i)
        if (oldUser[i] != newUser[i]) expected << 64 + i;
    // 237 was entered first, while changed is collected in ascending order.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(changed, expected);
    EXPECT_TRUE(devsim::korvinImagePasses(h.device.image, 1));
}

TEST(KorvinWrite, RefusedOnRemoteWithoutConfigurationOrWhenASaverRefuses) {
    // Connection 1 is handled as remote, and that refusal comes without any read having been made.
    KorvinHarness remote("korvin", 1);
    remote.korvin->StartWritingDevConfig();
    ASSERT_EQ(remote.host.messages.size(), 1u);
    EXPECT_EQ(remote.host.messages[0].text, "Not available for Remote Configuration.");

    // No read took place, so there is no image that could be written back.
    KorvinHarness none;
    none.korvin->StartWritingDevConfig();
    EXPECT_EQ(none.host.messages.at(0).text, "Unable to write data.");
    EXPECT_EQ(none.rec().PageState, int(PageStateCode::Abandoned));

    KorvinHarness refused;
    refused.read();
    refused.view.refuse = true;
    refused.korvin->StartWritingDevConfig();
    // Longer than several write delays of 18 ms, so a write that had started in spite of the
    // refusal would show its PFW lines.
    refused.run(100);
    EXPECT_EQ(refused.rec().PageState, int(PageStateCode::WriteWarning));
    EXPECT_TRUE(refused.sentStarting("PFW:").isEmpty());
}

TEST(KorvinWrite, FailedSendPostsWriteError) {
    KorvinHarness h;
    h.read();
    h.korvin->StartWritingDevConfig();
    // Lines go out at 18, 36 and 54 ms; the fourth falls due at 72 ms, when the link is already
    // down.
    h.run(18 * 3);
    h.connected = false;
    h.run(18 * 2);
    EXPECT_EQ(h.rec().PageState, int(PageStateCode::WriteError));
    // The write must end with the error, or its timer would go on sending once the link returned.
    EXPECT_FALSE(h.korvin->writing());
}

TEST(KorvinCommands, ClockOutputResetAndSensorAnswers) {
    KorvinHarness h;
    h.read();
    h.korvin->SetDevClock("2026", "12", "27", "00", "15");
    h.run(10);
    EXPECT_EQ(h.sentStarting("setclock-").value(0), "setclock-2026.12.27 00:15\r");
    EXPECT_EQ(h.rec().PageState, int(PageStateCode::ClockSet));

    h.korvin->outputButton(true);
    h.run(5);
    EXPECT_EQ(h.sentStarting("OUT_ON").size(), 1);
    ASSERT_FALSE(h.view.events.isEmpty());
    EXPECT_TRUE(h.view.events.back().endsWith(":   Calling to user\n")) << h.view.events.back().toStdString();

    h.korvin->resetToDefault();
    h.run(200);
    EXPECT_EQ(h.sentStarting("formatrecords").size(), 1);
    // One load came from the read at the start, the second from the read the reset sets off.
    EXPECT_EQ(h.view.loads, 2) << "the reset reads the configuration again";

    h.korvin->ParseHIDMessage("temp_s[1]:250\n");
    EXPECT_FALSE(h.view.temperature.has_value()) << "the Korvin has only sensor 0";
    h.korvin->ParseHIDMessage("temp_s[0]:-850\n");
    EXPECT_EQ(h.view.temperature, -850);
    // A reading for a row marked unused means the window is out of step with the device, so the
    // logic fetches the configuration anew.
    h.view.used = false;
    h.korvin->ParseHIDMessage("temp_s[0]:215\n");
    h.run(100);
    EXPECT_EQ(h.view.loads, 3) << "a reading on an unused row reads the configuration again";

    h.korvin->ParseHIDMessage("Time: 2026.12.27 00:16\n");
    EXPECT_EQ(h.deviceTime, "Device Time:  2026.12.27 00:16");
}

// Replace: "replacetemp:0" and the dialog; the device's answer before "Done" marks the sensor
// added or failed and reads again; after "Done" it ends the wait with its message; no answer in
// 2000 ms after "Done" is a failure and a full read; a cancel tells the device to stop.
TEST(KorvinCommands, SensorReplacementFollowsTheDialogAndTheAnswer) {
    using Replace = devsim::KorvinModel::Replace;
    enum class Press { Nothing, Done, Cancel };
    struct Case {
        const char* what;
        Replace reply;
        Press press;
        const char* late;     // an answer fed after the press
        // 1 while the dialog waits for the user, 2 added and 3 failed before "Done", 4 waiting for
        // the device after "Done", 0 when the replacement is over.
        int state;            // the state at the end
        const char* message;  // the last message ("" none)
        bool readsAgain;
    };
    const Case cases[] = {
        {"added before Done", Replace::Ok, Press::Nothing, nullptr, 2, "", true},
        {"failed before Done", Replace::Error, Press::Nothing, nullptr, 3, "", true},
        {"added after Done", Replace::Silent, Press::Done, "replacetemp:ok\r\n", 0, "New Temperature sensor is added successfully.", false},
        {"failed after Done", Replace::Silent, Press::Done, "replacetemp:error\r\n", 0, "Failed to add new temperature sensor.", false},
        {"no answer after Done", Replace::Silent, Press::Done, nullptr, 0, "Failed to add new temperature sensor.", true},
        {"cancelled", Replace::Silent, Press::Cancel, nullptr, 0, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KorvinHarness h;
        h.read();
        // A cast to a reference throws if the model is of another type, which fails the test at
        // once instead of leaving a null pointer.
        auto& model = dynamic_cast<devsim::KorvinModel&>(h.device.model());
        // Set before replaceSensor(), because the simulator picks its reply when the command
        // arrives.
        model.replace = c.reply;
        // The read above has already sent a dump request and may have left messages, so the later
        // checks count from here.
        const int reads = int(h.sentStarting("getdatadump").size());
        const std::size_t shown = h.host.messages.size();
        h.korvin->replaceSensor();
        // The simulator's reply is still queued, since no time has passed; one command is all that
        // went out.
        EXPECT_EQ(h.sentStarting("replacetemp"), QList<QByteArray>{"replacetemp:0\r"});
        ASSERT_EQ(h.dialog.opened, 1);
        ASSERT_EQ(h.dialog.state, &h.korvin->sensorReplaceState);
        if (c.press == Press::Done) {
            EXPECT_EQ(h.korvin->sensorReplaceState, 1);
            h.dialog.pressDone();
            EXPECT_EQ(h.korvin->sensorReplaceState, 4);
            // Half of the 2000 ms limit, so the wait must still be on.
            h.run(1000);
            EXPECT_EQ(h.korvin->sensorReplaceState, 4) << "still waiting";
        }
        if (c.press == Press::Cancel) h.dialog.cancel();
        if (c.late) h.korvin->ParseHIDMessage(c.late);
        // Together with the 1000 ms above this is 3500 ms after "Done", well past the limit. It
        // also shows that an answer in time stops the timer, since no failure or extra read may
        // follow.
        h.run(2500);
        EXPECT_EQ(h.korvin->sensorReplaceState, c.state);
        // An empty text counts as no message, because its first character is the closing zero.
        EXPECT_EQ(h.host.messages.size(), shown + (*c.message ? 1 : 0));
        // The check above does not stop the test, so this keeps back() from showing a message that
        // is older than the replacement.
        if (*c.message && h.host.messages.size() > shown) {
            EXPECT_EQ(h.host.messages.back().text, c.message);
            EXPECT_EQ(h.host.messages.back().title, "Information");
        }
        EXPECT_EQ(int(h.sentStarting("getdatadump").size()), reads + (c.readsAgain ? 1 : 0));
        EXPECT_EQ(h.sentStarting("replacetemp:255").size(), c.press == Press::Cancel ? 1 : 0);
    }
}

// Replace and Remove need a sensor in use; without a link nothing is sent.
TEST(KorvinCommands, SensorReplacementNeedsAUsedSensorAndTheLink) {
    KorvinHarness h;
    h.read();
    h.view.used = false;
    h.korvin->replaceSensor();
    EXPECT_EQ(h.host.messages.back().text, "No temperature sensor added yet.");
    h.view.used = true;
    h.connected = false;
    // The sensor is in use now, so the missing link alone must keep the dialog closed and the
    // state at 0.
    h.korvin->replaceSensor();
    EXPECT_EQ(h.dialog.opened, 0);
    EXPECT_TRUE(h.sentStarting("replacetemp").isEmpty());
    EXPECT_EQ(h.korvin->sensorReplaceState, 0);
}

TEST(KorvinCommands, RemoteConnectionRefusesUsbCommands) {
    KorvinHarness h("korvin", 1);
    h.korvin->SetDevClock("2026", "1", "1", "1", "1");
    h.korvin->outputButton(true);
    h.korvin->resetToDefault();
    h.korvin->refreshTemperatures();
    // One refusal for each of the four commands, and none of them reaches the send function.
    EXPECT_EQ(h.host.messages.size(), 4u);
    for (const auto& m : h.host.messages) EXPECT_EQ(m.text, "Not available for Remote Configuration.");
    EXPECT_TRUE(h.sent.isEmpty());
}

} // namespace
