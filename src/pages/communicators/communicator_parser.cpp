/*
 * Takes the text lines a communicator sends over USB and turns them into page states, log text, a
 * CSV file or a loaded configuration. HidDataParserWendar gives each line to the shared link
 * parsers, then to the handlers whose prefix it starts with, until one returns true. A
 * configuration read runs from identification through the size announcement and the chunks to the
 * model's loader; a password answer resumes whatever action FlagReadOrWrite holds. Handlers share
 * that flag, the collection buffers and the timers, so a handler that ends a step must also stop
 * its timer.
 */
#include "pages/communicators/communicator_parser.h"

#include "core/error_log.h"
#include "core/helpers/hex.h"
#include "core/paths.h"
#include "core/pump/pump_texts.h"
#include "core/site_settings.h"
#include "link/usb/log_mask.h"
#include "link/usb/write_encoding.h"

#include <QDir>
#include <QSaveFile>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

// These values index varOut, versionParser and the names in modelName, so all of them must keep
// the same order.
constexpr int kModelWendar = 0, kModelYarlo = 1, kModelZerkin = 2;
constexpr const char* kWarningIcon = "Resources/Pictures/warning_icon.png";

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// The line without its line end.
std::string_view trimmedEnd(std::string_view s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == '\0')) s.remove_suffix(1);
    return s;
}

// The leading decimal digits of `s` (at most nine) as a number.
std::optional<int> leadingNumber(std::string_view s) {
    // Nine digits at most reach 999999999, which fits an int, so the conversion can't overflow. A
    // longer number is cut: "1234567890" gives 123456789.
    std::size_t n = 0;
    while (n < s.size() && n < 9 && s[n] >= '0' && s[n] <= '9') ++n;
    // No digit gives no value rather than 0, so callers can tell a missing number from a real
    // zero. A sign counts as no digit: "-5" gives no value.
    if (n == 0) return std::nullopt;
    int v = 0;
    std::from_chars(s.data(), s.data() + n, v);
    return v;
}

QString latin1(std::string_view s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }

// Gives -1 for a device code outside the three models; callers must test for it before using the
// result as an array index.
int modelOf(int deviceCode) {
    switch (deviceCode) {
    case usb::kWendar: return kModelWendar;
    case usb::kYarlo: return kModelYarlo;
    case usb::kZerkin: return kModelZerkin;
    default: return -1;
    }
}

const char* modelName(int model) {
    static constexpr const char* kNames[] = {"Wendar", "Yarlo", "Zerkin"};
    return model >= 0 && model < 3 ? kNames[model] : "";
}

// The communicators' factory-default configuration password (site.dat).
QString communicatorDefaultPassword() { return SiteSettings::instance().value(QStringLiteral("OldVelmoraPassHID")); }

QString clockText(const QDateTime& t) {
    return QStringLiteral("%1:%2:%3")
        .arg(t.time().hour(), 2, 10, QChar('0'))
        .arg(t.time().minute(), 2, 10, QChar('0'))
        .arg(t.time().second(), 2, 10, QChar('0'));
}

// Uses dots instead of colons because Windows doesn't allow a colon in a file name. Zero padding
// (month 3 becomes 03) makes the names sort by time.
QString fileStamp(const QDateTime& t) {
    return QStringLiteral("%1.%2.%3_%4.%5")
        .arg(t.date().year())
        .arg(t.date().month(), 2, 10, QChar('0'))
        .arg(t.date().day(), 2, 10, QChar('0'))
        .arg(t.time().hour(), 2, 10, QChar('0'))
        .arg(t.time().minute(), 2, 10, QChar('0'));
}

} // namespace

// One dispatch entry. Prefix places not filled in the table are null and are skipped when
// matching. A handler that returns false lets the same line go on to later rows.
struct CommunicatorParser::Row {
    std::array<const char*, 3> prefixes;
    bool (CommunicatorParser::*handler)(std::string_view line);  // true: the line ends here
};

