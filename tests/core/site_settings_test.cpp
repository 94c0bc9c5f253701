#include "core/site_settings.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

TEST(SiteSettings, ParsesKeyValueLines) {
    const SiteSettings s = SiteSettings::parse(
        "\xEF\xBB\xBF# comment\r\nUpdateFolder=https://u.example.invalid/a=b/\r\n\r\nNavroVid = 12AB\nbroken\n"
        "RelayServer=relay.example.invalid\rNavroPid=0001");
    EXPECT_EQ(s.updateFolder(), "https://u.example.invalid/a=b/");
    EXPECT_EQ(s.navroVid(), "12AB");
    EXPECT_FALSE(s.contains("broken"));
    // A lone CR ends a line too: no value carries a line break into the files it fills.
    EXPECT_EQ(s.relayServer(), "relay.example.invalid");
    EXPECT_EQ(s.navroPid(), "0001");
    EXPECT_EQ(s.value("missing", "x"), "x");
}

TEST(SiteSettings, ShippedFileHoldsEveryInstallationValue) {
    QFile f(TARVIK_SOURCE_RESOURCES "/site.dat");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const SiteSettings s = SiteSettings::parse(f.readAll());
    EXPECT_TRUE(s.updateFolder().startsWith("https://"));
    EXPECT_TRUE(s.updateFolder().endsWith("/"));
    EXPECT_FALSE(s.relayServer().isEmpty());
    const QRegularExpression hex4("^[0-9A-F]{4}$"), digits4("^[0-9]{4}$"), digits6("^[0-9]{6}$");
    EXPECT_TRUE(hex4.match(s.navroVid()).hasMatch());
    EXPECT_TRUE(hex4.match(s.navroPid()).hasMatch());
    for (const char* key : {"FirstPassHID", "SecondPassHID", "VariantPassHID", "OldVelmoraPassHID",
                            "SmsPassDefault", "UserCodeDefault"})
        EXPECT_TRUE(digits4.match(s.value(key)).hasMatch()) << key;
    for (const char* key : {"FirstPassHID6", "SecondPassHID6"})
        EXPECT_TRUE(digits6.match(s.value(key)).hasMatch()) << key;
    EXPECT_EQ(s.defaultEncryptionKey(), QByteArray("5827364918273645"));
    EXPECT_NE(s.zerkinOldListTag(), 0u);
    const QByteArray pem = s.updatePublicKeyPem();
    EXPECT_TRUE(pem.startsWith("-----BEGIN PUBLIC KEY-----\n"));
    EXPECT_FALSE(pem.contains("PRIVATE"));
}
