// The wireless-panel answer parser over the real USB link and a simulated panel: identification,
// the password handshake, the dump rules, the start-up wait and the write outcomes.
#include "wireless_sim_support.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Matches whole commands; one with anything appended is not counted.
int count(const QByteArrayList& lines, const QByteArray& line) { return int(lines.count(line)); }

// Looks for the exact text among the page host's messages. Those of `usbHost` are a separate list,
// which the tests check directly.
bool shown(const FakePageHost& host, const QString& text) {
    for (const auto& m : host.messages)
        if (m.text == text) return true;
    return false;
}

// The panel's password is "4321", so the default "8253" is refused as well. After that one retry
// the user has to be asked, in a way that depends on whether the page is open.
TEST(WirelessParser, TwoRefusalsSendOneDefaultRetryThenTheStartPageOrThePromptAsks) {
    for (const bool pageShown : {false, true}) {
        SCOPED_TRACE(pageShown);
        WirelessRig rig("velmora");
        rig.device().requirePassword = true;
        rig.device().configPassword = "4321";
        // Both hosts get the same value before the read, since each keeps its own flag.
        rig.usbHost.pageShown = rig.host.pageShown = pageShown;
        rig.read();
        const QByteArrayList cmds = rig.device().receivedCommands();
        QByteArrayList passwords;
        for (const auto& c : cmds)
            if (c.startsWith("cfgpsw:")) passwords << c;
        // Comparing the whole list also proves that no second password was tried.
        EXPECT_EQ(passwords, QByteArrayList{"cfgpsw:8253"});
        EXPECT_EQ(rig.rec().PasswordPending, 1);
        if (!pageShown) {
            EXPECT_EQ(rig.usbHost.startPageMessages, QStringList{"Security Request"});
            EXPECT_TRUE(rig.usbHost.prompts.isEmpty());
        } else {
            // ASSERT guards the index on the next line; with an empty list the test stops here.
            ASSERT_EQ(rig.usbHost.prompts.size(), 1);
            EXPECT_EQ(rig.usbHost.prompts[0].title, "Security Request");
        }
    }
}

// The default password and the caption change at version 5.6.05.
TEST(WirelessParser, OldVelmoraFirmwareIsRetriedAndPromptedWithItsOwnDefault) {
    struct Case {
        const char* version;
        const char* retry;
        const char* prefill;
        const char* caption;
    };
    // The version must be compared from its first number on. 5.5.09 is old although 9 is above 5,
    // and 15.6.01 is new although 1 is below 5.
    const Case kCases[] = {
        {"Ostrel V5.6.04", "cfgpsw:6194", "6194", "Please provide SMS Password"},
        {"Ostrel V5.6.05", "cfgpsw:8253", "8253", "Please provide Admin Password"},
        {"Ostrel V15.6.01", "cfgpsw:8253", "8253", "Please provide Admin Password"},
        {"Ostrel V5.5.09", "cfgpsw:6194", "6194", "Please provide SMS Password"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.version);
        WirelessRig rig("velmora");
        rig.device().versionAnswer = c.version;
        rig.device().requirePassword = true;
        rig.device().configPassword = "4321";
        rig.usbHost.pageShown = rig.host.pageShown = true;
        rig.read();
        EXPECT_TRUE(rig.device().receivedCommands().contains(c.retry)) << rig.device().receivedCommands().join(" ").toStdString();
        ASSERT_EQ(rig.usbHost.prompts.size(), 1);
        EXPECT_EQ(rig.usbHost.prompts[0].firstDefault, c.prefill);
        EXPECT_EQ(rig.usbHost.prompts[0].request, c.caption);
    }
}

// The limit of three counts the first request, so two repeats follow it. The user sees one message
// at the end and not one per attempt.
TEST(WirelessParser, AShortDumpIsReadThreeTimesInAllThenRefused) {
    WirelessRig rig("velmora");
    rig.model().shortDump = true;
    rig.read();
    rig.runUntil([&] { return rig.rec().PageState == toInt(PageStateCode::ReadError); });
    EXPECT_EQ(count(rig.device().receivedCommands(), "getdatadump"), 3);
    // Checked again after the wait, so a wait that ended without reaching this state fails here.
    EXPECT_EQ(rig.rec().PageState, toInt(PageStateCode::ReadError));
    EXPECT_EQ(rig.rec().ConfigPresent, 0);
    ASSERT_EQ(rig.usbHost.messages.size(), 1);
    EXPECT_EQ(rig.usbHost.messages[0].text, "Failed to read data. Please try again.Config structure is corrupted");
    EXPECT_EQ(rig.usbHost.messages[0].title, "Error");
}

