// End to end through the main window: simulated Velmora and Sokira panels in "another process".
// Plugged in, the panel is identified and read into the model's MAIN as its image says (the
// start page names the model and shows "Read OK"), and Write sends the unchanged configuration
// back, leaving the panel's image byte for byte as it was but for the Sokira's save bit.
#include "core/device_code.h"
#include "core/helpers/crc.h"
#include "devsim/models/wireless_model.h"
#include "devsim/sim_hid_backend.h"
#include "form1_sim_support.h"
#include "pages/wireless_panels/ui/wireless_family.h"
#include "pages/wireless_panels/wireless_module.h"
#include "ui/dispatch/window_dispatch.h"
#include "ui/status/status_pump_binding.h"

#include "core/helpers/ui/file_dialogs.h"

#include <QAbstractButton>
#include <QFile>
#include <QFileDialog>
#include <QLabel>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// One simulated panel per case, with what the window must make of it: the device code and layout
// index in the record, and the name on the start page. The model string itself may differ from
// that name, as "ferlan" is expected to show up as a Sokira.
struct Firmware {
    const char* model;
    int deviceCode;
    int layoutIndex;
    const char* name;  // on the start page
};

class Form1WirelessPanels : public form1test::WindowTest<::testing::TestWithParam<Firmware>> {};

// Returns null when the family under the Velmora code is not a wireless one, so callers have to
// check the result. The same module holds both the Velmora and the Sokira structure.
WirelessPanelModule* moduleOf(Form1& w) {
    auto* family = dynamic_cast<WirelessPanelFamily*>(w.family(devcode::Velmora));
    return family ? family->module() : nullptr;
}

// An absent status button gives an empty text instead of a crash, so the function can be polled at
// any moment and the condition on it is simply not met yet.
QString statusText(Form1& w) {
    QAbstractButton* b = w.statusPump().widgets().statusButton;
    return b ? b->text() : QString();
}

TEST_P(Form1WirelessPanels, ReadFillsMainAndAnUnchangedWriteKeepsTheImage) {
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
    WirelessPanelModule* module = moduleOf(w);
    ASSERT_NE(module, nullptr);
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    // Identification and reading are awaited separately, so a timeout shows which stage failed.
    // The second wait also prints the lines the panel received up to then.
    ASSERT_TRUE(form1test::waitFor([&] { return rec.DeviceCode == f.deviceCode; }, 8000));
    ASSERT_TRUE(form1test::waitFor([&] { return rec.ConfigPresent == 1; }, 15000))
        << messages.join("\n").toStdString() << "\n"
        << locked([](devsim::SimDevice& d) { return d.receivedCommands(); }).join(" ").toStdString();
    EXPECT_EQ(rec.LayoutIndex, f.layoutIndex);
    EXPECT_TRUE(form1test::waitFor([&] { return statusText(w).endsWith("Read OK"); }, 8000))
        << statusText(w).toStdString();
    auto* name = w.findChild<QLabel*>("usbDevName");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), f.name);
    // A view onto the bytes of the original image, not a copy. It stays valid because that array
    // is const and lives to the end of the test.
    const auto img = std::span(reinterpret_cast<const std::uint8_t*>(original.constData()), std::size_t(original.size()));
    if (f.deviceCode == 6) {
        // The reference structure is decoded from the panel's image with the layout's own
        // converter. memcmp then compares the complete structures, including bytes the converter
        // may not fill, so both sides must start out alike there.
        auto expected = std::make_unique<ConfigStructureMAIN_Velmora>();
        velmoraImageToMain(f.layoutIndex, img, *expected);
        EXPECT_EQ(std::memcmp(&module->velmoraMain(), expected.get(), sizeof(*expected)), 0);
    } else {
        auto expected = std::make_unique<ConfigStructureMAIN_Sokira>();
        sokiraImageToMain(f.layoutIndex, img, *expected);
        EXPECT_EQ(std::memcmp(&module->sokiraMain(), expected.get(), sizeof(*expected)), 0);
    }
    ASSERT_TRUE(form1test::waitFor(
        [&] { return w.windowState().FlagReadOrWrite == 0 && !w.statusPump().timers().isActive(TimerId::FollowUp); },
        8000));

    // The received lines are dropped here so that the PFW count at the end covers the write alone
    // and not the traffic of the read.
    locked([](devsim::SimDevice& d) {
        d.clearReceived();
        return 0;
    });
    w.dispatch().commands().CommandWRITE();
    ASSERT_TRUE(form1test::waitFor(
        [&] {
            return locked([](devsim::SimDevice& d) { return d.writesCommitted; }) > 0 &&
                   rec.PageState == int(PageStateCode::WriteOk);
        },
        40000))
        << messages.join("\n").toStdString() << " state " << rec.PageState;
    // The pages' savers ran: a Sokira's save sets bit 0 of 2769 (and so changes the CRC).
    QByteArray expected = original;
    if (f.deviceCode == 16) {
        // The bit is set before the CRC is computed because the CRC covers this byte. The CRC then
        // goes in low byte first, at 6 bytes from the end on layout 0 and 8 bytes on the others.
        expected[2769] = char(std::uint8_t(expected[2769]) | 1);
        const int crcAt = int(expected.size()) - (f.layoutIndex == 0 ? 6 : 8);
        const std::uint16_t crc = crc_16(reinterpret_cast<const std::uint8_t*>(expected.constData()), std::uint16_t(crcAt));
        expected[crcAt] = char(crc & 0xFF);
        expected[crcAt + 1] = char(crc >> 8);
    }
    EXPECT_EQ(locked([](devsim::SimDevice& d) { return d.image; }), expected);
    int pfw = 0;
    for (const QByteArray& c : locked([](devsim::SimDevice& d) { return d.receivedCommands(); }))
        pfw += c.startsWith("PFW:") ? 1 : 0;
    // The image travels in blocks of 16 bytes, one PFW line each, and the division rounds up for a
    // partial last block: 33 bytes would need (33 + 15) / 16 = 3 lines. A repeated or skipped
    // block makes the count differ.
    EXPECT_EQ(pfw, (original.size() + 15) / 16);
}

