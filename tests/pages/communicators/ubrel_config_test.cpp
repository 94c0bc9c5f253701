// The Ubrel's protocol texts, file and sections without a port or a window.
#include "core/dataset/data_table.h"
#include "core/dataset/dataset_schema.h"
#include "core/helpers/control_access.h"
#include "pages/communicators/ubrel_config.h"
#include "pages/communicators/ubrel_sections.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Fills the image with i * 7 + 3 modulo 256. As 7 is odd, the values repeat only after 256 bytes,
// so a line that is shifted, swapped or dropped changes the result.
CIDMsgObj patterned() {
    CIDMsgObj m;
    auto* b = reinterpret_cast<std::uint8_t*>(&m);
    for (int i = 0; i < ubrel::kImageSize; ++i) b[i] = std::uint8_t(i * 7 + 3);
    return m;
}

QByteArray answer(const QByteArray& hex) { return "readeep:" + hex + "\r\n"; }

} // namespace

// The answer is taken whole or not at all: the prefix, 2,248 hex digits in either case, and a CR.
// An empty result stands for a line that is passed over.
TEST(UbrelConfig, ReadAnswerMustHoldExactlyTheImage) {
    const CIDMsgObj m = patterned();
    const QByteArray image(reinterpret_cast<const char*>(&m), ubrel::kImageSize);
    const QByteArray hex = image.toHex().toUpper();
    // Two digits a byte: 1,124 bytes give 2,248 digits. The lengths in the cases below are one
    // byte less and one byte more.
    ASSERT_EQ(hex.size(), 2248);
    ASSERT_TRUE(ubrel::parseReadAnswer(answer(hex)));
    EXPECT_EQ(*ubrel::parseReadAnswer(answer(hex)), image);
    EXPECT_EQ(*ubrel::parseReadAnswer(answer(hex.toLower())), image) << "lower-case digits";
    struct Case {
        const char* what;
        QByteArray line;
    };
    // Each line breaks one rule and keeps the rest. The "G" replaces the digit at index 100, so
    // the length is still right and just the digit check can refuse it.
    const Case kIgnored[] = {
        {"2,246 digits", answer(hex.left(2246))},
        {"2,250 digits", answer(hex + "00")},
        {"no CR", "readeep:" + hex + "\n"},
        {"a digit that is none", answer(hex.left(100) + "G" + hex.mid(101))},
        {"another answer", "writeeep:" + hex + "\r"},
        {"empty", "readeep:\r\n"},
    };
    for (const Case& c : kIgnored) EXPECT_FALSE(ubrel::parseReadAnswer(c.line)) << c.what;
}

// Lines carry an address, a byte count and the hex text. 1,124 bytes make 70 lines of 16 and one
// of 4, and the addresses start at 260, so the last line begins at 260 + 70 * 16 = 1380.
TEST(UbrelConfig, WriteLinesCoverTheImageSixteenBytesALine) {
    const CIDMsgObj m = patterned();
    const QList<QByteArray> lines = ubrel::writeLines(m);
    ASSERT_EQ(lines.size(), 71);
    EXPECT_TRUE(lines.first().startsWith("writeeep:260,16,"));
    EXPECT_TRUE(lines.last().startsWith("writeeep:1380,4,"));
    QByteArray joined;
    for (int i = 0; i < lines.size(); ++i) {
        // Dropping the CR and the nine characters of "writeeep:" leaves the three fields between
        // the commas.
        const QList<QByteArray> f = lines[i].chopped(1).mid(9).split(',');
        ASSERT_EQ(f.size(), 3);
        EXPECT_EQ(f[0].toInt(), 260 + 16 * i);
        EXPECT_EQ(f[2], f[2].toUpper());
        // The count is in bytes and the text in digits, so the last line has count 4 and 8 digits.
        EXPECT_EQ(f[2].size(), 2 * f[1].toInt());
        EXPECT_TRUE(lines[i].endsWith('\r'));
        joined += QByteArray::fromHex(f[2]);
    }
    EXPECT_EQ(joined, QByteArray(reinterpret_cast<const char*>(&m), ubrel::kImageSize));
}

