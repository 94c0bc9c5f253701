// Answer parsers and senders that several model families share (USB record).
#include "core/error_log.h"
#include "core/pump/pump_texts.h"
#include "link/usb/usb_link.h"

#include <QStringList>
#include <QThread>

#include <optional>

namespace usb {
namespace {

QString latin(std::string_view s) { return QString::fromLatin1(s.data(), int(s.size())); }

std::string_view cutAt(std::string_view s, const char* stops) {
    const auto end = s.find_first_of(stops);
    return end == std::string_view::npos ? s : s.substr(0, end);
}

const QString kUsbTitle = QString("[") + "USB CONNECTION" + "] ";

// SMS-language codes in the device's list and the names the combo shows.
struct LanguageName {
    const char* code;
    const char* name; // UTF-8
};
constexpr LanguageName kLanguages[] = {
    {"lt", "Lietuviškai"}, {"en", "English"},   {"sl", "Slovenščina"}, {"si", "Slovenščina"}, {"fi", "Suomi"},
    {"lv", "Latviešu"},    {"ru", "Русский"},   {"ee", "Eesti"},       {"sk", "Slovenský"},   {"pt", "Português"},
    {"cz", "Český"},       {"ch", "Český"},     {"is", "Íslenska"},    {"\xB0\xB3", "Русский"}, {"se", "Svenska"},
    {"it", "Italiano"},    {"es", "Español"},   {"sp", "Español"},     {"ro", "Romana"},      {"no", "Norsk"},
    {"tr", "Türk"},        {"de", "Deutsch"},   {"pl", "Polski"},      {"gr", "ελληνικά"},    {"fr", "Français"},
    {"sb", "Cрпски"},      {"hr", "Hrvatski"},  {"nl", "Nederlander"}, {"hu", "Magyar"},      {"dk", "Dansk"},
    {"mk", "македонски"},
};

const char* const kSignalTips[] = {"No or bad signal", "Poor signal", "Normal signal", "Good signal",
                                   "Very good signal"};

} // namespace

// ---- SIM PIN -----------------------------------------------------------------------------------

void UsbLink::ParsePinRequests(std::string_view text) {
    if (!onUiThread([this, copy = std::string(text)] { ParsePinRequests(copy); })) return;
    if (text.find("SIM_PIN_ENTER") != std::string_view::npos && !IsPinRequestOpened) {
        IsPinRequestOpened = true;
        host_.openPinWindow({0,
                             QString("System has detected that the inserted SIM card is with enabled PIN code request") +
                                 ". " +
                                 "It is necessary to disable PIN code request on the SIM card to ensure that it will "
                                 "operate correctly" +
                                 ".",
                             kUsbTitle + "System Request", "Enter", "PIN code"});
    }
    if (text.find("WrongPin") != std::string_view::npos) {
        timers_.stop(TimerId::FollowUp);
        IsPinRequestOpened = true;
        host_.openPinWindow({1, QString("Provided PIN code is incorrect. Please try again") + ".",
                             kUsbTitle + "System Notification", "Enter", "PIN code"});
    }
    if (text.find("EnterPin:OK") != std::string_view::npos) {
        timers_.stop(TimerId::FollowUp);
        IsPinRequestOpened = false;
        host_.openPinWindow({3, "PIN code request on the SIM card has been disabled successfully",
                             kUsbTitle + "System Notification", "OK", QString()});
    }
    if (text.find("ENTER_PUK") != std::string_view::npos && !IsPukRequestOpened) {
        IsPukRequestOpened = true;
        host_.openPinWindow({2,
                             QString("SIM card has been locked because of too many incorrect PIN codes") + ". " +
                                 "Please remove SIM card from the system and unlock it with Your mobile phone" + ".",
                             kUsbTitle + "System Notification", "OK", QString()});
    }
}

bool UsbLink::pinEntered(const QString& pin) {
    if (pin.isEmpty()) {
        host_.showMessage(MsgIcon::Warning, pumpText("Warning"), pumpText("Can not proceed: PIN code is not provided."));
        return false;
    }
    SendMsgToDevice("EnterPin:" + pin.toLatin1() + ";\r");
    IsPinRequestOpened = false;
    return true;
}

void UsbLink::pinWindowClosed(int mode) {
    if (mode == 0 || mode == 1) IsPinRequestOpened = false;
    if (mode == 2) IsPukRequestOpened = false;
}

// ---- service mode, clock, GSM level, NST, temperature -----------------------------------------

void UsbLink::ParseServiceModeState(std::string_view text) {
    if (!onUiThread([this, copy = std::string(text)] { ParseServiceModeState(copy); })) return;
    DevicePageRecord& r = record();
    const auto colon = text.find(':');
    const std::string_view value = colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1);
    const bool off = value.substr(0, 3) == "off";
    view_->setServiceModeButton(off ? "Enable Service Mode" : "Disable Service Mode", r.DeviceCode == kTundel);
    r.ServiceMode = off ? 0 : 1;
    if (FlagReadOrWrite == kActServiceModeOn || FlagReadOrWrite == kActServiceModeOff) {
        if (FlagReadOrWrite == kActServiceModeOn && off)
            host_.showMessage(MsgIcon::Information, pumpText("Information"), pumpText("Can not enable Service Mode."));
        FlagReadOrWrite = kActNone;
        host_.DevicePageStatus(true);
    }
}

