#pragma once
// HidDataParserWendar: the one answer parser of the USB communicators Wendar (8), Yarlo (15) and
// Zerkin (22). An ordered table of line prefixes, each handler either ending the line or letting
// it go on to the later rows. It identifies the firmware, runs the communicators' password
// handshake and the action that waited for it, collects the configuration read in its hex form
// (through the link's bounded dump reader) or its parameter-list form, acknowledges the block
// writes, reads the event-log file and records the streamed data log. The window is reached only
// through PageHost, the link's UsbHost and CommunicatorView.
#include "core/device_page_record.h"
#include "link/usb/usb_link.h"
#include "pages/common/page_host.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <span>
#include <string_view>

// What the parser needs of the communicator pages beyond PageHost.
class CommunicatorView {
public:
    virtual ~CommunicatorView() = default;
    // Appends a text to the log window (time stamp, display name, day file: the window's rules).
    virtual void ShowMsgInLogWindow(const QString& text) = 0;
    // Appends a text to the log window as it is (no stamp) and scrolls to its end.
    virtual void appendToLogWindow(const QString& text) = 0;
    // The clock-settings window.
    virtual void openClockWindow() = 0;
    // GSM level 1..4 shows that picture, anything else the no-signal picture.
    virtual void setGsmLevel(int level) = 0;
    // The panel-bus status label: text and colour name ("black", "green", "red").
    virtual void setPanelBusStatus(const QString& text, const QString& color) = 0;
    // The configuration's panel-bus mode (0: the device's own zones).
    virtual int panelBusMode(int deviceCode) const = 0;
    // The caption of the communicator page's password label.
    virtual QString passwordLabelCaption() const = 0;
    // The write just sent changed the Ethernet-module settings.
    virtual bool lanSettingsChanged() const = 0;
    // The configuration password of the model's MAIN structure (Yarlo, Zerkin).
    virtual QString configPassword(int deviceCode) const = 0;
    // After a loaded read: "Language" and "Select Device" menus and the Ubrel "Connect" button
    // disabled, the page enabled, and the model's automatic requests started when it has them.
    virtual void configurationLoaded(int deviceCode, int layoutIndex) = 0;
};

// The per-model routines of the three communicators. An empty function is a model whose page is
// not built yet: the parser says so ("not available yet") and fakes no outcome.
struct CommunicatorModels {
    std::function<bool(std::string_view answer, DevicePageRecord& record)> versionParser[3]; // Wendar, Yarlo, Zerkin
    std::function<int(int layoutIndex)> varOut[3];                                           // 0 = success
    // The parameter-list form: unescape into the receive area (decoded length), split and check
    // the blob, fill the USB parameter list.
    std::function<int(std::span<const std::uint8_t> escaped, std::uint8_t* out, std::size_t capacity)>
        decodeParamConfigData;
    std::function<bool(int connection)> parseParamConfigData;
    std::function<bool(int connection)> loadParamList;
};

class CommunicatorParser {
public:
    static constexpr int kWendarBufSize = 40960;       // the collection buffer of a read
    static constexpr int kDataLogRows = 2000;
    static constexpr int kMaxEventLogFile = 1 << 20;   // the largest event-log file taken

    CommunicatorParser(usb::UsbLink& link, PageHost& host, CommunicatorView& view, CommunicatorModels models);

    // One received line: 8-bit text of `length` bytes (the line may hold raw 0x00 and 0x0D).
    void HidDataParserWendar(const char* text, int length);

    // The data-log rows held, handed over when the stream stopped without "vd:end"; the count
    // is reset.
    QStringList takeDataLogLines();

    // The clock (the PC's date for the device date check and the file names); tests set it.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

    int LogPosition() const { return int(LogFileData.size()); }
    int HIDcfQ() const { return hidcfQ_; }
    int FileRecordCount = 0;
    int FileBlockLength = 0;

private:
    struct Row;
    static const Row kRows[];

    // Handlers; true ends the line.
    bool onPanelBusStatus(std::string_view line);
    bool onPassword(std::string_view line);
    bool onGsmLevel(std::string_view line);
    bool onLogFileCleared(std::string_view line);
    bool onFileInfo(std::string_view line);
    bool onFileSize(std::string_view line);
    bool onFileData(std::string_view line);
    bool onFileEnd(std::string_view line);
    bool onSystemLogClear(std::string_view line);
    bool onFileNotFound(std::string_view line);
    bool onDeviceTime(std::string_view line);
    bool onClockSet(std::string_view line);
    bool onLogClearError(std::string_view line);
    bool onDataLogRow(std::string_view line);
    bool onDataLogEnd(std::string_view line);
    bool onDebugLine(std::string_view line);
    bool onHexForm(std::string_view line);
    bool onListChunk(std::string_view line);
    bool onListLast(std::string_view line);
    bool onWriteFinished(std::string_view line);
    bool onWriteAck(std::string_view line);
    bool onWriteError(std::string_view line);
    bool onZerkin(std::string_view line);
    bool onYarlo(std::string_view line);
    bool onWendar(std::string_view line);

    void identification(std::string_view fromModel, int model, int watchdogMs);
    void runPendingAction();
    void corruptedStructure();
    void loadHexImage();
    void loadSucceeded();
    bool storeFileChunk(std::string_view rest, const char* what);
    void releaseFile();
    QString displayNames(QString text) const;
    void notAvailable(const QString& what);
    bool send(const QByteArray& line) { return link_.WriteToHid(line) == 1; }
    DevicePageRecord& rec() { return link_.record(); }
    DevicePageRecord& shownRec() { return link_.buffer().records[host_.selectedDevicePage() == 1 ? 1 : 0]; }
    void start(TimerId id, int ms) { link_.timers().start(id, ms); }
    void stop(TimerId id) { link_.timers().stop(id); }

    usb::UsbLink& link_;
    PageHost& host_;
    CommunicatorView& view_;
    CommunicatorModels models_;

    // The list form's collection buffer (the hex form is collected by the link's dump reader).
    QByteArray wendarBuf;
    int hidcfQ_ = 0;
    int announced_ = 0;
    // The event-log file being read.
    QByteArray fileBuf_;
    bool fileHeld_ = false;
    // The data log.
    QStringList LogFileData;
};

// Hands the link's lines for device codes 8, 15 and 22 to the parser.
void registerCommunicatorParser(usb::UsbLink& link, CommunicatorParser& parser);
