// The value views: what each object shows for an answer (text and colour), which rows it hides,
// and how availability and types from other objects shape the rows.
#include "features/diagnostics/diag_objects.h"
#include "features/diagnostics/diag_views.h"

#include <gtest/gtest.h>

namespace {

using namespace diag;

// The item builders set the tag and the one field that belongs to it. The tag has to be right,
// since the views refuse a value of the wrong kind even when its field is filled.
DiagItem I(std::uint32_t v) {
    DiagItem i;
    i.tag = TagInteger;
    i.integer = v;
    return i;
}
DiagItem B(bool v) {
    DiagItem i;
    i.tag = TagBoolean;
    i.boolean = v;
    return i;
}
DiagItem R(float v) {
    DiagItem i;
    i.tag = TagReal;
    i.real = v;
    return i;
}
DiagItem S(std::vector<std::uint8_t> bytes) {
    DiagItem i;
    i.tag = TagOctetString;
    i.octets = std::move(bytes);
    return i;
}
// Measures the text with strlen, so it ends at the first zero byte. Data that contains zeros, such
// as the type list {1, 1, 0, 16}, has to use the vector overload.
DiagItem S(const char* text) { return S(std::vector<std::uint8_t>(text, text + std::strlen(text))); }

// Returns null for an unknown code, after reporting it, and also for an object that is defined but
// has no view. Callers that cannot rule this out must check before using the result.
std::unique_ptr<DParamView> view(std::uint32_t code) {
    const DiagObjectDef* def = findObjectDef(code);
    EXPECT_NE(def, nullptr) << std::hex << code;
    return def ? makeView(*def, 1040) : nullptr;
}

// A single flag, enough for an object that is present or absent as a whole. Lists whose rows come
// and go separately are given one flag per row instead.
const DAvailability kPresent{true};

// One-row views: one answer, one shown value.
TEST(DiagViews, OneRowValues) {
    struct Case {
        std::uint32_t code;
        DItems items;
        DAvailability availability;
        const char* text;
        DColour colour;
    };
    // Integers for 0x104 are thousandths, so 12345 becomes 12.345 V. A wrong kind or number of
    // items gives the red format text, while an absent object shows "--" in the neutral colour
    // although its value is well formed. 0x302 reads the other way round from 0x101: false is the
    // green state.
    const Case kCases[] = {
        {0x104, {I(12345)}, kPresent, "12.345 V", DColour::Neutral},
        {0x104, {I(12345), I(1)}, kPresent, "-unknown format-", DColour::IndianRed},
        {0x104, {B(true)}, kPresent, "-unknown format-", DColour::IndianRed},
        {0x104, {I(12345)}, {false}, "--", DColour::Neutral},
        {0x101, {B(true)}, kPresent, "CONNECTED", DColour::Green},
        {0x101, {B(false)}, kPresent, "NOT CONNECTED", DColour::IndianRed},
        {0x302, {B(false)}, kPresent, "Active", DColour::Green},
        {0x302, {B(true)}, kPresent, "Not Active", DColour::IndianRed},
        {0x302, {B(false)}, {false}, "--", DColour::Neutral},
        {0x102, {R(50.0f)}, kPresent, "50.00 mOhm", DColour::Neutral},
        {0x102, {R(50.0f)}, {false}, "--", DColour::Neutral},
        {0x701, {I(80)}, kPresent, "80 %", DColour::Neutral},
        {0xB01, {I(1)}, kPresent, "Attached", DColour::Neutral},
        {0xB01, {I(0)}, kPresent, "Not Attached", DColour::Neutral},
        {0x702, {S("Net1")}, kPresent, "Net1", DColour::Neutral},
        {0x702, {S("")}, kPresent, "--", DColour::Neutral},
        {0x702, {I(3)}, kPresent, "-unknown format-", DColour::IndianRed},
    };
    for (const Case& c : kCases) {
        auto v = view(c.code);
        // Stops the test before rows[0] is touched when there is no view or it is not a one-row
        // view.
        ASSERT_TRUE(v && v->oneRow());
        // The arguments are the answer's items, the availability, the answer type, and the row
        // types learned from another object, which one-row views do not need.
        v->DataParser(c.items, c.availability, 0, {});
        const DCell& cell = v->rows[0].cells[0];
        EXPECT_EQ(cell.text.toStdString(), c.text) << std::hex << c.code;
        EXPECT_EQ(cell.colour, c.colour) << std::hex << c.code << " " << c.text;
    }
}

TEST(DiagViews, WrongFormIsReportedAndOtherViewsKeepTheirValues) {
    auto voltage = view(0x104);
    auto battery = view(0x101);
    EXPECT_EQ(voltage->DataParser({I(12345)}, kPresent, 0, {}), "");
    EXPECT_EQ(battery->DataParser({B(true)}, kPresent, 0, {}), "");
    // A good answer returns an empty string and a wrong form returns the text to report. The
    // voltage view expects one integer and gets two; the battery view, parsed earlier, must still
    // show its own value.
    EXPECT_EQ(voltage->DataParser({I(1), I(2)}, kPresent, 0, {}), "Unexpected format");
    EXPECT_EQ(battery->rows[0].cells[0].text, "CONNECTED");
}

// A Bool remembers its shown value for the objects that take their availability from it.
TEST(DiagViews, BoolShownValueIsTheAvailabilityOfOthers) {
    auto battery = view(0x101);
    EXPECT_FALSE(battery->shownValues);  // absent before the first answer
    battery->DataParser({B(false)}, kPresent, 0, {});
    // shownValues may be dereferenced only once an answer has filled it. A shown false is a stored
    // value and differs from the empty state before the first answer.
    EXPECT_EQ(*battery->shownValues, DAvailability{false});
    battery->DataParser({B(true)}, kPresent, 0, {});
    EXPECT_EQ(*battery->shownValues, DAvailability{true});
}

TEST(DiagViews, RefreshButtonFollowsAvailabilityAndAnswerType) {
    auto v = view(0x102);
    // The button is added through the concrete float view, so the base pointer is cast; v remains
    // the owner and must outlive f.
    auto* f = dynamic_cast<DParamBaseFloat*>(v.get());
    ASSERT_NE(f, nullptr);
    // Has to come before the answers, because DataParser then decides whether the button is
    // visible and enabled.
    f->AddButtonForMethod();
    // An absent object hides the button. A present one shows it, but it stays disabled until an
    // answer of type 2 arrives.
    f->DataParser({R(1.0f)}, {false}, 0, {});
    EXPECT_FALSE(f->rows[0].button.visible);
    f->DataParser({R(1.0f)}, kPresent, 0, {});
    EXPECT_TRUE(f->rows[0].button.visible);
    EXPECT_FALSE(f->rows[0].button.enabled);  // only an answer of type 2 enables it
    f->DataParser({R(1.0f)}, kPresent, 2, {});
    EXPECT_TRUE(f->rows[0].button.enabled);
    EXPECT_EQ(f->rows[0].button.text, "Refresh");
}

TEST(DiagViews, TemperatureList) {
    auto v = view(0x601);
    EXPECT_EQ(v->title.text, "obtaining info...");
    // Values are tenths of a degree, carried as unsigned but read as signed: 235 gives 23.5 and
    // -52 gives -5.2. The value -850 marks a row without a sensor, which is hidden while the rows
    // around it keep their places.
    v->DataParser({I(235), I(std::uint32_t(-850)), I(std::uint32_t(-52))}, kPresent, 0, {});
    ASSERT_EQ(v->rows.size(), 3u);
    EXPECT_EQ(v->rows[0].cells[0].text, "23.5 oC");
    EXPECT_EQ(v->rows[0].name, "Temperature Sensor No.1:");
    EXPECT_FALSE(v->rows[1].visible);
    EXPECT_EQ(v->rows[2].cells[0].text, "-5.2 oC");
    EXPECT_EQ(v->title.text, "Temperature Sensors");
    // The shorter answer must also hide the rows left over from the previous one, and with no
    // sensor showing the title changes to say so.
    v->DataParser({I(std::uint32_t(-850))}, kPresent, 0, {});
    EXPECT_EQ(v->title.text, "No Temperature sensor is added.");
    for (const DRow& r : v->rows) EXPECT_FALSE(r.visible);
}

// Zone voltages: H is the number of type-1 rows, at least 12; rows from H/2 up to H show "--" and
// take no value.
TEST(DiagViews, ZoneVoltageRowsAndTheirValues) {
    auto v = view(0x502);
    const DTypes types(12, 1);  // 12 rows; H = 12
    // Eight type-1 rows are fewer than the minimum, so H stays 12 and the value rows are 0 to 5.
    DTypes eight(8, 1);
    eight.resize(12, 0);
    const DAvailability all(12, true);
    // Eight values are sent but rows 0 to 5 show the first six: row 5 gets the value 4, shown as
    // 0.004 V, and the last two are not shown. A zero is a real reading here and appears in red,
    // unlike a row without a value.
    v->DataParser({I(12000), I(0), I(1), I(2), I(3), I(4), I(5), I(6)}, all, 0, eight);
    EXPECT_EQ(v->rows[0].cells[0].text, "12.000 V");
    EXPECT_EQ(v->rows[1].cells[0].text, "0.000 V");
    EXPECT_EQ(v->rows[1].cells[0].colour, DColour::IndianRed);
    EXPECT_EQ(v->rows[5].cells[0].text, "0.004 V");
    for (int i = 6; i < 12; ++i) EXPECT_EQ(v->rows[std::size_t(i)].cells[0].text, "--") << i;

    // Unavailable rows are hidden; rows beyond the types show "--"; no value left shows "--".
    DAvailability some(14, true);
    some[2] = false;
    // One value for fourteen rows: row 0 takes it, row 1 has none left, row 2 is unavailable and
    // row 13 lies beyond the twelve types.
    v->DataParser({I(1000)}, some, 0, types);
    EXPECT_FALSE(v->rows[2].visible);
    EXPECT_EQ(v->rows[0].cells[0].text, "1.000 V");
    EXPECT_EQ(v->rows[1].cells[0].text, "--");
    EXPECT_EQ(v->rows[13].cells[0].text, "--");
}

TEST(DiagViews, OutputStateListRowsAndButtons) {
    auto v = view(0x401);
    auto* list = dynamic_cast<DOutputStateListObj*>(v.get());
    // The button offers the opposite of the present state, so a row that is ON gets "Turn OFF" and
    // turnsOn() returns false. The integer spoils its own row alone: that button is disabled, and
    // the two rows before it stay usable.
    list->DataParser({B(true), B(false), I(3)}, {true, true, true}, 0, {});
    EXPECT_EQ(list->rows[0].cells[0].text, "ON");
    EXPECT_EQ(list->rows[0].cells[0].colour, DColour::Green);
    EXPECT_EQ(list->rows[0].button.text, "Turn OFF");
    EXPECT_FALSE(list->turnsOn(0));
    EXPECT_EQ(list->rows[1].cells[0].text, "OFF");
    EXPECT_EQ(list->rows[1].button.text, "Turn ON");
    EXPECT_TRUE(list->turnsOn(1));
    EXPECT_EQ(list->rows[2].cells[0].text, "-unknown format-");
    EXPECT_EQ(list->rows[2].button.text, "N/A");
    EXPECT_FALSE(list->rows[2].button.enabled);
    // Rows are kept from one answer to the next and hidden when not needed, so the old third row
    // must disappear although nothing new was sent for it.
    list->DataParser({B(true), B(false)}, {true, false}, 0, {});
    EXPECT_FALSE(list->rows[1].visible);
    EXPECT_FALSE(list->rows[2].visible);  // beyond the answer
}

TEST(DiagViews, NumberListPresenceAndTypes) {
    auto v = view(0x504);
    // This view accepts two kinds of answer: a list of booleans says which numbers are present,
    // and one octet string gives their types. Presence is kept in shownValues for other objects,
    // and a false hides its row.
    v->DataParser({B(true), B(false), B(true), B(true)}, kPresent, 0, {});
    EXPECT_EQ(*v->shownValues, (DAvailability{true, false, true, true}));
    EXPECT_EQ(v->rows[0].cells[0].text, "Z1:");
    EXPECT_FALSE(v->rows[1].visible);
    // The types arrive as one octet string (through 0x505).
    v->DataParser({S(std::vector<std::uint8_t>{1, 1, 0, 16})}, kPresent, 0, {});
    // One byte per row, in row order. Other lists need these raw types to decide which of their
    // rows apply, so they are kept next to the text made from them.
    EXPECT_EQ(v->types, (DTypes{1, 1, 0, 16}));
    EXPECT_EQ(v->rows[0].cells[0].text, "Z1 (On Board):");
    EXPECT_EQ(v->rows[2].cells[0].text, "Z3:");  // type 0 leaves the row
    EXPECT_EQ(v->rows[3].cells[0].text, "Z4 (Belvun #2):");
    // A new presence answer keeps the typed texts.
    v->DataParser({B(true), B(true), B(true), B(true)}, kPresent, 0, {});
    EXPECT_EQ(v->rows[0].cells[0].text, "Z1 (On Board):");
}

TEST(DiagViews, NumberListTypeTexts) {
    struct Case { std::uint8_t type; const char* text; };
    // The texts begin with a space because they are placed between the number and its colon, as in
    // "Z1 (On Board):". Type 0 gives no text at all, so its row keeps the plain number, and type 2
    // gives empty brackets.
    const Case kCases[] = {
        {0, ""}, {1, " (On Board)"}, {2, " ()"}, {14, " (Unknown)"}, {17, " (Unknown)"}, {35, " (Unknown)"},
        {18, " (Gosmar #1)"}, {25, " (Vermask #4)"}, {26, " (Undefined Keypad)"}, {27, " (Virtual)"},
        {34, " (Ravisk)"}, {33, " (Lankor)"},
    };
    for (const Case& c : kCases) EXPECT_EQ(numberListTypeText(c.type).toStdString(), c.text) << int(c.type);
}

TEST(DiagViews, OutputValueAndFaultLists) {
    // Only rows of type 34 take part in the output lists, here rows 0, 2 and 3.
    const DTypes types{34, 1, 34, 34};
    const DAvailability all(4, true);
    auto current = view(0xF02);
    // Values are dealt out to the type 34 rows in turn and not by row number: 1500 goes to row 0,
    // the 0 skips row 1 and lands in row 2, and row 3 finds nothing left. Currents are
    // thousandths, so 1500 is shown as 1.500 A.
    current->DataParser({I(1500), I(0)}, all, 0, types);
    EXPECT_EQ(current->rows[0].cells[0].text, "1.500 A");
    EXPECT_EQ(current->rows[1].cells[0].text, "--");  // not of type 34
    EXPECT_EQ(current->rows[2].cells[0].text, "0 A");
    EXPECT_EQ(current->rows[2].cells[0].colour, DColour::IndianRed);
    EXPECT_EQ(current->rows[3].cells[0].text, "--");  // beyond the answer
    auto voltage = view(0xF01);
    // 0xF01 comes in whole volts, unlike the supply voltage of 0x104, which comes in thousandths.
    voltage->DataParser({I(12)}, all, 0, types);
    EXPECT_EQ(voltage->rows[0].cells[0].text, "12 V");

    struct Case { std::uint32_t code; const char* text; DColour colour; };
    // Code 5 is known and shows "--" in the neutral colour, while 9 is outside the known codes and
    // is marked red. The unknown text keeps its leading space.
    const Case kFaults[] = {{0, "High Current", DColour::Neutral}, {1, "High Voltage", DColour::Neutral},
                            {5, "--", DColour::Neutral}, {9, " (Unknown)", DColour::IndianRed}};
    for (const Case& c : kFaults) {
        // A fresh view for each code, so no text or colour is left over from the case before.
        auto fault = view(0xF04);
        fault->DataParser({I(c.code)}, all, 0, types);
        EXPECT_EQ(fault->rows[0].cells[0].text.toStdString(), c.text) << c.code;
        EXPECT_EQ(fault->rows[0].cells[0].colour, c.colour) << c.code;
    }
}

TEST(DiagViews, PartitionLists) {
    auto state = view(0x801);
    // Two whole rows and a stray item: rows = count / 3.
    const std::string longName(30, 'P');
    // Seven items give 7 / 3 = 2 rows and the last item is dropped. The name is the middle item of
    // its three but goes into the first cell, cut from 30 to 20 characters in the second row.
    state->DataParser({I(0), S("Home"), I(2), I(3), S(longName.c_str()), I(9), I(7)}, kPresent, 0, {});
    ASSERT_EQ(state->rows.size(), 2u);
    EXPECT_EQ(state->rows[0].cells[0].text, "Home");
    EXPECT_EQ(state->rows[0].cells[1].text, "ARMED");
    EXPECT_EQ(state->rows[0].cells[2].text, "by keyboard");
    EXPECT_EQ(state->rows[1].cells[0].text.size(), 20);  // the device's name field
    EXPECT_EQ(state->rows[1].cells[1].colour, DColour::Blue);
    EXPECT_EQ(state->rows[1].cells[2].text, "-unknown-");

    auto alarms = view(0x803);
    // Items are pairs of alarm flag and kind: (1, 0) is a fire alarm, (1, 5) counts as no alarm in
    // spite of its flag, and (0, 3) has no flag, so its kind does not matter and the cell is
    // green.
    alarms->DataParser({I(1), I(0), I(1), I(5), I(0), I(3)}, kPresent, 0, {});
    EXPECT_EQ(alarms->rows[0].cells[0].text, "ALARM (Fire)");
    EXPECT_EQ(alarms->rows[1].cells[0].text, "No Alarm");  // kind 5 clears the flag
    EXPECT_EQ(alarms->rows[2].cells[0].colour, DColour::Green);

    auto countdown = view(0x802);
    countdown->DataParser({I(30)}, kPresent, 0, {});
    EXPECT_EQ(countdown->rows[0].cells[0].text, "30 sec.");
}

TEST(DiagViews, TroubleLinesAndHeight) {
    int lines = 0;
    EXPECT_EQ(troubleLines(0, &lines), "No Faults detected.");
    // Each set bit adds one line, lowest bit first, joined by line breaks without one at the end.
    // The second argument receives the number of lines, which the view's height depends on.
    EXPECT_EQ(troubleLines((1u << 0) | (1u << 8) | (1u << 17), &lines),
              "* Main Power Loss.\n* Hi Zones Fault.\n* Communication to MS Failed.");
    EXPECT_EQ(lines, 3);
    auto v = view(0x901);
    EXPECT_EQ(v->rows[0].cells[0].text, "obtaining info...");
    v->DataParser({I(3), I(0)}, kPresent, 0, {});
    EXPECT_EQ(v->rows[0].name, "Partition 1 Troubles: ");
    // A partition takes 14 for each line and 14 more. The value 3 has two bits set, so two lines
    // make 42; the value 0 still has its "No Faults" line and makes 28.
    EXPECT_EQ(v->height(), (14 * 2 + 14) + (14 + 14));
}

TEST(DiagViews, DataTransferBusAndKeypads) {
    auto transfer = view(0xA01);
    // The integer fills the first row and the boolean the second, where false means OK.
    transfer->DataParser({I(6), B(false)}, kPresent, 0, {});
    EXPECT_EQ(transfer->rows[0].cells[0].text, "Crovan Transfer");
    EXPECT_EQ(transfer->rows[1].cells[0].text, "OK");
    // With one of the two items missing, both rows show the format text, even though the integer
    // that did arrive would be valid alone.
    transfer->DataParser({I(6)}, kPresent, 0, {});
    EXPECT_EQ(transfer->rows[0].cells[0].text, "-unknown format-");
    EXPECT_EQ(transfer->rows[1].cells[0].text, "-unknown format-");

    auto bus = view(0xC01);
    // Items are pairs of device type and version: (0, 1) is an empty place and is hidden, (3, 12)
    // gives the Gosmar text with v12, and the unknown 40 is shown with its number so it can be
    // identified.
    bus->DataParser({I(0), I(1), I(3), I(12), I(40), I(2)}, kPresent, 0, {});
    EXPECT_FALSE(bus->rows[0].visible);
    EXPECT_EQ(bus->rows[1].name, "Device No.1:");
    EXPECT_EQ(bus->rows[1].cells[0].text, "Gosmar (as Key-pad #2)");
    EXPECT_EQ(bus->rows[1].cells[1].text, "v12");
    EXPECT_EQ(bus->rows[2].cells[0].text, "Unknown. ID:40");
    // The only pair has type 0, so nothing is left to show and the title says that no device is
    // connected.
    bus->DataParser({I(0), I(1)}, kPresent, 0, {});
    EXPECT_EQ(bus->title.text, "No device is currently connected.");

    auto keypads = view(0xD01);
    // Pairs of type and partition. The partition counts from 0, so 1 is shown as "Partition 2".
    // Type 0 shows "N/A", and the unknown type 6 shows its number.
    keypads->DataParser({I(0), I(0), I(9), I(1), I(6), I(0)}, kPresent, 0, {});
    EXPECT_EQ(keypads->rows[0].cells[0].text, "N/A");
    EXPECT_EQ(keypads->rows[1].cells[0].text, "Vermask");
    EXPECT_EQ(keypads->rows[1].cells[1].text, "Partition 2");
    EXPECT_EQ(keypads->rows[2].cells[0].text, "Unknown. ID:6");
}

TEST(DiagObjects, EveryCodeOfTheTableHasItsView) {
    // The list is written out by hand, so an object added with a view needs its code here and the
    // count below raised.
    const std::uint32_t kWithViews[] = {0x101, 0x102, 0x104, 0x201, 0x202, 0x301, 0x302, 0x303, 0x401, 0x402, 0xF01,
                                        0xF02, 0xF03, 0xF04, 0x501, 0x502, 0x503, 0x504, 0x601, 0x701, 0x702, 0x703,
                                        0x801, 0x802, 0x803, 0x901, 0xA01, 0xB01, 0xB02, 0xB03, 0xC01, 0xD01, 0xE01};
    EXPECT_EQ(std::size(kWithViews), 33u);
    for (std::uint32_t c : kWithViews) EXPECT_NE(view(c), nullptr) << std::hex << c;
    // These two are defined but have no view of their own, so makeView returns null and its
    // callers have to expect that. 0x505 supplies the types shown by the 0x504 list.
    for (std::uint32_t c : {0x403u, 0x505u}) {
        ASSERT_NE(findObjectDef(c), nullptr);
        EXPECT_EQ(makeView(*findObjectDef(c), 1040), nullptr);
    }
    // A code without a definition is told apart from one without a view: the lookup itself returns
    // null, so the result must be checked before it is passed to makeView.
    EXPECT_EQ(findObjectDef(0x103), nullptr);
}

} // namespace
