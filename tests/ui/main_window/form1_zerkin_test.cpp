// End to end through the main window: simulated Zerkins of both list formats and a whole-image
// one in "another process". Read fills the shared communicator tabs; a Write without edits
// changes nothing; one edit per section sends exactly those items (or bytes).
#include "devsim/models/zerkin_model.h"
#include "form1_morvik_support.h"
#include "pages/communicators/ui/communicator_family.h"
#include "pages/communicators/ui/zerkin_page.h"

#include "core/dataset/data_table.h"
#include "pages/communicators/ui/yarlo_page.h"
#include "ui/main_window/form1_ui.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

// writeProtocol picks the branch the whole test takes: 1 expects items under their new keys, 0
// under their old ids, and -1 means the device takes a whole image instead of a list.
struct Firmware {
    const char* model;
    int layoutIndex;
    int writeProtocol;
};

class Form1Zerkin : public form1test::WindowTest<::testing::TestWithParam<Firmware>> {};

// Lowest byte first, cut or zero-filled to width: le(3853, 4) is 0x0F0D and gives 0D 0F 00 00.
QByteArray le(std::uint32_t v, int width) {
    QByteArray b;
    for (int k = 0; k < width; ++k) b += char((v >> (8 * k)) & 0xFF);
    return b;
}
// Pads with zero bytes up to the fixed field width, so "web" at 32 becomes three letters and 29
// zeros. This also checks that no tail of a longer old text is left in the field.
QByteArray text(const char* s, int width) {
    QByteArray b(s);
    b.resize(width, '\0');
    return b;
}

// An edit: the box, the new text, its new key and old id, its bytes and (whole image v3) offset.
struct Edit {
    const char* box;
    const char* text;
    // Only one of the two is used per run: key for writeProtocol 1, oldId for 0. The whole image
    // run uses neither and goes by the offset.
    std::uint32_t key, oldId;
    int at;
    QByteArray bytes;
};

