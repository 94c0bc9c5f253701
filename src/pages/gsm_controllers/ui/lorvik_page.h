#pragma once
// The Lorvik (device code 9) and Dustan (12) pages on tabControl17: their entries (lorvik_page,
// dustan_page), the one-time set-up, the sections of both models on the shared controls, the
// pre-write check, the log and counter buttons, the Contact ID tables and the counter answers.
#include "core/helpers/ui/qt_control_access.h"
#include "pages/common/device_family.h"
#include "pages/gsm_controllers/lorvik_sections.h"

#include <QObject>

#include <memory>

// The "Events Log" table (Table23) of the MS Settings tab from `count` records of the record's
// list (0..2): the page's loader and the window's event-log reading fill it alike.
void fillLorvikCidLogTable(DataSet* dataSet, const DevicePageRecord& record, int list, int count);

struct LorvikWindow {
    FamilyWindowParts parts;
    bool restartNotification = false;  // the tool's restart-notification flag
};

class LorvikPage final : public QObject {
    Q_OBJECT
public:
    LorvikPage(ConfigStructureLorvik_MAIN& lorvik, ConfigStructureDustan_MAIN& dustan, LorvikWindow& window,
               QObject* parent = nullptr);
    ~LorvikPage() override;

    LorvikPageSections& sections(int deviceCode);
    ControlAccess& controls() { return controls_; }

    void lorvik_page();
    void dustan_page();
    // One-time set-up: the Counter Settings and Asset tabs out, the comparison signs, the code
    // table's general rows and the log table's 100 rows.
    void lorvik_pradiniai_nustatymai();
    void dustan_pradiniai_nustatymai() {}

    bool validate();
    // "Get Log" and "Clear Log" of the Log Settings group.
    void button192_Click();
    void button191_Click();
    // "Refresh" and "Clear" of Counter Status.
    void button252_Click();
    void button253_Click();
    // The log table of the MS Settings tab from `count` records of the record's list.
    void FillCIDdataTableLorvik(int list, int count);
    bool counterAnswer(const QByteArray& line);

private:
    template <class T>
    T* control(const QString& name) const {
        return qobject_cast<T*>(controls_.widget(name));
    }
    DevicePageRecord& rec() const;
    bool remoteShown() const;
    void remoteLog(const QString& button);
    void showPage(int deviceCode);
    void selectTab(const QString& page);
    void setCidRows(const std::vector<LorvikCidRow>& rows, bool codesShown);
    std::vector<LorvikCidRow> cidRows() const;
    void connectHandlers();

    ConfigStructureLorvik_MAIN& lorvik_;
    ConfigStructureDustan_MAIN& dustan_;
    LorvikWindow& w_;
    QtControlAccess controls_;
    std::unique_ptr<LorvikPageSections> lorvikSections_;
    std::unique_ptr<LorvikPageSections> dustanSections_;
};
