#pragma once
// The Quenta (device code 1) in the main window: its settings, the disk routines' context, the
// page on the wireless-panel tab pages (built the first time it is needed; what the Quenta lacks
// is taken away while it shows and given back when it is left), the dispatch rows and the clock.
#include "core/helpers/ui/qt_control_access.h"
#include "pages/common/device_family.h"
#include "pages/legacy/quenta_disk.h"
#include "pages/legacy/quenta_sections.h"

#include <QPointer>

#include <memory>
#include <vector>

class QuentaPage {
public:
    QuentaPage(QuentaSettings& s, const FamilyWindowParts& parts);
    void show();   // quenta_page
    void leave();  // the borrowed tab pages and groups as they were
    QuentaSections& sections() { return *sections_; }
    ControlAccess& controls() { return controls_; }

private:
    DevicePageRecord& rec() const;
    void take(const QString& tabPage);
    void hide(const QString& control);
    const FamilyWindowParts& parts_;
    QtControlAccess controls_;
    std::unique_ptr<QuentaSections> sections_;
    std::vector<QPointer<QWidget>> takenTabs_;
    std::vector<QPointer<QWidget>> hiddenControls_;
};

class QuentaFamily final : public DeviceFamily {
public:
    QuentaFamily();
    ~QuentaFamily() override;
    void create(const FamilyWindowParts& parts) override;
    bool setLegacyClock(std::uint8_t deviceCode, const QStringList& yearMonthDayHourMinute) override;
    void hideDevicePage(std::uint8_t pageDeviceCode, int record) override;
    QuentaPage* page();
    QuentaContext* context() { return ctx_.get(); }

private:
    FamilyWindowParts parts_;
    std::unique_ptr<QuentaSettings> settings_;
    std::unique_ptr<QuentaContext> ctx_;
    std::unique_ptr<QuentaPage> page_;
    bool building_ = false;
};
