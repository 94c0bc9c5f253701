// The running window reaches the Morvik page's routines against a simulated panel: the answers
// of the shared parsers (cloud id, SMS languages, IMEI), the shared per-control rules (password
// masks and reveal buttons, the monitoring-station enables), the phone-format hint and marks.
#include "devsim/models/morvik_model.h"
#include "form1_morvik_support.h"
#include "pages/common/page_helpers.h"
#include "pages/alarm_panels/ui/morvik_page.h"
#include "texts/text_sections.h"
#include "ui/controls/data_grid_view.h"
#include "ui/dialogs/usb_log/hid_manager_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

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

    // Service mode: the panel's answer turns the button's caption.
    auto* service = child<QPushButton>(w, "btnAlarmServiceMode");
    ASSERT_EQ(service->text(), "Enable Service Mode");
    service->click();
    EXPECT_TRUE(waitFor([&] { return service->text() == "Disable Service Mode"; }, 3000));
    service->click();
    EXPECT_TRUE(waitFor([&] { return service->text() == "Enable Service Mode"; }, 3000));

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

// Whether the grid shows the column of its table.
bool columnShown(Form1& w, const char* grid, const char* column) {
    auto* g = child<DataGridView>(w, grid);
    if (!g) return false;
    const int c = g->columns()->gridColumn(g->table()->columnIndex(QString::fromLatin1(column)));
    return c >= 0 && !g->isColumnHidden(c);
}

int maxLength(Form1& w, const char* grid, const char* column) {
    auto* g = child<DataGridView>(w, grid);
    return g ? g->columns()->maxLength(g->columns()->gridColumn(g->table()->columnIndex(QString::fromLatin1(column)))) : -1;
}

// The zone and output columns follow the layout: a column whose bytes the layout lacks is not
// shown. Codes take 4 characters, alarm counts 7.
TEST_F(Form1MorvikWiring, GridColumnsFollowTheLayout) {
    const struct {
        const char* model;
        int layout;
        bool force, partition, alarmCount;
    } kPanels[] = {
        {"morvik-7.05", 3, false, false, false},
        {"morvik-17.11b", 14, true, true, false},
        {"morvik", 18, true, true, true},
    };
    for (const auto& p : kPanels) {
        devsim::SimHidBackend sim(devsim::createSimModel(p.model));
        form1test::SimServer server(sim, folder.path());
        ASSERT_TRUE(server.listening());
        Form1 w;
        w.show();
        DevicePageRecord& rec = w.buffer().records[kUsbRecord];
        ASSERT_TRUE(waitFor([&] { return rec.DeviceCode == 7; }, 8000)) << p.model;
        ASSERT_TRUE(readPanel(w)) << p.model << messages.join("\n").toStdString();
        ASSERT_EQ(rec.LayoutIndex, p.layout);
        for (const char* grid : {"gridAlarmZonesOnBoard", "gridAlarmZonesWireless", "gridAlarmZonesVirtual"})
            EXPECT_EQ(columnShown(w, grid, "Force"), p.force) << p.model << " " << grid;
        EXPECT_EQ(columnShown(w, "gridAlarmZonesOnBoard", "Partition"), p.partition) << p.model;
        EXPECT_EQ(columnShown(w, "gridAlarmZonesWireless", "RFPartition"), p.partition) << p.model;
        EXPECT_EQ(columnShown(w, "gridAlarmZonesOnBoard", "AlarmCountT4"), p.alarmCount) << p.model;
        EXPECT_EQ(columnShown(w, "gridAlarmZonesKeyboard1", "AlarmCountT10"), p.alarmCount) << p.model;
        EXPECT_FALSE(columnShown(w, "gridAlarmOutputsOnBoard", "Armed ON")) << p.model;
        EXPECT_TRUE(columnShown(w, "gridAlarmOutputsOnBoard", "Output Name")) << p.model;
        EXPECT_EQ(maxLength(w, "gridAlarmCodes", "Password"), 4);
        // The first user code is painted white: the Morvik's user-code group names no master code.
        if (p.layout >= 4) {
            auto* codes = child<DataGridView>(w, "gridAlarmCodes");
            ASSERT_GT(codes->table()->rowCount(), 0);
            EXPECT_EQ(codes->columns()->data(codes->columns()->index(0, 1), Qt::BackgroundRole).value<QColor>(),
                      QColor(Qt::white));
        }
        EXPECT_EQ(maxLength(w, "gridAlarmZonesOnBoard", "AlarmCountT4"), 7);
        // The motion sensors show sensitivity and LED, not the power-saving column.
        EXPECT_TRUE(columnShown(w, "dataGridView35", "pirSensTab29"));
        EXPECT_FALSE(columnShown(w, "dataGridView35", "powerT29"));
    }
}

