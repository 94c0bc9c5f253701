// The Tundel branch of the wireless-panel parser over the real USB link and a simulated Tundel:
// identification and the status gate, the read with its checks, the Bruvask status and variant,
// and the write of each layout.
#include "../wireless_panels/wireless_sim_support.h"

#include "devsim/models/tundel_image.h"
#include "devsim/models/tundel_model.h"
#include "pages/tundel/tundel_module.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Puts the Tundel module into the common wireless rig. The base is built first, so buf and host
// exist when the module takes them, and tundelSections stands before tundel because the module is
// given its address.
struct TundelRig : WirelessRig {
    CountingSections tundelSections;
    TundelModule tundel{*buf, host, &tundelSections};
    explicit TundelRig(const char* model) : WirelessRig(model) {
        parser->setTundelBranch(&tundel);
        usb::UsbLink::ModelHooks hooks;
        // The link's buffer arguments are ignored: the module builds the image in its own context
        // for the row in the record, and the hook returns just the byte count.
        hooks.buildImage = [this](std::uint8_t*, std::size_t) {
            return int(ConfigToDataBufTundel(tundel.context(), rec().LayoutIndex, 0));
        };
        link->registerModel(19, std::move(hooks));
        // Must come after registerModel, which replaces the whole entry for device code 19;
        // without it the parser would no longer be reached for this model.
        registerWirelessPanelParser(*link, *parser);  // the hooks replaced the model's entry
    }
    // The cast is unchecked, so the rig must be made with a model name that gives a TundelModel.
    devsim::TundelModel& panel() { return static_cast<devsim::TundelModel&>(device().model()); }
    // The read the plugged panel's identification starts, to its end (or the password prompt).
    void readAll() {
        // The limit keeps a stalled read from hanging the test; the caller's checks on the record
        // then fail instead.
        for (int i = 0; i < 60000; ++i) {
            step();
            if (rec().ConfigPresent || rec().PageState == toInt(PageStateCode::ReadError) || !usbHost.prompts.isEmpty())
                break;
        }
        // Lets work that follows the end of the read finish before the test looks at the record
        // and the sections.
        step(300);
    }
    // Returns a copy, so a snapshot taken before a read can be compared with MAIN afterwards.
    QByteArray mainBytes() const {
        return QByteArray(reinterpret_cast<const char*>(&tundel.main()), sizeof(ConfigStructureMAIN_Tundel));
    }
};

TEST(TundelSim, EachFirmwareIsIdentifiedGatedAndReadIntoMain) {
    struct Case {
        const char* model;
        int row;
        bool gated;
    };
    // The status query is expected for rows 13 and 8 but not for rows 5 and 0, so gated is checked
    // in both directions.
    for (const Case& c : {Case{"tundel", 13, true}, Case{"tundel-2.1", 8, true}, Case{"tundel-2.0", 5, false},
                          Case{"tundel-1.0", 0, false}}) {
        SCOPED_TRACE(c.model);
        TundelRig rig(c.model);
        rig.readAll();
        ASSERT_EQ(rig.rec().ConfigPresent, 1);
        EXPECT_EQ(rig.rec().DeviceCode, 19);
        EXPECT_EQ(rig.rec().LayoutIndex, c.row);
        EXPECT_EQ(rig.rec().PageState, toInt(PageStateCode::ReadOk));
        EXPECT_EQ(rig.device().receivedCommands().contains("getgprscfgstatus"), c.gated);
        // Exactly one load with argument 1: a second pass or another argument would change the
        // vector.
        EXPECT_EQ(rig.tundelSections.loads, std::vector<int>{1});
        EXPECT_STREQ(reinterpret_cast<const char*>(rig.tundel.main().DeviceName), "Tundel Home");
    }
}

TEST(TundelSim, ADamagedDumpIsRefusedWithMainUnchanged) {
    TundelRig rig("tundel");
    // Set before the first step, because identifying the panel starts the read by itself.
    rig.device().setFailure(devsim::Failure::BadCrc);
    const QByteArray before = rig.mainBytes();
    rig.readAll();
    EXPECT_EQ(rig.rec().PageState, toInt(PageStateCode::ReadError));
    EXPECT_EQ(rig.rec().ConfigPresent, 0);
    EXPECT_EQ(rig.mainBytes(), before);
    bool crcShown = false;
    // Collects over all messages because the host may have shown others besides this one.
    for (const auto& m : rig.host.messages) crcShown |= m.text == "Config is corrupted. (Error: CRC)";
    EXPECT_TRUE(crcShown);
}

