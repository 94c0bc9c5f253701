#pragma once
// The Sarnet/Pemalo (device code 13, also Nubero) and Jastel (21) pages on tabControl4: their
// entries (pemalo_page, jastel_page), one-time set-ups, the sections of both models on the shared
// controller controls, the Get ID, call-back, call-drop and diagnostic-log handlers and the
// cloud-server replacement.
#include "core/helpers/ui/qt_control_access.h"
#include "pages/common/device_family.h"
#include "pages/gsm_controllers/controller_parser.h"
#include "pages/gsm_controllers/sarnet_sections.h"
#include "pages/gsm_controllers/ui/vitrol_page.h"

#include <QObject>

#include <memory>

struct SarnetWindow {
    FamilyWindowParts parts;
    ControllerParser* parser = nullptr;
    std::function<bool()> udatabaseModified;
};

class SarnetPage final : public QObject {
    Q_OBJECT
public:
    SarnetPage(ConfigStructureSarnet_MAIN& sarnet, ConfigStructureJastel_MAIN& jastel, SarnetWindow& window,
               QObject* parent = nullptr);
    ~SarnetPage() override;

    // The sections of a device code (13 or 21).
    SarnetPageSections& sections(int deviceCode);
    ControlAccess& controls() { return controls_; }

    void pemalo_page();
    void jastel_page();
    // One-time set-up: the users grid's valid-from columns hidden.
    void sarnet_pradiniai_nustatymai();
    void jastel_pradiniai_nustatymai() {}

    bool validate();
    void selectMainSettingsTab();
    QString smsPasswordLabel() const;
    void refreshSmsLanguages();
    void openClockPrompt(std::function<void(std::optional<ClockEntry>)> onAnswer);

    // "Get ID" of the cloud group.
    void button18_Click();
    // "Call Back to Admin / User after Output Control Action": the call-back period box follows it.
    void checkBox180_checkedChanged(bool checked);
    // "Call Drop Delay Enabled": the delay box follows it.
    void checkBox176_checkedChanged(bool checked);
    // The cloud-service id of a "Plumet ID:" answer.
    void setCloudId(const QString& id);

    // After the device's language answer: the old cloud server in the box is replaced and the
    // configuration written at once.
    void afterLanguageList();
    // The same replacement without a write (a file loaded onto an unconnected page).
    void replaceCloudServerInBox(int deviceCode);

private:
    template <class T>
    T* control(const QString& name) const {
        return qobject_cast<T*>(controls_.widget(name));
    }
    DevicePageRecord& rec() const;
    void setTabShown(const QString& page, bool shown);
    void showPage(int deviceCode);
    void usersGridValidFrom(bool shown);
    void connectHandlers();

    ConfigStructureSarnet_MAIN& sarnet_;
    ConfigStructureJastel_MAIN& jastel_;
    SarnetWindow& w_;
    QtControlAccess controls_;
    DataSetVitrolSchedulers schedulers_;
    std::unique_ptr<SarnetPageSections> sarnetSections_;
    std::unique_ptr<SarnetPageSections> jastelSections_;
};
