#pragma once
// One Morvik page set-up for the fuzz targets: buffers, MAIN, recording fakes, a parser.
#include "core/paths.h"
#include "pages/alarm_panels/fake_panel.h"

#include <QTemporaryDir>

#include <cstring>
#include <memory>

struct MorvikFuzzFixture {
    QTemporaryDir dir;
    FakeClock clock;
    std::unique_ptr<SharedBuffer> buf = std::make_unique<SharedBuffer>();
    std::unique_ptr<ConfigStructureMAIN_Morvik> main = std::make_unique<ConfigStructureMAIN_Morvik>();
    FakePageHost host;
    FakeSections sections;
    MorvikContext ctx{*buf, *main, host, sections};
    FakePanelView view;
    FakeSender link;
    ClockPanelTimers timers{clock};
    UsbCommandState state;
    AlarmPanelParser parser{*buf, ctx, host, view, link, timers, state,
                            usb::FactoryPasswords{"1111", "123456", "2222", "654321"}};

    MorvikFuzzFixture() { paths::setProgramFolder(dir.path()); }
    void reset() {
        buf->reset();
        std::memset(main.get(), 0, sizeof(*main));
        buf->records[0].DeviceCode = 7;
        buf->records[0].ConnState = 1;
        host = FakePageHost{};
        host.yesNoAnswers = {true, true, true};
        link.sent.clear();
        view.sharedLines.clear();
    }
};