void UsbLink::ParseClockpacket(std::string_view text) {
    if (!onUiThread([this, copy = std::string(text)] { ParseClockpacket(copy); })) return;
    timers_.stop(TimerId::ClockRefresh);
    const auto at = text.find("clck ");
    if (at == std::string_view::npos) return;
    const QStringList parts = latin(cutAt(text.substr(at + 5), "\r\n")).split(':');
    if (parts.size() >= 3) {
        host_.setDeviceTime(pumpText("Device Time") + " " + parts[0] + ":" + parts[1]);
        timers_.start(TimerId::ClockRefresh, 60000);
    } else {
        host_.setDeviceTime(QString());
    }
}

void UsbLink::ParseGSMLevel(std::string_view text) {
    if (!onUiThread([this, copy = std::string(text)] { ParseGSMLevel(copy); })) return;
    const auto at = text.find("EXTCOMAND");
    if (at == std::string_view::npos) return;
    const QStringList fields = latin(cutAt(text.substr(at), "\r\n")).split(',');
    if (fields.size() <= 17 || fields[17].isEmpty()) return;
    bool ok = false;
    int level = fields[17].trimmed().toInt(&ok);
    if (!ok || fields[8].isEmpty()) level = 0;
    if (level < 0 || level > 4) {
        // The picture list and the tips have five entries; anything else is no level.
        ErrorToFile(QString("ParseGSMLevel: level out of range: %1").arg(level));
        return;
    }
    if (level == GSMLevel) return;
    GSMLevel = level;
    view_->setGsmLevel(level, kSignalTips[level]);
}

void UsbLink::ParseNstPacket(std::string_view text) {
    if (!onUiThread([this, copy = std::string(text)] { ParseNstPacket(copy); })) return;
    const auto at = text.find("usernst:");
    if (at == std::string_view::npos) return;
    // The panel answered the time-out write: nothing waits any more (pollers stand back until then).
    if (FlagReadOrWrite == kActNstWrite) FlagReadOrWrite = kActNone;
    const std::string_view value = cutAt(text.substr(at + 8), "\r\n");
    if (value.substr(0, 3) == "Err") return;
    bool ok = false;
    const qint64 ms = latin(value).trimmed().toLongLong(&ok);
    if (!ok || ms < 0) {
        ErrorToFile("ParseNstPacket -> " + latin(value) + " [" + QString::number(value.size()) + "]");
        return;
    }
    view_->setNstSeconds(int(std::min<qint64>(ms / 1000, INT32_MAX)));
}

