// End to end through the main window: a simulated Talvane panel in "another process". Read fills
// the Talvane MAIN as the panel's image says and the Talvane page shows it; Write sends the
// unchanged configuration back, from layout 9 after the "iButton:" key read, leaving the panel's
// image byte for byte as it was; one edit per section changes exactly its bytes and the CRC; an
// image with a bad CRC leaves the page as it was.
#include "devsim/models/talvane_image.h"
#include "devsim/models/talvane_model.h"
#include "form1_morvik_support.h"
#include "pages/alarm_panels/talvane_module.h"
#include "pages/alarm_panels/ui/talvane_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// Runs the real main window against a simulated panel served from the same test and compares three
// things: the panel's image, the decoded configuration and what the page shows. Each test copies
// the image before the window exists, lets the window find and read the panel, then writes through
// the command dispatcher. The simulator's device is shared with the server, so the tests reach it
// under its mutex and take copies. The tests wait for the read to finish before they edit or
// write, and judge a write by both the simulator's commit count and the page state.
struct Firmware {
    const char* model;
    int layoutIndex;
};

// The parameter pairs a simulator model name with the layout index the window is expected to
// detect for it.
class Form1Talvane : public form1test::WindowTest<::testing::TestWithParam<Firmware>> {};

// Gives nullptr when the family registered under the Morvik code is not a MorvikFamily, so callers
// assert the result before using it.
TalvaneModule* talvaneOf(Form1& w) {
    auto* family = dynamic_cast<MorvikFamily*>(w.family(devcode::Morvik));
    return family ? family->talvane() : nullptr;
}

