// The running window reaches the shared routines of the status strip, the header and the write
// against a simulated panel: the USB state text sizes its spacer, the panel's clock answer shows
// in the header, the write's progress display is the pump's direct progress display; the output
// choice list follows the outputs in use.
#include "devsim/models/morvik_model.h"
#include "form1_morvik_support.h"
#include "ui/main_window/form1_ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using form1test::readPanel;
using form1test::statusText;
using form1test::waitFor;

class Form1Reached : public form1test::WindowTest<> {};

TEST_F(Form1Reached, UsbStateHeaderClockAndWriteProgress) {
    devsim::SimHidBackend sim(devsim::createSimModel("morvik"));
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    Form1 w;
    w.show();
    Form1Ui& ui = w.components();
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(waitFor([&] { return rec.DeviceCode == 7; }, 8000));

    // "CONNECTED": the spacer after the USB button takes 140 less the label and the button.
    ASSERT_EQ(ui.usbStateLabel->text(), "CONNECTED");
    const int spacer = 140 - ui.usbStateLabel->sizeHint().width() - ui.usbSplitButton->sizeHint().width();
    EXPECT_EQ(ui.statusSpacer3->width(), spacer < 0 ? 2 : spacer);

    ASSERT_TRUE(readPanel(w)) << messages.join("\n").toStdString();
    // After Read OK the window asks for the clock; the answer shows in the header.
    auto* clock = w.findChild<QLabel*>("headerDeviceTime");
    ASSERT_TRUE(clock);
    ASSERT_TRUE(waitFor([&] { return clock->isVisible(); }, 3000));
    EXPECT_TRUE(clock->text().startsWith("Device Time 20")) << clock->text().toStdString();
    EXPECT_EQ(clock->text().count(':'), 1) << clock->text().toStdString();  // date and hour, then minutes

    // Write: the bar shows at 0 of the image size, the status button narrows and says so.
    QProgressBar* bar = ui.progressBar;
    bar->setMaximum(1);
    bar->setValue(1);
    ui.writeButton->click();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(statusText(w), " >> Writing Settings...");
    EXPECT_EQ(ui.statusButton->width(), 293);  // no quick-start button on the Morvik page
    ASSERT_TRUE(waitFor([&] { return rec.PageState == int(PageStateCode::WriteOk); }, 20000))
        << messages.join("\n").toStdString();
    EXPECT_TRUE(waitFor([&] { return bar->value() == bar->maximum(); }, 2000)) << bar->value() << "/" << bar->maximum();
}

// Ticking "Using Module Nerako" offers outputs 5-12 in the GSM-signal-loss output box; unticking
// it takes them away again, and a box that showed one of them shows "N/A" (also once written and
// read back); a box that showed an output still in use keeps it.
TEST_F(Form1Reached, GsmLossOutputChoiceFollowsTheOnBoardOutputs) {
    devsim::SimHidBackend sim(devsim::createSimModel("morvik-17.11b"));
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    Form1 w;
    w.show();
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(waitFor([&] { return rec.DeviceCode == 7; }, 8000));
    ASSERT_TRUE(readPanel(w)) << messages.join("\n").toStdString();
    auto* nerako = w.findChild<QCheckBox*>("chkAlarmUsingNerako");
    auto* output = w.findChild<QComboBox*>("cmbAlarmGsmLossOutput");
    ASSERT_TRUE(nerako && output);
    if (nerako->isChecked()) nerako->click();
    ASSERT_EQ(output->findText("C5"), -1);

    const struct {
        const char* chosen;
        const char* afterUntick;
    } cases[] = {{"C10", "N/A"}, {"C3", "C3"}};
    for (const auto& c : cases) {
        nerako->click();  // 12 outputs
        ASSERT_TRUE(nerako->isChecked());
        ASSERT_GE(output->findText("C12"), 0) << c.chosen;
        output->setCurrentIndex(output->findText(c.chosen));
        nerako->click();  // 4 outputs
        EXPECT_EQ(output->findText("C5"), -1) << c.chosen;
        EXPECT_EQ(output->currentText(), c.afterUntick) << c.chosen;
    }

    nerako->click();
    output->setCurrentIndex(output->findText("C11"));
    nerako->click();
    ASSERT_EQ(output->currentText(), "N/A");
    w.dispatch().commands().CommandWRITE();
    ASSERT_TRUE(waitFor([&] { return rec.PageState == int(PageStateCode::WriteOk); }, 20000))
        << messages.join("\n").toStdString();
    output->setCurrentIndex(output->findText("C2"));
    ASSERT_TRUE(readPanel(w));
    EXPECT_EQ(output->currentText(), "N/A");
}

} // namespace
