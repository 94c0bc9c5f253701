#pragma once
// The Tundel on the shared wireless-panel page: its sections on the real widgets, the handlers of
// its own controls, the controls only it shows, and what the page entry (tundel_page) adds to the
// shared page show: limits of the boxes, the reserved user of the variant, the firmware button.
#include "core/helpers/control_access.h"
#include "pages/tundel/tundel_sections.h"

#include <QObject>

#include <functional>
#include <memory>

class ControlBuilder;
class DataSet;
class PageHost;

class TundelPage final : public QObject {
    Q_OBJECT
public:
    TundelPage(TundelContext& ctx, ControlAccess& controls, ControlBuilder* builder, DataSet* dataSet,
               WirelessSectionEnv env, TundelSectionEnv tundelEnv, PageHost* host, QObject* parent = nullptr);
    ~TundelPage() override;

    TundelPageSections& sections() { return *sections_; }

    // The Tundel's own controls are shown only on its page (the rows then say which ones).
    void showOwnControls(bool tundelPage);
    // The page of a Tundel is shown: box limits, the variant's user row, the layout.
    void pageShown(bool configPresent);
    // The service-mode button offers the opposite of the device's state (the "servicemode:"
    // answer); its click asks the device for that state.
    void setServiceModeOn(bool on);
    void serviceModeClicked();
    // The panel's temperature ("RTTEMP:" or "T:" answer) and its refresh button.
    void setTemperatureText(const QString& text);
    void button32_Click();
    // The firmware check of the System page: the menu's.
    void checkFirmware();

private:
    template <class T> T* control(const QString& name) const;
    void connectHandlers();
    void variantUserRow();
    void gridColumns(int row);

    ControlAccess& c_;
    ControlBuilder* builder_;
    PageHost* host_;
    std::function<void()> firmwareCheck_;
    TundelSectionEnv env_;
    std::unique_ptr<TundelPageSections> sections_;
};