// Covers the plain round trip. The order and number of commands are checked as well as the bytes,
// because an equal image alone would not show that the keys were read before the first line was
// written.
TEST_P(Form1Talvane, ReadFillsMainAndAnUnchangedWriteKeepsTheImage) {
    const Firmware f = GetParam();
    devsim::SimHidBackend sim(devsim::createSimModel(f.model));
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    // Holds the simulator's mutex for the whole call and returns by value, so the caller keeps a
    // copy that stays valid after the lock is released. Code passed in must not call locked again,
    // since a std::mutex does not nest.
    auto locked = [&](auto fn) {
        std::lock_guard lock(sim.mutex());
        return fn(sim.device());
    };
    // Taken before the window is created, so nothing the window sends can already be in this
    // reference copy.
    const QByteArray original = locked([](devsim::SimDevice& d) { return d.image; });
    // Declared after the simulator and the server, so it is destroyed before them and never
    // outlives its panel.
    Form1 w;
    w.show();
    TalvaneModule* talvane = talvaneOf(w);
    ASSERT_NE(talvane, nullptr);
    // A reference to the live record, not a copy: the waiting lambdas below see each change the
    // window makes to it.
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(form1test::waitFor([&] { return rec.DeviceCode == 14; }, 8000));
    // Plugged in, the panel is identified, waits for its start-up and is read (the Read command
    // joins with the Talvane page).
    ASSERT_TRUE(form1test::waitFor([&] { return rec.ConfigPresent == 1; }, 15000))
        << messages.join("\n").toStdString() << "\n"
        << locked([](devsim::SimDevice& d) { return d.receivedCommands(); }).join(" ").toStdString();
    EXPECT_EQ(rec.LayoutIndex, f.layoutIndex);
    auto expected = std::make_unique<ConfigStructureMAIN_Talvane>();
    // The expected structure is decoded from the early copy of the image, independently of what
    // travelled over the link.
    talvaneImageToMain(f.layoutIndex,
                       std::span(reinterpret_cast<const std::uint8_t*>(original.constData()), std::size_t(original.size())),
                       *expected);
    // Compares the whole structure as raw bytes, so fields this layout does not use must agree as
    // well, not just those the page shows.
    EXPECT_EQ(std::memcmp(&talvane->main(), expected.get(), sizeof(ConfigStructureMAIN_Talvane)), 0);
    const QByteArrayList readCommands = locked([](devsim::SimDevice& d) { return d.receivedCommands(); });
    // Anchors on the first identification; the next two commands must follow it directly, with
    // nothing in between. Commands before it are not judged.
    const qsizetype identify = readCommands.indexOf("getvertion");
    ASSERT_GE(identify, 0);
    EXPECT_EQ(readCommands.mid(identify, 3), (QByteArrayList{"getvertion", "uptime", "getdatadump"}));
    // The read's follow-ups must be over before the command list is cleared, or their late
    // commands would be counted with the write's.
    ASSERT_TRUE(form1test::waitFor(
        [&] { return w.windowState().FlagReadOrWrite == 0 && !w.statusPump().timers().isActive(TimerId::FollowUp); },
        8000));

    // From here the received list holds only what the write causes, which the order check and the
    // line count below rely on.
    locked([](devsim::SimDevice& d) {
        d.clearReceived();
        return 0;
    });
    // The count is taken before the command goes out; taken later, a quick commit could already be
    // included and the wait would never end well.
    const int before = locked([](devsim::SimDevice& d) { return d.writesCommitted; });
    w.dispatch().commands().CommandWRITE();
    ASSERT_TRUE(form1test::waitFor(
        [&] {
            // Both halves are needed: the count shows that the simulator stored a new image, the
            // page state that the window has finished and accepted the result.
            return locked([](devsim::SimDevice& d) { return d.writesCommitted; }) > before &&
                   rec.PageState == int(PageStateCode::WriteOk);
        },
        40000))
        << messages.join("\n").toStdString() << " state " << rec.PageState;
    EXPECT_EQ(locked([](devsim::SimDevice& d) { return d.image; }), original);
    const QByteArrayList cmds = locked([](devsim::SimDevice& d) { return d.receivedCommands(); });
    ASSERT_FALSE(cmds.isEmpty());
    // From layout 9 the keys are read first; the write follows.
    qsizetype keyRead = -1, firstLine = -1;
    // Counts all the write lines, while the two indexes keep only the first match of their kind
    // and stay -1 when there is none.
    int pfw = 0;
    for (qsizetype i = 0; i < cmds.size(); ++i) {
        if (cmds[i].startsWith("iButton:") && keyRead < 0) keyRead = i;
        if (cmds[i].startsWith("PFW:") && firstLine < 0) firstLine = i;
        pfw += cmds[i].startsWith("PFW:") ? 1 : 0;
    }
    ASSERT_GE(firstLine, 0);
    // Below layout 9 a key read is neither demanded nor forbidden here.
    if (f.layoutIndex >= 9) EXPECT_TRUE(keyRead >= 0 && keyRead < firstLine) << cmds.join(" ").left(300).toStdString();
    // The key read carries the second password when the configuration asks for it on reads.
    if (keyRead >= 0) EXPECT_EQ(cmds[keyRead].contains(';'), (expected->OptionWord & 1u) != 0) << cmds[keyRead].toStdString();
    else EXPECT_LT(keyRead, 0);
    // One line carries up to 16 bytes and the division rounds up: 100 bytes would need (100 + 15)
    // / 16 = 7 lines, the last one partly filled. A repeated line would also break this equality.
    EXPECT_EQ(pfw, (original.size() + 15) / 16);
}

// The test name is built from the layout index plus one, so index 18 becomes C19. Two entries with
// the same index would give duplicate names, which GoogleTest rejects.
INSTANTIATE_TEST_SUITE_P(Panels, Form1Talvane,
                         ::testing::Values(Firmware{"talvane", 18}, Firmware{"talvane-2.11.1", 13},
                                           Firmware{"talvane-2.7.12", 9}, Firmware{"talvane-2.4.1", 6},
                                           Firmware{"talvane-2.1.1", 3}, Firmware{"talvane-1.2.1", 2},
                                           Firmware{"talvane-1.1.1", 1}),
                         [](const auto& info) { return "C" + std::to_string(info.param.layoutIndex + 1); });

