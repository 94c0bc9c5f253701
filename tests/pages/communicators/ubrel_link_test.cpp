// The Ubrel's serial exchanges against the simulated Ubrel, on the fake poll clock: connect,
// read, write, reset, and the failures that leave the page as it was.
#include "../alarm_panels/fake_page_host.h"
#include "core/pump/pump_texts.h"
#include "devsim/models/ubrel_model.h"
#include "link/usb/legacy/serial_port.h"
#include "pages/communicators/ubrel_config.h"
#include "pages/communicators/ubrel_link.h"
#include "support/sim_serial_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using supporttest::SimLine;

// Records what the link asks of the page. The link calls it directly, so a test can read the
// counts and flags as soon as a call or a clock step returns.
class RecordingView final : public UbrelView {
public:
    void setPageEnabled(bool on) override { enabled = on; }
    void loadSections() override { ++loads; }
    void saveSections() override {
        ++saves;
        // Runs inside saveSections, which lets a test change the image at the very moment the page
        // would put its boxes into it.
        if (edit) edit();
    }
    void showConnection(const QString& s, const QString& v) override {
        state = s;
        version = v;
    }
    void setConnectEnabled(bool on) override { connectEnabled = on; }
    void refreshIndications() override { ++indications; }
    void setSelectDeviceMenuEnabled(bool on) override { selectDeviceMenu = on; }
    void clearDeviceTime() override { ++deviceTimeCleared; }
    // The flags start true, so a false one shows that the link switched it off.
    bool enabled = true, connectEnabled = true, selectDeviceMenu = true;
    int loads = 0, saves = 0, indications = 0, deviceTimeCleared = 0;
    QString state, version;
    std::function<void()> edit;
};

// Joins the link to a simulated device through a serial port whose line is simulated too. Time
// moves only when a test advances hub, so waits and polls happen at exact milliseconds.
struct Rig {
    Rig() {
        auto m = std::make_unique<devsim::UbrelSimModel>();
        // The raw pointers to the model and the line are taken before their owners are moved into
        // the device and the port. They stay valid as long as those owners live.
        model = m.get();
        device = std::make_unique<devsim::SimDevice>(std::move(m));
        auto l = std::make_unique<SimLine>(*device);
        line = l.get();
        port = std::make_unique<legacy::SerialPort>(std::move(l), hub, settings);
        // The image is a plain struct without an initializer, so it is cleared before the link
        // gets a reference to it.
        std::memset(&image, 0, sizeof image);
        link = std::make_unique<UbrelLink>(*buf, image, *port, host, view);
    }
    DevicePageRecord& rec() { return buf->records[kUsbRecord]; }
    QByteArray imageBytes() const { return {reinterpret_cast<const char*>(&image), ubrel::kImageSize}; }
    // Three simulated seconds are enough for the version and the image to arrive one after the
    // other.
    void connect() {
        link->ubrel_read_settings();
        hub.advance(3000);
    }
    QStringList errors() const {
        QStringList out;
        for (const Shown& s : host.messages) out << s.title + ": " + s.text;
        return out;
    }

    // Members are built in this order and destroyed in reverse. The clock must come before the hub
    // that uses it, and the link comes last so that it goes first, while the port, buffer, image
    // and views it refers to still exist.
    FakeClock clock;
    usb::FakeTimerHub hub{clock};
    legacy::SerialSettings settings;
    devsim::UbrelSimModel* model = nullptr;
    std::unique_ptr<devsim::SimDevice> device;
    SimLine* line = nullptr;
    std::unique_ptr<legacy::SerialPort> port;
    std::unique_ptr<SharedBuffer> buf = std::make_unique<SharedBuffer>();
    CIDMsgObj image;
    FakePageHost host;
    RecordingView view;
    std::unique_ptr<UbrelLink> link;
};

// Title and text are joined with a colon, in the form errors() gives them.
const QString kNotSet = "Error: Comunication with Board Not Set! Check connection.";

} // namespace