// The device-information window shows the simulated panel's zone and output counts and its ATZ
// mode; its words and the connection log's come from the main section's language file.
TEST_F(Form1MorvikWiring, DeviceInformationCountsAndLocalisedWindows) {
    // Slot 0's main-section file changes two lines.
    const auto& lines = texts::sectionLines(texts::Section::Main);
    QStringList file;
    for (const auto& line : lines)
        file << (line.english == "Active Zones:"  ? QString("Aktyvios zonos:")
                 : line.english == "Clear Log"    ? QString("Išvalyti")
                                                  : QString());
    const QString path = texts::languageFilePath(texts::Section::Main, 0);
    QDir().mkpath(QFileInfo(path).path());
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(file.join("\r\n").toUtf8());
    out.close();

    devsim::SimHidBackend sim(devsim::createSimModel("morvik"));
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    Form1 w;
    w.show();
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(waitFor([&] { return rec.DeviceCode == 7; }, 8000));
    ASSERT_TRUE(readPanel(w)) << messages.join("\n").toStdString();

    DataSet* ds = w.components().NewDataSet.get();
    int zones = 0, outputs = 0;
    for (const char* t : {"Table4", "Table14", "Table5", "Table10", "Table11", "Table12", "Table13", "Table19"})
        zones += ds->table(t)->rowCount();
    for (const char* t : {"Table7", "Table22", "Table6"}) outputs += ds->table(t)->rowCount();
    ASSERT_GT(zones, ds->table("Table4")->rowCount());  // more than the on-board zones
    ASSERT_GT(outputs, ds->table("Table7")->rowCount());
    w.dispatch().commands().CommandINFO();
    auto* info = w.findChild<QWidget*>("DeviceInfoWindow");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->findChild<QLabel*>("ZonesValue")->text(), QString::number(zones));
    EXPECT_EQ(info->findChild<QLabel*>("OutputsValue")->text(), QString::number(outputs));
    EXPECT_EQ(info->findChild<QLabel*>("AtzModeValue")->text(), "OFF");
    EXPECT_EQ(info->findChild<QLabel*>("ZonesCaption")->text(), "Aktyvios zonos:");

    // A virtual zone created on the page is counted at the next refresh.
    child<QPushButton>(w, "btnAlarmVirtualCreate")->click();
    w.dispatch().commands().CommandINFO();
    EXPECT_EQ(info->findChild<QLabel*>("ZonesValue")->text(), QString::number(zones + 1));

    HidManagerWindow* log = HidManagerWindow::OpenManagerWindow(&w);
    ASSERT_TRUE(log);
    bool localised = false;
    for (QAbstractButton* b : log->findChildren<QAbstractButton*>()) localised = localised || b->text() == "Išvalyti";
    EXPECT_TRUE(localised);
    log->close();
}

// Validation corrects an out-of-range scheduler time in the table, and the write stores it;
// F1 opens the help of the page shown; the panel's Contact ID list fills its log table.
TEST_F(Form1MorvikWiring, SchedulerCorrectionHelpAndContactIdTable) {
    devsim::SimHidBackend sim(devsim::createSimModel("morvik"));
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    Form1 w;
    w.show();
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(waitFor([&] { return rec.DeviceCode == 7; }, 8000));
    ASSERT_TRUE(readPanel(w)) << messages.join("\n").toStdString();

    // Scheduler 6 (used by no enabled rule) starting at hour 30: the hour becomes 00.
    DataTable* schedulers = w.components().NewDataSet->table("Table44");
    ASSERT_GT(schedulers->rowCount(), 5);
    schedulers->setValue(5, "StartHourT44", "30");
    auto commits = [&] {
        std::lock_guard lock(sim.mutex());
        return sim.device().writesCommitted;
    };
    const int before = commits();
    w.dispatch().commands().CommandWRITE();
    EXPECT_EQ(schedulers->value(5, "StartHourT44").toString(), "00");
    ASSERT_TRUE(waitFor([&] { return commits() > before && rec.PageState == int(PageStateCode::WriteOk); }, 20000))
        << messages.join("\n").toStdString();
    schedulers->setValue(5, "StartHourT44", "12");
    ASSERT_TRUE(readPanel(w));
    EXPECT_EQ(schedulers->value(5, "StartHourT44").toString(), "00");

    // F1: the Morvik help on the page, the general help on the start page.
    QStringList opened;
    w.setFileOpenerForTests([&](const QString& path) {
        opened << path;
        return true;
    });
    QTest::keyClick(&w, Qt::Key_F1);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.last().endsWith("Morvik_en.chm")) << opened.last().toStdString();
    w.dispatch().commands().select_page();
    QTest::keyClick(&w, Qt::Key_F1);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_TRUE(opened.last().endsWith("general_en.chm")) << opened.last().toStdString();
    EXPECT_GE(w.components().tabControl12->minimumWidth(), 765);

    // The first server's list: one sent alarm of zone 5 on 2026.12.31 10:30:00, then no data.
    for (int i = 0; i < 100; ++i) {
        const QByteArray bytes = i == 0 ? QByteArray("80050100" "1A0C1F0A1E00") : QByteArray("FF000000000000000000");
        sim.injectLine("EVDATA[" + QByteArray::number(i) + "]:" + bytes + "\r\n");
    }
    DataTable* log = w.components().NewDataSet->table("Table23");
    ASSERT_TRUE(waitFor([&] { return log->rowCount() == 100; }, 5000)) << log->rowCount();
    EXPECT_EQ(log->value(0, "Event").toString(), "Burglary Alarm/Restore");
    EXPECT_EQ(log->value(0, "ZoneNr").toString(), "005");
    EXPECT_EQ(log->value(0, "Type").toString(), "A");
    EXPECT_EQ(log->value(0, "Date").toString(), "2026.12.31 10:30:00");
    EXPECT_EQ(log->value(0, "StatusT23").toString(), "SENT");
    EXPECT_EQ(log->value(1, "Event").toString(), "No data / Corrupted");
}

} // namespace
