#pragma once
// One Morvik page set-up for the fuzz targets: the shared fuzz USB link, MAIN, recording window
// fakes and the parser.
#include "fuzz/fuzz_usb_rig.h"
#include "pages/alarm_panels/fake_page_host.h"
#include "pages/alarm_panels/alarm_panel_parser.h"

#include <cstring>
#include <memory>

struct FuzzPanelView : AlarmPanelView {
    QString modelDisplayName(int) const override { return QStringLiteral("Morvik"); }
    void runSharedParsers(const QByteArray&) override {}
    void voiceAnswer(const QByteArray&) override {}
    void setImei(const QString&) override {}
    void UpdateLanguageList() override {}
    void keypadStatus(const QByteArray&, bool) override {}
    void main_write_settings() override {}
    void PrepareFullAudioList() override {}
    void afterFullRead() override {}
    void singleItemWritten(int) override {}
    bool serverSettingsChanged() const override { return false; }
    bool lanSettingsChanged() const override { return false; }
    int iButtonRowCount() const override { return 5; }
    QString iButtonCell(int) const override { return {}; }
    void setIButton(int, const QString&, bool, const std::array<std::uint8_t, 6>&) override {}
};

struct MorvikFuzzFixture : FuzzUsbRig {
    std::unique_ptr<ConfigStructureMAIN_Morvik> main = std::make_unique<ConfigStructureMAIN_Morvik>();
    FakePageHost host;
    FakeSections sections;
    MorvikContext ctx{*buf, *main, host, sections};
    FuzzPanelView view;
    AlarmPanelState state;
    std::unique_ptr<AlarmPanelParser> parser;

    MorvikFuzzFixture() : FuzzUsbRig("morvik", "FirstPassHID=1111\nSecondPassHID=2222\n") {
        parser = std::make_unique<AlarmPanelParser>(*link, ctx, host, view, state);
        usbHost.onDisarm = [this](int) { parser->startDisarm(); };
        settle(5);
    }
    void reset() {
        buf->reset();
        std::memset(main.get(), 0, sizeof(*main));
        buf->records[0].DeviceCode = 7;
        buf->records[0].ConnState = 1;
        host = FakePageHost{};
        host.yesNoAnswers = {true, true, true};
        link->testHIDcount = 3;
        link->PartitionCheckStates = {};
        settle(3);  // drains what was sent
    }
};
