// One diagnostic window's logic on a fake clock: the tree answer, the read bursts of the selected
// node, the answer dispatch, the layout of titles and panels, and the buttons' requests.
#include "features/diagnostics/diag_center.h"

#include "link/usb/link_timer.h"

#include <gtest/gtest.h>

namespace {

using namespace diag;
using Bytes = std::vector<std::uint8_t>;

// One request as it was handed to the send port, kept in sending order so a test can check the
// type, code and arguments of each.
struct Sent {
    DiagReqType_e type;
    std::uint32_t code;
    std::vector<RequestArg> args;
};

// An answer frame as the device sends it: code, type, count, items.
Bytes answer(std::uint32_t code, std::uint32_t type, const Bytes& itemBytes, int count) {
    // Offsets: 0 the two length bytes, 2 the code, 7 the type, 12 the two-byte count, 14 the first
    // item. Code and type take five bytes each, as the items built by ints() do.
    Bytes f(14);
    ConstructInt32(f.data() + 2, code);
    ConstructInt32(f.data() + 7, type);
    ConstructLen(f.data() + 12, std::uint16_t(count));
    f.insert(f.end(), itemBytes.begin(), itemBytes.end());
    // The order matters: the length goes in once the items are there, and the CRC comes last, over
    // a frame that already holds its length. The length leaves out its own two bytes and the CRC:
    // one integer item makes 14 + 5 = 19 bytes, so the length is 17 and the finished frame has 21
    // bytes.
    AddLenTobuffer(f.data(), int(f.size()) - 2);
    f.resize(f.size() + 2);
    AddCRC16(f.data(), int(f.size()) - 2);
    return f;
}
// Packs each value as a five-byte item. The position is taken before the resize, and data() is
// asked for after it, because growing the vector may move its bytes.
Bytes ints(std::initializer_list<std::uint32_t> values) {
    Bytes out;
    for (std::uint32_t v : values) {
        const std::size_t at = out.size();
        out.resize(at + 5);
        ConstructInt32(out.data() + at, v);
    }
    return out;
}
// Packs each value as two bytes, the boolean tag and then 0xFF for true or 0 for false.
Bytes bools(std::initializer_list<bool> values) {
    Bytes out;
    for (bool v : values) out.insert(out.end(), {TagBoolean, std::uint8_t(v ? 0xFF : 0)});
    return out;
}
// A tree answer is an ordinary answer frame with code 0 and type 0, whose items are the codes the
// device offers, in the device's order.
Bytes tree(std::initializer_list<std::uint32_t> codes) { return answer(0, 0, ints(codes), int(codes.size())); }

// Holds one center with all its ports replaced. The ports read the rig's plain fields at each
// call, so a test changes a field and the center sees it the next time it asks. Time moves only
// through timers.advance(). The clock stands before the timers built on it, and the center stands
// last, so it is destroyed before the things it uses.
struct CenterRig {
    FakeClock clock;
    usb::FakeTimerHub timers{clock};
    std::vector<Sent> sent;
    QStringList failures;
    int connState = 1;
    int openFlag = 1;
    bool tabShown = true;
    SendResult result = SendResult::Sent;
    int redraws = 0;
    std::unique_ptr<DiagnosticCenter> center;

