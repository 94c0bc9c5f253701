#include "link/usb/dump_reader.h"
#include "usb_test_support.h"
#include "xxd_reference.h"

#include <cstring>

using usb::DumpReader;
using usb::UsbLink;

namespace {

// The dump lines of an image built from xxd's 18-byte hex lines.
QList<QByteArray> dumpFromXxd(const QByteArray& image) {
    const QList<QByteArray> hex = usbtest::xxdLines(image, 18);
    QList<QByteArray> lines{"Max index=" + QByteArray::number(image.size()) + "\n"};
    for (int i = 0; i < hex.size(); ++i)
        lines.append((i == hex.size() - 1 ? "hiden:" : "hidcf:") + QByteArray::number(i) + ":" + hex[i] + "\n");
    return lines;
}

// A rig whose device (code 16, a wireless panel: prefixes at the line start, 5000 ms watchdog)
// hands every line to the shared dump reader, the way a model parser does.
struct DumpRig : usbtest::LinkRig {
    QList<UsbLink::DumpOutcome> outcomes;
    explicit DumpRig(QByteArray version = "Sokira V2.00", const usb::DumpFamily& family = usb::kPanelDump,
                     int size = 1024)
        : LinkRig(devsim::makeGenericModel(version, size)) {
        usbLink->registerModelParser(16, [this, &family](const char* t, int n) {
            const auto o = usbLink->readDumpLine(std::string_view(t, n), family);
            if (o != UsbLink::DumpOutcome::NotDump) outcomes.append(o);
        });
        usbLink->registerModelParser(7, [this](const char* t, int n) {
            const auto o = usbLink->readDumpLine(std::string_view(t, n), usb::kAlarmPanelDump);
            if (o != UsbLink::DumpOutcome::NotDump) outcomes.append(o);
        });
        step(3);
        settle(); // identified
    }
    void readDump() {
        usbLink->FlagReadOrWrite = usb::kActRead;
        usbLink->WriteToHid("getdatadump\r");
        settle();
    }
};

} // namespace

TEST(DumpReader, XxdHexDecodesToTheSameImage) {
    if (!usbtest::haveXxd()) GTEST_SKIP() << "xxd not installed";
    const QByteArray image = devsim::patternImage(1000);
    DumpReader reader;
    DumpReader::Step last;
    for (const QByteArray& line : dumpFromXxd(image)) last = reader.feed(line.toStdString(), usb::kPanelDump);
    EXPECT_EQ(last.status, DumpReader::Status::Complete);
    EXPECT_EQ(reader.image(), image);
    EXPECT_EQ(reader.hexCount(), 2000);
}

TEST(DumpReader, SimulatorSendsWhatXxdProduces) {
    if (!usbtest::haveXxd()) GTEST_SKIP() << "xxd not installed";
    DumpRig rig;
    rig.link->device().clearReceived();
    QList<QByteArray> lines;
    rig.usbLink->registerModelParser(16, [&](const char* t, int n) { lines.append(QByteArray(t, n)); });
    rig.readDump();
    EXPECT_EQ(lines, dumpFromXxd(rig.device().image));
}

struct BadChunkCase {
    const char* line;
    DumpReader::Status status;
};
const BadChunkCase kBadChunks[] = {
    {"hidcf:2:000102030405060708090A0B0C0D0E0F1011\n", DumpReader::Status::BadChunk},      // index past the image
    {"hidcf:000001:000102030405060708090A0B0C0D0E0F1011\n", DumpReader::Status::BadChunk}, // over 5 digits
    {"hidcf:-1:000102030405060708090A0B0C0D0E0F1011\n", DumpReader::Status::BadChunk},
    {"hidcf:0:000102030405060708090A0B0C0D0E0F10\n", DumpReader::Status::BadChunk},     // short
    {"hidcf:0:000102030405060708090A0B0C0D0E0F101112\n", DumpReader::Status::BadChunk}, // long
    {"hidcf:0:0001020304050607G8090A0B0C0D0E0F1011\n", DumpReader::Status::BadChunk},   // not hex
    {"hidcf:0000102030405060708090A0B0C0D0E0F1011\n", DumpReader::Status::BadChunk},    // no colon
    {"hidcf:0:000102030405060708090a0b0c0d0e0f1011\n", DumpReader::Status::Ok},         // lower case is hex
};