INSTANTIATE_TEST_SUITE_P(Panels, Form1WirelessPanels,
                         ::testing::Values(Firmware{"velmora", 6, 10, "Quenta"}, Firmware{"velmora-5.5", 6, 6, "Quenta"},
                                           Firmware{"velmora-4.3", 6, 0, "Quenta"}, Firmware{"sokira", 16, 3, "Sokira"},
                                           Firmware{"sokira-1.0", 16, 0, "Sokira"}, Firmware{"ferlan", 16, 3, "Sokira"}),
                         [](const auto& info) {
                             // This case has the same code and layout as "sokira" and would also
                             // be called Sokira3, but GoogleTest needs unique names. The
                             // string_view makes this a comparison of the text and not of two
                             // pointers.
                             if (info.param.model == std::string_view("ferlan")) return std::string("FerlanAsSokira3");
                             return std::string(info.param.deviceCode == 6 ? "Velmora" : "Sokira") +
                                    std::to_string(info.param.layoutIndex);
                         });

class Form1WirelessFiles : public form1test::WindowTest<> {};

// The Files menu's Save and Load on a read Velmora (the page sets its code; the page itself
// comes later): the saved file is the device's image as read, and a file of another layout asks
// before it is loaded into MAIN.
TEST_F(Form1WirelessFiles, SaveAndLoadFromTheWindow) {
    devsim::SimHidBackend sim(devsim::createSimModel("velmora"));
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    QByteArray original;
    {
        // The lock is held for this small block only. Kept any longer, it would keep others that
        // need the same mutex from reaching the device while the window reads it.
        std::lock_guard lock(sim.mutex());
        original = sim.device().image;
    }
    Form1 w;
    w.show();
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(form1test::waitFor([&] { return rec.ConfigPresent == 1 && w.windowState().FlagReadOrWrite == 0; }, 15000));
    // The device tab is not opened in this test, so the code the page would have set is filled in
    // by hand before the file commands run.
    rec.PageDeviceCode = 6;

    QString path = folder.filePath("velmora.CFG");
    // The hook captures path by reference and reads it at each dialog. Assigning a new name later
    // is enough to point the load dialog at another file, but path must outlive both commands.
    setFileDialogHookForTests([&](QFileDialog&) { return path; });
    w.dispatch().commands().CommandSAVEFILE();
    ASSERT_TRUE(form1test::waitFor([&] { return rec.PageState == int(PageStateCode::CfgSaved); }, 3000))
        << messages.join("\n").toStdString();
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), original);

    // A layout-9 file on this layout-10 device.
    path = folder.filePath("velmora9.CFG");
    QByteArray nine = devsim::wirelessImage(devsim::WirelessModel::Velmora, 9);
    {
        // The inner block closes the file before the load starts, so the buffered bytes are on
        // disk when the window opens it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(nine);
    }
    // The reply to the window's question is set before the command, since the load goes ahead only
    // once the layout difference has been accepted.
    answer = true;
    w.dispatch().commands().CommandLOADFILE();
    ASSERT_TRUE(form1test::waitFor([&] { return rec.PageState == int(PageStateCode::CfgLoaded); }, 3000))
        << messages.join("\n").toStdString() << questions.join("\n").toStdString();
    ASSERT_GE(questions.size(), 1) << questions.join("\n").toStdString();
    EXPECT_TRUE(questions.join("\n").contains("Uploading config (V5.06.xx) for device firmware version (V15.06.xx)."))
        << questions.join("\n").toStdString();
    // The record keeps the layout of the connected device: loading a layout 9 file changes the
    // values in MAIN, not what the panel is.
    EXPECT_EQ(rec.LayoutIndex, 10);
    auto* family = dynamic_cast<WirelessPanelFamily*>(w.family(devcode::Velmora));
    ASSERT_NE(family, nullptr);
    auto expected = std::make_unique<ConfigStructureMAIN_Velmora>();
    // The order of the two conversions matters. The device's own image fills the structure first,
    // and the layout 9 file is then laid over it, so fields that layout 9 does not carry keep the
    // values read from the device.
    velmoraImageToMain(10, std::span(reinterpret_cast<const std::uint8_t*>(original.constData()), std::size_t(original.size())),
                       *expected);
    velmoraImageToMain(9, std::span(reinterpret_cast<const std::uint8_t*>(nine.constData()), std::size_t(nine.size())),
                       *expected);
    EXPECT_EQ(std::memcmp(&family->module()->velmoraMain(), expected.get(), sizeof(*expected)), 0);
}

} // namespace