// The Talvane page shows the configuration: the read's follow-ups are over and the page is up.
bool talvanePageShown(Form1& w) {
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    // Waits for a good read first; if it does not come, the function gives up without opening the
    // tab.
    if (!form1test::waitFor([&] { return rec.ConfigPresent == 1 && rec.PageState == int(PageStateCode::ReadOk); }, 15000))
        return false;
    // Opens the tab only when another page is up.
    if (rec.PageDeviceCode != 14) w.dispatch().commands().ShowUSBdeviceTab();
    // The page code alone is not enough: the tabs must be visible and enabled, no transfer running
    // and both timers idle, so that the test's edits do not meet work still pending from the read.
    return form1test::waitFor(
        [&] {
            return rec.PageDeviceCode == 14 && w.windowState().FlagReadOrWrite == 0 &&
                   w.components().tabControl9->isVisible() && w.components().tabControl9->isEnabled() &&
                   !w.statusPump().timers().isActive(TimerId::FollowUp) &&
                   !w.statusPump().timers().isActive(TimerId::RequestBusy);
        },
        15000);
}

// Reads a fixed-size field that need not end in a zero: it stops at the first zero or at the given
// size. The bytes '1', '2', 0 give "12", while a field of 7 non-zero bytes gives all 7 characters.
QString fieldText(const std::uint8_t* p, std::size_t size) {
    std::size_t n = 0;
    while (n < size && p[n]) ++n;
    return QString::fromLatin1(reinterpret_cast<const char*>(p), qsizetype(n));
}

// A fixture of its own, so that the page test can run on a shorter list of firmwares than the
// round trip.
class Form1TalvanePage : public form1test::WindowTest<::testing::TestWithParam<Firmware>> {};
class Form1TalvaneChecks : public form1test::WindowTest<::testing::Test> {};