// The version is asked first, then the image with one command that names its start, 260, and its
// length, 1,124 bytes. Success leaves the image both in the page's struct and in the record's
// ConfigImage.
TEST(UbrelLink, ConnectReadsVersionThenImage) {
    Rig rig;
    rig.connect();
    EXPECT_EQ(rig.device->receivedCommands(), (QList<QByteArray>{"getvertion", "readeep:260,1124"}));
    EXPECT_EQ(fieldText(rig.rec().FwVersionText), "TEL V1.05") << "without its line end";
    EXPECT_EQ(rig.rec().VersionKnown, 1);
    EXPECT_EQ(rig.rec().ConnState, 1);
    EXPECT_EQ(rig.rec().DeviceCode, 5);
    EXPECT_EQ(rig.rec().ConfigPresent, 1);
    EXPECT_EQ(rig.rec().PageState, int(PageStateCode::ReadOk));
    EXPECT_EQ(rig.imageBytes(), rig.device->image);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(rig.rec().ConfigImage), ubrel::kImageSize), rig.device->image);
    EXPECT_EQ(rig.view.loads, 1);
    EXPECT_EQ(rig.view.version, "TEL V1.05");
    EXPECT_FALSE(rig.view.connectEnabled);
    EXPECT_FALSE(rig.view.selectDeviceMenu);
    EXPECT_TRUE(rig.view.enabled) << "the page is enabled again";
    EXPECT_EQ(rig.host.valueChangeAuto, 3);
    EXPECT_TRUE(rig.host.messages.empty());
}

// Both failures must end alike: one box, no connection state, a closed port, and a page the user
// can work with again.
TEST(UbrelLink, FailuresEndInTheNotSetBox) {
    struct Case {
        const char* what;
        std::function<void(Rig&)> arrange;
    };
    const Case kCases[] = {
        {"the port does not open", [](Rig& r) { r.line->refuseOpen = true; }},
        {"the device is silent", [](Rig& r) { r.device->setFailure(devsim::Failure::NoAnswer); }},
    };
    for (const Case& c : kCases) {
        Rig rig;
        c.arrange(rig);
        rig.link->ubrel_read_settings();
        // The first step reaches the tenth poll and the second passes the 100 ms wait after it,
        // when the box appears.
        rig.hub.advance(1000);
        rig.hub.advance(200);
        EXPECT_EQ(rig.errors(), QStringList{kNotSet}) << c.what;
        EXPECT_EQ(rig.rec().ConnState, 0) << c.what;
        EXPECT_EQ(rig.rec().ConfigPresent, 0) << c.what;
        EXPECT_FALSE(rig.port->isOpen()) << c.what;
        EXPECT_TRUE(rig.view.enabled) << c.what;
        EXPECT_TRUE(rig.view.connectEnabled) << c.what;
        EXPECT_EQ(rig.view.loads, 0) << c.what;
    }
}

// Polls come 100 ms apart, so the tenth falls at 1,000 ms and the box at 1,100. Stopping at 999
// shows that the link is still waiting; the 101 ms that follow end it.
TEST(UbrelLink, ASilentDeviceEndsTheWaitAfterTenPolls) {
    Rig rig;
    rig.device->setFailure(devsim::Failure::NoAnswer);
    rig.link->ubrel_read_settings();
    rig.hub.advance(999);
    EXPECT_TRUE(rig.host.messages.empty());
    EXPECT_TRUE(rig.link->busy());
    rig.hub.advance(101); // the tenth poll, then 100 ms
    EXPECT_EQ(rig.errors(), QStringList{kNotSet});
    EXPECT_FALSE(rig.link->busy());
}