TEST(UbrelConfig, VersionAnswer) {
    EXPECT_TRUE(ubrel::isVersionAnswer("TEL V1.05\r\n"));
    EXPECT_FALSE(ubrel::isVersionAnswer("TELV1.05\r\n")) << "no blank";
    EXPECT_FALSE(ubrel::isVersionAnswer("readeep:\r\n"));
    EXPECT_EQ(ubrel::versionText("TEL V1.05\r\n"), "TEL V1.05") << "without its line end";
    // The shown version is cut to 19 characters, which here ends inside the date.
    EXPECT_EQ(ubrel::versionText("TEL V1.05 build 2011-04-05\r\n"), "TEL V1.05 build 201");
}

// The file is 1,124 image bytes, the four letters "ubrl" and a NUL, 1,129 bytes in all. Reading
// looks for the letters right after the image and ignores what follows them, up to the size limit.
TEST(UbrelConfig, FileIsTheImageThenTheMagic) {
    const CIDMsgObj m = patterned();
    const QByteArray file = ubrel::fileBytes(m);
    ASSERT_EQ(file.size(), 1129);
    // The explicit length 5 keeps the NUL in the comparison; without it the literal would end at
    // the letters.
    EXPECT_EQ(file.right(5), QByteArray("ubrl\0", 5));
    ASSERT_TRUE(ubrel::fileImage(file));
    EXPECT_EQ(*ubrel::fileImage(file), file.left(1124));
    EXPECT_FALSE(ubrel::fileImage(file.left(1124))) << "1,124 bytes without the magic";
    EXPECT_TRUE(ubrel::fileImage(file.left(1128))) << "the NUL is not checked";
    QByteArray wrong = file;
    wrong[1124] = 'U';
    EXPECT_FALSE(ubrel::fileImage(wrong));
    // The padding brings the file to exactly 20,480 bytes, which is still accepted; the next check
    // has one byte more.
    EXPECT_TRUE(ubrel::fileImage(file + QByteArray(20480 - 1129, 'x')));
    EXPECT_FALSE(ubrel::fileImage(file + QByteArray(20480 - 1128, 'x'))) << "more than 20,480 bytes";
}