    // The port functions capture this, so a rig has to stay at the address where it was built.
    // Connection 0 is used by most tests; 1 stands for the remote link.
    explicit CenterRig(int connection = 0) {
        DiagnosticCenter::Ports p;
        p.send = [this](DiagReqType_e t, std::uint32_t c, std::span<const RequestArg> a) {
            // The arguments are copied because the span only refers to the caller's memory. The
            // request is recorded even when the result reports a failed send, so sent counts
            // attempts.
            sent.push_back({t, c, {a.begin(), a.end()}});
            return result;
        };
        p.connState = [this] { return connState; };
        p.tabSelected = [this] { return tabShown; };
        p.openFlag = [this] { return openFlag; };
        p.failure = [this](const QString& t) { failures << t; };
        p.changed = [this] { ++redraws; };
        center = std::make_unique<DiagnosticCenter>(14, connection, timers, p);
    }
    std::vector<std::uint32_t> codesSent() const {
        std::vector<std::uint32_t> out;
        for (const Sent& s : sent) out.push_back(s.code);
        return out;
    }
    // Finds a root node by its shown text, which spares the tests a fixed position in the tree. It
    // gives -1 when no root has that text.
    int rootOf(const char* text) const {
        for (std::size_t i = 0; i < center->TreeList.size(); ++i)
            if (center->TreeList[i].text == text) return int(i);
        return -1;
    }
    // IsIndexOfDiagCode counts from 1, hence the subtraction. Ask only for codes the tree answer
    // made an object for; 0x103, for example, has none.
    DCodeManagement& object(std::uint32_t code) { return *center->SectionsArray[std::size_t(center->IsIndexOfDiagCode(code) - 1)]; }
};

TEST(DiagCenter, TreeAnswerBuildsObjectsNodesAndReadsEveryObjectOnce) {
    CenterRig r;
    r.center->DiagnosticParser(tree({0x101, 0x102, 0x103, 0x104, 0x201, 0x401, 0x403, 0x999, 0}));
    ASSERT_EQ(r.center->SectionsArray.size(), 6u);  // 0x103, the unknown code and 0 make no object
    ASSERT_EQ(r.center->TreeList.size(), 3u);
    EXPECT_EQ(r.center->TreeList[0].text, "Power Supply");
    EXPECT_EQ(r.center->TreeList[0].children, (std::vector<QString>{"External Battery", "Main Power Supply"}));
    EXPECT_EQ(r.center->TreeList[1].text, "PGM Outputs");
    EXPECT_TRUE(r.center->TreeList[1].children.empty());
    // 0x999 is 2457 in decimal: the unknown code gets a root node of its own although no object is
    // made for it.
    EXPECT_EQ(r.center->TreeList[2].text, "Unknown: 2457");
    EXPECT_TRUE(r.center->welcomeVisible);
    EXPECT_EQ(r.center->welcomeText, "Diagnostic Tool launched successfully.\n\n\nPlease select preferred section for real-time diagnostic.");

    // The first object is read at once, the next when the previous one answered.
    EXPECT_EQ(r.codesSent(), (std::vector<std::uint32_t>{0x101}));
    EXPECT_TRUE(r.center->RequestAnswer_timer().isActive());
    r.center->DiagnosticParser(answer(0x101, 0, bools({true}), 1));
    EXPECT_EQ(r.codesSent(), (std::vector<std::uint32_t>{0x101, 0x102}));
    // A late answer: the answer timer goes on without it.
    r.timers.advance(7000);
    // 0x102 was never answered, so the answer time-out moved the burst on to 0x104 within these
    // 7000 ms.
    EXPECT_EQ(r.codesSent().back(), 0x104u);
    for (std::uint32_t c : {0x104u, 0x201u, 0x401u, 0x403u}) {
        EXPECT_EQ(r.codesSent().back(), c);
        r.center->DiagnosticParser(answer(c, 0, ints({1}), 1));
    }
    // Six objects, six requests: the unanswered 0x102 is counted once and is not asked for again.
    EXPECT_EQ(r.sent.size(), 6u);
    // Nothing selected: the read timer ticks and nothing more is read.
    r.timers.advance(5000);
    EXPECT_EQ(r.sent.size(), 6u);
    EXPECT_TRUE(r.center->Request_timer().isActive());
}

TEST(DiagCenter, ReloadedTreeSaysSo) {
    CenterRig r;
    // Set before the tree answer, which builds the welcome text. The rig's default of 1 gives the
    // "launched successfully" wording, 0 gives the "reloaded" one.
    r.openFlag = 0;
    r.center->DiagnosticParser(tree({0x101}));
    EXPECT_TRUE(r.center->welcomeText.startsWith("Diagnostic Tool reloaded."));
}

TEST(DiagCenter, RefreshButtonOnlyWhenTheTreeListsTheMethodAfter0x102) {
    // Both orders of the same two codes are tried. With 0x102 first the method is attached to its
    // object; with 0x103 first there is no object yet to take it, and hasMethod() stays false.
    for (bool methodFirst : {false, true}) {
        CenterRig r;
        r.center->DiagnosticParser(methodFirst ? tree({0x103, 0x102}) : tree({0x102, 0x103}));
        auto* f = dynamic_cast<DParamBaseFloat*>(r.object(0x102).ParamArray.get());
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->hasMethod(), !methodFirst);
    }
}

