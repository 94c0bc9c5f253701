#pragma once
// PinRequest: the SIM PIN window. Mode 0 asks for the PIN, 1 asks again after a wrong PIN,
// 2 tells the SIM is locked (PUK, no field), 3 tells the PIN request was disabled (no field).
// In modes 0 and 1 the button hands the PIN to UsbLink::pinEntered, which sends it (or warns
// when it is empty); closing tells UsbLink::pinWindowClosed.
#include "link/usb/usb_host.h"

#include <QDialog>

class QLineEdit;

namespace usb {

class UsbLink;

class PinRequest : public QDialog {
    Q_OBJECT
public:
    PinRequest(const PinWindowRequest& request, UsbLink& link, QWidget* parent = nullptr);
    int mode() const { return mode_; }

protected:
    void done(int result) override;

private:
    void buttonClicked();

    UsbLink& link_;
    int mode_;
    QLineEdit* pin_ = nullptr;
    bool sent_ = false;
};

} // namespace usb
