#pragma once
// The USB communicators in the main window (device codes 8, 15 and 22): the Wendar MAIN
// structure (ConfigWendar) and page on the communicator tab pages, the one answer parser of the
// three models with its view, the Wendar dispatch rows and the validation of all three. Yarlo's
// and Zerkin's version parsers, copies and pages come with those models: until then the parser
// says they are not available yet.
#include "pages/common/device_family.h"
#include "pages/communicators/wendar_config.h"

#include <memory>

class CommunicatorParser;
class ControlBuilder;
class WendarPage;
struct WendarPageWindow;

class CommunicatorFamily final : public DeviceFamily {
public:
    CommunicatorFamily();
    ~CommunicatorFamily() override;

    void create(const FamilyWindowParts& parts) override;
    std::vector<QString> takeDataLogLines() override;

    // The page, built (with the communicator outline) the first time it is needed.
    WendarPage* page();
    CommunicatorParser* parser() const { return parser_.get(); }
    CIDMsgObjWendar_MAIN& ConfigWendar() { return *main_; }

    static void buildControls(ControlBuilder& builder);

private:
    class View;
    class LazySections;
    std::unique_ptr<CIDMsgObjWendar_MAIN> main_;
    std::unique_ptr<WendarPageWindow> window_;
    std::unique_ptr<WendarPage> page_;
    std::function<void()> buildPages_;
    bool buildingPage_ = false;
    std::unique_ptr<LazySections> sections_;
    std::unique_ptr<WendarContext> ctx_;
    std::unique_ptr<View> view_;
    std::unique_ptr<CommunicatorParser> parser_;
};
