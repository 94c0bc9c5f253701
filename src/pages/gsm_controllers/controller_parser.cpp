#include "pages/gsm_controllers/controller_parser.h"

#include "core/error_log.h"
#include "core/pump/pump_texts.h"

#include <charconv>
#include <exception>

namespace {

constexpr const char* kWarningIcon = "Resources/Pictures/warning_icon.png";
constexpr const char* kInfoIcon = "Resources/Pictures/info_icon.png";

bool starts(const QByteArray& line, const char* prefix) { return line.startsWith(prefix); }

QByteArray withoutLineEnd(QByteArray s) {
    while (!s.isEmpty() && (s.endsWith('\n') || s.endsWith('\r'))) s.chop(1);
    return s;
}

// The leading decimal number of `s` (at most nine digits).
std::optional<int> leadingNumber(QByteArrayView s) {
    qsizetype n = 0;
    while (n < s.size() && n < 9 && s[n] >= '0' && s[n] <= '9') ++n;
    if (n == 0) return std::nullopt;
    int v = 0;
    std::from_chars(s.data(), s.data() + n, v);
    return v;
}

int modelSlot(int deviceCode) {
    switch (deviceCode) {
    case usb::kVitrol: return 0;
    case usb::kSarnet: return 1;
    case usb::kJastel: return 2;
    default: return -1;
    }
}

} // namespace

bool isSendableSmsPassword(const QString& password) {
    for (QChar c : password)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E || c == ',' || c == ';') return false;
    return true;
}

ControllerParser::ControllerParser(Variant variant, usb::UsbLink& link, PageHost& host, ControllerView& view)
    : variant_(variant), link_(link), host_(host), view_(view) {}

void ControllerParser::addModel(ControllerModel& model) {
    const int slot = modelSlot(model.deviceCode());
    if (slot >= 0) models_[slot] = &model;
}

ControllerModel* ControllerParser::modelFor(int deviceCode) const {
    const int slot = modelSlot(deviceCode);
    return slot >= 0 ? models_[slot] : nullptr;
}

bool ControllerParser::remotePageShown() const {
    return host_.isDevicePageShown() && host_.selectedDevicePage() == kRemoteRecord;
}

void ControllerParser::parse(const QByteArray& rawLine) {
    try {
        const qsizetype nul = rawLine.indexOf('\0');
        const QByteArray line = nul >= 0 ? rawLine.left(nul) : rawLine;
        const std::string_view text(line.constData(), std::size_t(line.size()));
        // 1. SIM PIN requests, clock lines, cloud-service id and event-log transfer.
        link_.ParsePinRequests(text);
        if (line.contains("clck ")) link_.ParseClockpacket(text);
        view_.runSharedParsers(line);
        // 2. The dump.
        if (onDump(line)) return;
        const QByteArray bare = withoutLineEnd(line);
        // 3. Password of the read.
        if (starts(line, "getdata:wrong psw")) return onReadPassword(true);
        if (starts(line, "getdata:psw")) return onReadPassword(false);
        // 4. Password of the write.
        if (line.left(14) == "writeconfig:ps") return onWritePassword(false);
        if (line.left(17) == "writeconfig:wrong") return onWritePassword(true);
        // 5. The device takes the write.
        if (starts(line, "writeconfig:ok")) {
            link_.timers().stop(TimerId::WritePacing);
            link_.WriteSettingsToDevice();
            return;
        }
        // 6. Password of a users-database write.
        if (line.left(13) == "writeparam:ps") return onWriteParamPassword(false);
        if (line.left(13) == "writeparam:wr") return onWriteParamPassword(true);
        // 7. Password of a file read.
        if (bare == "ropen:wrong psw") return onRopenPassword(true);
        if (bare == "ropen:psw") return onRopenPassword(false);
        // 9. Write done.
        if (starts(line, "Irasem Sekmingai")) return onWriteDone();
        // 10, 11. After a read.
        if (starts(line, "clockstatus:")) return onClockStatus(bare);
        if (starts(line, "language:")) return onLanguage(bare);
        // 12. Identification.
        onIdentification(line);
    } catch (const std::exception& ex) {
        ErrorToFile(QStringLiteral("Controller parser: ") + ex.what() + " - [ID:CONTROLLER_PARSER]");
    }
}

