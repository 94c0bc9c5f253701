#pragma once
// The USB communicators in the main window (device codes 8, 15 and 22): the Wendar and Yarlo MAIN
// structures (ConfigWendar, ConfigYarlo) and pages on the communicator tab pages, the one answer
// parser of the three models with its view, the Wendar and Yarlo dispatch rows and the validation
// of all three. Zerkin's version parser, copy and page come with that model: until then the
// parser says it is not available yet.
#include "pages/common/device_family.h"
#include "pages/communicators/ubrel_main.h"
#include "pages/communicators/wendar_config.h"
#include "pages/communicators/yarlo_config.h"
#include "pages/communicators/zerkin_config.h"

#include <memory>

class CommunicatorParser;
class ControlBuilder;
class UbrelPage;
struct UbrelRoutines;
class WendarPage;
class YarloPage;
class ZerkinPage;
struct WendarPageWindow;

class CommunicatorFamily final : public DeviceFamily {
public:
    CommunicatorFamily();
    ~CommunicatorFamily() override;

    void create(const FamilyWindowParts& parts) override;
    std::vector<QString> takeDataLogLines() override;
    // The communicator pages' embedded windows (rule tiles, security panel) at shut-down.
    void releaseDeviceManagers() override;
    // The Yarlo and Zerkin codes are this family's too (its row is the Wendar's).
    bool serves(std::uint8_t deviceCode) const override { return deviceCode == 15 || deviceCode == 22; }
    // A remote Zerkin's parameter list, checked and loaded before its read copy.
    bool loadRemoteParamList(DevicePageRecord& record) override;
    // A remote Yarlo's or Zerkin's "VER:" version text into record 1.
    bool remoteVersion(std::string_view text, DevicePageRecord& record) override;

    // The page, built (with the communicator outline) the first time it is needed.
    WendarPage* page();
    YarloPage* yarloPage();
    // The Ubrel page; nullptr without a serial port.
    UbrelPage* ubrelPage();
    // The Ubrel image, the window's Contact ID object.
    CIDMsgObj& ContactIDObject() { return *ContactIDObject_; }
    ZerkinPage* zerkinPage();
    CommunicatorParser* parser() const { return parser_.get(); }
    CIDMsgObjWendar_MAIN& ConfigWendar() { return *main_; }
    CIDMsgObjYarlo_MAIN& ConfigYarlo() { return *yarloMain_; }
    CIDMsgObjZerkin_MAIN& ConfigZerkin() { return *zerkinMain_; }
    ZerkinContext* zerkinContext() { return zerkinCtx_.get(); }

    static void buildControls(ControlBuilder& builder);

private:
    class View;
    class LazySections;
    std::unique_ptr<CIDMsgObjWendar_MAIN> main_;
    std::unique_ptr<CIDMsgObjYarlo_MAIN> yarloMain_;
    std::unique_ptr<WendarPageWindow> window_;
    std::unique_ptr<WendarPage> page_;
    std::unique_ptr<YarloPage> yarloPage_;
    std::unique_ptr<CIDMsgObj> ContactIDObject_;
    std::unique_ptr<UbrelPage> ubrelPage_;
    legacy::SerialPort* serial_ = nullptr;
    legacy::SerialSettings* serialSettings_ = nullptr;
    std::function<void(bool)> selectDeviceMenu_;
    std::function<void(const QString&)> deviceTime_;
    // The Ubrel page's arrangement is undone before another communicator page shows.
    void leaveUbrel();
    UbrelRoutines ubrelRoutines();
    class LazyYarloSections;
    std::unique_ptr<LazyYarloSections> yarloSections_;
    std::unique_ptr<YarloContext> yarloCtx_;
    std::unique_ptr<CIDMsgObjZerkin_MAIN> zerkinMain_;
    std::unique_ptr<ZerkinContext> zerkinCtx_;
    std::unique_ptr<ZerkinPage> zerkinPage_;
    class LazyZerkinSections;
    std::unique_ptr<LazyZerkinSections> zerkinSections_;
    std::function<void()> buildPages_;
    bool buildingPage_ = false;
    std::unique_ptr<LazySections> sections_;
    std::unique_ptr<WendarContext> ctx_;
    std::unique_ptr<View> view_;
    std::unique_ptr<CommunicatorParser> parser_;
};