// Tested in this order, each against the start of the line.
const CommunicatorParser::Row CommunicatorParser::kRows[] = {
    {{"msstatus:"}, &CommunicatorParser::onPanelBusStatus},
    {{"cfgpsw:"}, &CommunicatorParser::onPassword},
    {{"GsmSignalValue="}, &CommunicatorParser::onGsmLevel},
    {{"clearlogfile:ok"}, &CommunicatorParser::onLogFileCleared},
    {{"FILEInfo"}, &CommunicatorParser::onFileInfo},
    {{"rfilesize:"}, &CommunicatorParser::onFileSize},
    {{"rfd:"}, &CommunicatorParser::onFileData},
    {{"rfe:"}, &CommunicatorParser::onFileEnd},
    {{"systemlogclear:"}, &CommunicatorParser::onSystemLogClear},
    {{"File Not Found"}, &CommunicatorParser::onFileNotFound},
    {{"Time:"}, &CommunicatorParser::onDeviceTime},
    {{"setclock:ok"}, &CommunicatorParser::onClockSet},
    {{"clearlogfile:error"}, &CommunicatorParser::onLogClearError},
    {{"vd:"}, &CommunicatorParser::onDataLogRow},
    {{"vd:end"}, &CommunicatorParser::onDataLogEnd},
    {{"DB:"}, &CommunicatorParser::onDebugLine},
    {{"Max index="}, &CommunicatorParser::onHexForm},
    {{"hidic:", "icfgrn:"}, &CommunicatorParser::onListChunk},
    {{"hidec:", "icfgre:"}, &CommunicatorParser::onListLast},
    {{"hidcf:"}, &CommunicatorParser::onHexForm},
    {{"hiden:"}, &CommunicatorParser::onHexForm},
    {{"Irasem Sekmingai", "icfgwe:ok"}, &CommunicatorParser::onWriteFinished},
    {{"DSC_OK", "icfgws:ok"}, &CommunicatorParser::onWriteAck},
    {{"writeiapbuf:error", "icfgws:error", "icfgwe:error"}, &CommunicatorParser::onWriteError},
    {{"Zerkin V"}, &CommunicatorParser::onZerkin},
    {{"Yarlo V"}, &CommunicatorParser::onYarlo},
    {{"Wendar V"}, &CommunicatorParser::onWendar},
};

CommunicatorParser::CommunicatorParser(usb::UsbLink& link, PageHost& host, CommunicatorView& view,
                                       CommunicatorModels models)
    : link_(link), host_(host), view_(view), models_(std::move(models)) {}

void registerCommunicatorParser(usb::UsbLink& link, CommunicatorParser& parser) {
    // The three device codes share one parser, captured by reference, so the parser must live as
    // long as the link can call it.
    for (std::uint8_t code : {std::uint8_t(usb::kWendar), std::uint8_t(usb::kYarlo), std::uint8_t(usb::kZerkin)})
        link.registerModelParser(code, [&parser](const char* text, int length) { parser.HidDataParserWendar(text, length); });
}

void CommunicatorParser::HidDataParserWendar(const char* text, int length) {
    if (!text || length <= 0) return;
    const std::string_view line(text, std::size_t(length));
    // The shared line parsers first.
    link_.ParsePinRequests(line);
    // These shared parsers don't end the line: it still goes through the table below, whatever
    // they found in it.
    if (startsWith(line, "clck ")) link_.ParseClockpacket(line);
    if (line.find("crovan") != std::string_view::npos) link_.ParseCrovanSettings(line);
    for (const Row& row : kRows) {
        const bool hit = std::any_of(row.prefixes.begin(), row.prefixes.end(),
                                     [&](const char* p) { return p && startsWith(line, p); });
        // The order of the rows matters where one prefix begins another: "vd:end" also matches
        // "vd:" and reaches its own row only because onDataLogRow returns false.
        if (hit && (this->*row.handler)(line)) return;
    }
}

void CommunicatorParser::notAvailable(const QString& what) {
    ErrorToFile(what + QStringLiteral(": not available yet"));
    host_.showMessage(what + QStringLiteral(": ") + pumpText("not available yet."), pumpText("Information"),
                      MsgIcon::Information);
}

// Replaces the model's internal name in device text with the one pumpText gives for it. The model
// comes from the page code of record 1 when page 1 is selected, else of record 0; text for an
// unknown device is returned unchanged.
QString CommunicatorParser::displayNames(QString text) const {
    const int model = modelOf(link_.buffer().records[host_.selectedDevicePage() == 1 ? 1 : 0].PageDeviceCode);
    if (model < 0) return text;
    return text.replace(QLatin1String(modelName(model)), pumpText(modelName(model)));
}

// ---- live status ----------------------------------------------------------------------------

bool CommunicatorParser::onPanelBusStatus(std::string_view line) {
    const DevicePageRecord& r = rec();
    // Only Yarlo from layout 11 and Zerkin show this status; for the rest the line has no effect
    // here.
    if (!(r.DeviceCode == usb::kYarlo && r.LayoutIndex >= 11) && r.DeviceCode != usb::kZerkin) return false;
    // With the bus mode at 0 the reported state has no meaning, so the page shows N/A whatever the
    // device says.
    if (view_.panelBusMode(r.DeviceCode) == 0) {
        view_.setPanelBusStatus(QStringLiteral("N/A"), QStringLiteral("black"));
        return false;
    }
    const std::string_view v = line.substr(line.find(':') + 1);
    if (startsWith(v, "on")) view_.setPanelBusStatus(pumpText("Connected"), QStringLiteral("green"));
    else if (startsWith(v, "off")) view_.setPanelBusStatus(pumpText("Not Connected"), QStringLiteral("red"));
    else if (startsWith(v, "notsupported")) view_.setPanelBusStatus(pumpText("Not supported"), QStringLiteral("red"));
    else view_.setPanelBusStatus(QStringLiteral("--"), QStringLiteral("black"));
    return false;
}