// ---- A. Dump ----

bool ControllerParser::onDump(const QByteArray& line) {
    if (!starts(line, "Max index=") && !starts(line, "hidcf:") && !starts(line, "hiden:")) return false;
    if (starts(line, "Max index=")) {
        rec().PasswordPending = 0;
        flagCheckPsw_ = 0;
    }
    const auto outcome =
        link_.readDumpLine(std::string_view(line.constData(), std::size_t(line.size())), usb::kControllerDump);
    if (outcome == usb::UsbLink::DumpOutcome::Complete) afterDump();
    return true;
}

void ControllerParser::afterDump() {
    DevicePageRecord& r = rec();
    link_.timers().stop(TimerId::ReadWatchdog);
    postPageState(r, PageStateCode::ReadOk);
    const int code = variant_ == Variant::Holmira ? int(usb::kVitrol) : int(r.DeviceCode);
    ControllerModel* model = modelFor(code);
    if (!model) {
        ErrorToFile(QString("Controller parser: no model for device code %1").arg(code));
        postPageState(r, PageStateCode::ReadError);
        return;
    }
    view_.ensureUsersDatabaseManager(code);
    const int shownBefore = host_.selectedDevicePage();
    host_.setSelectedDevicePage(kUsbRecord);
    const int result = model->readCopy(r.LayoutIndex);
    host_.setSelectedDevicePage(shownBefore);
    if (result != 0) {
        postPageState(r, PageStateCode::ReadError);
        return;
    }
    r.ConfigPresent = 1;
    host_.setLanguageMenusEnabled(false);
    link_.host().DevicePageStatus(true);
    link_.WriteToHid("getclockstatus\r");
}

// ---- B. Passwords ----

void ControllerParser::onReadPassword(bool wrong) {
    DevicePageRecord& r = rec();
    link_.timers().stop(TimerId::ReadWatchdog);
    if (flagCheckPsw_ == 0) {
        link_.FirstPassHID = link_.factory.sms;
        HID_PassEnter();
        ++flagCheckPsw_;
        return;
    }
    if (r.PageDeviceCode == 0) {
        r.SecondPasswordNeeded = 0;
        r.PasswordLength = 4;
        r.PasswordTries = 0;
        r.PasswordPending = 1;
        link_.host().startPageUsbMessage(pumpText("Security Request"), true);
        link_.host().setOpenConfigurationAvailable(true);
        return;
    }
    askPassword(wrong, [this] { HID_PassEnter(); });
}

void ControllerParser::onWritePassword(bool wrong) {
    link_.timers().stop(TimerId::WritePacing);
    askPassword(wrong, [this] { HIDHolmira_WriteSettings(); });
}

void ControllerParser::onWriteParamPassword(bool wrong) {
    link_.timers().stop(TimerId::FollowUp);
    askPassword(wrong, [this] { view_.reopenUsersDatabaseWrite(); });
}

void ControllerParser::onRopenPassword(bool wrong) {
    link_.timers().stop(TimerId::FollowUp);
    const int pending = link_.FlagReadOrWrite;
    askPassword(wrong, [this, pending] {
        switch (pending) {
        case usb::kActUsersDbRead: view_.reopenUsersDatabaseRead(); break;
        case usb::kActEventLogRead: GetLogHIDVitrol(); break;
        case usb::kActDiagLogRead: GetDiagnosticLogJastel(); break;
        default: link_.host().DevicePageStatus(true); break;
        }
    });
}