TEST(DiagCenter, SelectingANodeStartsItsBurstsOneIntervalAfterTheLastAnswer) {
    CenterRig r;
    r.center->DiagnosticParser(tree({0x101, 0x104, 0x201}));
    // The burst that follows each tree answer has to end first, so all three objects are answered
    // here and below, in the order they are asked for. Otherwise its requests would mix with those
    // of the selected node.
    for (std::uint32_t c : {0x101u, 0x104u}) r.center->DiagnosticParser(answer(c, 0, c == 0x101 ? bools({true}) : ints({5000}), 1));
    r.center->DiagnosticParser(answer(0x201, 0, bools({true}), 1));
    r.sent.clear();
    // The two selection calls belong together, in this order: the first hides the old node's
    // panels, the second shows the new node. The second argument of AfterSelect is the child's
    // position, or -1 for the root itself.
    r.center->TreeList_BeforeSelect();
    r.center->TreeList_AfterSelect(0, 0);  // Power Supply > External Battery
    EXPECT_FALSE(r.center->welcomeVisible);
    // The read interval is 1000 ms, counted from the last answer: nothing at 999 ms, the first
    // request one millisecond later.
    r.timers.advance(999);
    EXPECT_TRUE(r.sent.empty());
    r.timers.advance(1);
    EXPECT_EQ(r.codesSent(), (std::vector<std::uint32_t>{0x101}));
    r.center->DiagnosticParser(answer(0x101, 0, bools({true}), 1));
    r.center->DiagnosticParser(answer(0x104, 0, ints({12345}), 1));
    EXPECT_EQ(r.codesSent(), (std::vector<std::uint32_t>{0x101, 0x104}));
    // The raw integer is in thousandths of a volt: 12345 is shown as 12.345 V.
    EXPECT_EQ(r.object(0x104).ParamArray->rows[0].cells[0].text, "12.345 V");
    r.timers.advance(1000);
    EXPECT_EQ(r.codesSent().back(), 0x101u);  // the next burst

    // The tab hidden: no burst. The link gone (ConnState 0): the timer stops.
    r.center->DiagnosticParser(answer(0x101, 0, bools({true}), 1));
    r.tabShown = false;
    // This answer ends the burst that was already running when the tab was hidden, so the count
    // taken next holds no request still to come.
    r.center->DiagnosticParser(answer(0x104, 0, ints({1}), 1));
    const std::size_t n = r.sent.size();
    r.timers.advance(3000);
    EXPECT_EQ(r.sent.size(), n);
    r.connState = 0;
    r.tabShown = true;
    r.timers.advance(1000);
    // With ConnState 0 the pending tick still sends its read of 0x101. The timer is found stopped
    // only after both objects of this burst have answered.
    EXPECT_EQ(r.sent.size(), n + 1);
    r.center->DiagnosticParser(answer(0x101, 0, bools({true}), 1));
    r.center->DiagnosticParser(answer(0x104, 0, ints({1}), 1));
    EXPECT_FALSE(r.center->Request_timer().isActive());
}

