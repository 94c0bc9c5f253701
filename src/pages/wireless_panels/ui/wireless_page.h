#pragma once
// The shared wireless-panel pages on tabControl8 for the Velmora (code 6) and the Sokira (16):
// the page entries (velmora_page, sokira_page), the one-time set-up of the shared tables
// (velmora_pradiniai_nustatymai), the two models' sections on the real widgets and the handlers of
// the shared controls.
#include "core/helpers/ui/qt_control_access.h"
#include "pages/common/device_family.h"
#include "pages/wireless_panels/wireless_module.h"
#include "pages/wireless_panels/wireless_sections.h"

#include <QObject>

#include <memory>

class TundelModule;
class DataGridView;
class TundelPage;

class WirelessPage final : public QObject {
    Q_OBJECT
public:
    // `restartNotice` sets the parser's RestartNotificationOn (the MS saver's protocol change).
    // `tundel`: the Tundel model whose sections the page also serves (none: no Tundel page).
    WirelessPage(WirelessPanelModule& module, const FamilyWindowParts& parts, std::function<void(bool)> restartNotice,
                 QObject* parent = nullptr, TundelModule* tundel = nullptr);
    ~WirelessPage() override;

    VelmoraPageSections& velmoraSections() { return *velmora_; }
    SokiraPageSections& sokiraSections() { return *sokira_; }
    TundelPage* tundelPage() { return tundel_.get(); }
    ControlAccess& controls() { return controls_; }

    void velmora_page();
    void sokira_page();
    void tundel_page();
    void velmora_pradiniai_nustatymai();
    void refreshSmsLanguages();
    void selectMainSettingsTab();
    QString smsPasswordLabel() const;
    // The checks before a write (the page's values); false after the message of the first failure.
    bool QuentaConfigValidation();
    // "zstatus:" of the shown page's connection: colours the wireless-zone grid.
    void UpdatingRFZstatusVelmora(const QByteArray& answer, int connection);

    // Handlers of the shared controls (also reached by tests through the buttons).
    void button245_Click();  // read event log (server 1)
    void button52_Click();   // clear event log (server 1)
    void readEventLog(int log);   // the read button of log 0-2 (servers 1-3)
    void clearEventLog(int log);  // the clear button of log 0-2
    void button267_Click();  // read cloud id
    void button104_Click();  // GSM level
    void button105_Click();  // boot mode
    void button156_Click();  // add virtual zone
    void button157_Click();  // delete the ticked virtual zones
    bool bootModeOn() const { return bootModeOn_; }

    // The sections' fill and save as the model context runs them: the grid handlers leave the
    // configuration unchanged while the program fills the page.
    void loadSections(bool sokira, int readPurpose);
    void loadTundelSections(int readPurpose);
    void saveTundelSections();
    void saveSections(bool sokira);

    // Handlers of the shared grids (connected to the grids' signals).
    void dataGridView2_SettingsClick(int row);
    void dataGridView2_CellValueChanged(int row, int gridColumn);
    void dataGridView26_CellValueChanged(int row, int gridColumn);
    void dataGridView7_CellValueChanged(int row, int gridColumn);
    void dataGridView47_CellValueChanged(int row, int gridColumn);
    void dataGridView47_CellClick(int row, int gridColumn);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    template <class T>
    T* control(const QString& name) const {
        return qobject_cast<T*>(controls_.widget(name));
    }
    DevicePageRecord& rec() const;
    bool remote() const;
    void showPage(int deviceCode);
    void setTabShown(const QString& page, bool shown);
    void fixedLists();
    void gridColumns(bool sokira, int layout);
    void commitGridEdits();
    void connectHandlers();
    void zoneTypeChanged(int zone);
    void msModeChanged();
    void alarmIndicationChanged();
    void armedIndicationChanged();
    void selectLink(const QString& label);
    int connection() const { return remote() ? 1 : 0; }
    std::uint8_t shownCode() const;
    void changed();
    bool sendUsb(const char* line);
    bool gatedTundel() const;
    bool sendGate(int action);
    void refused(const QString& title);
    void selectTabs(const QStringList& pages);

    WirelessPanelModule& module_;
    FamilyWindowParts parts_;
    QtControlAccess controls_;
    std::unique_ptr<VelmoraPageSections> velmora_;
    std::unique_ptr<SokiraPageSections> sokira_;
    std::unique_ptr<TundelPage> tundel_;
    bool bootModeOn_ = false;
    bool filling_ = false;   // the program fills or saves the page
    bool styling_ = false;   // a grid handler rewrites cells
    std::pair<int, int> smsShade_{-1, -1};  // the SMS-event matrix's shaded row and column
    void smsMatrixHeader(DataGridView& g);
    void dataGridView47_Restyle();
};
