#include "pages/device_windows/sms_builder.h"

#include "mavlet_fixture.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

SmsListEnv envOf(int layout) {
    SmsListEnv e;
    e.layout = layout;
    e.factorySms = QStringLiteral("1234");
    e.now = QDateTime(QDate(2026, 12, 27), QTime(9, 5));
    return e;
}

QList<int> rowsOf(const QList<SmsParameter>& list, const QStringList& codes) {
    QList<int> rows;
    for (int i = 0; i < list.size(); ++i)
        if (codes.contains(list[i].code)) rows << i;
    return rows;
}

const SmsParameter* rowOf(const QList<SmsParameter>& list, const QString& code) {
    for (const SmsParameter& p : list)
        if (p.code == code) return &p;
    return nullptr;
}

TEST(SmsBuilder, SelectedItemsMakeOneMessageStartingWithThePassword) {
    MavletWindowFixture w(4);
    w.c->setText("txtSmsPassword", "5678");
    w.c->setChecked("chkSystemAnswer", true);
    w.c->setText("txtMicGain", "8");
    const QList<SmsParameter> list = DevParametersList(*w.c, envOf(4));
    QList<int> selected = rowsOf(list, {"ANSWER", "MIC"});
    EXPECT_EQ(RenewSMSmessages("5678", list, selected), QStringList{"5678 ANSWER:ON, MIC:8"});
}

TEST(SmsBuilder, ItemsOverOneSmsStartASecondMessageWithThePassword) {
    MavletWindowFixture w(4);
    const QList<SmsParameter> list = DevParametersList(*w.c, envOf(4));
    QList<int> all;
    for (int i = 0; i < list.size(); ++i) all << i;
    const QStringList messages = RenewSMSmessages("5678", list, all);
    ASSERT_GE(messages.size(), 2);
    for (const QString& m : messages) {
        EXPECT_TRUE(m.startsWith("5678 ")) << m.toStdString();
        EXPECT_LT(m.size(), 160) << m.toStdString();
    }
    // Nothing is lost or doubled: every item with a value is in exactly one message.
    int items = 0;
    for (const QString& m : messages) items += int(m.mid(5).split(", ").size());
    EXPECT_EQ(items, all.size()) << "rows without a value were dropped from the selection";
    EXPECT_TRUE(std::none_of(all.begin(), all.end(), [&](int r) { return list[r].value == "--"; }));
}

TEST(SmsBuilder, RowsFollowTheWindowAndItsLayout) {
    MavletWindowFixture w(4), l1(1), l0(0, true);
    const QList<SmsParameter> list = DevParametersList(*w.c, envOf(4));
    struct Case {
        const char* code;
        const char* value;
    };
    const Case kCases[] = {
        {"CLK", "2026.12.27 09:05"}, {"NR1", "+37060000001"}, {"NR4", "--"}, {"NR2:A", "1"}, {"NR2:D", "0"},
        {"PSW", "4321"},             {"SSMS", "Garage"},      {"TAZ3", "In3 alarm"}, {"ATZ", "1;0;"},
        {"TEST", "48"},              {"TESTM", "1;3;5;6;8"},  {"LOWB", "20"},  {"LOG", "3-10"},
        {"ERT1", "8:0 18:30"},       {"ERT2", "OFF"},         {"ETIME", "7:0 22:0"}, {"AUX", "5:60"},
        {"TEMP1", "-5:60:Boiler"},   {"TEMP2", "OFF"},        {"SHOCK", "5-10;2-30"}, {"ADELAY", "1;2;0;0;5;"},
    };
    for (const Case& k : kCases) {
        const SmsParameter* p = rowOf(list, k.code);
        ASSERT_NE(p, nullptr) << k.code;
        EXPECT_EQ(p->value, k.value) << k.code;
    }
    const QList<SmsParameter> one = DevParametersList(*l1.c, envOf(1));
    EXPECT_EQ(rowOf(one, "NR6"), nullptr);
    EXPECT_NE(rowOf(one, "NR5:A"), nullptr);
    EXPECT_EQ(rowOf(one, "TEMP3"), nullptr) << "layout 1: two sensor rows without a value";
    EXPECT_EQ(rowOf(one, "TEMP2")->value, "--");
    EXPECT_EQ(rowOf(one, "ADELAY"), nullptr);
    const QList<SmsParameter> zero = DevParametersList(*l0.c, envOf(0));
    EXPECT_EQ(rowOf(zero, "CLK")->value, "2026.12.27 09:05/-3");
    EXPECT_EQ(rowOf(zero, "NR1:A"), nullptr);
    EXPECT_EQ(rowOf(zero, "TAZ3"), nullptr);
}

