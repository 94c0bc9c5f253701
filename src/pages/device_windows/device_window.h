#pragma once
// A device window: the window of a model that is configured outside the main window's tab pages
// (Korvin, Mavlet). Its owner, DeviceManagement, forwards every operation of the main window.
#include <QByteArray>
#include <QString>

class DeviceWindow {
public:
    virtual ~DeviceWindow() = default;

    virtual void ParseHIDMessage(const QByteArray& line) = 0;
    virtual void StartReadingDevConfig() = 0;
    virtual void StartWritingDevConfig() = 0;
    virtual void SetDevClock(const QString& year, const QString& month, const QString& day, const QString& hour,
                             const QString& minute) = 0;
    // Korvin: adds its diagnostic tab page when it is missing.
    virtual void StartDevDiagnostic() {}
    // Non-zero when saved / loaded.
    virtual int SaveDevConfigToFile(const QString& path) = 0;
    virtual int LoadDevConfigFromFile(const QString& path) = 0;
    virtual void UpdateDevText() = 0;
    // The window's own SMS password (Mavlet); empty when the window has none.
    virtual QString smsPassword() const { return {}; }
    // The visibility of the window's tab control in the page area.
    virtual void setVisible(bool visible) = 0;
};
