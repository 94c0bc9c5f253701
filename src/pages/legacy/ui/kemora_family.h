#pragma once
// The Kemora (device code 2) in the main window: its settings, the context of its transports, the
// page on the alarm-panel tab pages (built the first time it is needed; what the Kemora lacks is
// taken away while it shows and given back when it is left), the dispatch rows and the clock.
#include "core/helpers/ui/qt_control_access.h"
#include "pages/common/device_family.h"
#include "pages/legacy/kemora_link.h"
#include "pages/legacy/kemora_sections.h"
#include "pages/legacy/ui/borrowed_tabs.h"

#include <QObject>

#include <memory>

class KemoraPage : public QObject {
public:
    KemoraPage(KemoraSettings& s, KemoraContext& ctx, const FamilyWindowParts& parts);
    void show();   // kemora_page
    void leave();  // the borrowed tab pages as they were
    KemoraSections& sections() { return *sections_; }
    ControlAccess& controls() { return controls_; }
    bool serialChosen() const;
    void showConnection(const QString& state, const QString& version);

private:
    DevicePageRecord& rec() const;
    void wire();
    void arrange();
    void openSerialSetup();
    KemoraContext& ctx_;
    const FamilyWindowParts& parts_;
    QtControlAccess controls_;
    std::unique_ptr<KemoraSections> sections_;
    BorrowedTabs borrowed_;
};

class KemoraFamily final : public DeviceFamily {
public:
    KemoraFamily();
    ~KemoraFamily() override;
    static void buildControls(ControlBuilder& builder);
    void create(const FamilyWindowParts& parts) override;
    bool setLegacyClock(std::uint8_t deviceCode, const QStringList& yearMonthDayHourMinute) override;
    void hideDevicePage(std::uint8_t pageDeviceCode, int record) override;
    KemoraPage* page();
    KemoraContext* context() { return ctx_.get(); }

private:
    FamilyWindowParts parts_;
    std::unique_ptr<KemoraSettings> settings_;
    std::unique_ptr<KemoraContext> ctx_;
    std::unique_ptr<KemoraPage> page_;
    bool building_ = false;
};
