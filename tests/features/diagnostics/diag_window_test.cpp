// The diagnostic window over the real USB line path against the simulated Talvane and its
// responder, on a fake clock: the first tree answer makes the window and stops timer12, a
// selected node is read in bursts and drawn, and the output buttons send their requests.
#include "features/diagnostics/diag_window_rig.h"

#include <QApplication>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using namespace diag;
using diagtest::WindowRig;

int argc = 1;
char arg0[] = "diag_window_test";
char* argv[] = {arg0, nullptr};

class DiagWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { app = new QApplication(argc, argv); }
    static void TearDownTestSuite() {
        delete app;
        app = nullptr;
    }
    inline static QApplication* app = nullptr;
};

TEST_F(DiagWindow, FirstTreeAnswerMakesTheWindowAndStopsTimer12) {
    WindowRig w;
    w.launch();
    ASSERT_NE(w.window(), nullptr);
    EXPECT_FALSE(w.transport->treeRequestPending());
    EXPECT_EQ(w.tabs.currentWidget(), w.window());
    EXPECT_EQ(w.tabs.tabText(w.tabs.indexOf(w.window())), "Diagnostic Management");
    ASSERT_NE(w.node("Power Supply", "External Battery"), nullptr);
    ASSERT_NE(w.node("PGM Outputs"), nullptr);
    EXPECT_EQ(w.windows->DiagnosticList.size(), 1u);
    auto* welcome = w.window()->findChild<QLabel*>("welcome");
    ASSERT_NE(welcome, nullptr);
    EXPECT_TRUE(welcome->text().startsWith("Diagnostic Tool launched successfully."));
    w.rig.timers->advance(4000);
    for (const QString& m : w.messages) EXPECT_FALSE(m.contains("not responding")) << m.toStdString();

    // A second tree answer (the tool relaunched) goes to the same window.
    w.launch();
    EXPECT_EQ(w.windows->DiagnosticList.size(), 1u);
}

TEST_F(DiagWindow, NoTreeAnswerShowsTheFailureAndNoWindow) {
    WindowRig w;
    w.device().silent = true;
    w.launch();
    w.rig.timers->advance(3000);
    EXPECT_EQ(w.window(), nullptr);
    ASSERT_EQ(w.messages.size(), 1);
    EXPECT_EQ(w.messages[0], "Error|Failed to read/write data to device: Device is not responding.");
}

TEST_F(DiagWindow, SelectedNodeIsReadInBurstsAndDrawn) {
    WindowRig w;
    w.launch();
    w.burst();  // every object read once
    w.device().received.clear();
    w.window()->tree()->setCurrentItem(w.node("Power Supply", "External Battery"));
    w.burst();
    QList<std::uint32_t> codes;
    for (const auto& r : w.device().received) codes << r.code;
    EXPECT_EQ(codes, (QList<std::uint32_t>{0x101, 0x102, 0x104}));
    const QStringList texts = w.shownTexts();
    EXPECT_TRUE(texts.contains("Power Supply > External Battery")) << texts.join(", ").toStdString();
    EXPECT_TRUE(texts.contains("CONNECTED"));
    EXPECT_TRUE(texts.contains("12.345 V"));
    EXPECT_TRUE(texts.contains("50.00 mOhm"));
    auto* refresh = w.window()->findChild<QPushButton*>();
    ASSERT_NE(refresh, nullptr);
    EXPECT_EQ(refresh->text(), "Refresh");
    EXPECT_TRUE(refresh->isEnabled());  // the device offers the method (answer type 2)
    refresh->click();
    EXPECT_FALSE(refresh->isEnabled());
    w.run();
    EXPECT_EQ(w.device().received.last().code, 0x103u);
    EXPECT_EQ(w.device().received.last().type, DiagReqType_e::MethodNoArgs);
}

TEST_F(DiagWindow, OutputButtonSwitchesTheOutput) {
    WindowRig w;
    w.launch();
    w.burst();
    w.window()->tree()->setCurrentItem(w.node("PGM Outputs"));
    w.burst();
    const QStringList texts = w.shownTexts();
    EXPECT_TRUE(texts.contains("C1 (On Board):")) << texts.join(", ").toStdString();
    EXPECT_TRUE(texts.contains("12 V"));
    QList<QPushButton*> buttons;
    for (QPushButton* b : w.window()->findChildren<QPushButton*>())
        if (b->isVisibleTo(w.window())) buttons << b;
    ASSERT_EQ(buttons.size(), 4);
    QPushButton* fourth = nullptr;
    for (QPushButton* b : buttons)
        if (!fourth || b->y() > fourth->y()) fourth = b;
    EXPECT_EQ(fourth->text(), "Turn ON");
    w.device().received.clear();
    fourth->click();
    w.run();
    ASSERT_FALSE(w.device().received.isEmpty());
    const auto& r = w.device().received[0];
    EXPECT_EQ(r.type, DiagReqType_e::MethodWithArgs);
    EXPECT_EQ(r.code, 0x401u);
    ASSERT_EQ(r.args.size(), 2u);
    EXPECT_EQ(r.args[0].integer, 3u);
    EXPECT_TRUE(r.args[1].boolean);
    EXPECT_EQ(fourth->text(), "Turn OFF");  // the device answered the new state
    EXPECT_TRUE(fourth->isEnabled());
}

} // namespace

namespace {

// A remote Talvane: the tree answer from the reply parser makes the window of connection 1, whose
// reads go as remote request 62, each logged, with no answer time-out.
TEST_F(DiagWindow, RemoteAnswersMakeTheRemoteWindowAndItsReadsGoAsRequest62) {
    WindowRig w;
    DevicePageRecord& remote = w.rig.buf->records[1];
    remote.ConnState = 1;
    remote.PageDeviceCode = 14;
    QList<int> ids;
    QStringList log;
    w.transport->setRemotePorts({[&](int id, const QByteArray&) {
                                     ids << id;
                                     return true;
                                 },
                                 [&](const QString& t, bool) { log << t; }});
    w.transport->RequestDiagnosticAssocTree(1);
    EXPECT_EQ(ids, QList<int>{61});
    // The device's answer: the tree with 0x101 and 0x104, plain, ended by 0x0D.
    std::vector<std::uint8_t> tree(14);
    ConstructInt32(tree.data() + 2, 0);
    ConstructInt32(tree.data() + 7, 0);
    ConstructLen(tree.data() + 12, 2);
    for (std::uint32_t c : {0x101u, 0x104u}) {
        const std::size_t at = tree.size();
        tree.resize(at + 5);
        ConstructInt32(tree.data() + at, c);
    }
    AddLenTobuffer(tree.data(), int(tree.size()) - 2);
    tree.resize(tree.size() + 2);
    AddCRC16(tree.data(), int(tree.size()) - 2);
    tree.push_back(0x0D);
    ASSERT_TRUE(w.transport->ParseDiagnosticMsg(tree, 1));
    DiagnosticWindow* window = w.windows->find(14, 1);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(w.windows->find(14, 0), nullptr);
    EXPECT_EQ(ids, (QList<int>{61, 62}));
    EXPECT_EQ(log, QStringList{"Diagnostic request. ID: 0101"});
    EXPECT_FALSE(window->center().RequestAnswer_timer().isActive());  // no answer time-out remotely
    // Without its answer the burst waits; the menu item shows this window and hides the USB one.
    w.windows->ShowDiagnosticWindow(14, 1);
    EXPECT_GE(w.tabs.indexOf(window), 0);
}

} // namespace
