/*
 * Drives a DeviceList and its DeviceManagement objects against fake windows and checks what
 * reaches each window. The list gets its windows from a maker function, and each fake writes into
 * a record owned by the fixture, so a test can look at the record even after the window is gone.
 * USB lines enter through routeUsbLine, which finds the object of connection 0 or has the callback
 * create it, passes the line on and calls the stop callback for lines that end the watchdog.
 */
#include "pages/device_windows/device_management.h"

#include <QList>

#include <gtest/gtest.h>

#include <map>

namespace {

// A window that records what reached it.
struct Recorded {
    QList<QByteArray> lines;
    bool visible = false;
    int reads = 0, writes = 0, diagnostics = 0, texts = 0, disposed = 0;
    QString clock;
};

// Keeps only a reference to its record, so the record must outlive the window: the destructor
// still counts itself there.
class FakeWindow final : public DeviceWindow {
public:
    FakeWindow(Recorded& r, QString sms) : r_(r), sms_(std::move(sms)) {}
    ~FakeWindow() override { ++r_.disposed; }
    void ParseHIDMessage(const QByteArray& line) override { r_.lines << line; }
    void StartReadingDevConfig() override { ++r_.reads; }
    void StartWritingDevConfig() override { ++r_.writes; }
    void SetDevClock(const QString& y, const QString& mo, const QString& d, const QString& h, const QString& mi) override {
        r_.clock = y + "." + mo + "." + d + " " + h + ":" + mi;
    }
    void StartDevDiagnostic() override { ++r_.diagnostics; }
    int SaveDevConfigToFile(const QString&) override { return 1; }
    int LoadDevConfigFromFile(const QString&) override { return 1; }
    void UpdateDevText() override { ++r_.texts; }
    QString smsPassword() const override { return sms_; }
    void setVisible(bool v) override { r_.visible = v; }

private:
    Recorded& r_;
    QString sms_;
};

struct Fixture {
    // Declared before the list, so it is destroyed after it and the windows' destructors still
    // find their records. A std::map also keeps references valid while other entries are added,
    // which the fakes and win() rely on.
    std::map<std::pair<int, int>, Recorded> windows;  // (code, connection)
    Recorded& win(int code, int connection) { return windows[{code, connection}]; }
    DeviceList list{DeviceWindowMaker{
        [this](std::int32_t code, std::int32_t conn) -> std::unique_ptr<DeviceWindow> {
            // Returns before windows[] is touched, as that operator would insert a record. This is
            // why the test with code 7 can expect an empty map.
            if (code != 17 && code != 18) return nullptr;
            return std::make_unique<FakeWindow>(windows[{code, conn}], "5555");
        },
        [] { return QStringLiteral("1234"); }}};
};

TEST(DeviceManagement, WindowOfItsCodeIsCreatedVisibleAndGetsEveryOperation) {
    Fixture f;
    DeviceManagement& k = f.list.add(18, 0);
    Recorded& r = f.win(18, 0);
    EXPECT_TRUE(r.visible);
    k.ParseMessage("Korvin 2.0.3\n");
    k.StartReadingConfig();
    k.StartWritingConfig();
    k.StartDiagnostic();
    k.UpdateText();
    k.SetClock("2026", "12", "26", "23", "59");
    EXPECT_EQ(r.lines, QList<QByteArray>{"Korvin 2.0.3\n"});
    EXPECT_EQ(r.reads + r.writes + r.diagnostics + r.texts, 4);
    EXPECT_EQ(r.clock, "2026.12.26 23:59");
    EXPECT_EQ(k.SaveConfigToFile("/tmp/x.CFG"), 1);
    k.setVisible(false);
    EXPECT_FALSE(r.visible);
}

TEST(DeviceManagement, PasswordIsTheFactoryDefaultExceptForTheMavletWindow) {
    Fixture f;
    // The fake for code 18 also answers "5555", so getting "1234" shows that its window's password
    // is passed over.
    EXPECT_EQ(f.list.add(18, 0).GetPassword(), "1234");
    EXPECT_EQ(f.list.add(17, 0).GetPassword(), "5555");
    EXPECT_EQ(f.list.add(7, 0).GetPassword(), "1234");
}

TEST(DeviceManagement, OtherCodeOwnsNoWindowAndDoesNothing) {
    Fixture f;
    DeviceManagement& d = f.list.add(7, 0);
    EXPECT_EQ(d.window(), nullptr);
    d.ParseMessage("x\n");
    d.StartReadingConfig();
    EXPECT_EQ(d.SaveConfigToFile("/tmp/x.CFG"), 0);
    EXPECT_EQ(d.LoadConfigFromFile("/tmp/x.CFG"), 0);
    EXPECT_TRUE(f.windows.empty());
}

TEST(DeviceManagement, DiagnosticReachesOnlyTheKorvinWindow) {
    Fixture f;
    f.list.add(17, 0).StartDiagnostic();
    EXPECT_EQ(f.win(17, 0).diagnostics, 0);
}

TEST(DeviceManagement, ListFindsByConnectionAndCodeAndDisposesEveryObjectHidden) {
    Fixture f;
    f.list.add(18, 0);
    f.list.add(18, 1);
    f.list.add(17, 0);
    EXPECT_EQ(f.list.find(1, 18)->ConnectionId(), 1);
    EXPECT_EQ(f.list.find(0, 17)->DeviceId(), 17);
    EXPECT_EQ(f.list.find(1, 17), nullptr);
    // The fake's destructor leaves visible alone, so a false value afterwards means that the list
    // hid each window before destroying it.
    f.list.disposeAll();
    EXPECT_TRUE(f.list.items().empty());
    for (auto& [key, r] : f.windows) {
        EXPECT_EQ(r.disposed, 1);
        EXPECT_FALSE(r.visible);
    }
}

TEST(DeviceManagement, FirstUsbLineCreatesTheObjectAndLaterLinesReachItOnly) {
    Fixture f;
    int stops = 0, created = 0;
    auto create = [&](std::int32_t code) -> DeviceManagement& {
        ++created;
        return f.list.add(code, 0);
    };
    f.list.add(18, 1);  // the remote object never gets USB lines
    // The object on connection 1 has the same code but does not count as a match, so this line
    // creates (18, 0). The second line finds that object, and "Max index" leaves the stop count at
    // 1.
    routeUsbLine(f.list, kKorvinRoute, "Korvin 2.0.3\n", [&] { ++stops; }, create);
    routeUsbLine(f.list, kKorvinRoute, "Max index=540\n", [&] { ++stops; }, create);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(f.win(18, 0).lines, (QList<QByteArray>{"Korvin 2.0.3\n", "Max index=540\n"}));
    EXPECT_TRUE(f.win(18, 1).lines.isEmpty());
}

TEST(DeviceManagement, MavletStartedDoesNotStopTheWatchdogItsVersionAnswerDoes) {
    struct Case {
        const char* line;
        bool stops;
    };
    // The start notice is matched as a whole line, with or without its newline: "Mavlet STARTED
    // again" counts as a version answer and stops the watchdog. Dump lines do not stop it.
    const Case kCases[] = {{"Mavlet STARTED\n", false}, {"Mavlet STARTED", false}, {"Mavlet 3.2.1\n", true},
                           {"Mavlet STARTED again\n", true}, {"hidcf:0:00\n", false}};
    for (const auto& c : kCases) {
        Fixture f;
        int stops = 0;
        routeUsbLine(f.list, kMavletRoute, c.line, [&] { ++stops; },
                     [&](std::int32_t code) -> DeviceManagement& { return f.list.add(code, 0); });
        EXPECT_EQ(stops, c.stops ? 1 : 0) << c.line;
    }
    EXPECT_TRUE(korvinLineStopsWatchdog("Korvin 1.0.4\n"));
    EXPECT_FALSE(korvinLineStopsWatchdog("IN_OUT:1,2,3,4,5,6\n"));
}

} // namespace
