#pragma once
// The Ubrel page on the communicator tab pages: the serial connection group ("Connect", "Set
// COM"), the four tables and the SMS recipients of the messaging settings, the event timings and
// the "System Action" group of the system tab. The tab pages it leaves out, and the other
// communicators' controls on the tabs it shows, come back when another communicator page shows.
#include "core/helpers/ui/qt_control_access.h"
#include "pages/communicators/ubrel_link.h"
#include "pages/communicators/ubrel_main.h"
#include "pages/communicators/ui/wendar_page.h"

#include <QObject>
#include <QPointer>
#include <QTabWidget>

#include <functional>
#include <memory>
#include <vector>

namespace legacy {
class SerialPort;
struct SerialSettings;
} // namespace legacy

class UbrelPage final : public QObject, public UbrelView {
    Q_OBJECT
public:
    UbrelPage(CIDMsgObj& image, WendarPageWindow w, WendarPage& shared, legacy::SerialPort& port,
              legacy::SerialSettings& settings, QObject* parent = nullptr);
    ~UbrelPage() override;

    // Shows the page (device code 5).
    void ubrel_page();
    // Arranges the communicator tabs and tables for the Ubrel.
    void ubrel_pradzia();
    // The other communicators' tabs and controls as they were before the Ubrel page showed.
    void leave();

    // Image -> controls, and controls -> image (an open cell editor commits first).
    void ubrel_RefreshValues();
    void ubrel_RenewVariables();

    // "Set COM": the serial-port settings dialog.
    void openSerialSetup();

    UbrelLink& link() { return link_; }
    ControlAccess& controls() { return controls_; }

    // UbrelView
    void setPageEnabled(bool enabled) override;
    void loadSections() override { ubrel_RefreshValues(); }
    void saveSections() override { ubrel_RenewVariables(); }
    void showConnection(const QString& state, const QString& version) override;
    void setConnectEnabled(bool enabled) override;
    void refreshIndications() override;
    void setSelectDeviceMenuEnabled(bool enabled) override;
    void clearDeviceTime() override;

    // Window hooks the family sets.
    std::function<void(bool)> selectDeviceMenu;
    std::function<void()> deviceTimeCleared;

private:
    DevicePageRecord& shown();
    void showPortText();
    void hideForUbrel(QWidget* w);
    void removeTab(QWidget* page);

    CIDMsgObj& image_;
    WendarPageWindow w_;
    WendarPage& shared_;
    legacy::SerialSettings& settings_;
    QtControlAccess controls_;
    UbrelLink link_;
    // Undo steps of the arrangement, run in reverse by leave(), and the communicator tab controls'
    // tabs as they were before it (the display mode changes them too while the Ubrel page shows).
    std::vector<std::function<void()>> undo_;
    struct TabSet {
        QPointer<QTabWidget> tabs;
        std::vector<std::pair<QPointer<QWidget>, QString>> pages;
    };
    std::vector<TabSet> tabsBefore_;
};