void ControllerParser::askPassword(bool wrong, std::function<void()> repeat) {
    PasswordPrompt p;
    p.title = pumpText("Security Request");
    p.message = pumpText("Please provide XX").replace(QStringLiteral("XX"), view_.smsPasswordLabel());
    p.firstPrefill = link_.factory.sms;
    p.iconPath = wrong ? kWarningIcon : kInfoIcon;
    p.continueText = pumpText("Continue");
    p.closeText = pumpText("Close");
    host_.openPasswordPrompt(p, [this, wrong, repeat = std::move(repeat)](std::optional<PasswordAnswer> answer) {
        if (!answer) {
            // Close gives the action up: a later reply must not resume it.
            link_.FlagReadOrWrite = usb::kActNone;
            link_.host().DevicePageStatus(true);
            view_.selectMainSettingsTab();
            return;
        }
        if (!isSendableSmsPassword(answer->first)) {
            // The password travels inside the command: a "," or ";" would change what is sent.
            host_.showMessage(pumpText("It is necessarry to use 4-digit XX.").replace(QStringLiteral("XX"),
                                                                                     view_.smsPasswordLabel()),
                              pumpText("Error"), MsgIcon::Error);
            askPassword(wrong, repeat);
            return;
        }
        link_.FirstPassHID = answer->first;
        repeat();
    });
}

// ---- C. Write done ----

void ControllerParser::onWriteDone() {
    link_.writeCompleted();
    const int code = variant_ == Variant::Holmira ? int(usb::kVitrol) : int(rec().DeviceCode);
    if (ControllerModel* model = modelFor(code)) link_.FirstPassHID = model->mainSmsPassword();
}

// ---- D. After a read ----

void ControllerParser::onClockStatus(const QByteArray& line) {
    const qsizetype colon = line.indexOf(':');
    if (colon < 0) return;
    const auto n = leadingNumber(QByteArrayView(line).sliced(colon + 1));
    if (n && *n == 0) {
        view_.openClockPrompt([this](std::optional<ClockEntry> entry) {
            if (entry) {
                link_.SetClockHID(entry->year, entry->month, entry->day, entry->hour, entry->minute, 0, false);
            } else {
                link_.host().DevicePageStatus(true);
                view_.selectMainSettingsTab();
            }
            link_.WriteToHid("getlanguage\r");
        });
        return;
    }
    link_.WriteToHid("getlanguage\r");
}

void ControllerParser::onLanguage(const QByteArray& line) {
    const qsizetype colon = line.indexOf(':');
    setFieldText(rec().SmsLanguageList, line.mid(colon).toStdString());
    if (host_.selectedDevicePage() == kUsbRecord && host_.isDevicePageShown()) view_.refreshSmsLanguages();
    if (variant_ == Variant::Pemalo) view_.afterLanguageList();
}

// ---- E. Identification ----

bool ControllerParser::onIdentification(const QByteArray& line) {
    if (variant_ == Variant::Holmira) {
        if (!starts(line, " V") && !starts(line, "Vitrol")) return false;
        const qsizetype v = line.indexOf(" V");
        ControllerModel* model = modelFor(usb::kVitrol);
        if (!model) return false;
        identified(*model, line.mid(v >= 0 ? v : line.indexOf("Vitrol ")));
        return true;
    }
    if (starts(line, "Lorvik") || starts(line, "Ostrel") || starts(line, "Wendar")) {
        link_.timers().stop(TimerId::ReadWatchdog);
        link_.host().DevicePageStatus(true);
        host_.showMessage(pumpText("Error!! Wrong Tarvik selection for connected device."), pumpText("Error"),
                          MsgIcon::Error);
        return true;
    }
    const char* const sarnet[] = {"Sarnet", "Nubero "};
    const char* const jastel[] = {"Jastel ", "Jastel_2G"};
    for (const char* p : sarnet)
        if (starts(line, p)) {
            if (ControllerModel* model = modelFor(usb::kSarnet)) identified(*model, line);
            return true;
        }
    for (const char* p : jastel)
        if (starts(line, p)) {
            if (ControllerModel* model = modelFor(usb::kJastel)) identified(*model, line);
            return true;
        }
    return false;
}