bool CommunicatorParser::onGsmLevel(std::string_view line) {
    const std::string_view v = line.substr(std::string_view("GsmSignalValue=").size());
    // "GsmSignalValue=17" shows 17; a value that doesn't start with a digit shows 0.
    view_.setGsmLevel(leadingNumber(v).value_or(0));
    return false;
}

// ---- password handshake ---------------------------------------------------------------------

bool CommunicatorParser::onPassword(std::string_view line) {
    // The password answer can arrive during a read, a write or a log request, each waiting on a
    // different timer, so all three are stopped before the answer is looked at.
    stop(TimerId::ReadWatchdog);
    stop(TimerId::WritePacing);
    stop(TimerId::FollowUp);
    const std::string_view answer = line.substr(std::string_view("cfgpsw:").size());
    DevicePageRecord& r = rec();
    if (startsWith(answer, "ok")) {
        r.PasswordPending = 0;
        // Cleared on success so that the next refusal gets its own silent retry again.
        link_.FlagCheckPSW = false;
        link_.acceptTypedPassword();
        runPendingAction();
        return true;
    }
    if (!startsWith(answer, "error")) return true;
    // An empty remembered password, or one equal to factory.config4, is replaced by the default,
    // so the retry below has something to send.
    if (link_.FirstPassHID.isEmpty() || link_.FirstPassHID == link_.factory.config4)
        link_.FirstPassHID = communicatorDefaultPassword();
    // The first "error" sets the flag and retries; a second one finds it set and asks the user. It
    // stays set until an "ok", so further refusals go straight to the request.
    if (!link_.FlagCheckPSW) {
        // One silent retry with the remembered password.
        link_.FlagCheckPSW = true;
        if (send("cfgpsw:" + link_.FirstPassHID.toLatin1() + "\r")) start(TimerId::ReadWatchdog, 2000);
        return true;
    }
    r.PasswordPending = 1;
    // Page code 0 means no device page is open yet, so the start page asks for the password, with
    // its try count starting at 0. Otherwise a prompt opens with the caption used by the current
    // page.
    if (r.PageDeviceCode == 0) {
        r.SecondPasswordNeeded = 0;
        r.PasswordLength = 4;
        r.PasswordTries = 0;
        link_.host().startPageUsbMessage(pumpText("Security Request"), true);
        link_.host().setOpenConfigurationAvailable(true);
        return true;
    }
    usb::PasswordPromptRequest p;
    p.title = pumpText("Security Request");
    p.request = pumpText("Please provide XX").replace(QStringLiteral("XX"), view_.passwordLabelCaption());
    p.firstDefault = communicatorDefaultPassword();
    p.iconPath = kWarningIcon;
    link_.host().openPasswordPrompt(p);
    return true;
}

// Sends the command that the password request interrupted, chosen by FlagReadOrWrite. That flag
// must therefore still hold the wanted action when "cfgpsw:ok" arrives; with no matching action
// nothing is sent.
void CommunicatorParser::runPendingAction() {
    DevicePageRecord& r = rec();
    // The wait starts only if the line was sent, so a failed send leaves no timer running for an
    // answer that can't come.
    const auto followUp = [this](const char* line, int ms) {
        if (send(line)) start(TimerId::FollowUp, ms);
    };
    switch (link_.FlagReadOrWrite) {
    case usb::kActRead:
        if (send("getdatadump\r")) start(TimerId::ReadWatchdog, 5000);
        break;
    case usb::kActWrite:
        // The write command must match the device's block protocol, which onListLast notes in the
        // record when a parameter list is read.
        if (send(r.WriteProtocol == usb::kIcfgBlocks ? "icfgwe\r" : "writeiapbuf\r"))
            start(TimerId::WritePacing, 10000);
        else
            postPageState(r, PageStateCode::WriteError);
        break;
    case usb::kActEventLogRead:
        followUp("ropen:system.log\r", 10000);
        break;
    case usb::kActEventLogClear:
        followUp("clearsystemlog\r", 60000);
        break;
    case usb::kActResetToDefault:
        if (send("formatrecords\r")) postPageState(r, PageStateCode::ResettingToDefault);
        // Switched to read before the dump is requested: if the device asks for the password
        // again, the next "ok" repeats the read and not the reset.
        link_.FlagReadOrWrite = usb::kActRead;
        if (send("getdatadump\r")) start(TimerId::ReadWatchdog, 2000);
        break;
    case usb::kActLogFileClear:
        followUp("clearlogfile\r", 20000);
        break;
    default:
        break;
    }
}

// ---- device clock and logs ------------------------------------------------------------------

bool CommunicatorParser::onLogFileCleared(std::string_view) {
    link_.FlagReadOrWrite = usb::kActNone;
    postPageState(rec(), PageStateCode::LogClearOk);
    stop(TimerId::FollowUp);
    return true;
}

bool CommunicatorParser::onLogClearError(std::string_view) {
    postPageState(rec(), PageStateCode::LogClearError);
    stop(TimerId::FollowUp);
    return true;
}

