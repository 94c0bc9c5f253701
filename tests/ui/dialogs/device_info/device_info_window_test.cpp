#include "ui/dialogs/device_info/device_info_window.h"

#include "core/device_code.h"

#include "core/device_info/fake_device_info_provider.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

namespace {
int argc = 1;
char arg0[] = "tarvik_ui_dialogs_device_info_tests";
char* argv[] = {arg0, nullptr};

QString text(QWidget* w, const char* name) {
    auto* l = w->findChild<QLabel*>(name);
    return l ? l->text() : QString("<missing %1>").arg(name);
}
} // namespace

TEST(DeviceInfoWindow, ShowsTheRowsAndCountsOfTheProvider) {
    QApplication app(argc, argv);
    QWidget owner;
    FakeDeviceInfoProvider p;
    p.words = {{"Active Zones:", "Aktyvios zonos:"}, {"connected", "prijungtas"}};
    p.zones = 38;
    p.outputs = 5;
    p.atz = 1;
    p.info = {{0, "3.1"}, {1, "1.2"}, {3, "2.0"}};
    DeviceInfoWindow* w = DeviceInfoWindow::open(p, &owner);
    ASSERT_EQ(DeviceInfoWindow::open(p, &owner), w);  // one at a time
    w->RenewInfo(devcode::Talvane, 1, 1);

    EXPECT_EQ(w->windowTitle(), "Admin Panel");
    EXPECT_EQ(text(w, "HeaderLabel"), "Device Information");
    EXPECT_EQ(text(w, "DeviceNameLabel"), "Talvane");
    EXPECT_EQ(text(w, "FirmwareLabel"), "firmware 7.16");
    EXPECT_EQ(text(w, "StateLabel"), "prijungtas");
    EXPECT_TRUE(w->findChild<QLabel*>("RemoteIcon")->isVisibleTo(w));
    EXPECT_EQ(text(w, "ZonesCaption"), "Aktyvios zonos:");
    EXPECT_EQ(text(w, "ZonesValue"), "38");
    EXPECT_EQ(text(w, "OutputsValue"), "5");
    EXPECT_EQ(text(w, "WirelessModeValue"), "ON");
    EXPECT_EQ(text(w, "WirelessModuleVersion"), "3.1");
    EXPECT_EQ(text(w, "AtzModeValue"), "ON");
    EXPECT_EQ(text(w, "ExpansionVersion"), "1.2 (1); n/a (2);");
    EXPECT_EQ(text(w, "Keypad1Label"), "Key-pad1: ");
    EXPECT_EQ(text(w, "Keypad1Kind"), "Vermask");
    EXPECT_EQ(text(w, "Keypad1Version"), "2.0");
    EXPECT_EQ(text(w, "Keypad4Version"), "--");

    // The links reach the page through the provider.
    emit w->findChild<QLabel*>("WirelessViewLink")->linkActivated("view");
    emit w->findChild<QLabel*>("ZonesViewLink")->linkActivated("view");
    EXPECT_EQ(p.rfShown, 1);
    EXPECT_EQ(p.zonesShown, 1);

    // A page without a device: fixed counts and "n/a" elsewhere, links off.
    DevicePageRecord r{};
    r.PageDeviceCode = devcode::Vitrol;
    DeviceInfoWindow::RenewDeviceInfoWindow(r, 0);
    EXPECT_EQ(text(w, "StateLabel"), "not connected");
    EXPECT_EQ(text(w, "ZonesValue"), "3");
    EXPECT_EQ(text(w, "OutputsValue"), "1");
    EXPECT_EQ(text(w, "WirelessModeValue"), "n/a");
    EXPECT_EQ(text(w, "AtzModeValue"), "n/a");
    EXPECT_FALSE(w->findChild<QLabel*>("WirelessViewLink")->isEnabled());
    EXPECT_FALSE(w->findChild<QLabel*>("RemoteIcon")->isVisibleTo(w));
    delete w;
    EXPECT_EQ(DeviceInfoWindow::current(), nullptr);
}