TEST_P(Form1Zerkin, ReadFillsThePageAndWritesSendExactlyTheEdits) {
    const Firmware f = GetParam();
    devsim::SimHidBackend sim(devsim::createSimModel(f.model));
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    // Holds the simulator's mutex for the length of fn. The plain auto return type makes the
    // result a copy, so callers can go on using it after the lock is released.
    auto locked = [&](auto fn) {
        std::lock_guard lock(sim.mutex());
        return fn(sim.device());
    };
    // The cast is unchecked, so each model name in the parameter list must create a ZerkinModel.
    // The written-out return type keeps this a reference; without it the lambda would return a
    // copy of the model.
    auto model = [&](devsim::SimDevice& d) -> devsim::ZerkinModel& { return static_cast<devsim::ZerkinModel&>(d.model()); };
    // Image and items are copied before the window exists, so they hold the state ahead of any
    // read or write.
    const QByteArray original = locked([](devsim::SimDevice& d) { return d.image; });
    const auto items = locked([&](devsim::SimDevice& d) { return model(d).items; });
    Form1 w;
    w.show();
    auto* family = dynamic_cast<CommunicatorFamily*>(w.family(devcode::Wendar));
    ASSERT_NE(family, nullptr);
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(form1test::waitFor([&] { return rec.ConfigPresent == 1 && rec.PageState == int(PageStateCode::ReadOk); }, 15000))
        << messages.join("\n").toStdString();
    EXPECT_EQ(rec.LayoutIndex, f.layoutIndex);
    EXPECT_EQ(rec.WriteProtocol, f.writeProtocol);
    w.dispatch().commands().ShowUSBdeviceTab();
    // Waits for both the page of device code 22 and a cleared read/write flag, as the checks below
    // read the controls straight away.
    ASSERT_TRUE(form1test::waitFor([&] { return rec.PageDeviceCode == 22 && w.windowState().FlagReadOrWrite == 0; }, 8000));
    ZerkinPage* page = family->zerkinPage();
    ASSERT_NE(page, nullptr);
    ControlAccess& c = page->page().controls();
    EXPECT_EQ(c.text("tbCommUnitId"), "1a2b");
    EXPECT_EQ(c.text("tbCommSmsPassword"), "1234");
    EXPECT_EQ(c.text("tbCommMicGain"), "7");
    EXPECT_EQ(c.text("tbCommSmsRecipient1"), "37060000001");
    EXPECT_EQ(c.text("tbCommTiming1"), "1000");
    EXPECT_EQ(c.text("tbCommIp1Server"), "recv.example.invalid");
    EXPECT_EQ(c.text("tbCommIp1Port"), "5000");
    EXPECT_NE(page->page().outControls(), nullptr);
    EXPECT_EQ(w.usbLink()->FirstPassHID, "1234");
    EXPECT_FALSE(c.visible("tbCommServer"));
    // The Zerkin-only controls.
    EXPECT_TRUE(c.visible("gbCommZerkinTamper"));
    // Checked for the list forms only; the whole image run skips these starting values, though it
    // edits two of these boxes later.
    if (f.writeProtocol != -1) {
        EXPECT_EQ(c.text("tbCommTamperAlarmText"), "Tamper");
        EXPECT_TRUE(c.checked("chkCommTamperAlarm"));
        EXPECT_EQ(c.text("tbCommRetryDelay"), "30");
        EXPECT_TRUE(c.checked("chkCommRetry1"));
        EXPECT_FALSE(c.checked("chkCommRetry2"));
        EXPECT_TRUE(c.checked("chkCommRetry3"));
        EXPECT_EQ(c.index("cmbCommSiaVersion"), 0);  // DC-09-2013
    }
    // "GPRS" and "GSM" read "2G/3G" here; the panel bus offers every choice, DSC PC585 by its long name.
    auto* admins = w.findChild<QGroupBox*>("gbCommAdmins");
    ASSERT_NE(admins, nullptr);
    EXPECT_EQ(admins->title(), "Configuration via 2G/3G");
    EXPECT_EQ(w.findChild<QLabel*>("lblCommDtmfLevel")->text(), "2G/3G DTMF Detect Level");
    auto* connType = w.findChild<QComboBox*>("cmbCommIp1ConnType");
    ASSERT_NE(connType, nullptr);
    EXPECT_EQ(connType->itemText(0), "via 2G/3G");
    EXPECT_EQ(connType->itemText(1), "via Ethernet");
    DataSet& tables = *w.components().NewDataSet;
    EXPECT_EQ(tables.table("TableET47")->value(0, "EventT47").toString(), "2G/3G Data Link Lost");
    EXPECT_EQ(tables.table("TableET47")->value(2, "EventT47").toString(), "Ethernet Data Link Lost");
    EXPECT_EQ(c.text("rbCommPanelBus4"), "DSC PC585-1565-5010");
    EXPECT_TRUE(c.visible("pnCommPanelSerialBus"));
    EXPECT_TRUE(c.visible("rbCommPanelBus2"));
    // The box has to end up off again, or the write without edits below would find a change to
    // send.
    c.setChecked("chkCommRemoteAnyPhone", true);
    EXPECT_FALSE(c.enabled("tbCommAdmin1"));
    c.setChecked("chkCommRemoteAnyPhone", false);
    EXPECT_TRUE(c.enabled("tbCommAdmin1"));

    // The result says whether the expected outcome came in time, not whether something was sent:
    // write(false) returns true once the page reports WriteWarning.
    const auto write = [&](bool expectSent) {
        const int before = locked([](devsim::SimDevice& d) { return d.writesCommitted; });
        messages.clear();
        // Clears the state left by the read or the previous write, so the waits below can't be met
        // by an old result.
        rec.PageState = 0;
        w.dispatch().commands().CommandWRITE();
        if (!expectSent) return form1test::waitFor([&] { return rec.PageState == int(PageStateCode::WriteWarning); }, 5000);
        return form1test::waitFor(
            [&] {
                // Both are needed: the raised count proves the device committed a write, and
                // WriteOk that the window has finished with it.
                return locked([](devsim::SimDevice& d) { return d.writesCommitted; }) > before &&
                       rec.PageState == int(PageStateCode::WriteOk);
            },
            40000);
    };
    const bool list = f.writeProtocol != -1;
    // Read + Write: a list form has nothing to send; a whole image goes back unchanged.
    ASSERT_TRUE(write(!list)) << messages.join("\n").toStdString() << " state " << rec.PageState << " "
                              << locked([&](devsim::SimDevice& d) { return model(d).writtenIds.size(); });
    if (list) {
        EXPECT_TRUE(locked([&](devsim::SimDevice& d) { return model(d).receivedBlobs.isEmpty(); }));
    } else {
        EXPECT_EQ(locked([](devsim::SimDevice& d) { return d.image; }), original);
    }

    // The bytes are what the device must hold, which may differ from the typed text: a retry delay
    // of 2000 is stored as 1440, or A0 05.
    const Edit edits[] = {
        {"tbCommTiming2", "3853", 0x10002004, 210, 3244, le(3853, 4)},               // system parameters
        {"tbCommSmsRecipient1", "37069999999", 0x10009010, 217, 3272, text("37069999999", 16)},  // SMS settings
        {"tbCommApn", "web", 0x10014020, 231, 3461, text("web", 32)},                 // GPRS
        {"tbCommIp1Port", "6000", 0x10068004, 333, 4008, le(6000, 4)},                // IP receivers
        {"tbCommTamperAlarmText", "Box open", 0x10182020, 616, 5106, text("Box open", 32)},  // tamper input
        {"tbCommRetryDelay", "2000", 0x1018A002, 641, 5182, le(1440, 2)},             // kept at most a day
    };
    QByteArray expected = original;
    for (const Edit& e : edits) {
        c.setText(e.box, e.text);
        // Each replacement is as long as the field it covers, so later offsets stay true. Bytes
        // outside the edits keep their original values and are compared too.
        expected.replace(e.at, e.bytes.size(), e.bytes);
    }
    // A signed gain from index 5 (the list-form ones); index 3 refuses it and keeps 7.
    c.setText("tbCommMicGain", "-1");
    if (!list) expected.replace(3240 + 112, 1, QByteArray(1, 7));
    ASSERT_TRUE(write(true)) << messages.join("\n").toStdString();
    if (list) {
        const auto ids = locked([&](devsim::SimDevice& d) { return model(d).writtenIds; });
        // A single entry means the write without edits left none and that all seven items went out
        // together.
        ASSERT_EQ(ids.size(), 1);
        QList<std::uint32_t> want;
        for (const Edit& e : edits) want << (f.writeProtocol == 1 ? e.key : e.oldId);
        // The gain isn't in the edits table because its outcome differs by form, so its id is
        // added by hand.
        want << (f.writeProtocol == 1 ? 0x1000E001u : 222u);
        // Sorting makes the order of sending irrelevant, while a missing, extra or repeated item
        // still fails the comparison.
        std::sort(want.begin(), want.end());
        QList<std::uint32_t> got = ids[0];
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, want);
        for (const Edit& e : edits)
            EXPECT_EQ(locked([&](devsim::SimDevice& d) { return model(d).item(f.writeProtocol == 1 ? e.key : e.oldId); }),
                      e.bytes)
                << e.box;
        // A gain of -1 is stored as one signed byte, FF.
        EXPECT_EQ(locked([&](devsim::SimDevice& d) { return model(d).item(f.writeProtocol == 1 ? 0x1000E001u : 222u); }),
                  QByteArray(1, char(0xFF)));
        // An unchanged count shows that the write replaced existing items and added no new ones.
        EXPECT_EQ(locked([&](devsim::SimDevice& d) { return model(d).items.size(); }), items.size());
    } else {
        EXPECT_EQ(c.text("tbCommMicGain"), "7");
        const QByteArray written = locked([](devsim::SimDevice& d) { return d.image; });
        // Stops here on a size mismatch, since the loop indexes both arrays by the written length.
        ASSERT_EQ(written.size(), expected.size());
        for (int i = 0; i < written.size(); ++i)
            EXPECT_EQ(std::uint8_t(written[i]), std::uint8_t(expected[i])) << "byte " << i;
    }
    // Another communicator page puts the default network names back.
    family->yarloPage()->yarlo_page();
    // The same widget pointers as before are read again, because both pages use the same tabs.
    EXPECT_EQ(admins->title(), "Configuration via GPRS");
    EXPECT_EQ(connType->itemText(0), "via GPRS");
}

INSTANTIATE_TEST_SUITE_P(Communicators, Form1Zerkin,
                         ::testing::Values(Firmware{"zerkin", 5, 1}, Firmware{"zerkin-old", 5, 0},
                                           Firmware{"zerkin-1.3", 3, -1}),
                         [](const auto& info) {
                             // Each parameter set needs its own name, made of letters and digits,
                             // for GoogleTest to accept it.
                             return std::string(info.param.writeProtocol == 1   ? "NewList"
                                                : info.param.writeProtocol == 0 ? "OldList"
                                                                                : "WholeImage");
                         });

} // namespace