bool CommunicatorParser::onSystemLogClear(std::string_view line) {
    link_.FlagReadOrWrite = usb::kActNone;
    const std::string_view v = line.substr(std::string_view("systemlogclear:").size());
    if (startsWith(v, "ok")) {
        postPageState(rec(), PageStateCode::LogClearOk);
    } else if (startsWith(v, "error")) {
        postPageState(rec(), PageStateCode::LogClearError);
        host_.showMessage(pumpText("Log File Clear Error."), pumpText("Information"), MsgIcon::Information);
    }
    stop(TimerId::FollowUp);
    return true;
}

bool CommunicatorParser::onFileNotFound(std::string_view) {
    postPageState(rec(), PageStateCode::ReadError);
    stop(TimerId::FollowUp);
    host_.showMessage(pumpText("Log File is not found."), pumpText("Information"), MsgIcon::Information);
    return false;
}

bool CommunicatorParser::onDeviceTime(std::string_view line) {
    // "Time:" year "-" month "-" day ...
    const std::string_view rest = line.substr(line.find(':') + 1);
    // Splits "Y-M-D" at its dashes. A missing dash is carried on as npos, so the parts after it
    // stay empty and the comparison below is skipped.
    const auto dash1 = rest.find('-');
    const auto dash2 = dash1 == std::string_view::npos ? dash1 : rest.find('-', dash1 + 1);
    const auto year = leadingNumber(rest);
    const auto month = dash1 == std::string_view::npos ? std::nullopt : leadingNumber(rest.substr(dash1 + 1));
    const auto day = dash2 == std::string_view::npos ? std::nullopt : leadingNumber(rest.substr(dash2 + 1));
    const QDate today = now().date();
    if (year && month && day && *year != today.year() && *month != today.month() && *day != today.day())
        view_.openClockWindow();
    if (rec().LayoutIndex >= 12 && send("getcrovanstatus\r")) {
        // The value 2 marks this wait; data-log rows set 1 while they use the same FollowUp timer.
        link_.state().FlAdditionalMod = 2;
        start(TimerId::FollowUp, 1000);
    }
    return true;
}

bool CommunicatorParser::onClockSet(std::string_view) {
    postPageState(rec(), PageStateCode::ClockSet);
    stop(TimerId::FollowUp);
    return true;
}

bool CommunicatorParser::onDebugLine(std::string_view line) {
    view_.ShowMsgInLogWindow(latin1(trimmedEnd(line.substr(3))));
    return true;
}

// ---- event-log file -------------------------------------------------------------------------

bool CommunicatorParser::onFileInfo(std::string_view line) {
    // Cleared before parsing, so a damaged line can't leave the previous file's record layout
    // behind. With zeros, onFileEnd shows the text in the order it was received.
    FileRecordCount = 0;
    FileBlockLength = 0;
    const auto used = line.find("used:");
    const auto recsize = line.find(",recsize:");
    if (used == std::string_view::npos || recsize == std::string_view::npos || recsize < used) {
        ErrorToFile("FILEInfo: record count or length missing: " + usb::loggedLine(line));
        return false;
    }
    // For "used:12,recsize:64" the 5 and 9 skip the labels "used:" and ",recsize:", giving 12
    // records of 64 characters. The check above keeps the length of this cut from going negative.
    const auto count = leadingNumber(line.substr(used + 5, recsize - used - 5));
    const auto length = leadingNumber(line.substr(recsize + 9));
    if (!count || !length) {
        ErrorToFile("FILEInfo: record count or length is no number: " + usb::loggedLine(line));
        return false;
    }
    FileRecordCount = *count;
    FileBlockLength = *length;
    return false;
}

// Ends a file transfer: squeeze gives the memory back, and the shared LogTransferFlag is cleared
// together with fileHeld_ so that both agree. Also called before a new file is taken, in case the
// previous one never finished.
void CommunicatorParser::releaseFile() {
    fileBuf_.clear();
    fileBuf_.squeeze();
    fileHeld_ = false;
    link_.buffer().LogTransferFlag = 0;
}

bool CommunicatorParser::onFileSize(std::string_view line) {
    stop(TimerId::FollowUp);
    releaseFile();
    const std::string_view v = trimmedEnd(line.substr(std::string_view("rfilesize:").size()));
    const auto n = leadingNumber(v);
    if (!n || *n > kMaxEventLogFile) {
        // Larger than any event log: nothing is taken on the device's word.
        ErrorToFile("rfilesize: file size refused: " + usb::loggedLine(line));
        link_.FlagReadOrWrite = usb::kActNone;
        postPageState(rec(), PageStateCode::ReadError);
        return true;
    }
    // Zero filled, so a stretch whose chunk never arrived reads as NUL and onFileEnd cuts the text
    // there. Size 0 is accepted and later reported as an empty log.
    fileBuf_ = QByteArray(*n, '\0');
    fileHeld_ = true;
    link_.buffer().LogTransferFlag = 1;
    link_.buffer().AnnouncedLogSize = *n;
    postProgress(rec(), *n, 0);
    postPageState(rec(), PageStateCode::ReadingLog);
    hidcfQ_ = 0;
    // Each chunk must follow within three seconds; onFileData restarts this wait.
    start(TimerId::FollowUp, 3000);
    return true;
}