QString temperatureText(std::string_view text, const QString& unit) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) return QStringLiteral("--");
    const QString value = latin(cutAt(text.substr(colon + 1), ".\r\n")).trimmed();
    bool ok = false;
    const int v = value.toInt(&ok);
    if (ok && v == 1000) return QStringLiteral("N/A");
    if (ok) return QString("%1 %2").arg(v).arg(unit);
    return QStringLiteral("--");
}

void UsbLink::ParseTemperatureInfo(std::string_view text, const QString& unit) {
    if (!onUiThread([this, copy = std::string(text), unit] { ParseTemperatureInfo(copy, unit); })) return;
    if (text.find(':') == std::string_view::npos) return;
    view_->setTemperatureText(temperatureText(text, unit));
    host_.DevicePageStatus(true);
}

// ---- SMS languages ----------------------------------------------------------------------------

bool UsbLink::onUiThread(std::function<void()> again) {
    if (QThread::currentThread() == thread()) return true;
    QMetaObject::invokeMethod(this, std::move(again), Qt::QueuedConnection);
    return false;
}

QStringList smsLanguageNames(std::string_view list) {
    QStringList items;
    const auto colon = list.find(':');
    if (colon != std::string_view::npos) {
        std::size_t pos = colon;
        while (pos < list.size() && (list[pos] == ':' || list[pos] == ',')) {
            const std::string_view code = list.substr(pos + 1, 2);
            QString name = "-Unknown-";
            for (const auto& l : kLanguages)
                if (code == l.code) name = QString::fromUtf8(l.name);
            if (!code.empty()) items << name;
            pos = list.find(',', pos + 1);
            if (pos == std::string_view::npos) break;
        }
    }
    return items;
}

QString UsbLink::PrepareAvailLanguages(std::uint8_t deviceCode, int selectedLanguageByte) {
    const QStringList items = smsLanguageNames(fieldText(record().SmsLanguageList));
    const int selected = selectedLanguageByte >= 0 && selectedLanguageByte < items.size() ? selectedLanguageByte : 0;
    view_->setSmsLanguages(deviceCode, items, selected);
    host_.setValueChangeAuto(3);
    return items.value(selected);
}

void UsbLink::UpdateLanguageList(std::uint8_t deviceCode, int selectedLanguageByte) {
    const QString name = PrepareAvailLanguages(deviceCode, selectedLanguageByte);
    if (deviceCode != kMorvik && deviceCode != kTalvane) return;
    static const QStringList kBytesAsTheyAre{"Svenska", "Norsk", "Suomi", "Deutsch", "Dansk"};
    if (!kBytesAsTheyAre.contains(name)) return;
    record().UnicodeBase = 128;
    view_->reloadPageSections(deviceCode);
}

// ---- clock setter -------------------------------------------------------------------------------

void UsbLink::SetClockHID(int year, int month, int day, int hour, int minute, int timeZone, bool daylight) {
    DevicePageRecord& r = record();
    auto part = [](int v) { return QByteArray::number(v).left(9); };
    const QByteArray date = part(year) + "." + part(month) + "." + part(day) + " " + part(hour) + ":" + part(minute);
    if (r.PageDeviceCode == kYarlo || r.PageDeviceCode == kZerkin) {
        if (WriteToHid("setclock-" + date + "\r")) {
            host_.DevicePageStatus(false);
            timers_.start(TimerId::FollowUp, 10000);
        }
        return;
    }
    if (r.DeviceCode == kTalvane && r.LayoutIndex >= 13) {
        WriteToHid("setclock" + date + " tz:" + part(timeZone) + "\r");
        postPageState(r, PageStateCode::ClockSet);
        const int zone = (daylight ? timeZone - 1 : timeZone) + 12;
        if (zone < 0 || zone > 24)
            view_->setClockZone(false, 12);
        else
            view_->setClockZone(daylight, zone);
        return;
    }
    WriteToHid("setclock" + date + "\r");
    postPageState(r, PageStateCode::ClockSet);
}

} // namespace usb