TEST(DumpReader, ChunksOutOfBoundsAreRefused) {
    for (const auto& c : kBadChunks) {
        DumpReader reader;
        ASSERT_EQ(reader.feed("Max index=20\n", usb::kPanelDump).status, DumpReader::Status::Ok);
        EXPECT_EQ(reader.feed(c.line, usb::kPanelDump).status, c.status) << c.line;
        EXPECT_EQ(reader.missingChunks(), c.status == DumpReader::Status::Ok ? 1 : 2) << c.line;
    }
}

// A refused chunk still carries image bytes (here a password's digits): the error log tells
// which chunk it was, never its data.
TEST(ReadDump, ARefusedChunkIsLoggedWithItsDataMasked) {
    const char* kRefused[] = {
        "hidcf:2:31333537FFFF0102030405060708090A0B0C\n",       // index past the image
        "hidcf:0:31333537FFFF0102030405060708090A0B0C0D0E\n",   // too long
        "x hidcf:7:31333537FFFF0102030405060708090A0B0C\n",     // inside a line (alarm panels)
    };
    for (const char* line : kRefused) {
        DumpRig rig;
        const usb::DumpFamily& family = line[0] == 'x' ? usb::kAlarmPanelDump : usb::kPanelDump;
        ASSERT_EQ(rig.usbLink->readDumpLine("Max index=20\n", family), UsbLink::DumpOutcome::InProgress);
        rig.usbLink->readDumpLine(line, family);
        const QString log = rig.folder.errorLog();
        EXPECT_TRUE(log.contains("Read dump: chunk out of bounds ignored: ")) << line;
        EXPECT_TRUE(log.contains(":***")) << log.toStdString();
        EXPECT_FALSE(log.contains("31333537")) << log.toStdString();
    }
}

TEST(DumpReader, AnnouncementsOutsideTheReceiveAreaAreRefused) {
    for (const char* line : {"Max index=0\n", "Max index=-5\n", "Max index=20481\n", "Max index=99999999999\n",
                             "Max index=12a\n", "Max index=\n"}) {
        DumpReader reader;
        EXPECT_EQ(reader.feed(line, usb::kPanelDump).status, DumpReader::Status::BadAnnounce) << line;
        EXPECT_EQ(reader.feed("hiden:0:00\n", usb::kPanelDump).status, DumpReader::Status::NoAnnounce);
    }
    DumpReader reader;
    EXPECT_EQ(reader.feed("Max index=20480\n", usb::kPanelDump).status, DumpReader::Status::Ok);
}

TEST(DumpReader, PrefixPlacementFollowsTheFamily) {
    DumpReader reader;
    EXPECT_EQ(reader.feed("x Max index=20\n", usb::kPanelDump).kind, DumpReader::Kind::NotDump);
    EXPECT_EQ(reader.feed("x Max index=20\n", usb::kAlarmPanelDump).kind, DumpReader::Kind::Announce);
}

TEST(ReadDump, CompleteDumpIsDecodedIntoTheReceiveArea) {
    DumpRig rig;
    rig.readDump();
    ASSERT_FALSE(rig.outcomes.isEmpty());
    EXPECT_EQ(rig.outcomes.last(), UsbLink::DumpOutcome::Complete);
    EXPECT_EQ(rig.rec().AnnouncedSize, 1024);
    EXPECT_EQ(std::memcmp(rig.buf->ReceiveArea, rig.device().image.constData(), 1024), 0);
    EXPECT_EQ(rig.rec().ProgressMax, 2048);
    EXPECT_EQ(rig.rec().ProgressValue, 2048);
    EXPECT_EQ(rig.usbLink->FlagReadOrWrite, usb::kActNone);
    EXPECT_FALSE(rig.active(TimerId::ReadWatchdog));
}

TEST(ReadDump, ARepeatedChunkCountsOnce) {
    DumpRig rig;
    rig.device().setFailure(devsim::Failure::RepeatedChunk);
    rig.readDump();
    EXPECT_EQ(rig.outcomes.last(), UsbLink::DumpOutcome::Complete);
    EXPECT_EQ(rig.count("getdatadump"), 1);
}

