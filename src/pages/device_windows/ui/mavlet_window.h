#pragma once
// The Mavlet window (Mavlet_management): its tab control in the main window's page area, the
// section loaders and savers on its controls, the live status, the extend dialog and the
// buttons; the protocol is MavletManagement's.
#include "features/sensors/ui/temp_replace_dialog.h"
#include "pages/device_windows/device_window.h"
#include "pages/device_windows/mavlet_file.h"
#include "pages/device_windows/mavlet_management.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class ControlBuilder;
class QtControlAccess;
class QButtonGroup;
class QMessageBox;
class QPlainTextEdit;
class QTabWidget;
class QWidget;

struct MavletWindowEnv {
    QWidget* pageArea = nullptr;
    DevWindowEnv logic;
    std::function<void()> valueChanged;   // a user's change of a setting
    std::function<QString(const QString& filter)> chooseSaveFile;
    // The SMS command builder's renewal (1 parameters, 2 password, 3 command).
    std::function<void(int what)> renewSms;
};

class MavletWindow final : public QObject, public DeviceWindow, public MavletView {
    Q_OBJECT
public:
    explicit MavletWindow(MavletWindowEnv env);
    ~MavletWindow() override;

    // DeviceWindow
    void ParseHIDMessage(const QByteArray& line) override { logic_->ParseHIDMessage(line); }
    void StartReadingDevConfig() override { logic_->StartReadingDevConfig(); }
    void StartWritingDevConfig() override { logic_->StartWritingDevConfig(); }
    void SetDevClock(const QString& year, const QString& month, const QString& day, const QString& hour,
                     const QString& minute) override {
        logic_->SetDevClock(year, month, day, hour, minute);
    }
    int SaveDevConfigToFile(const QString& path) override;
    int LoadDevConfigFromFile(const QString& path) override;
    void UpdateDevText() override;
    // GetSMSPassword: the password box when it holds four characters, else MAIN's once a
    // configuration is present, else the factory default.
    QString smsPassword() const override;
    void setVisible(bool visible) override;

    // MavletView
    void setLayout(int layout, bool clockCorrection) override;
    void loadSections(const ConfigMavlet& main) override;
    bool saveSections(ConfigMavlet& main) override;
    void resetStatus() override;
    MavletInOutSettings inOutSettings() const override;
    void showInOut(const MavletInOutDisplay& d) override;
    void showPdCounter(const QString& text) override;
    void openExtendRequest() override;
    void showShockState(const QString& state, bool alarm) override;
    void showShockRefresh(const QString& text) override;
    void showKeyProgramming(const QString& text) override;
    void appendEvent(const QString& line) override;
    void showTemperature(int row, int tenths) override;
    bool sensorUsed(int row) const override;
    bool sensorPageShown() const override;
    void showVersion(const QString& text) override;
    void renewSmsLists(int what) override {
        if (env_.renewSms) env_.renewSms(what);
    }

    QTabWidget* tabs() const { return tabs_; }
    MavletManagement& logic() { return *logic_; }
    // The sensor-replacement dialog while it is open.
    sensors::TempReplaceDialog* replaceDialog() const { return replaceDialog_; }
    ControlAccess& controls();
    QWidget* extendDialog() const;
    int layout() const { return layout_; }

private:
    void wire();
    MavletFileEnv fileEnv();
    mavlet::SaveEnv saveEnv();
    QString text(const char* english) const;
    void warn(const QString& text);
    void message(const QString& text, const QString& title, MsgIcon icon);
    void selectTab(const char* name);
    void saveEvents();
    void removeKey();
    void removeSensors();
    void sensorRowClicked(int row);
    void edited();

    MavletWindowEnv env_;
    QPointer<QTabWidget> tabs_;
    std::unique_ptr<ControlBuilder> builder_;
    std::unique_ptr<QtControlAccess> access_;
    QPointer<QPlainTextEdit> events_;
    QPointer<QButtonGroup> periodicGroup_;
    QPointer<QMessageBox> extend_;
    QPointer<sensors::TempReplaceDialog> replaceDialog_;
    std::unique_ptr<MavletManagement> logic_;
    int layout_ = -1;
    bool loading_ = false;
};