TEST(DiagCenter, AvailabilityComesFromTheBatteryStatus) {
    CenterRig r;
    r.center->DiagnosticParser(tree({0x101, 0x102, 0x104}));
    // False means that no battery is connected. The values that follow are valid in themselves,
    // yet both are shown as "--"; with a battery, the same 12345 reads 12.345 V in the test above.
    r.center->DiagnosticParser(answer(0x101, 0, bools({false}), 1));
    // A real is its tag and four bytes. Taken low byte first they are 0x42480000, which is 50.0.
    r.center->DiagnosticParser(answer(0x102, 0, {TagReal, 0, 0, 0x48, 0x42}, 1));
    r.center->DiagnosticParser(answer(0x104, 0, ints({12345}), 1));
    EXPECT_EQ(r.object(0x101).ParamArray->rows[0].cells[0].text, "NOT CONNECTED");
    EXPECT_EQ(r.object(0x102).ParamArray->rows[0].cells[0].text, "--");
    EXPECT_EQ(r.object(0x104).ParamArray->rows[0].cells[0].text, "--");
}

TEST(DiagCenter, CompanionAnswersUpdateTheirMainObject) {
    CenterRig r;
    r.center->DiagnosticParser(tree({0x504, 0x505, 0x501}));
    r.center->DiagnosticParser(answer(0x504, 0, bools({true, false}), 2));
    // One item, so the count is 1 although it carries two values: after the tag come the length 0,
    // 2 and then one byte for each of the two zones.
    r.center->DiagnosticParser(answer(0x505, 0, {TagOctetString, 0, 2, 1, 1}, 1));
    r.center->DiagnosticParser(answer(0x501, 0, bools({true, false}), 2));
    EXPECT_EQ(r.object(0x504).ParamArray->rows[0].cells[0].text, "Z1 (On Board):");
    const DParamView& zones = *r.object(0x501).ParamArray;
    EXPECT_EQ(zones.rows[0].cells[0].text, "ALARM");
    // The second boolean of the 0x504 answer was false, and that hides the second row of 0x501,
    // another object.
    EXPECT_FALSE(zones.rows[1].visible);  // zone 2 is not present
    // 0x777 is not in the tree. The call reports this as returned text, so a caller has to look at
    // the result.
    EXPECT_EQ(r.center->SearchAndUpdate(0x777, {}, 0), "Error: Specified Code not found!");
}

TEST(DiagCenter, AnswerTypesOtherThanValues) {
    CenterRig r;
    r.center->DiagnosticParser(tree({0x101, 0x104}));
    // Types 4 and 5 go to the failure port, one message per answer, with the type as the ID in the
    // text.
    r.center->DiagnosticParser(answer(0x101, 4, ints({1}), 0));
    r.center->DiagnosticParser(answer(0x101, 5, ints({1}), 0));
    EXPECT_EQ(r.failures, (QStringList{"Failed. Please try again later. ID:4", "Failed. Please try again later. ID:5"}));
    // Busy: the pending list is dropped and the read timer restarts.
    r.center->DiagnosticParser(answer(0x101, 1, ints({0}), 0));
    // 0x104 was still waiting behind 0x101 and is dropped with the list; the read timer takes over
    // from the answer timer.
    EXPECT_TRUE(r.center->RequestList.empty());
    EXPECT_FALSE(r.center->RequestAnswer_timer().isActive());
    EXPECT_TRUE(r.center->Request_timer().isActive());
    // A tree answer of type 1 changes nothing.
    const std::size_t objects = r.center->SectionsArray.size();
    r.center->DiagnosticParser(answer(0, 1, ints({0}), 0));
    EXPECT_EQ(r.center->SectionsArray.size(), objects);
}

