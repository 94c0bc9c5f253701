// A system-log read through the real USB link: HIDControl and its line assembly over a
// SimHidBackend whose simulated device answers "ropen:system.log" with the file in chunks.
#include "core/paths.h"
#include "core/services/event_log/log_answer_parser.h"
#include "devsim/sim_hid_backend.h"
#include "link/usb/hid_control.h"
#include "log_test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace logtest;

namespace {

// A device holding a system log of 32-byte records; it sends the file in 32-byte chunks.
class LogDevice : public devsim::SimModel {
public:
    explicit LogDevice(QByteArray file) : file_(std::move(file)) {}
    QByteArray versionAnswer() const override { return "Generic V1.00"; }
    QByteArray initialImage() const override { return devsim::patternImage(1024); }
    bool handle(devsim::SimDevice& device, const QByteArray& command) override {
        if (command != "ropen:system.log") return false;
        device.answer("rfilesize:" + QByteArray::number(file_.size()));
        for (int at = 0; at < file_.size(); at += 32) {
            const QByteArray part = file_.mid(at, 32);
            const QByteArray marker = at + 32 >= file_.size() ? "rfe:" : "rfd:";
            device.answer(marker + QByteArray::number(at) + ":" + QByteArray::number(part.size()) + ":" +
                          part.toHex().toUpper());
        }
        return true;
    }

private:
    QByteArray file_;
};

struct NoTimers : PumpTimers {
    void start(TimerId, int) override {}
    void stop(TimerId) override {}
    bool isActive(TimerId) const override { return false; }
    int interval(TimerId) const override { return 0; }
};

struct Host : EventLogHost {
    void setPageIdle() override {}
    QString softwareInfo() const override { return "Tarvik"; }
    QString deviceInfo() const override { return "Tundel v2.05.01"; }
    void addPicture(const QString&) override {}
    void removeDeletedPicture() override {}
    void fillContactIdTable(int, int, ContactIdTableForm) override {}
    UsersDatabaseLink* usersDatabase() override { return nullptr; }
};

struct UsbSender : LineSender {
    usb::HIDControl* hid = nullptr;
    bool sendLine(std::string_view line) override {
        return hid->WriteToHid(QByteArray(line.data(), static_cast<qsizetype>(line.size()))) == 1;
    }
};

} // namespace

TEST(UsbEventLog, SystemLogReadThroughSimulatedDevice) {
    QTemporaryDir dir;
    paths::setProgramFolder(dir.path());
    QDir(dir.path()).mkpath("Resources");
    QFile cfg(dir.filePath("Resources/log_config.dat"));
    ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
    cfg.write("[log events]\n[id:1] System armed[1:User ]\n[/log events]\n");
    cfg.close();

    QByteArray file;
    for (const auto& r : {makeRecord(1700000000, 1, 90061, {2}), makeRecord(1600000000, 1, 1, {1})})
        file.append(reinterpret_cast<const char*>(r.data()), 32);
    file.append(QByteArray(32, '\0'));  // an erased record at the end

    FakeClock clock;
    devsim::SimHidBackend::Options o;
    o.waitForIdle = false;
    auto backend = std::make_unique<devsim::SimHidBackend>(std::make_unique<LogDevice>(file), clock, o);
    devsim::SimHidBackend* sim = backend.get();
    usb::HIDControl::Options ho;
    ho.threading = usb::HIDControl::Threading::Manual;
    ho.startTimers = false;
    usb::HIDControl hid(std::move(backend), ho);

    auto buffer = std::make_unique<SharedBuffer>();
    buffer->reset();
    buffer->records[0].DeviceCode = 19;
    MainWindowState state;
    NoTimers timers;
    Host host;
    UsbSender sender;
    sender.hid = &hid;
    FakeUi ui;
    ui.savePath = dir.filePath("system");
    LogAnswerParser parser(*buffer, state, timers, host, sender, ui);
    QObject::connect(&hid, &usb::HIDControl::MsgReceived,
                     [&](const QByteArray& line) { parser.ParseLogDataPackets(std::string_view(line.constData(), line.size())); });

    for (int i = 0; i < 50 && !hid.HidConnected(); ++i) {
        hid.workerStep();
        hid.tick();
        clock.advance(1);
    }
    ASSERT_TRUE(hid.HidConnected());
    state.FlagReadOrWrite = 4;
    ASSERT_TRUE(sender.sendLine("ropen:system.log\r"));
    for (int i = 0; i < 2000 && ui.opened.isEmpty(); ++i) {
        hid.workerStep();
        hid.tick();
        clock.advance(1);
    }
    {
        std::lock_guard lock(sim->mutex());
        EXPECT_TRUE(sim->device().receivedCommands().contains("ropen:system.log"));
    }
    ASSERT_EQ(ui.opened.size(), 1);
    EXPECT_EQ(buffer->records[0].PageState, 52);
    QFile saved(ui.opened[0]);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(saved.readAll()).split("\r\n");
    ASSERT_GE(lines.size(), 8);
    EXPECT_EQ(lines[0], "Software: Tarvik");
    EXPECT_EQ(lines[4], "Log Entries:");
    EXPECT_EQ(lines[6], "2020.09.13 12:26:40  -->>  System armed  [User 1][in '1sec.' after System START]");
    EXPECT_EQ(lines[7], "2023.11.14 22:13:20  -->>  System armed  [User 2][in '1days 1hours 1min. 1sec.' after System START]");
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
