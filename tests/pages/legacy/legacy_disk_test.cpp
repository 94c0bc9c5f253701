// The legacy disk's files: the "version.ini" line, "sys.cfg" replaced but never created,
// "clock.cfg" and "telnum.dbm".
#include "pages/legacy/legacy_disk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using legacy_disk::LineResult;

// Opening with WriteOnly empties an existing file, and the QFile closes at the end of the helper,
// so the code under test reads complete contents. A failed ASSERT leaves only this helper; the
// calling test goes on.
void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A missing file comes back as "<missing>", so a comparison can tell it from a file that exists
// but is empty.
QByteArray get(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(LegacyDiskVersionLine, EndsWithinThirtyOneCharacters) {
    struct Case {
        QByteArray head;
        LineResult result;
        QByteArray text;
    };
    // 4 + 27 = 31 characters, the longest line still accepted; one more 'y' makes 32 and must be
    // refused.
    const QByteArray v31 = "V3.5" + QByteArray(27, 'x');
    const Case kCases[] = {
        {"V3.5\n", LineResult::Ok, "V3.5"},
        {"V3.5\r\n", LineResult::Ok, "V3.5"},  // CR LF is one line end
        {"V3.5\rjunk", LineResult::Ok, "V3.5"},
        {"V3.5", LineResult::Corrupted, ""},     // no line end at all
        {v31 + "\n", LineResult::Ok, v31},
        {v31 + "y\n", LineResult::Corrupted, ""}, // 32 characters before the end
        {"", LineResult::Corrupted, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.head.toStdString());
        const auto v = legacy_disk::versionLineOf(c.head);
        EXPECT_EQ(v.result, c.result);
        EXPECT_EQ(v.text, c.text);
    }
}

TEST(LegacyDiskVersionLine, NumbersAfterVAndTheDotAfterIt) {
    struct Case {
        QByteArray line;
        bool ok;
        std::uint32_t major, minor;
    };
    // Digits before the V are skipped ("1.2 V4.07" gives 4 and 7), a number missing on either side
    // of the dot counts as 0, and a line without the V or without the dot fails.
    const Case kCases[] = {
        {"V3.5", true, 3, 5},          {"Ostrel V6.12", true, 6, 12}, {"1.2 V4.07", true, 4, 7},
        {"V.3", true, 0, 3},           {"V3", false, 0, 0},           {"3.5", false, 0, 0},
        {"V12.x", true, 12, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line.toStdString());
        // Starting at 99 exposes a parser that reports success without setting a number, since 0
        // is an expected result. The numbers are compared only on success.
        std::uint32_t major = 99, minor = 99;
        EXPECT_EQ(legacy_disk::parseVersionNumbers(c.line, major, minor), c.ok);
        if (c.ok) {
            EXPECT_EQ(major, c.major);
            EXPECT_EQ(minor, c.minor);
        }
    }
}

TEST(LegacyDiskFiles, VersionIniIsFoundWhateverItsCase) {
    QTemporaryDir d;
    EXPECT_EQ(legacy_disk::readVersionLine(d.path()).result, LineResult::Missing);
    put(d.path() + "/VERSION.INI", "V3.7\r\n");
    const auto v = legacy_disk::readVersionLine(d.path());
    EXPECT_EQ(v.result, LineResult::Ok);
    EXPECT_EQ(v.text, "V3.7");
}

TEST(LegacyDiskFiles, SysCfgIsReplacedButNeverCreated) {
    QTemporaryDir d;
    EXPECT_EQ(legacy_disk::replaceSysCfg(d.path(), "abc"), legacy_disk::WriteResult::Missing);
    EXPECT_FALSE(QFile::exists(d.path() + "/sys.cfg"));
    // The listing also catches a file created under another name or another case, which the
    // exists() check could miss.
    EXPECT_TRUE(QDir(d.path()).entryList(QDir::Files).isEmpty());
    // 1000 old bytes against 3 new ones: without truncation, 997 of them would remain behind
    // "abc".
    put(d.path() + "/SYS.CFG", QByteArray(1000, 'z'));
    EXPECT_EQ(legacy_disk::replaceSysCfg(d.path(), "abc"), legacy_disk::WriteResult::Ok);
    EXPECT_EQ(get(d.path() + "/SYS.CFG"), "abc");  // truncated, in place

    // Four bytes are asked for but the file holds three, so the fourth must keep its 0x55 fill: a
    // short file leaves the rest of the caller's area as it was.
    std::uint8_t area[8];
    std::memset(area, 0x55, sizeof area);
    ASSERT_TRUE(legacy_disk::readSysCfg(d.path(), area, 4));
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(area), 4), QByteArray("abc\x55", 4));
}

TEST(LegacyDiskFiles, ClockCfgIsTheEnteredTextAndANul) {
    QTemporaryDir d;
    const QStringList t{"2024", "05", "06", "12", "30"};
    ASSERT_TRUE(legacy_disk::writeClockCfg(d.path(), t));
    // 16 characters of text plus the NUL make 17. The length is passed explicitly because a
    // QByteArray built from the literal alone would stop before the NUL.
    EXPECT_EQ(get(d.path() + "/clock.cfg"), QByteArray("2024.05.06 12:30\0", 17));
    // An existing file (other case) is replaced, not joined by a second one.
    QFile::rename(d.path() + "/clock.cfg", d.path() + "/CLOCK.CFG");
    ASSERT_TRUE(legacy_disk::writeClockCfg(d.path(), {"2025", "1", "2", "3", "4"}));
    EXPECT_EQ(QDir(d.path()).entryList(QDir::Files), QStringList{"CLOCK.CFG"});
    // One-digit entries are written as entered, without padding: 12 characters and the NUL.
    EXPECT_EQ(get(d.path() + "/CLOCK.CFG"), QByteArray("2025.1.2 3:4\0", 13));
}

TEST(LegacyDiskFiles, TelnumRecordsAreSixteenBytesWithoutPlus) {
    // The last number has 19 digits and is cut to 15, which leaves room for a closing NUL in its
    // 16-byte record.
    const QByteArray bytes = legacy_disk::telnumBytes({"+37061234567", "", "1234567890123456789"});
    ASSERT_EQ(bytes.size(), 48);
    EXPECT_EQ(bytes.left(16), QByteArray("37061234567\0\0\0\0\0", 16));
    EXPECT_EQ(bytes.mid(32), QByteArray("123456789012345\0", 16));
    // The 4 bytes of "tail" do not fill a record and are dropped, while the empty second record is
    // kept so that later numbers hold their positions.
    EXPECT_EQ(legacy_disk::telnumNumbers(bytes + "tail"),
              (std::vector<QByteArray>{"37061234567", "", "123456789012345"}));
    QTemporaryDir d;
    std::vector<QByteArray> read;
    EXPECT_FALSE(legacy_disk::readTelnum(d.path(), read));
    ASSERT_TRUE(legacy_disk::writeTelnum(d.path(), {"+111", "222"}));
    ASSERT_TRUE(legacy_disk::readTelnum(d.path(), read));
    EXPECT_EQ(read, (std::vector<QByteArray>{"111", "222"}));
}

} // namespace
