#pragma once
// One Talvane set-up for the fuzz targets: the shared buffer, MAIN, a recording page host and
// sections that do nothing.
#include "pages/alarm_panels/fake_page_host.h"
#include "pages/alarm_panels/talvane_config.h"

#include <cstring>
#include <memory>

struct TalvaneFuzzSections : TalvaneSections {
    void saveAll() override {}
    void loadAll(int) override {}
    void enableModuleOptions() override {}
};

struct TalvaneFuzzFixture {
    std::unique_ptr<SharedBuffer> buf = std::make_unique<SharedBuffer>();
    std::unique_ptr<ConfigStructureMAIN_Talvane> main = std::make_unique<ConfigStructureMAIN_Talvane>();
    FakePageHost host;
    TalvaneFuzzSections sections;
    TalvaneContext ctx{*buf, *main, host, sections};

    void reset() {
        buf->reset();
        std::memset(main.get(), 0, sizeof(*main));
        host.messages.clear();
        host.questions.clear();
        ctx.mainChecked = false;
    }
};
