/*
 * Turns the text answers of both controllers into page actions and into the next command. One
 * routine serves the two device codes: the shared parsers see a line first, then its prefix
 * decides the branch. A read runs over many lines: the identification answer fills the device
 * record and sends getdatadump, the link gathers the dump, and the finished dump is copied into
 * the pages by the layout index found at identification. The read watchdog is started with the
 * dump request and stopped when the dump is complete.
 */
#include "pages/gsm_controllers/lorvik_parser.h"

#include "core/error_log.h"
#include "core/pump/pump_texts.h"
#include "pages/common/later_features.h"
#include "pages/common/ver.h"
#include "pages/gsm_controllers/lorvik_versions.h"

#include <exception>

namespace {

std::string_view view(const QByteArray& s) { return std::string_view(s.constData(), std::size_t(s.size())); }
QString latin(std::string_view s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }

} // namespace

LorvikParser::LorvikParser(usb::UsbLink& link, PageHost& host, LorvikParserView& view)
    : link_(link), host_(host), view_(view) {}

void registerLorvikParser(usb::UsbLink& link, LorvikParser& parser, std::function<bool()> validate,
                          std::function<int(int deviceCode)> buildImage) {
    // The hooks run long after this loop has ended, so code is captured by value. The parser is
    // captured by reference and has to outlive the registration.
    for (const std::uint8_t code : {std::uint8_t(usb::kLorvik), std::uint8_t(usb::kDustan)}) {
        usb::UsbLink::ModelHooks hooks;
        hooks.parser = [&parser, code](const char* text, int length) {
            const QByteArray line(text, length);
            if (code == usb::kLorvik) parser.HidDataParserLorvik(line);
            else parser.HidDataParserDustan(line);
        };
        hooks.validate = validate;
        // The buffer the link offers is ignored; the page's builder gets only the device code and
        // its result goes back to the link.
        hooks.buildImage = [buildImage, code](std::uint8_t*, std::size_t) { return buildImage(code); };
        link.registerModel(code, std::move(hooks));
    }
}

void LorvikParser::parse(const QByteArray& rawLine, int code) {
    try {
        // Bytes from the first NUL on are dropped, so the contains tests below cannot match
        // anything behind the terminator.
        const qsizetype nul = rawLine.indexOf('\0');
        const QByteArray line = nul >= 0 ? rawLine.left(nul) : rawLine;
        // The view only points into line, so line must stay alive and unchanged while text is in
        // use.
        const std::string_view text = view(line);
        link_.ParsePinRequests(text);
        if (line.contains("clck")) link_.ParseClockpacket(text);
        view_.runSharedParsers(line);
        if (line.startsWith("Max index=") || line.startsWith("hidcf:") || line.startsWith("hiden:")) {
            // The other outcomes need no action here: the line has been consumed and the next one
            // continues the dump.
            if (link_.readDumpLine(text, usb::kLorvikDump) == usb::UsbLink::DumpOutcome::Complete) afterDump(code);
            return;
        }
        if (line.startsWith("datawr:") || line.startsWith("frd:") || line.startsWith("fre:")) {
            view_.voiceAnswer(line);
            return;
        }
        if (line.contains("Irasem Sekmingai")) {
            link_.writeCompleted();  // state 2, write watchdog stopped, unsaved-change state 3
            if (code == usb::kLorvik && view_.restartNotification())
                host_.showMessage(pumpText("It is necessary to restart device that the provided Server settings could take "
                                           "effect."),
                                  pumpText("Information"), MsgIcon::Information);
            return;
        }
        if (line.contains("clearlog:ok")) {
            postPageState(rec(), PageStateCode::LogClearOk);
            link_.timers().stop(TimerId::FollowUp);
            return;
        }
        if (code == usb::kLorvik) {
            // "Fendro " identifies as a Lorvik: its answer is read here too.
            for (const char* name : {"Lorvik", "Jendra ", "Fendro "})
                if (line.startsWith(name)) return identified(line, 0, code);
            if (view_.counterAnswer(line)) {
                // After a read, layout index 2 asks for its counters instead of checking the voice
                // files at once. The answer for number 7, the highest one the live boxes take,
                // then starts that check, so it follows the counters.
                if (line.trimmed().startsWith("counter:7:") && rec().LayoutIndex >= 1)
                    view_.checkVoiceFiles();
                return;
            }
        } else if (line.startsWith("Dustan")) {
            identified(line, 0, code);
        }
    } catch (const std::exception& e) {
        ErrorToFile(QLatin1String(code == usb::kLorvik ? "HidDataParserLorvik: " : "HidDataParserDustan: ") + e.what());
    }
}