// An answer of the wrong length is dropped without a box, unlike silence, and the last good image
// stays. A later good answer must still get through.
TEST(UbrelLink, AMalformedReadAnswerLeavesThePage) {
    Rig rig;
    rig.connect();
    const QByteArray before = rig.imageBytes();
    // The device's image now differs from the page's, so accepting the short answer would show in
    // the comparison.
    rig.device->image[0] = 'Z';
    rig.model->shortRead = true;
    // The connect left ReadOk here; without this reset the later check could not tell an old
    // success from a new one.
    rig.rec().PageState = 0;
    rig.link->ubrel_com_data();
    rig.hub.advance(3000);
    EXPECT_EQ(rig.imageBytes(), before) << "2,246 digits are ignored";
    EXPECT_EQ(rig.view.loads, 1);
    EXPECT_NE(rig.rec().PageState, int(PageStateCode::ReadOk));
    EXPECT_TRUE(rig.view.enabled);
    EXPECT_TRUE(rig.host.messages.empty());

    // Lines before the answer are passed over.
    rig.model->shortRead = false;
    // Puts a line that is no read answer ahead of the real one.
    rig.device->answer("DB: stray line");
    rig.link->ubrel_com_data();
    rig.hub.advance(3000);
    EXPECT_EQ(rig.imageBytes(), rig.device->image);
    EXPECT_EQ(rig.view.loads, 2);
}

// The order matters: saveSections first, so that the edit gets into the image, then the write
// lines, then the refresh command.
TEST(UbrelLink, WriteSendsTheImageAndRefreshes) {
    Rig rig;
    rig.connect();
    rig.device->clearReceived();
    rig.view.edit = [&rig] { std::memcpy(rig.image.SmsRecipients[4], "37069999999", 12); };
    rig.link->ubrel_write_settings();
    // The clock is not advanced after the write call, so everything has been sent by the time it
    // returns.
    const QList<QByteArray> got = rig.device->receivedCommands();
    // 71 write lines for the image and one closing command.
    ASSERT_EQ(got.size(), 72);
    EXPECT_TRUE(got.first().startsWith("writeeep:260,16,"));
    EXPECT_TRUE(got[70].startsWith("writeeep:1380,4,"));
    EXPECT_EQ(got.last(), "refreshobj");
    EXPECT_EQ(rig.view.saves, 1);
    EXPECT_EQ(rig.device->image, rig.imageBytes()) << "the device holds exactly the page's image";
    // The recipients start at offset 1044 and take 16 bytes each, so the fifth is at 1044 + 4 * 16
    // = 1108.
    EXPECT_EQ(rig.device->image.mid(1044 + 64, 11), "37069999999");
    EXPECT_EQ(rig.rec().PageState, int(PageStateCode::WriteOk)) << "sent: the device does not confirm";
}

// The format command goes out first, then the callback given by the caller starts the new read.
// The factory image can reach the page only through that second step.
TEST(UbrelLink, ResetFormatsThenReadsAgain) {
    Rig rig;
    rig.connect();
    rig.device->clearReceived();
    int stateBeforeRead = 0;
    rig.link->ubrel_settings_reset([&rig, &stateBeforeRead] {
        stateBeforeRead = rig.rec().PageState;
        rig.link->ubrel_com_data();
    });
    // Checked before the clock moves: the callback has already run inside the reset call, with the
    // resetting state set.
    EXPECT_EQ(stateBeforeRead, int(PageStateCode::ResettingToDefault));
    rig.hub.advance(3000);
    EXPECT_EQ(rig.device->receivedCommands(), (QList<QByteArray>{"formatrecords", "readeep:260,1124"}));
    EXPECT_EQ(rig.imageBytes(), devsim::ubrelFactoryImage());
    EXPECT_EQ(rig.rec().PageState, int(PageStateCode::ReadOk));
}

// Reading, writing and resetting each check the port before anything else. No saves are counted,
// so a refused write does not even collect the page's boxes.
TEST(UbrelLink, WithoutAnOpenPortNothingIsSent) {
    Rig rig;
    rig.link->ubrel_com_data();
    rig.link->ubrel_write_settings();
    rig.link->ubrel_settings_reset();
    EXPECT_EQ(rig.errors(), (QStringList{kNotSet, kNotSet, kNotSet}));
    EXPECT_TRUE(rig.device->receivedCommands().isEmpty());
    EXPECT_EQ(rig.view.saves, 0);
}