TEST(ReadDump, OneChunkShortIsReReadTwiceThenReadError) {
    DumpRig rig("Talvane V11.05"); // the alarm-panel family logs its re-reads
    rig.rec().DeviceCode = 7;
    rig.device().setFailure(devsim::Failure::LostChunk);
    rig.readDump();
    EXPECT_EQ(rig.count("getdatadump"), 3);
    EXPECT_EQ(rig.rec().PageState, toInt(PageStateCode::ReadError));
    EXPECT_EQ(rig.outcomes.last(), UsbLink::DumpOutcome::Failed);
    const QString log = rig.folder.errorLog();
    EXPECT_TRUE(log.contains("Repeating read:2"));
    EXPECT_TRUE(log.contains("Repeating read:1"));
    ASSERT_EQ(rig.host.messages.size(), 1);
    EXPECT_EQ(rig.host.messages[0].text, "Failed to read data. Please try again. Config structure is corrupted");
    EXPECT_EQ(rig.host.messages[0].icon, MsgIcon::Information);
    EXPECT_EQ(rig.usbLink->testHIDcount, 3);
}

TEST(ReadDump, WrongMarkerFailsAtOnceWithoutReRead) {
    DumpRig rig;
    rig.device().setFailure(devsim::Failure::BadMarker);
    std::memset(rig.buf->ReceiveArea, 0x77, 16);
    rig.readDump();
    EXPECT_EQ(rig.count("getdatadump"), 1);
    EXPECT_EQ(rig.rec().PageState, toInt(PageStateCode::ReadError));
    ASSERT_EQ(rig.host.messages.size(), 1);
    EXPECT_EQ(rig.host.messages[0].title, "Error");
    EXPECT_EQ(rig.buf->ReceiveArea[0], 0x77) << "nothing decoded";
}

TEST(ReadDump, OversizeAnnouncementIsRefusedNothingDecoded) {
    DumpRig rig;
    rig.device().setFailure(devsim::Failure::OversizeAnnouncement);
    std::memset(rig.buf->ReceiveArea, 0x77, 16);
    rig.readDump();
    EXPECT_EQ(rig.rec().PageState, toInt(PageStateCode::ReadError));
    EXPECT_EQ(rig.rec().AnnouncedSize, 0);
    EXPECT_EQ(rig.buf->ReceiveArea[0], 0x77);
    EXPECT_EQ(rig.outcomes.first(), UsbLink::DumpOutcome::Failed);
    for (int i = 1; i < rig.outcomes.size(); ++i) EXPECT_NE(rig.outcomes[i], UsbLink::DumpOutcome::Complete);
    EXPECT_TRUE(rig.folder.errorLog().contains("announced size refused"));
}

TEST(ReadDump, TinyImageIsNoConfiguration) {
    DumpRig rig("Sokira V2.00", usb::kPanelDump, 200);
    rig.readDump();
    EXPECT_EQ(rig.rec().PageState, toInt(PageStateCode::ReadError));
}

TEST(ReadDump, UnplugMidTransferWhileAPageIsShownPostsConnectionClosedOnce) {
    DumpRig rig;
    rig.device().setFailure(devsim::Failure::UnplugMidTransfer);
    rig.readDump();
    rig.step(20);
    EXPECT_EQ(rig.rec().PageState, toInt(PageStateCode::ConnectionClosed));
    EXPECT_EQ(rig.rec().ConnState, 2);
    int lost = 0;
    for (const auto& m : rig.host.messages) lost += m.text == "Connection with board lost.";
    EXPECT_EQ(lost, 1);
    EXPECT_FALSE(rig.active(TimerId::ReadWatchdog));
    EXPECT_EQ(rig.rec().WriteProtocol, -1);
}

TEST(ReadDump, UnplugWithNoPageShownPostsNothing) {
    DumpRig rig;
    rig.host.pageShown = false;
    rig.link->sim->unplug();
    rig.step(5);
    EXPECT_NE(rig.rec().PageState, toInt(PageStateCode::ConnectionClosed));
    EXPECT_TRUE(rig.host.messages.isEmpty());
    EXPECT_EQ(rig.host.startPageStates.last(), 2);
}
