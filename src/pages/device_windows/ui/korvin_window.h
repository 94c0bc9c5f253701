#pragma once
// The Korvin window: its tab control (five pages, System Diagnostic added on demand) in the main
// window's page area, the section loaders and savers on its controls, the live displays, and the
// buttons; the protocol is KorvinManagement's.
#include "features/sensors/ui/temp_replace_dialog.h"
#include "pages/device_windows/device_window.h"
#include "pages/device_windows/korvin_file.h"
#include "pages/device_windows/korvin_management.h"

#include <QObject>
#include <QPointer>
#include <QTabWidget>

#include <functional>
#include <memory>

class ControlBuilder;
class QtControlAccess;
class QPlainTextEdit;
class QTabWidget;
class QWidget;

// What the window needs besides the logic's environment.
struct KorvinWindowEnv {
    QWidget* pageArea = nullptr;          // the main window's page area (the model tab controls' parent)
    KorvinEnv logic;
    std::function<void()> valueChanged;   // a user's change of a setting
    std::function<QString()> displayName; // Korvin_str
    std::function<QString(const QString& filter)> chooseSaveFile;
};

class KorvinWindow final : public QObject, public DeviceWindow, public KorvinView {
    Q_OBJECT
public:
    explicit KorvinWindow(KorvinWindowEnv env);
    ~KorvinWindow() override;

    // DeviceWindow
    void ParseHIDMessage(const QByteArray& line) override { logic_->ParseHIDMessage(line); }
    void StartReadingDevConfig() override { logic_->StartReadingDevConfig(); }
    void StartWritingDevConfig() override { logic_->StartWritingDevConfig(); }
    void SetDevClock(const QString& year, const QString& month, const QString& day, const QString& hour,
                     const QString& minute) override {
        logic_->SetDevClock(year, month, day, hour, minute);
    }
    void StartDevDiagnostic() override;
    int SaveDevConfigToFile(const QString& path) override;
    int LoadDevConfigFromFile(const QString& path) override;
    void UpdateDevText() override;
    void setVisible(bool visible) override;

    // KorvinView
    void setLayout(int layout) override;
    void loadSections(const ConfigKorvin& main) override;
    bool saveSections(ConfigKorvin& main) override;
    void resetStatus() override;
    void showInOut(const std::array<int, 6>& values) override;
    void showDiag(const std::optional<std::array<int, 9>>& values) override;
    void appendEvent(const QString& line) override;
    void showTemperature(int tenths) override;
    bool sensorUsed() const override;
    void clearSensorRow() override;
    bool peripheralTabShown() const override;
    void showVersion(const QString& text) override;

    QTabWidget* tabs() const { return tabs_; }
    KorvinManagement& logic() { return *logic_; }
    // The sensor-replacement dialog while it is open.
    sensors::TempReplaceDialog* replaceDialog() const { return replaceDialog_; }
    ControlAccess& controls();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void wire();
    KorvinFileEnv fileEnv();
    QString text(const char* english) const;
    void warn(const QString& text);
    void selectTab(const char* name);
    void saveEvents();

    KorvinWindowEnv env_;
    QPointer<QTabWidget> tabs_;
    std::unique_ptr<ControlBuilder> builder_;
    std::unique_ptr<QtControlAccess> access_;
    QPointer<QWidget> diagnosticPage_;
    QPointer<QPlainTextEdit> events_;
    QPointer<sensors::TempReplaceDialog> replaceDialog_;
    std::unique_ptr<KorvinManagement> logic_;
    int layout_ = -1;
    bool loading_ = false;
};
