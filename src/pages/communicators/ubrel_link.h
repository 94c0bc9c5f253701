#pragma once
// The Ubrel's serial exchanges: connect (version, then the image), read, write and reset. Each
// runs on the UI thread without blocking it: a step sends its command and waits for the answer
// through the serial port's WaitData, the next step runs from the answer. The page is disabled
// while an exchange runs. The read result always goes to record 0 (the USB page record).
#include "core/device_page_record.h"
#include "pages/common/page_host.h"
#include "pages/communicators/ubrel_main.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace legacy {
class SerialPort;
}

// What the exchanges need from the Ubrel page.
class UbrelView {
public:
    virtual ~UbrelView() = default;
    virtual void setPageEnabled(bool enabled) = 0;
    // ubrel_RefreshValues and ubrel_RenewVariables.
    virtual void loadSections() = 0;
    virtual void saveSections() = 0;
    // The serial connection group: the state label and the version answer (hidden when empty),
    // and the "Connect" button.
    virtual void showConnection(const QString& state, const QString& version) = 0;
    virtual void setConnectEnabled(bool enabled) = 0;
    // The header and the start page after ConnState changed.
    virtual void refreshIndications() = 0;
    virtual void setSelectDeviceMenuEnabled(bool enabled) = 0;
    // The start page's device-time text.
    virtual void clearDeviceTime() = 0;
};

class UbrelLink {
public:
    UbrelLink(SharedBuffer& buffer, CIDMsgObj& image, legacy::SerialPort& port, PageHost& host, UbrelView& view);

    // "Connect": opens the port, asks the version, then reads the image.
    void ubrel_read_settings();
    // "Read": the image over the open port.
    void ubrel_com_data();
    // "Write": the savers, then the image as 71 lines and "refreshobj"; state 2 means sent.
    void ubrel_write_settings();
    // "Reset to Default": "formatrecords", then `then` (the read again).
    void ubrel_settings_reset(std::function<void()> then = {});

    bool busy() const { return busy_; }

private:
    DevicePageRecord& usbRecord() { return buf_.records[kUsbRecord]; }
    bool portReady(); // the not-connected box when the port is not open
    void notConnected();
    void begin();
    void end();
    void awaitVersion();
    void versionDone(bool known);
    void readImage(std::function<void()> then);
    void awaitImage(std::function<void()> then);

    SharedBuffer& buf_;
    CIDMsgObj& image_;
    legacy::SerialPort& port_;
    PageHost& host_;
    UbrelView& view_;
    bool busy_ = false;
};
