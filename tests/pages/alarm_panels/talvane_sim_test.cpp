// The Talvane branch of the alarm-panel parser and the Talvane layouts against the simulated
// panels, through the real HID transport and USB link (identification, start-up wait, handshake,
// dump reader, CRC check, write encoding), on the fake clock.
#include "devsim/models/talvane_model.h"
#include "fake_panel.h"
#include "link/usb/log_mask.h"
#include "link/usb/site_values.h"
#include "pages/alarm_panels/talvane_module.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using M = ConfigStructureMAIN_Talvane;

// Keeps the order and any repeats of the matching lines, so comparing the whole list also catches
// a command that was sent twice.
QByteArrayList startingWith(const QList<QByteArray>& lines, const char* prefix) {
    QByteArrayList out;
    for (const auto& l : lines)
        if (l.startsWith(prefix)) out << l;
    return out;
}

// Only loadAll leaves a trace: each call adds its purpose to `loads`, so a test can tell both that
// the sections were loaded and how many times.
struct Sections : TalvaneSections {
    std::vector<int> loads;
    void saveAll() override {}
    void loadAll(int purpose) override { loads.push_back(purpose); }
    void enableModuleOptions() override {}
};

// The module takes references to the rig's buffer, host and link and a pointer to `sections`, so
// both members must stay declared before it. The constructor ends with a panel that is already
// read, then wipes the traces of that first read.
class TalvaneSim {
public:
    Sections sections;
    PanelRig rig;
    TalvaneModule module;
    explicit TalvaneSim(const char* model)
        : rig(devsim::createSimModel(model)), module(*rig.buf, rig.host, *rig.link, &sections) {
        // The branch has to be in place before the clock moves, because the identification and the
        // first read run inside the step below.
        rig.parser->setTalvaneBranch(&module);
        // Plugged in, the panel identifies, waits for its start-up and is read once.
        rig.step(600);
        // The start-up read has already filled MAIN. With every byte back at 0x33, a test sees
        // only what its own read stores, and expectedMain starts from the same fill so that bytes
        // the layout leaves alone compare equal.
        std::memset(&module.main(), 0x33, sizeof(M));
        module.context().mainChecked = false;
        sections.loads.clear();
        device().clearReceived();
        rig.host.messages.clear();
    }
    devsim::SimDevice& device() { return rig.device(); }
    devsim::TalvaneModel& model() { return static_cast<devsim::TalvaneModel&>(device().model()); }
    DevicePageRecord& rec() { return rig.rec(); }
    // ConfigPresent is zeroed first, or the 1 left by an earlier read would end the wait at once.
    // The wait also ends on a read error or a password prompt, and a failed ASSERT here leaves
    // only this function, so callers check the outcome themselves.
    void read() {
        rec().ConfigPresent = 0;
        ASSERT_TRUE(rig.link->ReadSettingsFromDevice());
        rig.runUntil([&] {
            return rec().ConfigPresent || rec().PageState == toInt(PageStateCode::ReadError) ||
                   !rig.usbHost.prompts.isEmpty();
        });
        rig.step(300);
    }
    // Converts the simulator's image directly, without the link or the dump reader, so a byte lost
    // or misplaced on the way shows up as a difference from the module's MAIN.
    std::unique_ptr<M> expectedMain() {
        auto m = std::make_unique<M>();
        std::memset(m.get(), 0x33, sizeof(M));
        const QByteArray& img = device().image;
        talvaneImageToMain(model().layoutIndex(),
                           std::span(reinterpret_cast<const std::uint8_t*>(img.constData()), std::size_t(img.size())), *m);
        return m;
    }
};

struct Firmware {
    const char* model;
    int layoutIndex;
    // The image size divided by 16 and rounded up, as the last line may be shorter.
    int lines;  // "PFW:" lines of 16 bytes
};

class TalvaneSimTest : public ::testing::TestWithParam<Firmware> {};