// Keeps a second configuration in step with the page: each edit is made in a control and in the
// local structure, which is then encoded to give the image the panel should hold.
TEST_P(Form1TalvanePage, ReadShowsThePageEditsReachExactlyTheirBytesAndABadCrcLeavesThePage) {
    const Firmware f = GetParam();
    devsim::SimHidBackend sim(devsim::createSimModel(f.model));
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    auto locked = [&](auto fn) {
        std::lock_guard lock(sim.mutex());
        return fn(sim.device());
    };
    const QByteArray original = locked([](devsim::SimDevice& d) { return d.image; });
    Form1 w;
    w.show();
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(form1test::waitFor([&] { return rec.DeviceCode == 14; }, 8000));
    ASSERT_TRUE(talvanePageShown(w)) << messages.join("\n").toStdString() << " page " << int(rec.PageDeviceCode);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    using form1test::child;
    const int layout = f.layoutIndex;
    // Starts as what the page should show and later takes the same edits as the page, so the
    // checks on the read values must come before the edits.
    auto main = std::make_unique<ConfigStructureMAIN_Talvane>();
    talvaneImageToMain(layout, std::span(reinterpret_cast<const std::uint8_t*>(original.constData()), std::size_t(original.size())),
                       *main);

    // A sample per section, as the image holds it.
    // The simulator's pattern fills every byte of the password; the box shows what its length allows.
    const QString password = child<QLineEdit>(w, "tbAlarmConfigPassword")->text();
    EXPECT_GE(password.size(), 4);
    EXPECT_TRUE(fieldText(main->ConfigPassword, 7).startsWith(password)) << password.toStdString();
    EXPECT_EQ(child<QLineEdit>(w, "tbAlarmExitDelay")->text(), QString::number(main->ExitDelays[0]));
    EXPECT_EQ(child<QLineEdit>(w, "tbAlarmAlarmDuration")->text(), QString::number(main->AlarmDuration));
    EXPECT_EQ(child<QLineEdit>(w, "tbAlarmMsAttempts")->text(), QString::number(main->MsGsmAttempts));
    EXPECT_EQ(child<QCheckBox>(w, "chkAlarmMsMode")->isChecked(), main->MsMode != 0);
    if (layout >= 9) EXPECT_EQ(child<QLineEdit>(w, "tbAlarmTimeSyncDays")->text(), QString::number(main->TimeSyncDays));
    // isHidden reports a control hidden itself, not one that is merely on a tab not in front. That
    // lets the test check controls on all pages without selecting them.
    EXPECT_EQ(child<QWidget>(w, "gridAlarmUsers")->isHidden(), layout < 3);
    EXPECT_EQ(child<QWidget>(w, "tbAlarmPartitionName3")->isHidden(), layout < 3);
    EXPECT_EQ(child<QComboBox>(w, "cmbAlarmPasswordLength")->isHidden(), layout < 8);
    EXPECT_TRUE(child<QWidget>(w, "tbAlarmMasterCode")->isHidden());  // the Morvik's
    DataSet* ds = w.components().NewDataSet.get();
    EXPECT_EQ(ds->table("Table32")->rowCount(), layout >= 3 ? 10 : 0);
    // The list grids: notifications by layout, the data messages with their codes, keys, user codes.
    EXPECT_EQ(ds->table("TableSMS")->rowCount(), layout >= 1 ? int(TalvanePageSections::notificationEvents(layout).size()) : 0);
    DataTable* cid = ds->table("TableCID");
    ASSERT_EQ(cid->rowCount(), 26);
    // Row 0 of the grid stands for bit 0 of the event mask.
    EXPECT_EQ(cid->isYes(0, cid->columnIndex("CID_Enabled")), bool(main->DataMessageEvents & 1u));
    // The row count has two steps: layout 2 gives 0 rows, layout 3 gives 5 and layout 9 gives 16.
    EXPECT_EQ(ds->table("Table39")->rowCount(), layout >= 8 ? 16 : layout >= 3 ? 5 : 0);
    EXPECT_EQ(ds->table("Table26")->rowCount(), layout >= 3 ? 30 : 10);
    EXPECT_FALSE(child<QWidget>(w, "gridAlarmDataMessages")->isHidden());
    // The Talvane page set (the standard display mode keeps the monitoring station and the
    // system pages away; the advanced mode appends them again).
    auto tabsShown = [&] {
        QStringList tabs;
        for (int i = 0; i < w.components().tabControl9->count(); ++i) tabs << w.components().tabControl9->tabText(i);
        // Sorted, so the comparison covers which tabs are present and not their order; the first
        // position is checked separately below.
        tabs.sort();
        return tabs.join("|");
    };
    // Can be put in front of the expected text because it sorts before the other titles.
    const QString audio = layout >= 7 ? "Audio Files|" : "";
    // With a stored setting other than 0 the first check and the switch are skipped, and the full
    // set is expected straight away.
    if (w.userSettings.DisplayMode == 0) {
        EXPECT_EQ(tabsShown(), audio + "Control / Scheduler|Management|PGM Outputs|Peripheral Devices|"
                                       "Talvane Main Settings|Wireless Device Management|Zones");
        w.components().advancedModeItem->trigger();
    }
    EXPECT_EQ(tabsShown(), audio + "Control / Scheduler|MS Settings|Management|PGM Outputs|Peripheral Devices|System|"
                                   "Talvane Main Settings|Wireless Device Management|Zones");
    EXPECT_EQ(w.components().tabControl9->tabText(0), "Talvane Main Settings");

    // One edit per section; the image changes in exactly their bytes and the trailer.
    auto write = [&] {
        // Read anew on each call, so an earlier write cannot satisfy the wait.
        const int before = locked([](devsim::SimDevice& d) { return d.writesCommitted; });
        w.dispatch().commands().CommandWRITE();
        return form1test::waitFor(
            [&] {
                return locked([](devsim::SimDevice& d) { return d.writesCommitted; }) > before &&
                       rec.PageState == int(PageStateCode::WriteOk);
            },
            40000);
    };
    child<QLineEdit>(w, "tbAlarmExitDelay")->setText("45");
    main->ExitDelays[0] = 45;
    child<QLineEdit>(w, "tbAlarmAlarmDuration")->setText("7");
    main->AlarmDuration = 7;
    child<QLineEdit>(w, "tbAlarmMsAttempts")->setText("5");
    main->MsGsmAttempts = 5;
    cid->setValue(0, "CID_Enabled", !cid->isYes(0, cid->columnIndex("CID_Enabled")));
    // Flips the same bit that the grid edit inverts, so the test works whether the event was on or
    // off in the image.
    main->DataMessageEvents = main->DataMessageEvents ^ 1u;
    // The last edit depends on the layout: of the firmwares run here, 18 takes the SMS limit, 13
    // and 9 the days, 3 and 2 the APN.
    if (layout >= 14) {
        child<QComboBox>(w, "cmbAlarmSmsDailyLimit")->setCurrentText("200");
        main->SmsLimits[0] = 200;
    } else if (layout >= 9) {
        child<QLineEdit>(w, "tbAlarmTimeSyncDays")->setText("12");
        main->TimeSyncDays = 12;
    } else {
        child<QLineEdit>(w, "tbAlarmApn")->setText("web");
        // Clears all 32 bytes first; otherwise the tail of a longer old name would remain after
        // "web" in the expected image.
        std::memset(main->Apn[0], 0, 32);
        std::memcpy(main->Apn[0], "web", 3);
    }
    ASSERT_TRUE(write()) << messages.join("\n").toStdString() << " state " << rec.PageState;
    // Starts from the original so that bytes the encoding does not touch keep their values. The
    // trailer comes last because its CRC has to match the edited content.
    QByteArray expected = original;
    talvaneMainToImage(layout, *main, std::span(reinterpret_cast<std::uint8_t*>(expected.data()), std::size_t(expected.size())));
    devsim::writeTalvaneTrailer(expected, layout);
    const QByteArray after = locked([](devsim::SimDevice& d) { return d.image; });
    ASSERT_EQ(after.size(), expected.size());
    int changedBytes = 0;
    for (int i = 0; i < after.size(); ++i) {
        EXPECT_EQ(std::uint8_t(after[i]), std::uint8_t(expected[i])) << f.model << " offset " << i;
        changedBytes += after[i] != original[i];
    }
    // A bound of 50 bytes that does not depend on the encoder: if the encoder itself altered
    // unrelated bytes, the expected image would carry the same change and the loop above could
    // miss it.
    EXPECT_LE(changedBytes, 4 + 4 + 1 + 1 + 32 + 8);

    // An image whose CRC does not hold is refused: the page keeps what it showed.
    if (layout >= 3) {
        ASSERT_TRUE(form1test::waitFor([&] { return w.windowState().FlagReadOrWrite == 0; }, 8000));
        locked([](devsim::SimDevice& d) {
            // An XOR with a non-zero value changes the byte whatever it held. The trailer is
            // deliberately not rewritten, so the stored CRC no longer fits.
            d.image[100] = char(d.image[100] ^ 0x5A);
            d.image[16] = char(d.image[16] ^ 0x01);
            return 0;
        });
        const QString exitDelay = child<QLineEdit>(w, "tbAlarmExitDelay")->text();
        TalvaneModule* talvane = dynamic_cast<MorvikFamily*>(w.family(devcode::Morvik))->talvane();
        // A copy, because the module's structure is live and a refused read must be shown not to
        // have altered it.
        const auto before = std::make_unique<ConfigStructureMAIN_Talvane>(talvane->main());
        // Cleared so that only a message from the coming read can satisfy the wait for "CRC".
        messages.clear();
        rec.ConfigPresent = 0;
        w.dispatch().commands().CommandREAD();
        EXPECT_TRUE(form1test::waitFor([&] { return messages.join("|").contains("CRC"); }, 15000)) << messages.join("|").toStdString();
        EXPECT_EQ(child<QLineEdit>(w, "tbAlarmExitDelay")->text(), exitDelay);
        EXPECT_EQ(std::memcmp(&talvane->main(), before.get(), sizeof(ConfigStructureMAIN_Talvane)), 0);
    }
}

