// End to end through the main window: a simulated Korvin in "another process". Its first line
// creates the Korvin window in the page area and reads it; Read + Write leaves the device's
// image as it was; one edit per tab changes exactly its bytes; the live status and the
// diagnostic values show; the remote page gets a window of its own; closing disposes them.
#include "devsim/models/korvin_model.h"
#include "form1_sim_support.h"
#include "pages/device_windows/ui/device_windows_family.h"
#include "pages/device_windows/ui/korvin_window.h"
#include "ui/dispatch/window_dispatch.h"

#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

struct Firmware {
    const char* model;
    int layout;
    int size;
};

class Form1Korvin : public form1test::WindowTest<::testing::TestWithParam<Firmware>> {};

DeviceWindowsFamily* familyOf(Form1& w) { return dynamic_cast<DeviceWindowsFamily*>(w.family(18)); }

KorvinWindow* windowOf(Form1& w, int connection) {
    DeviceWindowsFamily* f = familyOf(w);
    DeviceManagement* d = f && f->deviceList() ? f->deviceList()->find(connection, 18) : nullptr;
    return d ? dynamic_cast<KorvinWindow*>(d->window()) : nullptr;
}

TEST_P(Form1Korvin, ReadEditsAndWritesThroughTheRealWindow) {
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
    ASSERT_TRUE(form1test::waitFor([&] { return rec.DeviceCode == 18; }, 8000));
    // The first line made the window in the page area, and the version answer read it.
    ASSERT_TRUE(form1test::waitFor([&] { return rec.ConfigPresent == 1; }, 15000)) << messages.join("\n").toStdString();
    KorvinWindow* k = windowOf(w, 0);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->tabs()->parentWidget()->objectName(), "formClient");
    // Behind the start page until its own page is shown: nothing of it shows below the start page.
    EXPECT_TRUE(k->tabs()->isHidden());
    familyOf(w)->showPage(18, 0);
    EXPECT_FALSE(k->tabs()->isHidden());
    EXPECT_EQ(k->logic().VertionIndex, f.layout);
    EXPECT_EQ(k->controls().text("txtOutputName"), "Heating");
    EXPECT_EQ(k->controls().visible("txtUser3"), f.layout == 1);
    // The live status and, once the diagnostics menu added its page, the diagnostic values.
    ASSERT_TRUE(form1test::waitFor([&] { return k->controls().text("lblIn1Value").startsWith("12.500 V"); }, 8000));
    EXPECT_EQ(k->controls().text("lblIn2Value").left(7), "0.000 V");
    familyOf(w)->startDeviceDiagnostic(18, 0);
    ASSERT_TRUE(form1test::waitFor([&] { return k->controls().text("lblDiagPower") == "12.600 V"; }, 8000));
    EXPECT_EQ(k->tabs()->count(), 6);

    // The Korvin page shown, Write of what was read changes no byte.
    w.dispatch().commands().ShowUSBdeviceTab();
    EXPECT_EQ(rec.PageDeviceCode, 18);
    const auto write = [&] {
        const int before = locked([](devsim::SimDevice& d) { return d.writesCommitted; });
        w.dispatch().commands().CommandWRITE();
        return form1test::waitFor(
            [&] { return locked([](devsim::SimDevice& d) { return d.writesCommitted; }) > before && rec.PageState == 2; },
            20000);
    };
    ASSERT_TRUE(write()) << messages.join("\n").toStdString();
    EXPECT_EQ(locked([](devsim::SimDevice& d) { return d.image; }), original);
    const QByteArrayList sent = locked([](devsim::SimDevice& d) { return d.receivedCommands(); });
    EXPECT_EQ(int(std::count_if(sent.begin(), sent.end(), [](const QByteArray& c) { return c.startsWith("PFW:"); })),
              (f.size + 15) / 16) << "34 lines for 540 bytes, 29 for 460";

    // One edit per tab: exactly those bytes change (and the CRC).
    const int d = f.layout == 0 ? 80 : 0;
    struct Edit {
        const char* box;
        const char* value;
        int offset;
        QByteArray bytes;
    };
    const Edit kEdits[] = {
        {"txtUser2", "+37061111111", 16, QByteArray("+37061111111\0\0\0\0", 16)},
        {"txtOutputName", "Pump", 213 - d, QByteArray("Pump\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 24)},
        {"txtMicGain", "12", 237 - d, QByteArray("\x0C", 1)},
        {"txtIn1Threshold", "4000", 244 - d, QByteArray("\xA0\x0F", 2)},
    };
    QByteArray expected = original;
    for (const Edit& e : kEdits) {
        k->controls().setText(e.box, e.value);
        expected.replace(e.offset, e.bytes.size(), e.bytes);
    }
    ASSERT_TRUE(write()) << messages.join("\n").toStdString();
    const QByteArray now = locked([](devsim::SimDevice& d) { return d.image; });
    EXPECT_EQ(now.left(f.size - 8), expected.left(f.size - 8));
    EXPECT_TRUE(devsim::korvinImagePasses(now, f.layout));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();

    // The remote page makes (18, 1); the USB window is only hidden.
    familyOf(w)->showPage(18, 1);
    ASSERT_NE(windowOf(w, 1), nullptr);
    EXPECT_EQ(windowOf(w, 0), k);
    EXPECT_TRUE(k->tabs()->isHidden());
    EXPECT_FALSE(windowOf(w, 1)->tabs()->isHidden());

    // Closing the main window disposes every object.
    w.close();
    EXPECT_TRUE(familyOf(w)->deviceList()->items().empty());
}

INSTANTIATE_TEST_SUITE_P(Layouts, Form1Korvin,
                         ::testing::Values(Firmware{"korvin", 1, 540}, Firmware{"korvin-1.0", 0, 460}));

} // namespace