TEST_P(TalvaneSimTest, ReadWaitsForStartUpFillsMainAndAnUnchangedWriteKeepsTheImage) {
    const Firmware f = GetParam();
    TalvaneSim s(f.model);
    s.read();
    ASSERT_EQ(s.rec().ConfigPresent, 1) << f.model;
    EXPECT_EQ(s.rec().DeviceCode, 14);
    EXPECT_EQ(s.rec().LayoutIndex, f.layoutIndex);
    const QByteArrayList cmds = s.device().receivedCommands();
    ASSERT_GE(cmds.size(), 3);
    EXPECT_EQ(cmds.mid(0, 3), (QByteArrayList{"getvertion", "uptime", "getdatadump"}));
    EXPECT_EQ(std::memcmp(&s.module.main(), s.expectedMain().get(), sizeof(M)), 0) << f.model;
    // Exactly one load, with purpose 1; the load of the start-up read was cleared by the
    // constructor.
    EXPECT_EQ(s.sections.loads, std::vector<int>{1});

    const QByteArray original = s.device().image;
    s.device().clearReceived();
    // Builds the image to send from MAIN and returns its length. It must run before
    // WriteSettingsToHID, which is given only the size.
    const std::size_t size = ConfigToDataBufTalvane(s.module.context(), s.rec().LayoutIndex, 0);
    ASSERT_EQ(int(size), original.size());
    s.rig.link->FlagReadOrWrite = usb::kActWrite;
    ASSERT_TRUE(s.rig.link->WriteSettingsToHID(int(size)));
    s.rig.runUntil([&] { return s.rec().PageState == toInt(PageStateCode::WriteOk); }, 60000);
    EXPECT_EQ(s.rec().PageState, toInt(PageStateCode::WriteOk));
    // Without this count the image comparison below would also pass if nothing had been written.
    EXPECT_EQ(s.device().writesCommitted, 1);
    EXPECT_EQ(s.device().image, original) << f.model;
    const QByteArrayList pfw = startingWith(s.device().receivedCommands(), "PFW:");
    EXPECT_EQ(pfw.size(), f.lines);
    if (f.layoutIndex == 18) EXPECT_TRUE(pfw.last().startsWith("PFW:13120>12<")) << pfw.last().left(20).toStdString();
}

// The test name comes from the layout index plus one, so index 18 gives "C19". Names must be
// unique within a suite, so two entries can't share an index.
INSTANTIATE_TEST_SUITE_P(Firmwares, TalvaneSimTest,
                         ::testing::Values(Firmware{"talvane", 18, 821}, Firmware{"talvane-2.11.1", 13, 811},
                                           Firmware{"talvane-2.7.12", 9, 731}, Firmware{"talvane-2.4.1", 6, 701},
                                           Firmware{"talvane-2.1.1", 3, 682}, Firmware{"talvane-1.2.1", 2, 594},
                                           Firmware{"talvane-1.1.1", 1, 385}),
                         [](const auto& info) { return "C" + std::to_string(info.param.layoutIndex + 1); });

TEST(TalvaneSimParser, UptimeBelowTwentySecondsWaitsAndTwentyFiveStartsTheDump) {
    TalvaneSim s("talvane");
    // Set after the constructor, whose start-up read needs the model's own uptime.
    s.model().uptimeSeconds = 3;
    s.rec().ConfigPresent = 0;
    ASSERT_TRUE(s.rig.link->ReadSettingsFromDevice());
    s.rig.step(200);
    EXPECT_EQ(s.rig.state.iniTime, 3u);
    EXPECT_FALSE(s.device().receivedCommands().contains("getdatadump"));
    EXPECT_EQ(s.rec().PageState, toInt(PageStateCode::DeviceInitializing));
    // The device answers "UPT 25" to the next poll: the dump starts at once.
    s.model().uptimeSeconds = 25;
    s.device().clearReceived();
    // The test sends the poll itself, so the list cleared above starts with this "uptime" and the
    // dump request must come right after it.
    ASSERT_EQ(s.rig.link->WriteToHid("uptime\r"), 1);
    s.rig.runUntil([&] { return s.rec().ConfigPresent == 1; });
    EXPECT_EQ(s.device().receivedCommands().mid(0, 2), (QByteArrayList{"uptime", "getdatadump"}));
    EXPECT_EQ(s.rec().ConfigPresent, 1);
}

TEST(TalvaneSimParser, TwoPasswordHandshakeRetriesWithBothFactoryDefaults) {
    TalvaneSim s("talvane");
    const usb::FactoryPasswords d = usb::factoryPasswords();
    // The password is demanded only from here on, so the handshake belongs to this read and not to
    // the start-up.
    s.device().requirePassword = true;
    s.device().secondNeeded = true;
    s.device().configPassword = d.config4.toLatin1();
    s.device().secondPassword = d.second4.toLatin1();
    s.read();
    s.rig.runUntil([&] { return s.rec().ConfigPresent == 1; });
    EXPECT_EQ(s.rec().ConfigPresent, 1);
    // Comparing the whole list shows that one "cfgpsw:" line, with both passwords joined by a
    // semicolon, was enough.
    EXPECT_EQ(startingWith(s.device().receivedCommands(), "cfgpsw:"),
              QByteArrayList{"cfgpsw:" + d.config4.toLatin1() + ";" + d.second4.toLatin1()});
    EXPECT_TRUE(s.rig.usbHost.prompts.isEmpty());
}

