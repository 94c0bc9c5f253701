// The running window reaches the Morvik page's routines against a simulated panel: the answers
// of the shared parsers (cloud id, SMS languages, IMEI), the shared per-control rules (password
// masks and reveal buttons, the monitoring-station enables), the phone-format hint and marks.
#include "devsim/models/morvik_model.h"
#include "form1_morvik_support.h"
#include "pages/common/page_helpers.h"
#include "pages/alarm_panels/ui/morvik_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using form1test::child;
using form1test::readPanel;
using form1test::selectTab;
using form1test::waitFor;

class Form1MorvikWiring : public form1test::WindowTest<> {
protected:
    devsim::MorvikModel& model(devsim::SimHidBackend& sim) {
        std::lock_guard lock(sim.mutex());
        return static_cast<devsim::MorvikModel&>(sim.device().model());
    }
};

QStringList items(QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
}

// Get ID fills the cloud id from the panel's answer; the panel's own language list fills the SMS
// language choice; a German SMS language switches the text base; the IMEI reaches its box.
TEST_F(Form1MorvikWiring, CloudIdLanguageListAndImeiComeFromThePanel) {
    devsim::SimHidBackend sim(devsim::createSimModel("morvik-17.11b"));
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    Form1 w;
    w.show();
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(waitFor([&] { return rec.DeviceCode == 7; }, 8000));
    ASSERT_TRUE(readPanel(w)) << messages.join("\n").toStdString();
    ASSERT_EQ(rec.LayoutIndex, 14);

    auto* language = child<QComboBox>(w, "cmbAlarmSmsLanguage");
    EXPECT_EQ(items(language), (QStringList{"English", "Lietuviškai", "Русский"}));
    EXPECT_EQ(rec.UnicodeBase, 1040);
    auto* imei = child<QLineEdit>(w, "tbAlarmImei");
    EXPECT_EQ(imei->text(), "356938035643809");
    EXPECT_TRUE(imei->isReadOnly());

    selectTab(w, "tpAlarmSystemPlumet");
    auto* enabled = child<QCheckBox>(w, "chkAlarmCloudEnabled");
    if (!enabled->isChecked()) enabled->click();
    auto* id = child<QLineEdit>(w, "tbAlarmCloudId");
    id->setText("old");
    child<QPushButton>(w, "btnAlarmCloudGetId")->click();
    EXPECT_TRUE(waitFor([&] { return id->text() == "A1B2-C3D4-E5F6"; }, 3000)) << id->text().toStdString();
    EXPECT_FALSE(w.statusPump().timers().isActive(TimerId::FollowUp));

    // The stored language byte picks "de" from the panel's list: bytes are then shown as they are.
    const int stored = form1test::morvikPage(w)->smsLanguageByte();
    QStringList codes(std::max(stored + 1, 2), "en");
    codes[stored] = "de";
    model(sim).languages = "language:" + codes.join(',').toLatin1();
    ASSERT_TRUE(readPanel(w));
    EXPECT_EQ(language->currentText(), "Deutsch");
    EXPECT_EQ(language->count(), codes.size());
    EXPECT_EQ(rec.UnicodeBase, 128);
}

// The password boxes are masked; the reveal button shows the text while held; the SMS and
// configuration passwords show in clear while empty. "MS Mode Enabled" enables the station's
// controls and paints "Call in case of Alarm"; the phone-format hint and marks follow the setting.
TEST_F(Form1MorvikWiring, PasswordRevealStationModeAndPhoneFormatHint) {
    devsim::SimHidBackend sim(devsim::createSimModel("morvik"));
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    Form1 w;
    w.show();
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(waitFor([&] { return rec.DeviceCode == 7; }, 8000));
    ASSERT_TRUE(readPanel(w)) << messages.join("\n").toStdString();

    auto* sms = child<QLineEdit>(w, "tbAlarmSmsPassword");
    ASSERT_EQ(sms->text(), "1357");
    for (const char* box : {"tbAlarmSmsPassword", "tbAlarmConfigPassword", "tbAlarmGprsPassword"})
        EXPECT_EQ(child<QLineEdit>(w, box)->echoMode(), QLineEdit::Password) << box;
    auto* reveal = child<QPushButton>(w, "btnAlarmSmsPasswordReveal");
    ASSERT_TRUE(reveal && reveal->isVisible());
    QTest::mousePress(reveal, Qt::LeftButton);
    EXPECT_EQ(sms->echoMode(), QLineEdit::Normal);
    QTest::mouseRelease(reveal, Qt::LeftButton);
    EXPECT_EQ(sms->echoMode(), QLineEdit::Password);
    sms->clear();
    EXPECT_EQ(sms->echoMode(), QLineEdit::Normal);
    sms->setText("2");
    EXPECT_EQ(sms->echoMode(), QLineEdit::Password);
    // The reveal button sits inside its box and hides with it (no master code on this layout).
    EXPECT_EQ(child<QPushButton>(w, "btnAlarmMasterCodeReveal")->parentWidget(), child<QLineEdit>(w, "tbAlarmMasterCode"));
    EXPECT_FALSE(child<QPushButton>(w, "btnAlarmMasterCodeReveal")->isVisible());

    auto* ms = child<QCheckBox>(w, "chkAlarmMsMode");
    auto* call = child<QCheckBox>(w, "chkAlarmCallOnAlarm");
    auto* account = child<QLineEdit>(w, "tbAlarmMsAccount");
    const QColor linen(250, 240, 230);
    for (int k = 0; k < 2; ++k) {
        ms->click();
        const bool on = ms->isChecked();
        EXPECT_EQ(account->isEnabled(), on);
        EXPECT_EQ(child<QWidget>(w, "gbAlarmMsCommunication")->isEnabled(), on);
        EXPECT_EQ(call->autoFillBackground() && call->palette().color(QPalette::Window) == linen, on) << on;
    }

    // National format off (the settings' default): the international-only hint with its marks,
    // the "+" before CSD numbers 2-5, and the first CSD label numbered beside them.
    auto* hint = child<QLabel>(w, "lblAlarmTelFormatHint");
    EXPECT_EQ(hint->text(), ManageTelFormatForDevice(7, false, false, 18).text);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_TRUE(child<QLabel>(w, "lblAlarmUserNumberMark1")->isVisibleTo(child<QWidget>(w, "tbAlarmUserNumber1")));
    EXPECT_TRUE(child<QLabel>(w, "lblAlarmCsdPlus2")->isVisibleTo(child<QWidget>(w, "tbAlarmCsdNumber2")));
    EXPECT_EQ(child<QLabel>(w, "lblAlarmCsdNumber1")->text(), "Tel Number 1");
    w.userSettings.PhoneFormatON = true;
    w.dispatch().commands().ShowUSBdeviceTab();
    EXPECT_EQ(hint->text(), ManageTelFormatForDevice(7, true, false, 18).text);
    EXPECT_FALSE(child<QLabel>(w, "lblAlarmUserNumberMark1")->isVisibleTo(child<QWidget>(w, "tbAlarmUserNumber1")));
    EXPECT_FALSE(child<QLabel>(w, "lblAlarmCsdPlus2")->isVisibleTo(child<QWidget>(w, "tbAlarmCsdNumber2")));
    EXPECT_EQ(child<QLabel>(w, "lblAlarmCsdNumber1")->text(), "Tel Number 1");
}

} // namespace