TEST(TundelSim, TheGateSaysGprsIsActiveAndNoLogCommandGoesOut) {
    TundelRig rig("tundel");
    rig.readAll();
    ASSERT_EQ(rig.rec().ConfigPresent, 1);
    rig.panel().gprsCfgStatus = 0;
    // The first read has sent commands of its own; forgetting them leaves only those that follow
    // the status answer.
    rig.device().clearReceived();
    // The pending action is set before the query goes out, so the answer arrives while an event
    // log read is under way. Status 0 must then end in GprsActive, with neither log file opened.
    rig.link->FlagReadOrWrite = usb::kActEventLogRead;
    rig.link->WriteToHid("getgprscfgstatus\r");
    rig.step(200);
    EXPECT_EQ(rig.rec().PageState, toInt(PageStateCode::GprsActive));
    const QByteArrayList cmds = rig.device().receivedCommands();
    EXPECT_FALSE(cmds.contains("ropen:notif.log"));
    EXPECT_FALSE(cmds.contains("ropen:system.log"));
}

TEST(TundelSim, TheBruvaskStatusSetsAndClearsItsBit) {
    TundelRig rig("tundel-bruvask");
    rig.readAll();
    ASSERT_EQ(rig.rec().ConfigPresent, 1);
    EXPECT_EQ(rig.rec().ModelVariant, 1);
    // 1 comes before 0 so that the second round has a set bit to clear; the other way round, 0
    // would also pass on a bit nobody touched.
    for (const int status : {1, 0}) {
        rig.panel().bruvaskStatus = status;
        rig.link->WriteToHid("getbruvaskstatus\r");
        rig.step(100);
        EXPECT_EQ((rig.tundel.main().EventsReported >> 30) & 1u, std::uint32_t(status));
    }
    // The USB link forgets the variant with the panel.
    rig.sim->sim->unplug();
    rig.step(400);
    EXPECT_EQ(rig.rec().ModelVariant, 0);
}

TEST(TundelSim, TheVariantsHandshakeTriesItsOwnDefault) {
    TundelRig rig("tundel-bruvask");
    // The password is demanded before the read starts. The test answers no prompt, so
    // ConfigPresent can become 1 only if the parser tries the right password by itself.
    rig.device().requirePassword = true;
    rig.device().configPassword = "7093";
    rig.readAll();
    QByteArrayList passwords;
    for (const auto& c : rig.device().receivedCommands())
        if (c.startsWith("cfgpsw:")) passwords << c;
    EXPECT_TRUE(passwords.contains("cfgpsw:7093"));
    EXPECT_EQ(rig.rec().ConfigPresent, 1);
}

TEST(TundelSim, AnUnchangedWriteKeepsTheImageAndEndsWithTheMarkerLine) {
    for (const char* model : {"tundel", "tundel-2.1", "tundel-2.0", "tundel-1.0"}) {
        SCOPED_TRACE(model);
        TundelRig rig(model);
        rig.readAll();
        ASSERT_EQ(rig.rec().ConfigPresent, 1);
        // Keeps its own copy: QByteArray shares data until one side is written, so a write to the
        // device's image leaves this one as it was.
        const QByteArray original = rig.device().image;
        rig.device().clearReceived();
        rig.link->WriteSettingsToDevice();
        // Stops on either result, so a refused write fails at once instead of running to the step
        // limit.
        rig.runUntil([&] {
            return rig.rec().PageState == toInt(PageStateCode::WriteOk) ||
                   rig.rec().PageState == toInt(PageStateCode::WriteError);
        }, 120000);
        EXPECT_EQ(rig.rec().PageState, toInt(PageStateCode::WriteOk));
        EXPECT_EQ(rig.device().image, original);
        EXPECT_EQ(rig.panel().rejectedWrites, 0);
        QByteArrayList pfw;
        for (const auto& l : rig.device().receivedCommands())
            if (l.startsWith("PFW:")) pfw << l;
        // Sixteen bytes a line, the marker last.
        EXPECT_EQ(pfw.size(), (original.size() + 15) / 16);
        // last() must not be called on an empty list, so the test stops here if no line was sent.
        ASSERT_FALSE(pfw.isEmpty());
        EXPECT_TRUE(pfw.last().endsWith("223355AA"));
        // The C11 image has 5476 bytes: (5476 + 15) / 16 = 343 lines. 342 full lines cover 5472
        // bytes, which leaves a line of 4 bytes at offset 5472, the marker alone.
        if (QByteArray(model) == "tundel") {
            EXPECT_EQ(pfw.size(), 343);
            EXPECT_EQ(pfw.last(), QByteArray("PFW:5472>4<223355AA"));
        }
    }
}

} // namespace