// offset ":" count ":" hex; the count must match its hex; bytes at or past the file size drop.
bool CommunicatorParser::storeFileChunk(std::string_view rest, const char* what) {
    // The line end goes first so that it doesn't count as hex in the length check below.
    rest = trimmedEnd(rest);
    const auto c1 = rest.find(':');
    const auto c2 = c1 == std::string_view::npos ? c1 : rest.find(':', c1 + 1);
    const auto offset = c1 == std::string_view::npos ? std::nullopt : leadingNumber(rest.substr(0, c1));
    const auto count = c2 == std::string_view::npos ? std::nullopt : leadingNumber(rest.substr(c1 + 1, c2 - c1 - 1));
    if (!fileHeld_ || !offset || !count) {
        ErrorToFile(QString("%1 chunk refused (no file or no offset and count)").arg(what));
        return false;
    }
    const std::string_view hex = rest.substr(c2 + 1);
    // Each byte takes two hex characters: "0:3:414243" passes with six, while "0:4:414243" needs
    // eight and is refused. Hex beyond the count is ignored.
    if (std::size_t(*count) * 2 > hex.size()) {
        ErrorToFile(QString("%1 chunk refused: count %2 does not match its hex").arg(what).arg(*count));
        return false;
    }
    const qsizetype n = fileBuf_.size();
    // With a 100-byte file, offset 98 and count 4, only bytes 98 and 99 are stored; an offset at
    // or past the end stores nothing.
    for (int i = 0; i < *count && qsizetype(*offset) + i < n; ++i)
        fileBuf_[qsizetype(*offset) + i] = char(StrHexToInt(hex.data() + 2 * i));
    postProgress(rec(), int(n), std::min<int>(*offset, int(n)));
    return true;
}

bool CommunicatorParser::onFileData(std::string_view line) {
    stop(TimerId::FollowUp);
    // A refused chunk is logged but doesn't end the transfer; the timer is restarted either way
    // and the next chunk may still be stored.
    storeFileChunk(line.substr(4), "rfd:");
    start(TimerId::FollowUp, 3000);
    return true;
}

bool CommunicatorParser::onFileEnd(std::string_view line) {
    stop(TimerId::FollowUp);
    link_.FlagReadOrWrite = usb::kActNone;
    postPageState(rec(), PageStateCode::LogReadOk);
    // True when no file size was accepted before this line, or when the size was 0.
    if (!fileHeld_ || fileBuf_.isEmpty()) {
        releaseFile();
        host_.showMessage(pumpText("Log File is empty."), pumpText("Information"), MsgIcon::Information);
        return false;
    }
    // The end line carries the last piece of data itself, so it has to be stored before the text
    // is taken from the buffer.
    storeFileChunk(line.substr(4), "rfe:");
    const qsizetype nul = fileBuf_.indexOf('\0');
    const QByteArray body = nul < 0 ? fileBuf_ : fileBuf_.left(nul);
    QString text = displayNames(QString::fromLatin1(body));
    // Multiplied as qsizetype because two long numbers from the device could overflow an int.
    // Three records of 40 characters need 120; if the text has only 100, it is shown uncut and
    // unsorted.
    const qsizetype whole = qsizetype(FileRecordCount) * qsizetype(FileBlockLength);
    if (FileRecordCount > 0 && FileBlockLength > 0 && whole <= text.size()) {
        // Records of a fixed length, shown in ascending text order.
        QStringList blocks;
        for (int i = 0; i < FileRecordCount; ++i) blocks << text.mid(qsizetype(i) * FileBlockLength, FileBlockLength);
        blocks.sort();
        text = blocks.join(QString());
    }
    const QString time = clockText(now());
    view_.appendToLogWindow(time + QStringLiteral(":    Providing Events Log content..."));
    view_.appendToLogWindow(
        QStringLiteral("\n\n**********************************  Events Log  *********************************\n\n"));
    view_.appendToLogWindow(text);
    view_.appendToLogWindow(
        QStringLiteral("\n***********************************************************************************\n\n"));
    view_.appendToLogWindow(time + QStringLiteral(":    Done.\n"));
    releaseFile();
    return false;
}

// ---- data log -------------------------------------------------------------------------------

