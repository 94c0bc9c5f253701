// End to end through the main window: a simulated Talvane panel in "another process". Read fills
// the Talvane MAIN as the panel's image says (the page itself comes later: its slot says so), and
// Write sends the unchanged configuration back, from layout 9 after the "iButton:" key read,
// leaving the panel's image byte for byte as it was.
#include "devsim/models/talvane_model.h"
#include "form1_morvik_support.h"
#include "pages/alarm_panels/talvane_module.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct Firmware {
    const char* model;
    int layoutIndex;
};

class Form1Talvane : public form1test::WindowTest<::testing::TestWithParam<Firmware>> {};

TalvaneModule* talvaneOf(Form1& w) {
    auto* family = dynamic_cast<MorvikFamily*>(w.family(devcode::Morvik));
    return family ? family->talvane() : nullptr;
}

TEST_P(Form1Talvane, ReadFillsMainAndAnUnchangedWriteKeepsTheImage) {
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
    TalvaneModule* talvane = talvaneOf(w);
    ASSERT_NE(talvane, nullptr);
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(form1test::waitFor([&] { return rec.DeviceCode == 14; }, 8000));
    // Plugged in, the panel is identified, waits for its start-up and is read (the Read command
    // joins with the Talvane page).
    ASSERT_TRUE(form1test::waitFor([&] { return rec.ConfigPresent == 1; }, 15000))
        << messages.join("\n").toStdString() << "\n"
        << locked([](devsim::SimDevice& d) { return d.receivedCommands(); }).join(" ").toStdString();
    EXPECT_EQ(rec.LayoutIndex, f.layoutIndex);
    auto expected = std::make_unique<ConfigStructureMAIN_Talvane>();
    talvaneImageToMain(f.layoutIndex,
                       std::span(reinterpret_cast<const std::uint8_t*>(original.constData()), std::size_t(original.size())),
                       *expected);
    EXPECT_EQ(std::memcmp(&talvane->main(), expected.get(), sizeof(ConfigStructureMAIN_Talvane)), 0);
    const QByteArrayList readCommands = locked([](devsim::SimDevice& d) { return d.receivedCommands(); });
    const qsizetype identify = readCommands.indexOf("getvertion");
    ASSERT_GE(identify, 0);
    EXPECT_EQ(readCommands.mid(identify, 3), (QByteArrayList{"getvertion", "uptime", "getdatadump"}));
    ASSERT_TRUE(form1test::waitFor(
        [&] { return w.windowState().FlagReadOrWrite == 0 && !w.statusPump().timers().isActive(TimerId::FollowUp); },
        8000));

    locked([](devsim::SimDevice& d) {
        d.clearReceived();
        return 0;
    });
    const int before = locked([](devsim::SimDevice& d) { return d.writesCommitted; });
    w.dispatch().commands().CommandWRITE();
    ASSERT_TRUE(form1test::waitFor(
        [&] {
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
    int pfw = 0;
    for (qsizetype i = 0; i < cmds.size(); ++i) {
        if (cmds[i].startsWith("iButton:") && keyRead < 0) keyRead = i;
        if (cmds[i].startsWith("PFW:") && firstLine < 0) firstLine = i;
        pfw += cmds[i].startsWith("PFW:") ? 1 : 0;
    }
    ASSERT_GE(firstLine, 0);
    if (f.layoutIndex >= 9) EXPECT_TRUE(keyRead >= 0 && keyRead < firstLine) << cmds.join(" ").left(300).toStdString();
    else EXPECT_LT(keyRead, 0);
    EXPECT_EQ(pfw, (original.size() + 15) / 16);
}

INSTANTIATE_TEST_SUITE_P(Panels, Form1Talvane,
                         ::testing::Values(Firmware{"talvane", 18}, Firmware{"talvane-2.11.1", 13},
                                           Firmware{"talvane-2.7.12", 9}, Firmware{"talvane-2.4.1", 6},
                                           Firmware{"talvane-2.1.1", 3}, Firmware{"talvane-1.2.1", 2},
                                           Firmware{"talvane-1.1.1", 1}),
                         [](const auto& info) { return "C" + std::to_string(info.param.layoutIndex + 1); });

} // namespace
