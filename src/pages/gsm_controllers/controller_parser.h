#pragma once
// The answer parsers of the GSM controllers on the USB link: HidDataParserHolmira (Vitrol) and
// HidDataParserPemalo (Sarnet/Pemalo and Jastel). The device's SMS password travels inside every
// command that reads or changes something ("getdata:<pw>", "writeconfig:<pw>", ...); a refused
// password is retried once with the factory value (reads only), then the user is asked. The dump
// goes through the link's DumpReader; the model's version parser and read copy, and the page's
// prompts, are reached through ControllerModel and ControllerView.
#include "core/device_page_record.h"
#include "link/usb/usb_link.h"
#include "pages/common/page_host.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

// One controller model (device code 10, 13 or 21): what its parser runs of the model.
class ControllerModel {
public:
    virtual ~ControllerModel() = default;
    virtual int deviceCode() const = 0;
    // The model's display name on the start page.
    virtual QString displayName() const = 0;
    // The model's version parser for the USB record; true when a row matched.
    virtual bool versionParser(std::string_view answer, DevicePageRecord& record) = 0;
    // The read copy of the received image (AnnouncedSize bytes in the receive area) for the row;
    // 0 when shown, otherwise the copy refused it (its message is shown).
    virtual int readCopy(int row) = 0;
    // The SMS password of the model's MAIN structure.
    virtual QString mainSmsPassword() const = 0;
};

// The date and time the user entered in the clock prompt.
struct ClockEntry {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
};

// What the parsers need of the controller pages beyond PageHost.
class ControllerView {
public:
    virtual ~ControllerView() = default;
    // The text of the page's SMS-password label ("SMS Password").
    virtual QString smsPasswordLabel() const = 0;
    virtual void selectMainSettingsTab() = 0;
    // Refills the page's SMS-language list from the record's list.
    virtual void refreshSmsLanguages() = 0;
    // The clock prompt ("Device clock is not set!!"): the entry on Set Clock, nullopt on Skip.
    virtual void openClockPrompt(std::function<void(std::optional<ClockEntry>)> onAnswer) = 0;
    // Cloud-id, event-log transfer and device-file answers the window handles for every family.
    virtual void runSharedParsers(const QByteArray& line) = 0;
    // The cloud-server replacement after a language answer (the shared parser only).
    virtual void afterLanguageList() {}

    // Users database (its manager and protocol come with the users-database window): a named
    // seam until then. The manager of (USB connection, device code) is made sure to exist after a
    // dump; the reopen calls repeat a refused users-database read or write.
    virtual void ensureUsersDatabaseManager(int deviceCode) = 0;
    virtual void reopenUsersDatabaseWrite() = 0;
    virtual void reopenUsersDatabaseRead() = 0;
    // The remote branches of the write and log operations (remote request functions).
    virtual void remoteWrite() = 0;
    virtual void remoteLog(bool clear, bool diagnostic) = 0;
};

// A password the device can take inside a command: printable ASCII without the command's field
// separators "," and ";". Checked before it is sent or stored.
bool isSendableSmsPassword(const QString& password);

class ControllerParser {
public:
    enum class Variant { Holmira, Pemalo };

    ControllerParser(Variant variant, usb::UsbLink& link, PageHost& host, ControllerView& view);

    // The model of a device code this parser serves (10 for Holmira; 13 and 21 for Pemalo).
    void addModel(ControllerModel& model);

    // One received line (NUL-free text as the link hands it, line end included).
    void HidDataParserHolmira(const QByteArray& line) { parse(line); }
    void HidDataParserPemalo(const QByteArray& line) { parse(line); }

    // ---- commands ("%s" is FirstPassHID) ----
    bool HID_PassEnter();               // "getdata:%s\r"
    void HIDHolmira_WriteSettings();    // "writeconfig:%s\r", write watchdog 5000 ms
    void GetLogHIDVitrol();             // "ropen:%s,system.log\r"
    void ClearLogHIDVitrol();           // "clearlog:%s\r"
    void GetDiagnosticLogJastel();      // "ropen:%s,diag_log.log\r"
    void ClearDiagnosticLogJastel();    // "diag_log_clear:%s\r"

    // The factory-retry flag (FlagCheckPSWVitrol / FlagCheckPSWSarnet).
    std::uint32_t flagCheckPsw() const { return flagCheckPsw_; }

private:
    void parse(const QByteArray& line);
    bool onDump(const QByteArray& line);
    void afterDump();
    void onReadPassword(bool wrong);
    void onWritePassword(bool wrong);
    void onWriteParamPassword(bool wrong);
    void onRopenPassword(bool wrong);
    void onWriteDone();
    void onClockStatus(const QByteArray& line);
    void onLanguage(const QByteArray& line);
    bool onIdentification(const QByteArray& line);
    void identified(ControllerModel& model, const QByteArray& answer);
    // The password prompt: Continue stores the entry in FirstPassHID and runs `repeat`; Close ends
    // the busy state and selects the Main Settings tab.
    void askPassword(bool wrong, std::function<void()> repeat);
    bool sendWithPassword(const char* prefix, const char* suffix);
    bool remotePageShown() const;
    ControllerModel* modelFor(int deviceCode) const;
    DevicePageRecord& rec() { return link_.record(); }

    Variant variant_;
    usb::UsbLink& link_;
    PageHost& host_;
    ControllerView& view_;
    ControllerModel* models_[3] = {nullptr, nullptr, nullptr};
    std::uint32_t flagCheckPsw_ = 0;
};

// Hands the link's lines of the parser's device codes to it and registers the models' USB hooks.
void registerControllerParser(usb::UsbLink& link, ControllerParser& parser, int deviceCode,
                              std::function<bool()> validate,
                              std::function<int(std::uint8_t* transmitArea, std::size_t capacity)> buildImage);