bool CommunicatorParser::onDataLogRow(std::string_view line) {
    QString row = latin1(line.substr(line.find(':') + 1));
    // Keeps one log record on one CSV line: semicolons become column separators and line ends
    // become extra cells, so "a;b" followed by CR LF turns into "a,b, , ".
    row.replace(QChar(';'), QChar(',')).replace(QChar('\r'), QStringLiteral(", ")).replace(QChar('\n'), QStringLiteral(", "));
    // Only the first row posts the receiving state. Once kDataLogRows rows are held, later ones
    // are dropped, though they still keep the timer alive.
    if (LogFileData.isEmpty()) {
        LogFileData << row;
        postPageState(rec(), PageStateCode::ReceivingLogData);
    } else if (LogFileData.size() < kDataLogRows) {
        LogFileData << row;
    }
    link_.state().FlAdditionalMod = 1;
    start(TimerId::FollowUp, 5000);
    // Must stay false, so that a "vd:end" line goes on to onDataLogEnd.
    return false;
}

bool CommunicatorParser::onDataLogEnd(std::string_view) {
    // The "vd:" handler ran on this same line just before and started the timer and set the mode
    // to 1; both are undone here.
    stop(TimerId::FollowUp);
    link_.state().FlAdditionalMod = 0;
    const QString folder = paths::programFolder() + QStringLiteral("/Log Files");
    const QString name = folder + QStringLiteral("/VIVADORU_log_") + fileStamp(now()) + QStringLiteral(".csv");
    // QSaveFile writes to a temporary file and puts it under its final name only on commit, so a
    // failed write leaves no half-written CSV.
    QSaveFile file(name);
    bool ok = QDir().mkpath(folder) && file.open(QIODevice::WriteOnly);
    // Once ok is false, the remaining writes, the flush and the commit are all skipped.
    for (const QString& row : LogFileData) ok = ok && file.write(row.toLatin1() + "\r\n") >= 0;
    ok = ok && file.flush() && file.commit();
    // Emptied on failure too, otherwise the next log would be added to these rows.
    LogFileData.clear();
    if (!ok) {
        const QString reason = file.errorString();
        ErrorToFile(QStringLiteral("vd:end: ") + name + QStringLiteral(": ") + reason);
        host_.showMessage(pumpText("Error: Can not write log to file. Reason: ") + reason, pumpText("Error"),
                          MsgIcon::Error);
        return true;
    }
    postPageState(shownRec(), PageStateCode::LogCsvCreated);
    return true;
}

// Hands over the collected rows and leaves the list empty, so the next row that arrives counts as
// the first of a new log.
QStringList CommunicatorParser::takeDataLogLines() {
    QStringList rows;
    rows.swap(LogFileData);
    return rows;
}

// ---- configuration read ---------------------------------------------------------------------

void CommunicatorParser::corruptedStructure() {
    // The common end of a read whose data can't be used. The watchdog is stopped first so that it
    // doesn't report the same read again; the collected bytes stay in wendarBuf until the next
    // "Max index=" line clears it.
    stop(TimerId::ReadWatchdog);
    link_.abandonDump();
    link_.FlagReadOrWrite = usb::kActNone;
    host_.showMessage(pumpText("Failed to read data. Please try again.") + " " + pumpText("Config structure is corrupted"),
                      pumpText("Error"), MsgIcon::Error);
    postPageState(rec(), PageStateCode::ReadError);
}

bool CommunicatorParser::onHexForm(std::string_view line) {
    const bool announce = startsWith(line, "Max index=");
    // The announcement starts every collection, including the parameter-list form, whose chunks
    // are appended to wendarBuf and counted in hidcfQ_. Without this reset they would follow the
    // previous read's data.
    if (announce) {
        wendarBuf.clear();
        hidcfQ_ = 0;
    } else {
        // A chunk must fit the collection buffer at 36 x i.
        const std::string_view rest = trimmedEnd(line.substr(6));
        const auto colon = rest.find(':');
        const auto index = colon == std::string_view::npos ? std::nullopt : leadingNumber(rest.substr(0, colon));
        // Index 10 with 72 characters ends at 360 + 72 = 432, which must not exceed the buffer
        // size. The sum is 64-bit because a nine-digit index times 36 overflows an int. A line
        // without an index isn't judged here and goes to readDumpLine as it is.
        if (index && std::int64_t(*index) * 36 + std::int64_t(rest.size() - colon - 1) > kWendarBufSize) {
            ErrorToFile("Read dump: chunk beyond the collection buffer: " + usb::loggedLine(line, 40));
            link_.testHIDcount = 3;
            corruptedStructure();
            return true;
        }
    }
    const usb::UsbLink::DumpOutcome outcome = link_.readDumpLine(line, usb::kCommunicatorDump);
    // Kept for the list form, where it scales the progress and is compared with the decoded size.
    if (announce) announced_ = rec().AnnouncedSize;
    if (outcome == usb::UsbLink::DumpOutcome::Complete) loadHexImage();
    return true;
}

