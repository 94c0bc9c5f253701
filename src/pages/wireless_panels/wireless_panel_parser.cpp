/*
 * Interprets the text answers of a wireless panel on USB, one line at a time, and starts the step
 * that follows from each. HidDataParser offers a line to the shared parsers and then to tables of
 * prefixes, whose handlers act on the page record, the link's timers and its pending action in
 * FlagReadOrWrite. In a normal read the identification line fixes the version and layout, the dump
 * is requested, its lines are collected, and afterDump decodes the image into the model's MAIN.
 * Most handlers first stop the timer that was guarding the answer, and a new timer is started only
 * when the next command was really sent.
 */
#include "pages/wireless_panels/wireless_panel_parser.h"

#include "core/error_log.h"
#include "core/pump/pump_texts.h"
#include "pages/common/later_features.h"
#include "pages/common/ver.h"
#include "pages/wireless_panels/wireless_versions.h"

#include <QList>

#include <array>
#include <charconv>
#include <exception>

namespace {

constexpr int kDeviceTundel = 19;

// A decimal number that is the whole of `s` (blanks and line ends around it ignored).
std::optional<int> number(QByteArrayView s) {
    s = s.trimmed();
    // At most nine characters, so the value stays within 999999999 and fits an int.
    if (s.empty() || s.size() > 9) return std::nullopt;
    int v = 0;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // Rejects a number followed by something else: "12" gives 12, "12a" gives nothing.
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

// Takes off a whole run of CR and LF in whatever order; blanks before them stay.
QByteArray withoutLineEnd(QByteArray s) {
    while (!s.isEmpty() && (s.endsWith('\n') || s.endsWith('\r'))) s.chop(1);
    return s;
}

// Points into the array without copying. A view of a temporary is good only until the end of the
// full expression, which is enough for passing it straight into a call.
std::string_view view(const QByteArray& s) { return std::string_view(s.constData(), std::size_t(s.size())); }

QString latin(std::string_view s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }

} // namespace

// Answer prefixes of a group, tested in order; `atStart`: the line must begin with one.
struct WirelessPanelParser::Entry {
    // An entry with one prefix leaves the second pointer null, and runGroup skips it.
    std::array<const char*, 2> prefixes;
    bool atStart;
    // `at` is where the prefix was found, 0 for entries that must begin the line.
    void (WirelessPanelParser::*handler)(const QByteArray& line, qsizetype at);
};

// Status answers: every one is tested.
const WirelessPanelParser::Entry WirelessPanelParser::kGroupA[] = {
    {{"bruvaskstatus:"}, false, &WirelessPanelParser::onBruvaskStatus},
    {{"Setting device OFF"}, false, &WirelessPanelParser::onSwitchingOff},
    {{"getgprscfgstatus:"}, false, &WirelessPanelParser::onGprsCfgStatus},
    {{"servicemode:"}, false, &WirelessPanelParser::onServiceMode},
};
// Write outcomes, revisions and the password handshake: the first hit ends the line.
const WirelessPanelParser::Entry WirelessPanelParser::kGroupB[] = {
    {{"write:error"}, false, &WirelessPanelParser::onWriteError},
    {{"Cfg err"}, false, &WirelessPanelParser::onCfgErr},
    {{"CRC ERROR"}, false, &WirelessPanelParser::onCrcError},
    {{"RF_DEV_REV"}, false, &WirelessPanelParser::onRfRevision},
    {{"cfgpsw:"}, false, &WirelessPanelParser::onCfgPsw},
};
// The configuration dump: tested in turn.
const WirelessPanelParser::Entry WirelessPanelParser::kGroupC[] = {
    {{"Max index=", "hidcf:"}, true, &WirelessPanelParser::onDump},
    {{"hiden:"}, true, &WirelessPanelParser::onDump},
};
// The first hit ends the line.
const WirelessPanelParser::Entry WirelessPanelParser::kGroupD[] = {
    {{"language:"}, false, &WirelessPanelParser::onLanguage},
    {{"writeiapbuf:error"}, false, &WirelessPanelParser::onDeviceBusy},
    {{"Irasem Sekmingai"}, false, &WirelessPanelParser::onWriteDone},
    {{"rfmasterstatus:"}, false, &WirelessPanelParser::onRfMasterStatus},
    {{"Ostrel ", "Jendra "}, true, &WirelessPanelParser::onVelmora},
    {{"Sokira ", "Ferlan "}, true, &WirelessPanelParser::onSokira},
    {{"Tundel "}, true, &WirelessPanelParser::onTundel},
    {{"Bruvask-PRO "}, false, &WirelessPanelParser::onBruvaskPro},
};
// Tested each in turn when no entry of kGroupD hit.
const WirelessPanelParser::Entry WirelessPanelParser::kGroupDTail[] = {
    {{"EXTCOMAND"}, false, &WirelessPanelParser::onExtCommand},
    {{"UPT "}, false, &WirelessPanelParser::onUptime},
    {{"gprstest:"}, false, &WirelessPanelParser::onGprsTest},
};

WirelessPanelParser::WirelessPanelParser(usb::UsbLink& link, WirelessPanelModule& module, PageHost& host,
                                         usb::TimerFactory& timers, WirelessPanelState& state)
    : link_(link), module_(module), host_(host), st_(state), wait_(timers.create()) {}

WirelessPanelParser::~WirelessPanelParser() = default;

// One parser serves the three device codes. The callback keeps a reference to it, so the parser
// must outlive its use by the link; the text is copied into a QByteArray before it is handled.
void registerWirelessPanelParser(usb::UsbLink& link, WirelessPanelParser& parser) {
    for (std::uint8_t code : {std::uint8_t(usb::kVelmora), std::uint8_t(usb::kSokira), std::uint8_t(usb::kTundel)})
        link.registerModelParser(code, [&parser](const char* text, int length) {
            parser.HidDataParser(QByteArray(text, length));
        });
}

// There is a single wait: a new call drops the one still pending together with its callback.
void WirelessPanelParser::wait(int ms, std::function<void()> then) {
    wait_->stop();
    wait_->onTimeout = std::move(then);
    wait_->start(ms);
}

// Tests the entries in table order and calls the handler of each that matches, or of the first one
// alone with firstHitEnds. Within an entry the first prefix found decides the position: "xx
// servicemode:1" is handled with at = 3. The result tells whether there was a hit.
bool WirelessPanelParser::runGroup(std::span<const Entry> group, const QByteArray& line, bool firstHitEnds) {
    bool hit = false;
    for (const Entry& e : group) {
        qsizetype at = -1;
        for (const char* p : e.prefixes) {
            if (!p) continue;
            at = e.atStart ? (line.startsWith(p) ? 0 : -1) : line.indexOf(p);
            if (at >= 0) break;
        }
        if (at < 0) continue;
        hit = true;
        (this->*e.handler)(line, at);
        if (firstHitEnds) return true;
    }
    return hit;
}

// The order of the groups is part of the behaviour. A hit in group B or D ends the line, while
// groups A and C let it go on. Exceptions stop here and are logged, so one bad line does not reach
// the link as an exception.
void WirelessPanelParser::HidDataParser(const QByteArray& rawLine) {
    try {
        // The text ends at the first zero byte; what follows it in the received block is ignored.
        const qsizetype nul = rawLine.indexOf('\0');
        const QByteArray line = nul >= 0 ? rawLine.left(nul) : rawLine;
        const std::string_view text = view(line);
        // The shared parsers first, each ignoring what is not theirs.
        link_.ParsePinRequests(text);
        if (line.contains("clck")) link_.ParseClockpacket(text);
        if (shared_) shared_(line);
        if (line.contains("Plumet ID:")) link_.ParseSmartId(text);
        runGroup(kGroupA, line, false);
        // "writeiapbuf:error" does not contain "write:error", so it passes this group and reaches
        // onDeviceBusy in group D.
        if (runGroup(kGroupB, line, true)) return;
        runGroup(kGroupC, line, false);
        if (runGroup(kGroupD, line, true)) return;
        runGroup(kGroupDTail, line, false);
    } catch (const std::exception& ex) {
        ErrorToFile(QStringLiteral("HidDataParser: ") + ex.what());
    }
}

// ---- Group A ----

void WirelessPanelParser::onBruvaskStatus(const QByteArray& line, qsizetype) {
    // For other device codes the line is ignored.
    if (rec().DeviceCode != kDeviceTundel) return;
    if (tundel_) tundel_->setSmsEventReport(line.contains("bruvaskstatus:1"));
    else laterFeatureAnswer(LaterFeature::WirelessPanelViews);
}

void WirelessPanelParser::onSwitchingOff(const QByteArray&, qsizetype) {
    postPageState(rec(), PageStateCode::SettingDeviceOff);
}

// A 0 after the colon posts GprsActive and leaves the pending action where it is. Another
// character, or none, lets the link carry on with the action waiting in FlagReadOrWrite, such as
// the read set up by identified().
void WirelessPanelParser::onGprsCfgStatus(const QByteArray& line, qsizetype at) {
    link_.timers().stop(TimerId::RequestBusy);
    const qsizetype digit = at + qsizetype(std::char_traits<char>::length("getgprscfgstatus:"));
    if (digit < line.size() && line[digit] == '0') postPageState(rec(), PageStateCode::GprsActive);
    else link_.ProceedHidCommand(link_.FlagReadOrWrite);
}

void WirelessPanelParser::onServiceMode(const QByteArray& line, qsizetype at) {
    // The follow-up timer is stopped only if the answer belongs to a switch requested here, as it
    // may otherwise be guarding another request. The state itself is parsed in both cases.
    if (link_.FlagReadOrWrite == usb::kActServiceModeOn || link_.FlagReadOrWrite == usb::kActServiceModeOff)
        link_.timers().stop(TimerId::FollowUp);
    link_.ParseServiceModeState(view(line.mid(at)));
}

// ---- Group B ----

void WirelessPanelParser::onWriteError(const QByteArray&, qsizetype) {
    link_.timers().stop(TimerId::WritePacing);
    // Another pending action, such as a read, is left alone.
    if (link_.FlagReadOrWrite == usb::kActWrite) link_.FlagReadOrWrite = usb::kActNone;  // the write is over
    postPageState(rec(), PageStateCode::WriteError);
}

void WirelessPanelParser::onCfgErr(const QByteArray&, qsizetype) {
    link_.timers().stop(TimerId::WritePacing);
    // The device could not take the commit yet: once more after a second.
    wait(1000, [this] {
        // The pacing timer is started after a successful send; a failed one ends as a write error
        // at once.
        if (!send("writeiapbuf\r")) postPageState(rec(), PageStateCode::WriteError);
        else link_.timers().start(TimerId::WritePacing, 5000);
    });
}

void WirelessPanelParser::onCrcError(const QByteArray&, qsizetype) {
    link_.timers().stop(TimerId::WritePacing);
    // WriteErr remembers that the repeat has been used. The first CRC error sets it to 1 and
    // writes again after a second; the next one sets it back to 0 and tells the user, so a later
    // write has its own repeat.
    if (st_.WriteErr == 0) {
        // The device found the written image damaged: the whole write runs once more.
        st_.WriteErr = 1;
        wait(1000, [this] { link_.WriteSettingsToDevice(); });
        return;
    }
    st_.WriteErr = 0;
    postPageState(rec(), PageStateCode::WriteError);
    host_.showMessage(pumpText("Write Error: Please try again later or restart device."), pumpText("Error"),
                      MsgIcon::Error);
}

void WirelessPanelParser::onRfRevision(const QByteArray& line, qsizetype at) {
    const qsizetype colon = line.indexOf(':', at);
    // Without a colon after the prefix there is no revision to take, and the stored one stays.
    if (colon < 0) return;
    setFieldText(rec().ModuleRevisions[0], view(withoutLineEnd(line.mid(colon + 1))));
}

// Stops the timers of the handshake first, then passes the answer on in the short form the link
// expects. On a refusal the password for the next try is settled before the link is told.
void WirelessPanelParser::onCfgPsw(const QByteArray& line, qsizetype at) {
    link_.timers().stop(TimerId::ReadWatchdog);
    link_.timers().stop(TimerId::WritePacing);
    link_.timers().stop(TimerId::FollowUp);
    // 7 is the length of "cfgpsw:".
    const QByteArray answer = line.mid(at + 7);
    if (answer.startsWith("ok")) {
        link_.handlePasswordAnswer("cfgpsw:ok");
        return;
    }
    if (!answer.startsWith("error")) return;
    DevicePageRecord& r = rec();
    // The link starts with the standard default: until a password is known, the model's default
    // is tried (old Velmora firmware and the panel variant have their own).
    if (link_.FirstPassHID.isEmpty() || link_.FirstPassHID == link_.factory.config4) {
        // The counterpart of the test in WirelessPanelModule::configPassword: layouts below 9, and
        // 9 without the feature level, count as old.
        const bool oldVelmora = r.DeviceCode == usb::kVelmora && (r.LayoutIndex < 9 || (r.LayoutIndex == 9 && !r.FeatureLevel));
        link_.FirstPassHID = oldVelmora ? link_.factory.oldVelmora
                             : r.ModelVariant ? link_.factory.variant
                                              : link_.factory.config4;
    }
    if (link_.FlagCheckPSW) {
        // The second refusal goes to the user: a four-digit password, no second one.
        r.SecondPasswordNeeded = 0;
        r.PasswordLength = 4;
        r.PasswordTries = 0;
    }
    // These panels' refusals carry no field the handshake reads.
    link_.handlePasswordAnswer("cfgpsw:error");
}

// ---- Group C ----

void WirelessPanelParser::onDump(const QByteArray& line, qsizetype) {
    if (link_.readDumpLine(view(line), usb::kWirelessPanelDump) == usb::UsbLink::DumpOutcome::Complete) afterDump();
}

// The image is decoded in the receive area: the model's read copy, then by read purpose.
void WirelessPanelParser::afterDump() {
    // The steps depend on each other: the version must be known to choose a layout, the copy into
    // MAIN must succeed before ConfigPresent is set, and only then is the result posted according
    // to ReadPurpose.
    DevicePageRecord& r = rec();
    link_.timers().stop(TimerId::ReadWatchdog);
    if (r.VersionKnown != 1) {
        // No version table row was matched: no layout to read the image with.
        ErrorToFile(QStringLiteral("HidDataParser: a dump without a known version (device code %1)").arg(r.DeviceCode));
        postPageState(r, PageStateCode::ReadError);
        return;
    }
    // The read copy runs with the USB page selected, and the page the user had is selected again
    // before the result is looked at, so a failure does not leave it switched.
    const int shown = host_.selectedDevicePage();
    host_.setSelectedDevicePage(kUsbRecord);
    // Starts as a failure, so a device code without a read copy ends in ReadError like a copy that
    // failed.
    int result = 1;
    if (r.DeviceCode == usb::kVelmora) result = GetConfig_Velmora(module_.velmora(), r, r.LayoutIndex);
    else if (r.DeviceCode == usb::kSokira) result = GetConfig_Sokira(module_.sokira(), r, r.LayoutIndex);
    else if (r.DeviceCode == usb::kTundel && tundel_) result = tundel_->GetConfig_tundel(r.LayoutIndex);
    else ErrorToFile(QStringLiteral("HidDataParser: no read copy for device code %1").arg(r.DeviceCode));
    host_.setSelectedDevicePage(shown);
    if (result != 0) {
        postPageState(r, PageStateCode::ReadError);
        return;
    }
    r.ConfigPresent = 1;
    // Purpose 1 is the full read and goes on with the language query, the wizard and the automatic
    // requests. 2, 3 and 5 are partial refreshes that just report their own state, and other
    // values post nothing.
    switch (r.ReadPurpose) {
    case 1:
        postPageState(r, PageStateCode::ReadOk);
        if (send("getlanguage\r")) {
            link_.state().FlAdditionalMod = 1;
            link_.timers().start(TimerId::FollowUp, 500);
        }
        host_.setLanguageMenusEnabled(false);
        // Read right after an identification from the start page: the wizard may start by itself.
        if (r.PageDeviceCode == 0 && wizard_.autoRun) wizard_.autoRun();
        link_.timers().start(TimerId::AutoRequest, timerDef(TimerId::AutoRequest).intervalMs);
        break;
    case 2: postPageState(r, PageStateCode::WirelessAdded); break;
    case 3: postPageState(r, PageStateCode::WirelessRemoved); break;
    case 5: postPageState(r, PageStateCode::RadarRefreshed); break;
    default: break;
    }
}

// ---- Group D ----

void WirelessPanelParser::onLanguage(const QByteArray& line, qsizetype at) {
    setFieldText(rec().SmsLanguageList, view(withoutLineEnd(line.mid(at + 8))));
    // The list is kept in the record in any case; the visible list is updated only while the USB
    // page is on screen.
    if (host_.selectedDevicePage() != kUsbRecord || !host_.isDevicePageShown()) return;
    const DevicePageRecord& r = rec();
    // The selected language comes from the MAIN of the connected model, so it is the one last read
    // or edited there.
    const int selected = r.DeviceCode == usb::kSokira ? module_.sokiraMain().SmsLanguage : module_.velmoraMain().SmsLanguage;
    link_.UpdateLanguageList(r.DeviceCode, selected);
}

void WirelessPanelParser::onDeviceBusy(const QByteArray&, qsizetype) {
    postPageState(rec(), PageStateCode::WriteError);
    link_.timers().stop(TimerId::WritePacing);
    host_.showMessage(pumpText("Device is currently busy. Please try again later in 1-2 minutes."), pumpText("Error"),
                      MsgIcon::Error);
}

void WirelessPanelParser::onWriteDone(const QByteArray&, qsizetype) {
    link_.writeCompleted();  // post 2, write watchdog stopped, ValueChangeAuto 3
    if (st_.RestartNotificationOn)
        host_.showMessage(pumpText("It is necessary to restart device that the provided Server settings could take "
                                   "effect."),
                          pumpText("Information"), MsgIcon::Information);
    // The password just written is the one the next handshake tries.
    const DevicePageRecord& r = rec();
    // The Tundel keeps its configuration in its own model, outside the module's two MAIN
    // structures.
    if (r.DeviceCode == kDeviceTundel) {
        if (tundel_) link_.FirstPassHID = tundel_->tundelConfigPassword();
    } else {
        link_.FirstPassHID = module_.configPassword(r);
    }
}

void WirelessPanelParser::onRfMasterStatus(const QByteArray& line, qsizetype at) {
    // Text that is not a plain number leaves the earlier value in place.
    if (const auto n = number(withoutLineEnd(line.mid(line.indexOf(':', at) + 1)))) st_.RfMasterValue = *n;
}

// Reports in the status line of the start page, or in a message box when a device page covers it.
void WirelessPanelParser::versionNotSupported() {
    link_.host().DevicePageStatus(true);
    if (!host_.isDevicePageShown())
        host_.startPageStatus(pumpText("Version Not supported!!!"), MsgIcon::Warning, false);
    else
        host_.showMessage(pumpText("Version Not supported!!!"), pumpText("Error"), MsgIcon::Error);
}

// Second half of an identification, run once the version is accepted: shows the device, then asks
// for its data. The record must already hold firmware text and layout, since both are used here.
void WirelessPanelParser::identified(const QString& displayName, bool tundel) {
    DevicePageRecord& r = rec();
    host_.CheckDevicePage(kUsbRecord);
    const QString fw = latin(fieldText(r.FwVersionText));
    host_.startPageDevice(displayName, fw, r.ConnState);
    if (host_.selectedDevicePage() == kUsbRecord && host_.isDevicePageShown()) host_.headerFirmware(fw);
    // The read waits in FlagReadOrWrite: the newer Tundel answers its GPRS configuration state
    // first, and that answer proceeds with it.
    link_.FlagReadOrWrite = usb::kActRead;
    // From layout 7 a Tundel is asked for its GPRS state instead of the dump, with a one-second
    // limit. onGprsCfgStatus then starts the read, unless the state is 0.
    if (tundel && r.LayoutIndex >= 7) {
        if (send("getgprscfgstatus\r")) link_.timers().start(TimerId::RequestBusy, 1000);
        return;
    }
    if (send("getdatadump\r")) link_.timers().start(TimerId::ReadWatchdog, 2000);
}

// Clears what belonged to the previous device before the version is parsed, and goes on to
// identified() or to the unsupported notice. Both product names are handled as one model with the
// same display name.
void WirelessPanelParser::onVelmora(const QByteArray& line, qsizetype) {
    link_.timers().stop(TimerId::ReadWatchdog);
    const qsizetype ostrel = line.indexOf("Ostrel ");
    const QByteArray answer = line.mid(ostrel >= 0 ? ostrel : line.indexOf("Jendra "));
    velmora_pradzia();
    link_.hid().RunRespondTimer(false);
    const bool ok = VersionParserVelmora(view(answer), rec(), true);
    // The time is blanked before the verdict, so an unsupported device does not show the time of
    // the one before it.
    link_.host().setDeviceTime(QString());
    if (!ok) return versionNotSupported();
    identified(pumpText("Quenta"), false);
}

// The same steps as onVelmora with the Sokira's parser; an answer that begins with "Ferlan " is
// read by that parser too.
void WirelessPanelParser::onSokira(const QByteArray& line, qsizetype) {
    link_.timers().stop(TimerId::ReadWatchdog);
    const qsizetype sokira = line.indexOf("Sokira ");
    const QByteArray answer = line.mid(sokira >= 0 ? sokira : line.indexOf("Ferlan "));
    sokira_pradzia();
    link_.hid().RunRespondTimer(false);
    const bool ok = VersionParserSokira(view(answer), rec(), true);
    link_.host().setDeviceTime(QString());
    if (!ok) return versionNotSupported();
    identified(pumpText("Sokira"), false);
}

void WirelessPanelParser::onTundel(const QByteArray& line, qsizetype at) {
    link_.timers().stop(TimerId::ReadWatchdog);
    // The Tundel model is optional. Without it the device is reported as unsupported and no read
    // is started.
    if (!tundel_) {
        laterFeatureAnswer(LaterFeature::WirelessPanelViews);
        ErrorToFile(QStringLiteral("Tundel identification without a Tundel model"));
        return versionNotSupported();
    }
    link_.testHIDcount = 3;
    link_.hid().RunRespondTimer(false);
    if (!tundel_->VersionParserTundel(view(line.mid(at)), rec())) return versionNotSupported();
    identified(pumpText("Tundel"), true);
}

void WirelessPanelParser::onBruvaskPro(const QByteArray& line, qsizetype at) {
    link_.timers().stop(TimerId::ReadWatchdog);
    DevicePageRecord& r = rec();
    // While ConfigLockTimeout is set, this answer is the signal an earlier action was waiting for,
    // and not a new device. The mark is cleared so that the next such line is treated as an
    // identification.
    if (r.ConfigLockTimeout) {
        r.ConfigLockTimeout = 0;
        if (st_.LastFuctionExecuted) {
            // Taken out and cleared before it runs: the action is executed once, and one that
            // stores a successor does not have it wiped afterwards.
            auto action = std::move(st_.LastFuctionExecuted);
            st_.LastFuctionExecuted = nullptr;
            action();
        }
        return;
    }
    link_.host().DevicePageStatus(true);
    // On the start page the device is listed with its version first; the message box follows in
    // both cases.
    if (!host_.isDevicePageShown()) {
        const QByteArray answer = withoutLineEnd(line.mid(at));
        host_.startPageDevice(QStringLiteral("Bruvask PRO"), latin(versionTextAfterV(view(answer))), r.ConnState);
        host_.startPageStatus(pumpText("Not compatible"), MsgIcon::Warning, false);
    }
    host_.showMessage(pumpText("Specified device is not compatible with Tarvik. It is required to use Navro Utility "
                               "software instead."),
                      pumpText("Error"), MsgIcon::Error);
}

// During a read the line is searched for the module code that gives the firmware its suffix; at
// other times it goes to the wizard. The inner try keeps a failure in this part from skipping the
// signal level at the end.
void WirelessPanelParser::onExtCommand(const QByteArray& line, qsizetype at) {
    try {
        const QList<QByteArray> fields = line.mid(at).split(',');
        if (link_.FlagReadOrWrite != usb::kActRead) {
            if (wizard_.extCommand) wizard_.extCommand(latin(view(withoutLineEnd(line.mid(at)))));
        } else if (fields.size() > 16 && !fields[16].isEmpty()) {
            // The seventeenth field must have at least three parts joined by underscores, with the
            // code last: "a_b_70" gives 70, while "a_70" has too few parts and gives nothing.
            const QList<QByteArray> parts = withoutLineEnd(fields[16]).split('_');
            const auto code = parts.size() > 2 ? number(parts.last()) : std::nullopt;
            if (code && (*code == 70 || *code == 69 || *code == 63 || *code == 77)) {
                DevicePageRecord& r = rec();
                // The suffix is stored beside the version text and not in it, so a repeated line
                // does not append it twice; the display joins the two.
                setFieldText(r.FwVersionSuffix, " Z");
                QString fw = latin(fieldText(r.FwVersionText));
                fw.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
                host_.headerFirmware(fw + " Z");
                host_.startPageDevice(pumpText(r.DeviceCode == usb::kSokira   ? "Sokira"
                                               : r.DeviceCode == kDeviceTundel ? "Tundel"
                                                                               : "Quenta"),
                                      fw + " Z", r.ConnState);
            }
        }
    } catch (const std::exception& e) {
        ErrorToFile(QStringLiteral("HidDataParser EXTCOMAND: ") + e.what());
    }
    link_.ParseGSMLevel(view(line));
}

// Decides whether a starting device is ready to be read. Above 4 the dump is requested; up to 4
// the state is shown and the Ini timer is started to ask again.
void WirelessPanelParser::onUptime(const QByteArray& line, qsizetype at) {
    const auto n = number(withoutLineEnd(line.mid(line.indexOf(' ', at) + 1)));
    if (!n) return;
    link_.timers().stop(TimerId::ReadWatchdog);
    // A device that reports 0 has its answers counted instead. Starting from 0, the fifth such
    // answer makes 5 and starts the read, while "UPT 12" starts it at once.
    if (*n == 0) ++st_.iniTime;
    else st_.iniTime = std::uint32_t(*n);
    if (st_.iniTime > 4) {
        link_.timers().stop(TimerId::Ini);
        link_.testHIDcount = 3;
        link_.FlagReadOrWrite = usb::kActRead;
        if (send("getdatadump\r")) {
            // Reset only after a successful send. If sending fails, the count stays above 4 and
            // the next answer tries again.
            st_.iniTime = 0;
            link_.timers().start(TimerId::ReadWatchdog, 2000);
        }
        return;
    }
    // Still starting: the keep-alive asks again (nothing else would, and the read would hang).
    if (host_.isDevicePageShown()) postPageState(rec(), PageStateCode::DeviceInitializing);
    if (link_.ProceedFromStartHidEnabled) {
        link_.timers().stop(TimerId::Ini);
        // Cleared before the message appears, so the box is shown once per request. The Ini timer
        // is stopped meanwhile and started again after it.
        link_.ProceedFromStartHidEnabled = false;
        host_.showMessage(pumpText("Device is still initializing. Please wait."), pumpText("Information"),
                          MsgIcon::Information);
        link_.timers().start(TimerId::Ini, timerDef(TimerId::Ini).intervalMs);
    } else {
        link_.timers().start(TimerId::Ini, timerDef(TimerId::Ini).intervalMs);
        host_.startPageStatus(pumpText("Device Initializing") + "... ", MsgIcon::Warning, false);
    }
}

void WirelessPanelParser::onGprsTest(const QByteArray& line, qsizetype at) {
    // The text goes to the wizard with its prefix but without the line end; with no wizard
    // callback set it is dropped.
    if (wizard_.gprsTest) wizard_.gprsTest(latin(view(withoutLineEnd(line.mid(at)))));
}