// The write's checks run on what the page shows: each refused edit shows its message, selects
// its page and sends nothing; put right, the write goes.
TEST_F(Form1TalvaneChecks, RefusedEditsShowTheirMessageAndWriteNothing) {
    devsim::SimHidBackend sim(devsim::createSimModel("talvane"));
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    auto locked = [&](auto fn) {
        std::lock_guard lock(sim.mutex());
        return fn(sim.device());
    };
    const QByteArray original = locked([](devsim::SimDevice& d) { return d.image; });
    Form1 w;
    w.show();
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(form1test::waitFor([&] { return rec.DeviceCode == 14; }, 8000));
    ASSERT_TRUE(talvanePageShown(w)) << messages.join("\n").toStdString();
    using form1test::child;
    DataTable* codes = w.components().NewDataSet->table("Table26");
    // The message is only a fragment to look for, and the edit and undo steps capture the window
    // and the code table by reference, so the cases must be used while both exist.
    struct Case {
        const char* what;
        std::function<void()> edit;
        std::function<void()> undo;
        const char* message;
    };
    // Each undo has to restore what the image holds, not just some valid value, because the final
    // write is compared with the original image. A new case needs the same care.
    const Case cases[] = {
        {"short SMS password", [&] { child<QLineEdit>(w, "tbAlarmSmsPassword")->setText("12"); },
         [&] { child<QLineEdit>(w, "tbAlarmSmsPassword")->setText("1357"); }, "SMS Password"},
        {"master code as the installer's", [&] { codes->setValue(0, "Password", "2468"); },
         [&] { codes->setValue(0, "Password", ""); }, "Admin Code and Master Code must be the different."},
        {"repeated codes", [&] { codes->setValue(1, "Password", "1111"), codes->setValue(2, "Password", "1111"); },
         [&] { codes->setValue(1, "Password", ""), codes->setValue(2, "Password", ""); }, "Repeating keyboard codes"},
        {"account not hex", [&] { child<QLineEdit>(w, "tbAlarmMsAccount")->setText("12Z4"); },
         [&] { child<QLineEdit>(w, "tbAlarmMsAccount")->setText("1234"); }, "Invalid Account number '12Z4'"},
    };
    for (const Case& c : cases) {
        messages.clear();
        c.edit();
        const int before = locked([](devsim::SimDevice& d) { return d.writesCommitted; });
        w.dispatch().commands().CommandWRITE();
        // A non-fatal check, so a failing case still reaches its undo and the next case starts
        // from a valid page.
        EXPECT_TRUE(form1test::waitFor([&] { return messages.join("|").contains(c.message); }, 5000))
            << c.what << ": " << messages.join("|").toStdString();
        // The count must stand still: the refusal has to come before anything is committed.
        EXPECT_EQ(locked([](devsim::SimDevice& d) { return d.writesCommitted; }), before) << c.what;
        c.undo();
    }
    EXPECT_EQ(locked([](devsim::SimDevice& d) { return d.image; }), original);
    messages.clear();
    const int before = locked([](devsim::SimDevice& d) { return d.writesCommitted; });
    // Shows that the refusals came from the edits themselves: with all of them undone, the same
    // command goes through.
    w.dispatch().commands().CommandWRITE();
    EXPECT_TRUE(form1test::waitFor(
        [&] {
            return locked([](devsim::SimDevice& d) { return d.writesCommitted; }) > before &&
                   rec.PageState == int(PageStateCode::WriteOk);
        },
        40000))
        << messages.join("|").toStdString();
    EXPECT_EQ(locked([](devsim::SimDevice& d) { return d.image; }), original);
}

// The list reaches each branch of the page test: all three variants of the last edit, and layout 2
// for the path that skips the bad CRC part.
INSTANTIATE_TEST_SUITE_P(Panels, Form1TalvanePage,
                         ::testing::Values(Firmware{"talvane", 18}, Firmware{"talvane-2.11.1", 13},
                                           Firmware{"talvane-2.7.12", 9}, Firmware{"talvane-2.1.1", 3},
                                           Firmware{"talvane-1.2.1", 2}),
                         [](const auto& info) { return "C" + std::to_string(info.param.layoutIndex + 1); });

} // namespace
