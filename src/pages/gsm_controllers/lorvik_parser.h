#pragma once
// HidDataParserLorvik and HidDataParserDustan: the answer parsers of the Lorvik (code 9, also
// Fendro and Jendra) and Dustan (12) controllers on the USB link. The plain USB commands: the
// read is "getvertion\r" then "getdatadump\r" (the dump with marker 02 33 55 AA, never read again
// by itself), the write the link's image transfer ending in "Irasem Sekmingai".
#include "link/usb/usb_link.h"
#include "pages/common/later_features.h"
#include "pages/common/page_host.h"

#include <QByteArray>

#include <functional>

// What the parsers need of the pages.
class LorvikParserView {
public:
    virtual ~LorvikParserView() = default;
    // The model's read copy of the received image (lorvik_VarOut / dustan_VarOut); 0 when shown.
    virtual int readCopy(int deviceCode, int row) = 0;
    // "counter:N:V" and "clear" of the Counter Settings tab; true when the line was one.
    virtual bool counterAnswer(const QByteArray& line) = 0;
    // The tool's restart-notification flag (set by the MS saver).
    virtual bool restartNotification() const = 0;
    // The device-file and event-log answers the window handles for every family.
    virtual void runSharedParsers(const QByteArray& line) = 0;
    // "datawr:", "frd:", "fre:" (from the prefix on) for the voice window of the USB device.
    virtual void voiceAnswer(const QByteArray& fromPrefix) {
        (void)fromPrefix;
        laterFeatureAnswer(LaterFeature::VoiceMessages);
    }
    // After a read: the device's voice window shown with every row waiting for the check.
    virtual void showVoiceWindow(int deviceCode) { (void)deviceCode; }
    // CheckWAVinFlash: the slot check of the USB device's voice window.
    virtual void checkVoiceFiles() { laterFeatureAnswer(LaterFeature::VoiceMessages); }
};

class LorvikParser {
public:
    LorvikParser(usb::UsbLink& link, PageHost& host, LorvikParserView& view);

    void HidDataParserLorvik(const QByteArray& line) { parse(line, usb::kLorvik); }
    void HidDataParserDustan(const QByteArray& line) { parse(line, usb::kDustan); }

private:
    void parse(const QByteArray& rawLine, int deviceCode);
    void afterDump(int deviceCode);
    void identified(const QByteArray& line, qsizetype at, int deviceCode);
    bool send(const QByteArray& line) { return link_.WriteToHid(line) == 1; }
    DevicePageRecord& rec() { return link_.record(); }

    usb::UsbLink& link_;
    PageHost& host_;
    LorvikParserView& view_;
};

// Hands the link's lines of codes 9 and 12 to the parser and registers the models' write hooks.
void registerLorvikParser(usb::UsbLink& link, LorvikParser& parser, std::function<bool()> validate,
                          std::function<int(int deviceCode)> buildImage);