void CommunicatorParser::loadHexImage() {
    stop(TimerId::ReadWatchdog);
    DevicePageRecord& r = rec();
    const int model = modelOf(r.DeviceCode);
    // Must come before models_.varOut is indexed, since model can be -1.
    if (model < 0) {
        postPageState(r, PageStateCode::ReadError);
        return;
    }
    if (!models_.varOut[model]) {
        notAvailable(pumpText(modelName(model)) + " " + pumpText("configuration"));
        postPageState(r, PageStateCode::ReadError);
        return;
    }
    const int shown = host_.selectedDevicePage();
    // The loader runs with page 0 selected. The user's page is put back before the result is
    // tested, so a failed load doesn't change the selection either.
    host_.setSelectedDevicePage(0);
    const int result = models_.varOut[model](r.LayoutIndex);
    host_.setSelectedDevicePage(shown);
    if (result != 0) {
        postPageState(r, PageStateCode::ReadError);
        return;
    }
    loadSucceeded();
}

// The shared end of both read forms. Call it only after the model's loader returned 0, because it
// marks the configuration as present and lets the view show it.
void CommunicatorParser::loadSucceeded() {
    DevicePageRecord& r = rec();
    r.ConfigPresent = 1;
    postPageState(r, PageStateCode::ReadOk);
    link_.host().DevicePageStatus(true);
    view_.configurationLoaded(r.DeviceCode, r.LayoutIndex);
    // The status polling (GSM level, panel bus): Yarlo from layout 6, Zerkin always.
    if ((r.DeviceCode == usb::kYarlo && r.LayoutIndex >= 6) || r.DeviceCode == usb::kZerkin)
        start(TimerId::AutoRequest, 1000);
}

// A list chunk is the prefix, a length, a colon and that many raw characters: "hidic:5:ABCDE"
// appends ABCDE. Only the first two colons separate fields, so the data may contain colons, and
// whatever follows the counted characters is left out.
bool CommunicatorParser::onListChunk(std::string_view line) {
    const auto colon1 = line.find(':');
    const auto colon2 = line.find(':', colon1 + 1);
    stop(TimerId::ReadWatchdog);
    // A line without a length is passed over; the read goes on and only the wait starts again.
    if (colon2 == std::string_view::npos) {
        start(TimerId::ReadWatchdog, 5000);
        return true;
    }
    link_.FlagReadOrWrite = usb::kActDumpChunks;
    const auto n = leadingNumber(line.substr(colon1 + 1, colon2 - colon1 - 1));
    const std::size_t available = line.size() - colon2 - 1;
    // The length is compared with what the line holds before it is added to the total, so a huge
    // number can't overflow the sum or read past the line.
    if (!n || std::size_t(*n) > available || hidcfQ_ + *n > kWendarBufSize) {
        ErrorToFile("Read list: chunk length refused: " + usb::loggedLine(line, 40));
        corruptedStructure();
        return true;
    }
    wendarBuf.append(line.data() + colon2 + 1, *n);
    hidcfQ_ += *n;
    postProgress(rec(), 2 * announced_, 2 * hidcfQ_);
    start(TimerId::ReadWatchdog, 5000);
    return true;
}

