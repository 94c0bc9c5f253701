#include "core/helpers/device_text.h"

#include <gtest/gtest.h>

TEST(DeviceText, CyrillicBaseMapsHighBytesToCyrillicBlock) {
    EXPECT_EQ(ZoneNameUnicode("\x80", 1040), QString(QChar(0x0410)));
    EXPECT_EQ(ZoneNameUnicode("\xBF", 1040), QString(QChar(0x044F)));
    EXPECT_EQ(ZoneNameUnicode("A", 1040), "A");
    EXPECT_EQ(SaveZoneNameUnicode(QString(QChar(0x0410)), 1040), "\x80");
    EXPECT_EQ(SaveZoneNameUnicode(QString::fromUtf8("Зона 1"), 1040), "\x87\xAE\xAD\xA0 1");
    EXPECT_EQ(ZoneNameUnicode("\x87\xAE\xAD\xA0 1", 1040), QString::fromUtf8("Зона 1"));
}

TEST(DeviceText, Base128TakesEveryByteAsItself) {
    EXPECT_EQ(ZoneNameUnicode("\xC4\xF6", 128), QString::fromUtf8("Äö"));
    EXPECT_EQ(SaveZoneNameUnicode(QString::fromUtf8("Äö"), 128), "\xC4\xF6");
    for (int b = 1; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        EXPECT_EQ(SaveZoneNameUnicode(ZoneNameUnicode(one, 128), 128), one) << b;
    }
}

TEST(DeviceText, DecodingStopsAtNul) {
    EXPECT_EQ(ZoneNameUnicode(std::string_view("AB\0CD", 5), 1040), "AB");
}

TEST(DeviceText, CharacterOutsideTheBaseBecomesQuestionMark) {
    // "Ä" is outside the Cyrillic window, Cyrillic outside the base-128 window; an emoji (two
    // UTF-16 units) is one character; an embedded NUL would end the device text early.
    EXPECT_EQ(SaveZoneNameUnicode(QString::fromUtf8("AÄB"), 1040), "A?B");
    EXPECT_EQ(SaveZoneNameUnicode(QString::fromUtf8("Я"), 128), "?");
    EXPECT_EQ(SaveZoneNameUnicode(QString::fromUtf8("x😀y"), 1040), "x?y");
    EXPECT_EQ(SaveZoneNameUnicode(QString(QChar(0)) + "Z", 1040), "?Z");
    EXPECT_EQ(SaveZoneNameUnicode(QString(QChar(1040 + 128)), 1040), "?");
    EXPECT_EQ(SaveZoneNameUnicode(QString(QChar(1039)), 1040), "?");
}

TEST(DeviceText, LongTextIsNotCut) {
    const std::string longName(80, 'n');
    EXPECT_EQ(ZoneNameUnicode(longName, 1040).size(), 80);
}