// Feeds hand-made lines to the parser, because the simulated panel would not send such sizes by
// itself. None of these inputs may load a page or mark a configuration as present.
TEST(WirelessParser, DumpBoundsAndSmallImages) {
    struct Case {
        const char* name;
        QByteArrayList lines;
        int state;          // page state afterwards
        bool message;       // the read-error message was shown
    };
    const QByteArray small = devsim::patternImage(200);
    QByteArrayList smallDump = dumpLines(small);
    // 20480 is the largest size accepted, one below the refused 20481. The 36 hex digits make a
    // chunk of 18 bytes.
    QByteArrayList fullChunk{"Max index=20480\n", "hidcf:1137:" + QByteArray(36, 'A') + "\n"};
    const Case kCases[] = {
        {"announced beyond the receive area", {"Max index=20481\n"}, toInt(PageStateCode::ReadError), true},
        {"a full chunk at 1137", fullChunk, toInt(PageStateCode::ReadingSettings), false},
        {"an image of 200 bytes", smallDump, toInt(PageStateCode::ReadingSettings), false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        WirelessRig rig("velmora", true);
        rig.step(50);
        // Set by hand, since the lines are fed in without the panel having been identified.
        rig.rec().DeviceCode = 6;
        // The version goes first, so that the dump lines meet a known firmware and are judged by
        // their size alone.
        rig.feed("Ostrel V15.6.05\n");
        for (const QByteArray& l : c.lines) rig.feed(l);
        EXPECT_EQ(rig.rec().PageState, c.state);
        EXPECT_EQ(!rig.usbHost.messages.isEmpty(), c.message);
        EXPECT_EQ(rig.rec().ConfigPresent, 0);
        EXPECT_TRUE(rig.sections.loads.empty());
        // Two lines mark the full-chunk case, an announcement and one chunk; that chunk must not
        // move the progress.
        if (c.lines.size() == 2) EXPECT_EQ(rig.rec().ProgressValue, 0);
    }
}

// Two layouts share this firmware version, so the version alone cannot decide between them and the
// announced size has to.
TEST(WirelessParser, TheAnnouncedSizeSelectsOrRefusesTheSecond155Layout) {
    struct Case {
        int size;
        int layout;
        const char* message;
    };
    // 4192 keeps layout 7 and 4196 switches to 8. 4200 fits neither, so the layout stays at 7 and
    // the message names the size expected for it.
    for (const Case c : {Case{4196, 8, ""}, Case{4192, 7, ""}, Case{4200, 7, "Config structure is corrupted (4192)"}}) {
        SCOPED_TRACE(c.size);
        WirelessRig rig("velmora", true);
        rig.step(50);
        rig.rec().DeviceCode = 6;
        rig.rec().ReadPurpose = 1;
        rig.feed("Jendra V15.5.03\n");
        // The choice made from the version, before any size is known.
        EXPECT_EQ(rig.rec().LayoutIndex, 7);
        QByteArray img = devsim::patternImage(c.size);
        for (const QByteArray& l : dumpLines(img)) rig.feed(l);
        EXPECT_EQ(rig.rec().LayoutIndex, c.layout);
        // Tests the first character, so an empty text means that the read should succeed.
        if (*c.message) {
            EXPECT_TRUE(shown(rig.host, c.message));
            EXPECT_EQ(rig.rec().PageState, toInt(PageStateCode::ReadError));
        } else {
            EXPECT_EQ(rig.rec().PageState, toInt(PageStateCode::ReadOk));
            EXPECT_EQ(rig.rec().ConfigPresent, 1);
        }
    }
}

TEST(WirelessParser, ADumpWithoutAKnownVersionIsNotDecoded) {
    WirelessRig rig("velmora", true);
    rig.step(50);
    rig.rec().DeviceCode = 6;
    // A layout index is already in place and the image fed below fits it, so the unknown version
    // is what has to stop the decoding.
    rig.rec().LayoutIndex = 10;
    rig.feed("Ostrel V3.1.00\n");  // no row
    EXPECT_EQ(rig.rec().VersionKnown, 0);
    EXPECT_EQ(rig.host.startPage, std::vector<QString>{"Version Not supported!!!"});
    for (const QByteArray& l : dumpLines(devsim::wirelessImage(devsim::WirelessModel::Velmora, 10))) rig.feed(l);
    EXPECT_EQ(rig.rec().PageState, toInt(PageStateCode::ReadError));
    // Decoding would have copied the image's non-zero marker here, so zero shows that MAIN was not
    // filled.
    EXPECT_EQ(rig.module->velmoraMain().EndMarker, 0u);
}

// An uptime of zero means waiting and asking again, but not for ever: the fifth such answer starts
// the dump anyway.
TEST(WirelessParser, TheFifthUptimeOfZeroStartsTheDumpAndTheWaitKeepsAsking) {
    WirelessRig rig("velmora", true);
    rig.step(50);
    rig.rec().DeviceCode = 6;
    // The result is dropped, so that commands sent before the loop are not counted in its first
    // round.
    rig.sent();
    for (int i = 1; i <= 5; ++i) {
        rig.feed("UPT 0\n");
        const QByteArrayList cmds = rig.sent(5);
        // One check for both directions: the dump must be missing in rounds 1 to 4 and present in
        // round 5.
        EXPECT_EQ(cmds.contains("getdatadump"), i == 5) << i;
        if (i < 5) {
            EXPECT_TRUE(rig.timers->isActive(TimerId::Ini)) << i;
            EXPECT_EQ(rig.host.startPage.back(), "Device Initializing... ");
        }
    }
    // The timer must be stopped once the dump starts, or it would go on asking during the read.
    EXPECT_FALSE(rig.timers->isActive(TimerId::Ini));
    EXPECT_EQ(rig.windowState.FlagReadOrWrite, int(usb::kActRead));
}

TEST(WirelessParser, WriteOutcomesOfThePanel) {
    struct Case {
        const char* name;
        // How many answers of each kind the simulated panel gives before it behaves normally.
        int crcErrors, cfgErrors, busy;
        int commits;        // images the panel kept
        int state;
        const char* message;
    };
    // One CRC error is within the limit of a single rewrite, so the image is kept once; a second
    // error ends the write with nothing kept. A busy answer ends it without a repeat.
    const Case kCases[] = {
        {"one CRC error: rewritten once", 1, 0, 0, 1, toInt(PageStateCode::WriteOk), ""},
        {"two CRC errors: the write fails", 2, 0, 0, 0, toInt(PageStateCode::WriteError),
         "Write Error: Please try again later or restart device."},
        {"not ready: the commit is asked again", 0, 1, 0, 1, toInt(PageStateCode::WriteOk), ""},
        {"busy", 0, 0, 1, 0, toInt(PageStateCode::WriteError),
         "Device is currently busy. Please try again later in 1-2 minutes."},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        WirelessRig rig("sokira");
        rig.read();
        ASSERT_EQ(rig.rec().ConfigPresent, 1);
        // The settings are not edited, so this image is expected afterwards whether the write
        // succeeds or fails.
        const QByteArray original = rig.device().image;
        // Set after the read, so that the faults fall on the write.
        rig.model().crcErrors = c.crcErrors;
        rig.model().cfgErrors = c.cfgErrors;
        rig.model().busyAnswers = c.busy;
        rig.link->WriteSettingsToDevice();
        rig.runUntil([&] {
            // An error counts as final once its message is there too; stopping on the state alone
            // could come before the text that is checked below.
            return rig.rec().PageState == toInt(PageStateCode::WriteOk) ||
                   (rig.rec().PageState == toInt(PageStateCode::WriteError) && !rig.host.messages.empty());
        }, 120000);
        EXPECT_EQ(rig.rec().PageState, c.state);
        EXPECT_EQ(rig.device().writesCommitted, c.commits);
        EXPECT_EQ(rig.device().image, original);
        if (*c.message) EXPECT_TRUE(shown(rig.host, c.message));
        else EXPECT_TRUE(rig.host.messages.empty());
    }
}

// The first write meets two of the three CRC errors and fails. The second meets the last one,
// rewrites once and succeeds, which works only if the error count starts afresh.
TEST(WirelessParser, AfterTwoCrcErrorsTheNextWriteRetriesAgain) {
    WirelessRig rig("velmora");
    rig.read();
    ASSERT_EQ(rig.rec().ConfigPresent, 1);
    rig.model().crcErrors = 3;
    rig.link->WriteSettingsToDevice();
    rig.runUntil([&] { return rig.rec().PageState == toInt(PageStateCode::WriteError); }, 120000);
    // Cleared by the failure. A count left over here would cost the next write its one retry.
    EXPECT_EQ(rig.state.WriteErr, 0);
    rig.link->WriteSettingsToDevice();
    rig.runUntil([&] { return rig.rec().PageState == toInt(PageStateCode::WriteOk); }, 120000);
    EXPECT_EQ(rig.rec().PageState, toInt(PageStateCode::WriteOk));
    EXPECT_EQ(rig.state.WriteErr, 1);  // kept after the success
}

TEST(WirelessParser, ANotConfigurableVariantSaysSo) {
    WirelessRig rig("bruvask-pro");
    // No read is requested; letting time pass is enough for the panel to be identified.
    rig.step(600);
    EXPECT_EQ(rig.rec().DeviceCode, 19);
    EXPECT_EQ(rig.host.startPageName, "Bruvask PRO");
    EXPECT_EQ(rig.host.startPageFw, "2.1.04");
    EXPECT_EQ(rig.host.startPage, std::vector<QString>{"Not compatible"});
    EXPECT_TRUE(shown(rig.host, "Specified device is not compatible with Tarvik. It is required to use Navro Utility "
                                "software instead."));
    // The refusal must come before any attempt to fetch the configuration.
    EXPECT_FALSE(rig.device().receivedCommands().contains("getdatadump"));
}

TEST(WirelessParser, AnExtendedStatusDuringAReadMarksTheFirmware) {
    WirelessRig rig("velmora", true);
    rig.step(50);
    rig.rec().DeviceCode = 6;
    // The version comes first, because the suffix is appended to it: "15.6.05" and " Z" give
    // "15.6.05 Z".
    rig.feed("Ostrel V15.6.05\n");
    rig.feed("EXTCOMAND,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,AB_12_70,x\n");
    // The leading space is part of the stored suffix.
    EXPECT_EQ(std::string(fieldText(rig.rec().FwVersionSuffix)), " Z");
    EXPECT_EQ(rig.host.startPageFw, "15.6.05 Z");
}

TEST(WirelessParser, TheAnswersLeftToTheirPages) {
    WirelessRig rig("velmora", true);
    rig.step(50);
    rig.rec().DeviceCode = 6;
    rig.feed("RF_DEV_REV:1.23456789012\n");
    // The field keeps 9 of the 13 characters sent, and the rest is cut off.
    EXPECT_EQ(std::string(fieldText(rig.rec().ModuleRevisions[0])), "1.2345678");
    rig.feed("rfmasterstatus:17\n");
    EXPECT_EQ(rig.state.RfMasterValue, 17);
    rig.feed("language:lt,ru,en\n");
    // The stored list keeps the colon that follows the keyword.
    EXPECT_EQ(std::string(fieldText(rig.rec().SmsLanguageList)), ":lt,ru,en");
    rig.feed("Setting device OFF\n");
    EXPECT_EQ(rig.rec().PageState, toInt(PageStateCode::SettingDeviceOff));
    rig.feed("write:error\n");
    // The error replaces the state set by the line before it.
    EXPECT_EQ(rig.rec().PageState, toInt(PageStateCode::WriteError));
}

} // namespace

