#pragma once
// The serial-port settings dialog "Setup" (Form2), opened from the Kemora and Ubrel pages: the
// port (the machine's serial ports, or a path typed in) and the baud rate. "OK" stores both into
// the program-wide settings and closes; "CANCEL" closes without a change.
#include "link/usb/legacy/serial_port.h"

#include <QDialog>

class QComboBox;
class QPushButton;

class Form2 : public QDialog {
    Q_OBJECT
public:
    Form2(legacy::SerialSettings& settings, QStringList ports, QWidget* parent = nullptr);

    QComboBox* portBox() const { return port_; }
    QComboBox* baudBox() const { return baud_; }

private:
    void okClicked();

    legacy::SerialSettings& settings_;
    QComboBox* port_ = nullptr;
    QComboBox* baud_ = nullptr;
};
