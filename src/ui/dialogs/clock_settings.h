#pragma once
// The device clock window: sends the PC's or an entered date and time to the shown device
// through the model's clock setter.
#include "core/device_page_record.h"

#include <QDateTime>
#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;

// The five texts of a clock setting, as entered.
struct ClockTexts {
    QString year, month, day, hour, minute;
};

// The model's clock setters.
class ClockSetter {
public:
    virtual ~ClockSetter() = default;
    virtual void legacyClock(std::uint8_t deviceCode, const ClockTexts& t) = 0;        // USB-disk and serial models
    virtual void deviceWindowClock(std::uint8_t deviceCode, const ClockTexts& t) = 0;  // Mavlet, Korvin
    virtual void SetClockHID(const ClockTexts& t, int timeZone, bool daylight) = 0;
};

enum class ClockRoute { None, Legacy, DeviceWindow, Hid };
// Which setter serves a device code.
ClockRoute clockRoute(std::uint8_t deviceCode);
// Talvane from layout 14 on sets the time zone and daylight saving too.
bool clockHasTimeZone(std::uint8_t deviceCode, int layoutIndex);

class ClockSettings : public QDialog {
    Q_OBJECT
public:
    ClockSettings(const DevicePageRecord& shown, ClockSetter& setter, QWidget* parent = nullptr);

    // The PC's date and time (tests fix it).
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    std::function<void(const QString& title, const QString& text)> showError;

    void GetPcTime();  // "Get PC Time"
    void SetClock();   // "Set Clock"

    // The controls are built here, before the window first shows, so that they show with it.
    void setVisible(bool visible) override;

private:
    void load();

    const DevicePageRecord& rec_;
    ClockSetter& setter_;
    bool loaded_ = false;
    QLineEdit* box_[5] = {};
    QComboBox* zone_ = nullptr;
    QCheckBox* daylight_ = nullptr;
};