namespace {

struct Firmware {
    const char* model;
    // 6 selects the Velmora structure and converter; any other value is handled as Sokira, in the
    // test as well as in its name.
    int deviceCode;
    int layoutIndex;
};

// Has no set-up of its own; it just carries the parameter, and each run builds a new rig.
class WirelessSim : public ::testing::TestWithParam<Firmware> {};

// Read fills MAIN as the panel's image says; an unchanged write sends one "PFW:" line per 16
// bytes (upper-case hex, as xxd -u -p -c 16 prints them) and leaves the image as it was.
TEST_P(WirelessSim, ReadFillsMainAndAnUnchangedWriteKeepsTheImage) {
    const Firmware f = GetParam();
    WirelessRig rig(f.model);
    rig.read();
    // ASSERT, because the later checks mean nothing without a configuration; the commands received
    // are printed to show how far the read got.
    ASSERT_EQ(rig.rec().ConfigPresent, 1) << rig.device().receivedCommands().join(" ").toStdString();
    EXPECT_EQ(rig.rec().DeviceCode, f.deviceCode);
    EXPECT_EQ(rig.rec().LayoutIndex, f.layoutIndex);
    EXPECT_EQ(rig.rec().PageState, toInt(PageStateCode::ReadOk));
    // The version must be asked for before the dump, since the layout is chosen from it.
    EXPECT_EQ(rig.device().receivedCommands().mid(0, 2), (QByteArrayList{"getvertion", "getdatadump"}));
    EXPECT_TRUE(rig.device().receivedCommands().contains("getlanguage"));
    EXPECT_EQ(rig.sections.loads, std::vector<int>{1});
    const QByteArray original = rig.device().image;
    // A view into `original`, which has to outlive it and stay unchanged.
    const auto img = std::span(reinterpret_cast<const std::uint8_t*>(original.constData()), std::size_t(original.size()));
    if (f.deviceCode == 6) {
        // Starts as zeros, and memcmp covers the whole structure. Fields that the layout lacks
        // must therefore be zero in the module too.
        auto expected = std::make_unique<ConfigStructureMAIN_Velmora>();
        velmoraImageToMain(f.layoutIndex, img, *expected);
        EXPECT_EQ(std::memcmp(&rig.module->velmoraMain(), expected.get(), sizeof(*expected)), 0);
    } else {
        auto expected = std::make_unique<ConfigStructureMAIN_Sokira>();
        sokiraImageToMain(f.layoutIndex, img, *expected);
        EXPECT_EQ(std::memcmp(&rig.module->sokiraMain(), expected.get(), sizeof(*expected)), 0);
    }

    // Forgets the commands of the read, so that the lines counted below belong to the write.
    rig.device().clearReceived();
    rig.link->WriteSettingsToDevice();
    rig.runUntil([&] { return rig.rec().PageState == toInt(PageStateCode::WriteOk); }, 120000);
    EXPECT_EQ(rig.rec().PageState, toInt(PageStateCode::WriteOk));
    EXPECT_EQ(rig.device().writesCommitted, 1);
    EXPECT_EQ(rig.device().image, original);
    EXPECT_EQ(rig.model().rejectedWrites, 0);
    QByteArrayList pfw;
    for (const QByteArray& c : rig.device().receivedCommands())
        if (c.startsWith("PFW:")) pfw << c;
    // Rounds up, so a short last line counts: 1644 bytes give 102 full lines and one of 12 bytes,
    // and (1644 + 15) / 16 = 103.
    EXPECT_EQ(pfw.size(), (original.size() + 15) / 16);
    // Guards the access to the first element below.
    ASSERT_FALSE(pfw.isEmpty());
    EXPECT_EQ(pfw[0], "PFW:0>16<" + original.left(16).toHex().toUpper());
    // The written password is the one the next handshake tries.
    EXPECT_EQ(rig.link->FirstPassHID, rig.module->configPassword(rig.rec()));
}

// Pairs each simulated model with the device code and layout that its identification must give,
// including the oldest and the newest layout of both models.
INSTANTIATE_TEST_SUITE_P(Panels, WirelessSim,
                         ::testing::Values(Firmware{"velmora", 6, 10}, Firmware{"velmora-5.5", 6, 6},
                                           Firmware{"velmora-4.3", 6, 0}, Firmware{"sokira", 16, 3},
                                           Firmware{"sokira-1.0", 16, 0}),
                         [](const auto& info) {
                             // Test names must be unique and free of punctuation, so they are
                             // built from the model and the layout, as in Velmora10 or Sokira0,
                             // and not from names such as "velmora-5.5".
                             return std::string(info.param.deviceCode == 6 ? "Velmora" : "Sokira") +
                                    std::to_string(info.param.layoutIndex);
                         });

} // namespace
