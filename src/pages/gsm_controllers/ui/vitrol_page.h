#pragma once
// The Vitrol page on tabControl4: its entry (vitrol_page) and one-time set-up
// (vitrol_pradiniai_nustatymai), the five sections on the real widgets, the scheduler table on the
// window's data set (Table20), the clock prompt and the page's buttons.
#include "core/helpers/ui/qt_control_access.h"
#include "pages/common/device_family.h"
#include "pages/gsm_controllers/controller_parser.h"
#include "pages/gsm_controllers/vitrol_sections.h"

#include <QObject>

#include <memory>

class DataSet;

// What the page is built with: the window's parts it uses.
struct VitrolWindow {
    FamilyWindowParts parts;
    ControllerParser* parser = nullptr;
    std::function<int()> uDatabaseEnabled;
};

// The scheduler table (Table20) of the window's data set.
class DataSetVitrolSchedulers final : public VitrolSchedulerRows {
public:
    explicit DataSetVitrolSchedulers(DataSet* ds) : ds_(ds) {}
    void setRows(const std::vector<VitrolSchedulerRow>& rows) override;
    std::vector<VitrolSchedulerRow> rows() const override;

private:
    DataSet* ds_;
};

// What the controller pages on tabControl4 (Vitrol, Sarnet/Pemalo, Jastel) share of the page.
// The fixed choice lists of the shared controls and the boxes' lengths.
void fillControllerLists(QtControlAccess& controls);
// The controller tab control is the one shown; the shell and the other families' are hidden.
void showControllerTabControl(const FamilyWindowParts& parts);
// The clock prompt ("Device clock is not set!!"): the entry on Set Clock, nullopt on Skip.
void openControllerClockPrompt(QWidget* parent, std::function<void(std::optional<ClockEntry>)> onAnswer);
// The SMS-language choice from the record's list, the stored index kept when it exists.
void refillControllerLanguages(ControlAccess& controls, const DevicePageRecord& record, int selected);
// The remote branches of the controllers' write and log operations: the remote request of the
// operation (by its name), or, when the link has none, the page says so and is idle again.
void controllerRemoteOperation(const FamilyWindowParts& parts, const QString& operation);
// The operation name of a log read or clear (the system log, or the Jastel's diagnostic log).
QString controllerRemoteLogOperation(bool clear, bool diagnostic);
// Get Log / Clear Log buttons: connected first, else "Comunication with Board Not Set!".
std::function<void()> whenConnected(const FamilyWindowParts& parts, const DevicePageRecord& record,
                                    std::function<void()> action);

class VitrolPage final : public QObject {
    Q_OBJECT
public:
    VitrolPage(ConfigStructureVitrol_MAIN& main, VitrolWindow& window, QObject* parent = nullptr);
    ~VitrolPage() override;

    VitrolPageSections& sections() { return *sections_; }
    ControlAccess& controls() { return controls_; }

    // The page entry: the record's page is the Vitrol's, its groups, lists and header.
    void vitrol_page();
    // One-time set-up: users-grid columns, the "Diagnostic Log" group hidden.
    void vitrol_pradiniai_nustatymai();
    // The SMS-language choice from the record's list.
    void refreshSmsLanguages();
    // The page's SMS password as the validation sees it.
    bool validate();
    void selectMainSettingsTab();
    QString smsPasswordLabel() const;
    void openClockPrompt(std::function<void(std::optional<ClockEntry>)> onAnswer);

private:
    template <class T>
    T* control(const QString& name) const {
        return qobject_cast<T*>(controls_.widget(name));
    }
    DevicePageRecord& rec() const;
    void setTabShown(const QString& page, bool shown);
    void fixedLists();
    void connectHandlers();

    ConfigStructureVitrol_MAIN& main_;
    VitrolWindow& w_;
    QtControlAccess controls_;
    DataSetVitrolSchedulers schedulers_;
    std::unique_ptr<VitrolPageSections> sections_;
};