TEST(SmsBuilder, RowsThatMayNotBeSelected) {
    struct Case {
        const char* value;
        const char* refusal;  // nullptr: selectable
    };
    const Case kCases[] = {{"--", "No value is provided."}, {"1234", "Can not use default SMS password."},
                           {"5678", "SMS Password is not changed."}, {"ON", nullptr}};
    for (const Case& k : kCases) {
        const auto r = selectionRefusal({"System", "x", k.value, "PSW"}, "1234", "5678");
        EXPECT_EQ(r.has_value(), k.refusal != nullptr) << k.value;
        if (r && k.refusal) EXPECT_STREQ(*r, k.refusal);
    }
}

TEST(SmsBuilder, CommandTextAndTheEmptyList) {
    auto c = mavletControls();
    c->add("lblOutputState");
    c->add("chkOutputTimer");
    c->add("txtOutputTimer");
    c->setText("lblOutputState", "Turned ON");
    c->setChecked("chkOutputTimer", true);
    c->setText("txtOutputTimer", "30");
    EXPECT_EQ(commandText("5678", DevCommandsList(*c, envOf(4))), "5678 C1:OFF:30");
    c->setText("lblOutputState", "Turned OFF");
    c->setChecked("chkOutputTimer", false);
    EXPECT_EQ(commandText("5678", DevCommandsList(*c, envOf(4))), "5678 C1:ON");
    // Another model's page gives no rows: the first message says so.
    QList<int> none;
    EXPECT_EQ(shownMessages("5678", RenewSMSmessages("5678", {}, none)), QStringList{"no parameters selected."});
}

// The picture read back by an outside decoder gives the message bytes exactly.
TEST(SmsBuilder, QrCodeReadBackFromOutside) {
    const QString zbar = QStandardPaths::findExecutable("zbarimg");
    if (zbar.isEmpty()) GTEST_SKIP() << "zbarimg is not installed";
    QTemporaryDir dir;
    const QString kTexts[] = {QStringLiteral("5678 ANSWER:ON, MIC:8"), QStringLiteral("5678 ") + QString(154, QLatin1Char('x')),
                              QString::fromUtf8("5678 TAZ1:Durys atidarytos \xC4\x85\xC5\xBE, TC1:\xE2\x99\xA5")};
    for (const QString& text : kTexts) {
        const QrResult r = GenerateQrCode(text);
        ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
        EXPECT_EQ(r.image.size(), QSize(228, 228));
        const QString png = dir.filePath("qr.png");
        ASSERT_TRUE(r.image.save(png));
        QProcess p;
        p.start(zbar, {"--nodbus", "-q", "--raw", "-Sdisable", "-Sqrcode.enable", "-Sbinary", png});
        ASSERT_TRUE(p.waitForFinished(20000));
        QByteArray out = p.readAllStandardOutput();
        if (out.endsWith('\n') && !text.toUtf8().endsWith('\n')) out.chop(1);
        EXPECT_EQ(out, text.toUtf8()) << text.size();
    }
    const QrResult tooLong = GenerateQrCode(QString(193, QLatin1Char('a')));
    EXPECT_TRUE(tooLong.image.isNull());
    EXPECT_FALSE(tooLong.error.isEmpty());
    EXPECT_TRUE(GenerateQrCode(QString(192, QLatin1Char('a'))).error.isEmpty());
}

} // namespace