TEST(DiagCenter, FailedSendEndsTheBurst) {
    CenterRig r;
    // Set before the tree answer, since the first read goes out while that answer is handled.
    r.result = SendResult::NotConnected;
    r.center->DiagnosticParser(tree({0x101, 0x104}));
    // Only 0x101 is tried. 0x104 is not attempted after the failure, and the next try waits for
    // the read timer.
    EXPECT_EQ(r.sent.size(), 1u);
    EXPECT_TRUE(r.center->RequestList.empty());
    EXPECT_TRUE(r.center->Request_timer().isActive());
    EXPECT_EQ(r.center->Request_timer().interval(), 1000);
    CenterRig remote(1);
    remote.center->DiagnosticParser(tree({0x101}));
    EXPECT_FALSE(remote.center->RequestAnswer_timer().isActive());  // no answer time-out on the remote link
    // A second tree answer starts a new burst, whose first send now fails. The wait is then 3000
    // ms, against 1000 ms for the failed USB send above.
    remote.result = SendResult::RemoteNotAvailable;
    remote.center->DiagnosticParser(tree({0x101}));
    EXPECT_EQ(remote.center->Request_timer().interval(), 3000);
}

// Layout: stacked objects below each other, beside objects in a row, titles between groups.
TEST(DiagCenter, LayoutOfGroupAndRootNodes) {
    CenterRig r;
    // Widths follow from this value: titles are 40 narrower (560) and stacked panels 25 narrower
    // (575).
    r.center->setSectionPanelWidth(600);
    r.center->DiagnosticParser(tree({0x101, 0x104, 0x201, 0x202, 0x401, 0x402, 0x403, 0xF01}));
    r.center->TreeList_AfterSelect(r.rootOf("Power Supply"), -1);
    const auto& t = r.center->TitlesArray;
    ASSERT_GE(t.size(), 2u);
    EXPECT_EQ(t[0].text, "Power Supply > External Battery");
    EXPECT_EQ(t[0].geometry.Y, 0);
    EXPECT_EQ(t[0].geometry.Width, 560);
    // A title takes 35, and each stacked panel here is 23 high: 0x101 at 35, 0x104 at 58, the
    // group's end at 81. The next title follows 18 lower, at 99, and its first panel at 99 + 35 =
    // 134.
    EXPECT_EQ(r.object(0x101).ParameterWindow_panel.Y, 35);
    EXPECT_EQ(r.object(0x104).ParameterWindow_panel.Y, 58);
    EXPECT_EQ(r.object(0x101).ParameterWindow_panel.Width, 575);
    EXPECT_EQ(t[1].text, "Power Supply > Main Power Supply");
    EXPECT_EQ(t[1].geometry.Y, 81 + 18);
    EXPECT_EQ(r.object(0x201).ParameterWindow_panel.Y, 99 + 35);
    // The second group starts at 134 and has two panels of 23, which ends it at 180; a margin of
    // 20 below makes the height 200.
    EXPECT_EQ(r.center->sectionPanelHeight, 134 + 23 + 23 + 20);
    EXPECT_FALSE(r.object(0x401).ParameterWindow_panel.Visible);

    // Another node: the old panels are hidden, the beside objects share one row.
    r.center->TreeList_BeforeSelect();
    EXPECT_FALSE(r.object(0x101).ParameterWindow_panel.Visible);
    r.center->TreeList_AfterSelect(r.rootOf("PGM Outputs"), -1);
    EXPECT_FALSE(r.object(0x101).ParameterWindow_panel.Visible);
    const PanelGeometry& state = r.object(0x401).ParameterWindow_panel;
    const PanelGeometry& number = r.object(0x402).ParameterWindow_panel;
    const PanelGeometry& volts = r.object(0xF01).ParameterWindow_panel;
    EXPECT_EQ(state.Y, 35);
    EXPECT_EQ(number.Y, 35);
    // Each beside object starts where the one before it ends, and all of them share the row below
    // the title.
    EXPECT_EQ(number.X, state.X + state.Width);
    EXPECT_EQ(volts.X, number.X + number.Width);
    EXPECT_FALSE(r.object(0x403).ParameterWindow_panel.Visible);
    EXPECT_LE(volts.X + volts.Width, 600);
    EXPECT_EQ(r.center->TitlesArray[0].text, "PGM Outputs");
    // The second title of the former node stays in the array and is only hidden, so the size of
    // TitlesArray does not tell how many titles are shown.
    EXPECT_FALSE(r.center->TitlesArray[1].geometry.Visible);
}