void LorvikParser::identified(const QByteArray& line, qsizetype at, int code) {
    link_.timers().stop(TimerId::ReadWatchdog);
    link_.hid().RunRespondTimer(false);  // identified: no further "getvertion" that would start a read
    QByteArray answer = line.mid(at);
    while (answer.endsWith('\n') || answer.endsWith('\r')) answer.chop(1);
    // The version parser fills the record, including the layout index that afterDump relies on.
    const bool ok = code == usb::kLorvik ? VersionParserLorvik(view(answer), rec(), true)
                                         : VersionParserDustan(view(answer), rec(), true);
    if (!ok) {
        link_.host().DevicePageStatus(true);
        if (!host_.isDevicePageShown())
            host_.startPageStatus(pumpText("Version Not supported!!!"), MsgIcon::Warning, false);
        else
            host_.showMessage(pumpText("Version Not supported!!!"), pumpText("Error"), MsgIcon::Error);
        return;
    }
    DevicePageRecord& r = rec();
    host_.CheckDevicePage(kUsbRecord);
    const QString fw = latin(fieldText(r.FwVersionText));
    host_.startPageDevice(pumpText(code == usb::kLorvik ? "Lorvik" : "Dustan"), fw, r.ConnState);
    if (host_.selectedDevicePage() == kUsbRecord && host_.isDevicePageShown()) host_.headerFirmware(fw);
    link_.FlagReadOrWrite = usb::kActRead;
    // The watchdog runs only if the request went out; afterDump stops it.
    if (send("getdatadump\r")) link_.timers().start(TimerId::ReadWatchdog, 5000);
}

void LorvikParser::afterDump(int code) {
    DevicePageRecord& r = rec();
    link_.timers().stop(TimerId::ReadWatchdog);
    // Without a known version the layout index means nothing, and the dump would be split at the
    // wrong offsets, so the read ends as an error.
    if (r.VersionKnown != 1) {
        ErrorToFile(QStringLiteral("HidDataParserLorvik: a dump without a known version (device code %1)").arg(code));
        postPageState(r, PageStateCode::ReadError);
        link_.host().DevicePageStatus(true);
        return;
    }
    // The read copy runs with the USB record as the selected page. The user's own selection is put
    // back on the normal path and also before an exception is passed on to the handler in parse.
    const int shown = host_.selectedDevicePage();
    host_.setSelectedDevicePage(kUsbRecord);
    int result = 1;
    try {
        result = view_.readCopy(code, r.LayoutIndex);
    } catch (...) {
        host_.setSelectedDevicePage(shown);
        throw;
    }
    host_.setSelectedDevicePage(shown);
    link_.FlagReadOrWrite = usb::kActNone;
    link_.host().DevicePageStatus(true);
    if (result != 0) {
        postPageState(r, PageStateCode::ReadError);
        return;
    }
    r.ConfigPresent = 1;
    host_.setLanguageMenusEnabled(false);
    if (code == usb::kDustan) postPageState(r, PageStateCode::ReadOk);
    if (code == usb::kLorvik && r.LayoutIndex == 2) {
        send("counter\r");
    } else if (code == usb::kDustan || r.LayoutIndex >= 1) {
        view_.showVoiceWindow(code);
        view_.checkVoiceFiles();
    }
    if (code == usb::kLorvik) postPageState(r, PageStateCode::ReadOk);
}