namespace usb {

// ---- cloud-service id and the Ethernet module ---------------------------------------------------

void UsbLink::ParseSmartId(std::string_view text) {
    if (!onUiThread([this, copy = std::string(text)] { ParseSmartId(copy); })) return;
    timers_.stop(TimerId::FollowUp);
    showSmartId(text, record().DeviceCode);
}

void UsbLink::showSmartId(std::string_view text, std::uint8_t deviceCode) {
    const auto at = text.find("Plumet ID:");
    if (at == std::string_view::npos) return;
    QString id = latin(text.substr(at + 10));
    if (id.startsWith(' ')) id.remove(0, 1);
    id.replace('\r', ' ');
    id.remove('\n');
    if (!factory.cloudIdSentinel.isEmpty() && id.contains(factory.cloudIdSentinel)) {
        view_->setWizardCloudId(QString("-") + "Can not obtain" + "-");
        if (wizardCloudId) wizardCloudId(QString("-") + pumpText("Can not obtain") + "-");
        host_.showMessage(MsgIcon::Information, pumpText("Information"),
                          pumpText("Cloud Services ID is not generated yet. Please try again in 2 minutes."));
    } else {
        view_->setCloudId(deviceCode, id);
        if (wizardCloudId) wizardCloudId(id);
    }
    host_.DevicePageStatus(true);
}

void UsbLink::ParseCrovanSettings(std::string_view text) {
    if (!onUiThread([this, copy = std::string(text)] { ParseCrovanSettings(copy); })) return;
    timers_.stop(TimerId::FollowUp);
    DevicePageRecord& r = record();
    auto valueAfter = [&](std::string_view prefix) -> std::optional<QString> {
        const auto at = text.find(prefix);
        if (at == std::string_view::npos) return std::nullopt;
        return latin(cutAt(text.substr(at + prefix.size()), "\r\n"));
    };
    auto next = [&](const char* command) {
        if (WriteToHid(command)) timers_.start(TimerId::FollowUp, 1000);
    };
    if (auto v = valueAfter("getcrovanver:")) {
        view_->setCrovanVersion("Crovan-ALARM  v" + v->trimmed());
        postPageState(r, PageStateCode::ReadOk);
        return;
    }
    if (auto v = valueAfter("crovanstatus:")) {
        const bool connected = v->trimmed().startsWith("connected");
        view_->setCrovanConnected(connected);
        if (!connected) {
            host_.DevicePageStatus(true);
            postPageState(r, PageStateCode::ReadOk);
            return;
        }
        if (state_.FlAdditionalMod == 7) { // the post-read sequence ends with the version
            state_.FlAdditionalMod = 0;
            next("getcrovanver\r");
        } else {
            next("getcrovandhcpstatus\r");
        }
        return;
    }
    if (auto v = valueAfter("crovandhcp:")) {
        view_->setCrovanDhcp(!QString(*v).remove(' ').startsWith('0'));
        next("getcrovanip\r");
        return;
    }
    // Each value answer fills its box and asks for the next value.
    static const struct {
        const char* answer;
        const char* next;
        bool last;
    } kChain[] = {
        {"crovanip:", "getcrovannetmask\r", false},
        {"crovannetmask:", "getcrovangetaway\r", false},
        {"crovangetaway:", "getcrovanprimarydns\r", false},
        {"crovanprimarydns:", "getcrovansecondarydns\r", false},
        {"crovansecondarydns:", "getcrovanver\r", true},
        {"crovanweburl:", "getcrovanport\r", false},
        {"crovanport:", "getcrovanver\r", true},
    };
    for (const auto& step : kChain) {
        if (auto v = valueAfter(step.answer)) {
            view_->setCrovanValue(QString(step.answer).chopped(1), *v);
            next(step.next);
            if (step.last) postPageState(r, PageStateCode::ReadOk);
            return;
        }
    }
}

} // namespace usb
