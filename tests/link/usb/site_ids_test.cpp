#include "link/usb/hidapi_backend.h"
#include "link/usb/site_values.h"
#include "usb_test_support.h"

TEST(UsbIds, FourHexDigitsOnly) {
    std::uint16_t id = 0;
    EXPECT_TRUE(usb::parseUsbId("04D8", id));
    EXPECT_EQ(id, 0x04D8);
    EXPECT_TRUE(usb::parseUsbId("abcd", id));
    EXPECT_EQ(id, 0xABCD);
    for (const char* bad : {"", "123", "12345", "12G4", "-123", " 123"}) EXPECT_FALSE(usb::parseUsbId(bad, id)) << bad;
}

TEST(UsbIds, TheUdevRuleCarriesTheIdsOfTheShippedSiteDat) {
    QFile site(TARVIK_SOURCE_RESOURCES "/site.dat");
    ASSERT_TRUE(site.open(QIODevice::ReadOnly));
    SiteSettings::setInstance(SiteSettings::parse(site.readAll()));
    const auto ids = usb::navroUsbIds();
    ASSERT_TRUE(ids);
    QFile rule(TARVIK_UDEV_RULE);
    ASSERT_TRUE(rule.open(QIODevice::ReadOnly)) << "the build makes the rule from site.dat";
    const QString text = QString::fromLatin1(rule.readAll());
    EXPECT_TRUE(text.contains(QString("ATTRS{idVendor}==\"%1\"").arg(ids->vid, 4, 16, QChar('0'))));
    EXPECT_TRUE(text.contains(QString("ATTRS{idProduct}==\"%1\"").arg(ids->pid, 4, 16, QChar('0'))));
    EXPECT_TRUE(text.contains("TAG+=\"uaccess\""));
}