bool CommunicatorParser::onListLast(std::string_view line) {
    DevicePageRecord& r = rec();
    // The prefix of the last chunk tells which block protocol the device uses; runPendingAction
    // picks the write command from it.
    r.WriteProtocol = startsWith(line, "icfgre:") ? usb::kIcfgBlocks : usb::kDscBlocks;
    link_.FlagReadOrWrite = usb::kActNone;
    const auto colon1 = line.find(':');
    const auto colon2 = line.find(':', colon1 + 1);
    if (colon2 == std::string_view::npos) {
        corruptedStructure();
        return false;
    }
    const auto n = leadingNumber(line.substr(colon1 + 1, colon2 - colon1 - 1));
    const std::size_t available = line.size() - colon2 - 1;
    if (!n || std::size_t(*n) > available || hidcfQ_ + *n > kWendarBufSize) {
        ErrorToFile("Read list: last chunk length refused: " + usb::loggedLine(line, 40));
        corruptedStructure();
        return false;
    }
    wendarBuf.append(line.data() + colon2 + 1, *n);
    hidcfQ_ += *n;
    stop(TimerId::ReadWatchdog);
    SharedBuffer& buf = link_.buffer();
    // Cleared so that a shorter configuration doesn't keep bytes of the one read before it.
    std::memset(buf.ReceiveArea, 0, sizeof(buf.ReceiveArea));
    // All four steps are checked before the first one runs, so a read isn't left half done because
    // a later step is absent.
    if (!models_.decodeParamConfigData || !models_.parseParamConfigData || !models_.loadParamList ||
        !models_.varOut[kModelZerkin]) {
        notAvailable(pumpText("Parameter-list configuration"));
        postPageState(r, PageStateCode::ReadError);
        return false;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(wendarBuf.constData());
    const int decoded = models_.decodeParamConfigData({bytes, std::size_t(wendarBuf.size())}, buf.ReceiveArea,
                                                      sizeof(buf.ReceiveArea));
    // The decoded size must equal the announced one exactly: 3996 bytes against 4000 announced
    // means data was lost, and nothing is loaded.
    if (decoded != announced_) {
        corruptedStructure();
        return false;
    }
    // Decode, parse, load list and varOut must run in this order, and the first failure ends the
    // read with an error state.
    if (!models_.parseParamConfigData(0)) {
        postPageState(r, PageStateCode::ReadError);
        return false;
    }
    if (!models_.loadParamList(0)) {
        host_.showMessage(pumpText("Unable to load config."), pumpText("Error"), MsgIcon::Error);
        postPageState(r, PageStateCode::ReadError);
        return false;
    }
    // The list form goes through the Zerkin loader whatever the device code, unlike loadHexImage,
    // which picks the loader by model.
    if (models_.varOut[kModelZerkin](r.LayoutIndex) != 0) {
        postPageState(r, PageStateCode::ReadError);
        return false;
    }
    loadSucceeded();
    return false;
}

// ---- write ----------------------------------------------------------------------------------

bool CommunicatorParser::onWriteAck(std::string_view) {
    // An acknowledgement outside a write, or with no write data, is ignored; otherwise it would
    // send a block nobody asked for.
    if (link_.FlagReadOrWrite != usb::kActWrite || link_.writeBuffer.empty()) return false;
    // The wait for this block ends before the next one is sent, so each acknowledgement releases
    // one further block.
    stop(TimerId::WritePacing);
    link_.sendNextWriteBlock(1000);
    return false;
}

bool CommunicatorParser::onWriteFinished(std::string_view) {
    link_.writeCompleted();
    link_.FlagReadOrWrite = usb::kActNone;
    DevicePageRecord& r = rec();
    if (view_.lanSettingsChanged())
        host_.showMessage(pumpText("Crovan will restart shortly because LAN Settings was modified."),
                          pumpText("Information"), MsgIcon::Information);
    if (r.DeviceCode == usb::kYarlo || r.DeviceCode == usb::kZerkin) {
        // The device may now hold a new password, so it becomes the remembered one and the next
        // silent retry uses it. A blank field keeps the old password.
        const QString password = view_.configPassword(r.DeviceCode);
        if (!password.isEmpty()) link_.FirstPassHID = password;
    }
    return true;
}

bool CommunicatorParser::onWriteError(std::string_view) {
    postPageState(rec(), PageStateCode::WriteError);
    host_.showMessage(pumpText("Failed to write configuration to device."), pumpText("Error"), MsgIcon::Error);
    return false;
}

// ---- identification -------------------------------------------------------------------------

bool CommunicatorParser::onZerkin(std::string_view line) {
    identification(line, kModelZerkin, 2000);
    return true;
}
bool CommunicatorParser::onYarlo(std::string_view line) {
    identification(line, kModelYarlo, 2000);
    return true;
}
bool CommunicatorParser::onWendar(std::string_view line) {
    // Wendar gets five seconds to begin its dump, the other two models two seconds.
    identification(line, kModelWendar, 5000);
    return true;
}

// Runs when a device names its model and version. The version parser fills the record, the pages
// show the result, and a configuration read starts at once. Without a parser, or with a version it
// refuses, the user gets a message and no read is requested.
void CommunicatorParser::identification(std::string_view fromModel, int model, int watchdogMs) {
    stop(TimerId::ReadWatchdog);
    DevicePageRecord& r = rec();
    if (!models_.versionParser[model]) {
        link_.host().DevicePageStatus(true);
        notAvailable(pumpText(modelName(model)) + " " + pumpText("version parser"));
        return;
    }
    link_.testHIDcount = 3;
    link_.hid().RunRespondTimer(false);  // identified: no further "getvertion" that would start a read
    link_.host().setDeviceTime(QString());
    if (!models_.versionParser[model](trimmedEnd(fromModel), r)) {
        link_.host().DevicePageStatus(true);
        // With no device page open the warning goes to the start page; otherwise a message box
        // shows it.
        if (r.PageDeviceCode == 0)
            host_.startPageStatus(pumpText("Version Not supported!!!"), MsgIcon::Warning, false);
        else
            host_.showMessage(pumpText("Version Not supported!!!"), pumpText("Error"), MsgIcon::Error);
        return;
    }
    host_.CheckDevicePage(0);
    QString name = pumpText(modelName(model));
    if (model == kModelZerkin && r.ModelVariant) name += QStringLiteral(" 2G");
    // Read from the record only now, after the version parser has accepted the line and filled it.
    const QString fw = latin1(fieldText(r.FwVersionText));
    host_.startPageDevice(name, fw, r.ConnState);
    // The header belongs to the page on view, so it changes only if that is page 0 and the page
    // has a device.
    if (host_.selectedDevicePage() == 0 && r.PageDeviceCode != 0) host_.headerFirmware(fw);
    // Set before sending: if the device answers with a password request, runPendingAction finds
    // the read here and repeats it after the "ok".
    link_.FlagReadOrWrite = usb::kActRead;
    if (send("getdatadump\r")) start(TimerId::ReadWatchdog, watchdogMs);
}