TEST(DiagCenter, ButtonsSendTheirRequests) {
    CenterRig r;
    r.center->DiagnosticParser(tree({0x401, 0x402, 0x101, 0x102, 0x103}));
    // The button captions come from the states in this answer: output 0 is on, the other three are
    // off. The requests sent so far are then cleared, so that sent[0] is the first click.
    r.center->DiagnosticParser(answer(0x401, 0, bools({true, false, false, false}), 4));
    r.sent.clear();
    // The click functions take the object's position counted from 0, one less than
    // IsIndexOfDiagCode gives.
    const int outputs = r.center->IsIndexOfDiagCode(0x401) - 1;
    r.center->outputButton_Click(outputs, 3);
    ASSERT_EQ(r.sent.size(), 1u);
    EXPECT_EQ(r.sent[0].type, DiagReqType_e::MethodWithArgs);
    EXPECT_EQ(r.sent[0].code, 0x401u);
    ASSERT_EQ(r.sent[0].args.size(), 2u);
    // The row number is sent as it is, counted from 0; the second argument is the wanted state,
    // the opposite of the one shown.
    EXPECT_EQ(r.sent[0].args[0].value, 3u);
    EXPECT_TRUE(r.sent[0].args[1].isBool);
    EXPECT_EQ(r.sent[0].args[1].value, 1u);  // the button read Turn ON
    // The clicked button is disabled once its request has gone out.
    EXPECT_FALSE(r.object(0x401).ParamArray->rows[3].button.enabled);
    r.center->outputButton_Click(outputs, 0);
    EXPECT_EQ(r.sent[1].args[1].value, 0u);  // Turn OFF

    r.center->methodButton_Click(r.center->IsIndexOfDiagCode(0x102) - 1);
    ASSERT_EQ(r.sent.size(), 3u);
    EXPECT_EQ(r.sent[2].type, DiagReqType_e::MethodNoArgs);
    // The button belongs to object 0x102, but the request carries the method's own code, 0x103.
    EXPECT_EQ(r.sent[2].code, 0x103u);
    EXPECT_TRUE(r.sent[2].args.empty());
}

} // namespace

namespace {

// Another node selected while a burst runs: the old panels go at once, the burst goes on.
TEST(DiagCenter, SelectionDuringABurstKeepsItsPendingObjects) {
    CenterRig r;
    r.center->DiagnosticParser(tree({0x101, 0x104, 0x201, 0x202}));
    // Selected while the burst begun by the tree answer still waits for 0x101, so the panels
    // change without any new request.
    r.center->TreeList_AfterSelect(r.rootOf("Power Supply"), 0);
    EXPECT_TRUE(r.object(0x101).ParameterWindow_panel.Visible);
    r.center->DiagnosticParser(answer(0x101, 0, bools({true}), 1));  // 0x104 is asked for now
    r.center->TreeList_BeforeSelect();
    EXPECT_FALSE(r.object(0x101).ParameterWindow_panel.Visible);
    r.center->TreeList_AfterSelect(r.rootOf("Power Supply"), 1);
    EXPECT_FALSE(r.object(0x104).ParameterWindow_panel.Visible);
    EXPECT_TRUE(r.object(0x201).ParameterWindow_panel.Visible);
    for (std::uint32_t c : {0x104u, 0x201u}) r.center->DiagnosticParser(answer(c, 0, c == 0x201 ? bools({true}) : ints({1}), 1));
    // Each code is asked for once, in tree order: 0x104 although its panel is hidden by then, and
    // neither selection restarted the list.
    EXPECT_EQ(r.codesSent(), (std::vector<std::uint32_t>{0x101, 0x104, 0x201, 0x202}));
}

} // namespace
