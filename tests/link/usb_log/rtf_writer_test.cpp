#include "link/usb_log/rtf_writer.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs unrtf on an RTF document; the text after its header line of dashes.
QString unrtf(const QByteArray& rtf, const char* mode) {
    QTemporaryDir dir;
    const QString name = dir.path() + "/log.rtf";
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly)) return "<no file>";
    f.write(rtf);
    f.close();
    QProcess p;
    p.start("unrtf", {mode, name});
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString bodyText(const QString& out) {
    const qsizetype at = out.indexOf("-----------------\n");
    return at < 0 ? out : out.mid(at + 18);
}

} // namespace

TEST(RtfWriter, EscapesAndLineBreaksReadBackByUnrtf) {
    if (QStandardPaths::findExecutable("unrtf").isEmpty()) GTEST_SKIP() << "unrtf is not installed";
    // (unrtf folds runs of blanks, so the sample has single blanks only.)
    const QString log = "09:05:04 Read OK\n >> 09:05:05 >> Sent:{a}\\b\n"
                        "09:05:06 Zona \u0104 Русский\nend\n";
    // unrtf's text mode prints the fallback character of each \uN.
    EXPECT_EQ(bodyText(unrtf(plainTextToRtf(log), "--text")).toStdString(),
              "09:05:04 Read OK\n >> 09:05:05 >> Sent:{a}\\b\n09:05:06 Zona ? ???????\nend\n");
}

TEST(RtfWriter, NonAsciiCharactersKeepTheirCodePoints) {
    if (QStandardPaths::findExecutable("unrtf").isEmpty()) GTEST_SKIP() << "unrtf is not installed";
    const QString html = unrtf(plainTextToRtf("x \u0104 \u0420\u0443 \U0001F600 y"), "--html");
    EXPECT_TRUE(html.contains("&#260;")) << html.toStdString();
    EXPECT_TRUE(html.contains("&#1056;&#1091;")) << html.toStdString();
}

TEST(RtfWriter, EncodesUnitsAsSignedSixteenBitNumbers) {
    const QByteArray rtf = plainTextToRtf(QString::fromUtf16(u"\uFFFD{\r\n"));
    EXPECT_TRUE(rtf.contains("\\u-3?\\{\\par\n}")) << rtf.toStdString();
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
}