void ControllerParser::identified(ControllerModel& model, const QByteArray& answer) {
    DevicePageRecord& r = rec();
    link_.timers().stop(TimerId::ReadWatchdog);
    link_.hid().RunRespondTimer(false);
    const bool ok = model.versionParser(std::string_view(answer.constData(), std::size_t(answer.size())), r);
    link_.host().setDeviceTime(QString());
    if (!ok) {
        link_.host().DevicePageStatus(true);
        if (!host_.isDevicePageShown())
            host_.startPageStatus(pumpText("Version Not supported!!!"), MsgIcon::Warning, false);
        else
            host_.showMessage(pumpText("Version Not supported!!!"), pumpText("Error"), MsgIcon::Error);
        return;
    }
    host_.CheckDevicePage(kUsbRecord);
    QString name = model.displayName();
    if (model.deviceCode() == usb::kJastel && r.ModelVariant) name += QStringLiteral(" 2G");
    const QString fw = QString::fromLatin1(fieldText(r.FwVersionText));
    host_.startPageDevice(name, fw, r.ConnState);
    if (host_.selectedDevicePage() == kUsbRecord && host_.isDevicePageShown()) host_.headerFirmware(fw);
    link_.FlagReadOrWrite = usb::kActRead;
    if (HID_PassEnter())
        link_.timers().start(TimerId::ReadWatchdog, variant_ == Variant::Holmira ? 2000 : 5000);
}

// ---- commands ----

bool ControllerParser::sendWithPassword(const char* prefix, const char* suffix) {
    if (!isSendableSmsPassword(link_.FirstPassHID)) {
        // Never put a "," or a line end of a stored password into a command.
        ErrorToFile(QStringLiteral("Controller command not sent: the SMS password holds characters a command cannot carry"));
        return false;
    }
    return link_.WriteToHid(QByteArray(prefix) + link_.FirstPassHID.toLatin1() + suffix) == 1;
}

bool ControllerParser::HID_PassEnter() { return sendWithPassword("getdata:", "\r"); }

void ControllerParser::HIDHolmira_WriteSettings() {
    link_.host().DevicePageStatus(false);
    if (remotePageShown()) {
        host_.setValueChangeAuto(0);
        view_.remoteWrite();
        return;
    }
    if (sendWithPassword("writeconfig:", "\r")) link_.timers().start(TimerId::WritePacing, 5000);
}

void ControllerParser::GetLogHIDVitrol() {
    link_.host().DevicePageStatus(false);
    if (remotePageShown()) return view_.remoteLog(false, false);
    if (sendWithPassword("ropen:", ",system.log\r")) {
        link_.FlagReadOrWrite = usb::kActEventLogRead;
        link_.timers().start(TimerId::FollowUp, 10000);
    }
}

void ControllerParser::ClearLogHIDVitrol() {
    link_.host().DevicePageStatus(false);
    if (remotePageShown()) return view_.remoteLog(true, false);
    if (sendWithPassword("clearlog:", "\r")) link_.timers().start(TimerId::FollowUp, 15000);
}

void ControllerParser::GetDiagnosticLogJastel() {
    link_.host().DevicePageStatus(false);
    if (remotePageShown()) return view_.remoteLog(false, true);
    if (sendWithPassword("ropen:", ",diag_log.log\r")) {
        link_.FlagReadOrWrite = usb::kActDiagLogRead;
        link_.timers().start(TimerId::FollowUp, 10000);
    }
}

void ControllerParser::ClearDiagnosticLogJastel() {
    link_.host().DevicePageStatus(false);
    if (remotePageShown()) return view_.remoteLog(true, true);
    if (sendWithPassword("diag_log_clear:", "\r")) link_.timers().start(TimerId::FollowUp, 90000);
}

void registerControllerParser(usb::UsbLink& link, ControllerParser& parser, int deviceCode,
                              std::function<bool()> validate,
                              std::function<int(std::uint8_t* transmitArea, std::size_t capacity)> buildImage) {
    usb::UsbLink::ModelHooks hooks;
    hooks.parser = [&parser](const char* text, int length) { parser.HidDataParserHolmira(QByteArray(text, length)); };
    hooks.validate = std::move(validate);
    hooks.buildImage = std::move(buildImage);
    hooks.passwordCommand = [&parser] { parser.HID_PassEnter(); };
    link.registerModel(std::uint8_t(deviceCode), std::move(hooks));
}