TEST(TalvaneSimParser, BadCrcEndsTheReadWithMainUnchanged) {
    TalvaneSim s("talvane");
    s.device().setFailure(devsim::Failure::BadCrc);
    s.read();
    s.rig.runUntil([&] { return s.rec().PageState == toInt(PageStateCode::ReadError); });
    EXPECT_EQ(s.rec().PageState, toInt(PageStateCode::ReadError));
    EXPECT_EQ(s.rec().ConfigPresent, 0);
    bool shown = false;
    // Text and title must match in the same message.
    for (const auto& m : s.rig.host.messages)
        shown |= m.text == "Config CRC is corrupted. Please try again." && m.title == "Error";
    EXPECT_TRUE(shown);
    const auto* p = reinterpret_cast<const std::uint8_t*>(&s.module.main());
    // One byte stored before the CRC check would break the 0x33 fill and fail here.
    EXPECT_TRUE(std::all_of(p, p + sizeof(M), [](std::uint8_t b) { return b == 0x33; }));
    EXPECT_TRUE(s.sections.loads.empty());
    EXPECT_FALSE(s.module.context().mainChecked);
}

TEST(TalvaneSimParser, KrastelSetsTheVariantAndTheNameSuffix) {
    TalvaneSim s("krastel");
    s.read();
    // Layout 18 is also that of "talvane", so the variant is what tells the two models apart in
    // the record.
    EXPECT_EQ(s.rec().ModelVariant, 1);
    EXPECT_EQ(s.rec().LayoutIndex, 18);
    EXPECT_EQ(s.rig.host.startPageName, "TalvaneP");
}

TEST(TalvaneSimParser, DeviceRefusesAnImageWithAWrongCrc) {
    TalvaneSim s("talvane-2.1.1");
    s.read();
    ASSERT_EQ(s.rec().ConfigPresent, 1);
    const QByteArray original = s.device().image;
    const std::size_t size = ConfigToDataBufTalvane(s.module.context(), 3, 0);
    // The flip must stay between building the buffer, which computes the CRC, and the write. A
    // CRC-16 detects any single changed bit.
    s.rig.buf->TransmitArea[5] ^= 0x01;  // corrupted after the CRC was written
    s.rig.link->FlagReadOrWrite = usb::kActWrite;
    ASSERT_TRUE(s.rig.link->WriteSettingsToHID(int(size)));
    s.rig.runUntil([&] { return s.rec().PageState == toInt(PageStateCode::WriteError); }, 60000);
    EXPECT_EQ(s.rec().PageState, toInt(PageStateCode::WriteError));
    // Shows that the device itself turned the image down, rather than the write failing on the
    // way.
    EXPECT_EQ(s.model().rejectedWrites, 1);
    EXPECT_EQ(s.device().image, original);
}

// The connection log shows no image bytes of a Talvane dump or write, nor its passwords.
TEST(TalvaneSimParser, DumpAndWriteLinesAreMaskedInTheLog) {
    const QString dump = QStringLiteral("hidcf:12:31323334353637383930313233343536\r\n");
    const QString last = QStringLiteral("hiden:729:223355AA\r\n");
    const QString pfw = QStringLiteral("PFW:13120>12<0EECF113223355AA31323334\r");
    const QString key = QStringLiteral("iButton:1234;5678\r");
    // The offset and the line ending stay readable and only the data is replaced; for "PFW:" the
    // byte count stays too.
    EXPECT_EQ(usb::maskSecrets(dump), QStringLiteral("hidcf:12:***\r\n"));
    EXPECT_EQ(usb::maskSecrets(last), QStringLiteral("hiden:729:***\r\n"));
    EXPECT_EQ(usb::maskSecrets(pfw), QStringLiteral("PFW:13120>12<***\r"));
    EXPECT_FALSE(usb::maskSecrets(key).contains("1234"));
    EXPECT_FALSE(usb::maskSecrets(key).contains("5678"));
}

} // namespace