// Loads a sparse image into tables and boxes, edits them, and saves into a copy. Both directions
// are covered, as well as the cut to field width and rows nobody edited.
TEST(UbrelSections, LoadAndSaveKeepEachFieldsWidth) {
    std::unique_ptr<DataSet> tables = buildNewDataSet();
    MapControlAccess c;
    // Boxes are named from 1 and arrays count from 0, so tbCommTiming8 shows Timings[7] and
    // tbCommSmsRecipient2 shows SmsRecipients[1].
    for (int i = 1; i <= 8; ++i) c.add(QStringLiteral("tbCommTiming%1").arg(i));
    for (int i = 1; i <= 5; ++i) c.add(QStringLiteral("tbCommSmsRecipient%1").arg(i));
    CIDMsgObj m{};
    // The copied lengths include the closing NUL, so "E" takes two bytes.
    std::memcpy(m.Qualifiers[0].Qualifier, "E", 2);
    std::memcpy(m.Qualifiers[0].Message, "Alarm", 6);
    std::memcpy(m.EventCodes[21].EventCode, "130", 4);
    std::memcpy(m.Zones[3].ZoneNumber, "004", 4);
    std::memcpy(m.Groups[7].GroupNumber, "08", 3);
    m.Timings[0] = 1000;
    m.Timings[7] = -5;
    std::memcpy(m.SmsRecipients[1], "37060000002", 12);
    ubrel::SecUbrel_MessagingSettings(m, c, tables.get());
    ubrel::SecUbrel_System(m, c);
    DataTable& q = *tables->table("TableQ");
    // A table has one row per record of its array, empty records included: 4 qualifiers, 22 event
    // codes, 22 zones and 8 groups.
    ASSERT_EQ(q.rowCount(), 4);
    EXPECT_EQ(q.value(0, "No.").toString(), "1");
    EXPECT_EQ(q.value(0, "ID").toString(), "E");
    EXPECT_EQ(q.value(0, "Message").toString(), "Alarm");
    EXPECT_EQ(tables->table("TableXYZ")->rowCount(), 22);
    EXPECT_EQ(tables->table("TableXYZ")->value(21, "ID").toString(), "130");
    EXPECT_EQ(tables->table("TableCCC")->rowCount(), 22);
    EXPECT_EQ(tables->table("TableGG")->rowCount(), 8);
    EXPECT_EQ(tables->table("TableGG")->value(7, "ID").toString(), "08");
    EXPECT_EQ(c.text("tbCommTiming1"), "1000");
    EXPECT_EQ(c.text("tbCommTiming2"), "") << "0 shows as an empty box";
    EXPECT_EQ(c.text("tbCommTiming8"), "-5");
    EXPECT_EQ(c.text("tbCommSmsRecipient2"), "37060000002");

    // Edits longer than their fields are cut to the field width; phones are cleaned.
    struct Edit {
        const char* table;
        int row;
        const char* column;
        const char* text;
    };
    // IDs keep 1 character in TableQ, 3 in TableXYZ and TableCCC and 2 in TableGG. Messages keep
    // 7, except 23 in TableXYZ, so "Restored!" becomes "Restore".
    const Edit kEdits[] = {
        {"TableQ", 1, "ID", "RX"},           {"TableQ", 1, "Message", "Restored!"},
        {"TableXYZ", 0, "ID", "1234"},       {"TableXYZ", 0, "Message", "A message of more than 23"},
        {"TableCCC", 0, "ID", "0012"},       {"TableCCC", 0, "Message", "Zone One!"},
        {"TableGG", 0, "ID", "123"},         {"TableGG", 0, "Message", "Group 1 and"},
        {"TableGG", 1, "ID", ""},
    };
    for (const Edit& e : kEdits) tables->table(e.table)->setValue(e.row, e.column, e.text);
    c.setText("tbCommTiming2", "250");
    c.setText("tbCommTiming1", "");
    // Blanks and the leading 00 go, which leaves 37060000001.
    c.setText("tbCommSmsRecipient1", "00 370 600 00001");
    c.setText("tbCommSmsRecipient3", "0612345678901234567");
    // Starting from a copy of the loaded image lets the checks below tell edited fields from those
    // that must come through the save unchanged.
    CIDMsgObj saved = m;
    ubrel::SecUbrel_MessagingSettingsSAVE(saved, c, tables.get());
    ubrel::SecUbrel_SystemSAVE(saved, c);
    EXPECT_STREQ(saved.Qualifiers[1].Qualifier, "R");
    EXPECT_STREQ(saved.Qualifiers[1].Message, "Restore");
    EXPECT_STREQ(saved.EventCodes[0].EventCode, "123");
    EXPECT_STREQ(saved.EventCodes[0].Message, "A message of more than ");
    EXPECT_STREQ(saved.Zones[0].ZoneNumber, "001");
    EXPECT_STREQ(saved.Zones[0].Message, "Zone On");
    EXPECT_STREQ(saved.Groups[0].GroupNumber, "12");
    EXPECT_STREQ(saved.Groups[0].Message, "Group 1");
    EXPECT_STREQ(saved.Groups[1].GroupNumber, "") << "an empty ID cell stores an empty text";
    EXPECT_STREQ(saved.EventCodes[21].EventCode, "130") << "untouched rows keep their texts";
    // The unary plus makes a temporary value, so the macro, which takes its arguments by
    // reference, does not bind to the image field itself.
    EXPECT_EQ(+saved.Timings[0], 0) << "an empty box stores 0";
    EXPECT_EQ(+saved.Timings[1], 250);
    EXPECT_EQ(+saved.Timings[7], -5);
    EXPECT_STREQ(saved.SmsRecipients[0], "37060000001");
    EXPECT_STREQ(saved.SmsRecipients[2], "612345678901234") << "a leading 0 dropped, 15 characters";
}
