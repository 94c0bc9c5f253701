/*
 * Runs the Kemora page's reads, writes, clock setting and configuration files, over the serial
 * port or the USB disk. A read first matches the device's version to a layout index, then fills
 * ReceiveArea and decodes it into ctx.s; a write encodes ctx.s into TransmitArea and sends it or
 * replaces sys.cfg. The layout index in the page's record links the two, so a write depends on an
 * earlier read or loaded file. Serial reads go on in callbacks while ctx.busy holds off further
 * reads and writes; the disk work finishes within the call. Their endings pass through idle, which
 * frees the page again.
 */
#include "pages/legacy/kemora_link.h"

#include "core/device_code.h"
#include "core/error_log.h"
#include "core/pump/pump_texts.h"
#include "link/usb/legacy/serial_port.h"
#include "pages/alarm_panels/alarm_cfg_save.h"
#include "pages/legacy/kemora_serial.h"
#include "pages/legacy/legacy_disk.h"
#include "texts/text_tables.h"

#include <cstring>
#include <memory>

namespace {

// Ten polls make about one second.
constexpr int kTries = 10;            // polls of 100 ms that end a wait
constexpr int kAfterTimeoutMs = 100;  // the pause after a version exchange that timed out

DevicePageRecord& rec0(KemoraContext& ctx) { return ctx.buf.records[kUsbRecord]; }
std::span<std::uint8_t> area(std::uint8_t* a) { return {a, kAreaSize}; }

void error(KemoraContext& ctx, const char* field) {
    if (field) ctx.host.showMessage(texts::field(field), pumpText("Error"), MsgIcon::Error);
}

// Counterpart of the pageStatus(false) at the start of a read or write; a path that skips it
// leaves the page disabled and, after a serial start, busy.
void idle(KemoraContext& ctx) {
    ctx.busy = false;
    if (ctx.pageStatus) ctx.pageStatus(true);
}

// A null field posts the state without a message, for callers that have already shown one.
void fail(KemoraContext& ctx, PageStateCode code, const char* field) {
    postPageState(rec0(ctx), code);
    error(ctx, field);
    idle(ctx);
}

void indications(KemoraContext& ctx) {
    if (ctx.refreshIndications) ctx.refreshIndications();
}

QString latin1(const QByteArray& b) { return QString::fromLatin1(b); }

// The version numbers of a line into the table; the first matching row becomes the page's
// layout and the line its firmware text.
bool matchVersion(KemoraContext& ctx, const QByteArray& text) {
    DevicePageRecord& r = rec0(ctx);
    std::uint32_t major = 0, minor = 0;
    if (!legacy_disk::parseVersionNumbers(text, major, minor)) return false;
    // The numbers are kept even when no row fits; the layout and firmware text change only on a
    // match. Major 5 with minor 24 gives row 1, while major 6 with minor 13 falls between rows 7
    // and 9 and is refused.
    ctx.Prefix = major;
    ctx.VerValue = minor;
    const std::optional<int> row = firstMatchingRow(VertionsKemora, major, minor);
    if (!row) return false;
    r.LayoutIndex = *row;
    setFieldText(r.FwVersionText, std::string_view(text.constData(), std::size_t(text.size())));
    if (ctx.showConnection) ctx.showConnection(texts::field("connected_str"), latin1(text));
    ctx.host.startPageDevice(texts::field("Kemora_str"), texts::field("firmware_str") + " " + latin1(text), r.ConnState);
    // The header belongs to whichever page is on screen, so it is touched only while this one is
    // shown.
    if (ctx.host.isDevicePageShown() && ctx.host.selectedDevicePage() == kUsbRecord) ctx.host.headerFirmware(latin1(text));
    return true;
}

// The disk, its "version.ini" line (ended by a carriage return) and, when `match`, the version
// check; the folder, or empty after the failure was reported with `code`.
QString acceptedDisk(KemoraContext& ctx, PageStateCode code, bool match, QByteArray& line) {
    const QString root = ctx.findDisk ? ctx.findDisk() : QString();
    if (root.isEmpty()) {
        fail(ctx, code, "CoNotSetMsg_str");
        return {};
    }
    const legacy_disk::VersionLine v = legacy_disk::readVersionLine(root);
    if (v.result == legacy_disk::LineResult::Missing) {
        fail(ctx, code, "VerIniNotFoundMsg_str");
        return {};
    }
    // A line without its carriage return counts as damaged, even if its text could be parsed.
    if (v.result != legacy_disk::LineResult::Ok || !v.crEnd) {
        fail(ctx, code, "FileVerIniCorupptedMsg_str");
        return {};
    }
    // A match also makes the disk's row the page's layout. Reading wants that; writing passes
    // false, because the page's layout must survive to be compared with the disk's.
    if (match && !kemora_checkVertionInternal(ctx, v.text)) {
        fail(ctx, code, "VerNotsupportedMsg_str");
        return {};
    }
    line = v.text;
    return root;
}

void readOk(KemoraContext& ctx) {
    postPageState(rec0(ctx), PageStateCode::ReadOk);
    if (ctx.selectDeviceMenu) ctx.selectDeviceMenu(false);
    indications(ctx);
    idle(ctx);
}

void readDisk(KemoraContext& ctx) {
    DevicePageRecord& r = rec0(ctx);
    QByteArray line;
    const QString root = acceptedDisk(ctx, PageStateCode::ReadError, true, line);
    if (root.isEmpty()) return;
    r.VersionKnown = 1;
    // Clears what an earlier read or loaded file left, so old bytes cannot take part in the check
    // of the new image.
    std::memset(ctx.buf.ReceiveArea, 0, kKemoraImageSize);
    if (!legacy_disk::readSysCfg(root, ctx.buf.ReceiveArea, kKemoraImageSize))
        return fail(ctx, PageStateCode::ReadError, "SysCfgNotSupportedMsg_str");
    // The image replaces the settings only when its length and sum are the layout's.
    if (!kemoraImageIntact(area(ctx.buf.ReceiveArea), r.LayoutIndex)) {
        ErrorToFile(QStringLiteral("kemora_read_settings: sys.cfg is no image of layout %1").arg(r.LayoutIndex));
        postPageState(r, PageStateCode::ReadError);
        // The number shown is the expected length with its two sum bytes, 302 for layout 0. The
        // data end can be dereferenced because the version check has just stored a row of the
        // table.
        ctx.host.showMessage(pumpText("Config structure is corrupted") + " (" +
                                 QString::number(*kemoraDataEnd(r.LayoutIndex) + 2) + ")",
                             pumpText("Error"), MsgIcon::Error);
        return idle(ctx);
    }
    r.ConnState = 1;
    r.DeviceCode = devcode::Kemora;
    r.ConfigPresent = 1;
    kemora_VarOut(ctx, r.LayoutIndex);
    // Writing to a disk is refused until this is set, that is, until a disk image has been read
    // and found intact.
    ctx.SaveEnableFlag_Kemora = true;
    readOk(ctx);
}

// The dump: "getdatadump", then WaitDataKemora; `then(loaded)` when it ended without a time-out.
void readDump(KemoraContext& ctx) {
    DevicePageRecord& r = rec0(ctx);
    legacy::SerialPort& port = *ctx.port;
    port.WriteToWart(kemora::kDumpCommand);
    // The layout must be in the table here: readSerial has just matched it and kemora_com_data
    // tests it. Both callbacks share the reader, so it lives on after this function returns; ctx
    // is held by reference and must outlive the exchange.
    auto reader = std::make_shared<kemora::DumpReader>(*kemoraDataEnd(r.LayoutIndex));
    port.WaitBytes(
        kTries, [reader](char byte) { return reader->take(byte); },
        [&ctx, reader](int result) {
            DevicePageRecord& rec = rec0(ctx);
            if (result != legacy::SerialPort::kTerminated) {
                error(ctx, "CoNotSetMsg_str");
                rec.ConnState = 0;
                indications(ctx);
                postPageState(rec, PageStateCode::ReadError);
                return idle(ctx);
            }
            // A count the reader rejects also ends the wait as terminated, so the result alone
            // does not tell a complete dump from a refused one.
            if (reader->state() == kemora::DumpReader::State::BadCount) {
                ErrorToFile(QStringLiteral("kemora_com_data: the dump announces %1 bytes").arg(reader->count()));
                postPageState(rec, PageStateCode::ReadError);
                ctx.host.showMessage(pumpText("Read ERROR"), pumpText("Error"), MsgIcon::Error);
                return idle(ctx);
            }
            if (kemora::dumpImage(reader->stored(), area(ctx.buf.ReceiveArea))) {
                kemora_VarOut(ctx, rec.LayoutIndex);
            } else {
                ErrorToFile(QStringLiteral("kemora_com_data: the dump does not begin with the marker"));
            }
            readOk(ctx);
        });
}

void readSerial(KemoraContext& ctx) {
    DevicePageRecord& r = rec0(ctx);
    legacy::SerialPort& port = *ctx.port;
    ctx.ComPort_Kemora = std::uint8_t(port.com_port());
    if (ctx.ComPort_Kemora != 1) {
        ErrorToFile("kemora_read_settings: " + port.lastError());
        return fail(ctx, PageStateCode::ReadError, "CoNotSetMsg_str");
    }
    // Set only once the port is open, since from here on callbacks carry the exchange and each of
    // their endings clears it.
    ctx.busy = true;
    r.PasswordPending = 0;
    r.BlockedAction = 0;
    port.WriteToWart(kemora::kVersionCommand);
    // kemora_com_vertion: lines until one is the version answer.
    auto awaitVersion = std::make_shared<std::function<void()>>();
    *awaitVersion = [&ctx, &port, weak = std::weak_ptr(awaitVersion)] {
        // The wait holds its step until the exchange ends.
        port.WaitData(kTries, '\n', [&ctx, &port, self = weak.lock()](int result, const QByteArray& line) {
            DevicePageRecord& rec = rec0(ctx);
            if (result != legacy::SerialPort::kTerminated) {
                error(ctx, "CoNotSetMsg_str");
                if (ctx.showConnection) ctx.showConnection(QString(), QString());
                // The message is already out, so fail gets no field. The page stays busy through
                // the pause, which keeps a new read from starting inside it.
                port.pause(kAfterTimeoutMs, [&ctx] { fail(ctx, PageStateCode::ReadError, nullptr); });
                return;
            }
            const std::optional<QByteArray> answer = kemora::versionAnswer(line);
            // Another line starts a fresh wait with its full number of polls. The stored function
            // knows itself only weakly, since a strong pointer would form a cycle and never be
            // freed; this callback's strong one keeps it alive between waits.
            if (!answer) return (*self)();
            if (!matchVersion(ctx, *answer)) {
                error(ctx, "VerNotsupportedMsg_str");
                rec.ConnState = 0;
                indications(ctx);
                postPageState(rec, PageStateCode::ReadError);
                return idle(ctx);
            }
            rec.VersionKnown = 1;
            rec.ConnState = 1;
            rec.DeviceCode = devcode::Kemora;
            rec.ConfigPresent = 1;
            // Goes last because the dump's length is taken from the layout that matchVersion has
            // just stored.
            readDump(ctx);
        });
    };
    (*awaitVersion)();
}

} // namespace

// Drops any pending password and blocked action before matching, so those are gone even when the
// version is refused; the device time hook runs in both cases too.
bool kemora_checkVertionInternal(KemoraContext& ctx, const QByteArray& line) {
    DevicePageRecord& r = rec0(ctx);
    r.PasswordPending = 0;
    r.BlockedAction = 0;
    const bool ok = matchVersion(ctx, line);
    if (ctx.deviceTimeCleared) ctx.deviceTimeCleared();
    return ok;
}

int kemora_VarIn(KemoraContext& ctx, int layout) {
    // Comes before the encoding, so that settings changed by the hook still reach the image.
    if (ctx.saveSections) ctx.saveSections();
    const int end = kemoraWriteImage(ctx.s, layout, ctx.s.Preamble_Kemora, area(ctx.buf.TransmitArea));
    // Counts the two sum bytes behind the data, 880 for layout 8, and is the length the serial
    // write sends; 0 means nothing was encoded.
    ctx.ProfiloDydis_Kemora = std::uint32_t(end ? end + 2 : 0);
    return end;
}

// Decodes ReceiveArea, which the caller must have filled, and then lets the page reload. If the
// layout is refused, the settings stay and the page reloads from them.
void kemora_VarOut(KemoraContext& ctx, int layout) {
    if (kemoraReadImage(area(ctx.buf.ReceiveArea), layout, ctx.s))
        ctx.VariablesImageSize_Kemora = std::uint32_t(*kemoraDataEnd(layout));
    // The settings always hold the device's preamble; files and dumps carry other values there.
    ctx.s.Preamble_Kemora = kKemoraPreamble;
    if (ctx.loadSections) ctx.loadSections();
    ctx.host.setValueChangeAuto(3);
}

void kemora_read_settings(KemoraContext& ctx) {
    if (ctx.busy) return;
    DevicePageRecord& r = rec0(ctx);
    // Text and flag are cleared before anything can fail, so a failed read does not show the
    // former device's version.
    setFieldText(r.FwVersionText, "");
    r.VersionKnown = 0;
    postPageState(r, PageStateCode::Abandoned);
    if (ctx.pageStatus) ctx.pageStatus(false);
    // With serial chosen but no port object, the read falls through to the disk.
    if (ctx.serialChosen && ctx.serialChosen() && ctx.port) return readSerial(ctx);
    readDisk(ctx);
}

void kemora_com_data(KemoraContext& ctx) {
    if (ctx.busy) return;
    DevicePageRecord& r = rec0(ctx);
    postPageState(r, PageStateCode::Abandoned);
    // Fetches the dump again without a version exchange, so it needs what an earlier serial read
    // left: an open port, a connected state and a layout from the table.
    if (!ctx.port || ctx.ComPort_Kemora != 1 || !ctx.port->isOpen() || r.ConnState != 1 || !kemoraDataEnd(r.LayoutIndex)) {
        r.ConnState = 0;
        indications(ctx);
        return fail(ctx, PageStateCode::ReadError, "CoNotSetMsg_str");
    }
    ctx.busy = true;
    if (ctx.pageStatus) ctx.pageStatus(false);
    readDump(ctx);
}

int kemora_write_settings(KemoraContext& ctx) {
    // A refusal while busy posts no state and leaves the page alone, since the running exchange
    // still owns both.
    if (ctx.busy) return 1;
    DevicePageRecord& r = rec0(ctx);
    if (ctx.pageStatus) ctx.pageStatus(false);
    const int layout = r.LayoutIndex;
    if (!kemoraDataEnd(layout)) {
        fail(ctx, PageStateCode::WriteError, "VerNotsupportedMsg_str");
        return 1;
    }
    if (ctx.serialChosen && ctx.serialChosen()) {
        if (ctx.ComPort_Kemora != 1 || !ctx.port || !ctx.port->isOpen()) {
            fail(ctx, PageStateCode::WriteError, "CoNotSetMsg_str");
            return 1;
        }
        // kemora_write_com: the lines go out without a pause and no answer is read.
        kemora_VarIn(ctx, layout);
        bool sent = true;
        // VarIn must come first, as it sets both the image and the length used here. The port call
        // stands left of the && so that the remaining lines still go out after one is refused.
        for (const QByteArray& line : kemora::writeLines(area(ctx.buf.TransmitArea), int(ctx.ProfiloDydis_Kemora)))
            sent = ctx.port->WriteToWart(line) && sent;
        sent = ctx.port->WriteToWart(kemora::kCommitCommand) && sent;
        if (!sent) ErrorToFile(QStringLiteral("kemora_write_settings: the port did not take every line"));
        postPageState(r, PageStateCode::WriteOk);
        idle(ctx);
        return 0;
    }
    QByteArray line;
    const QString root = acceptedDisk(ctx, PageStateCode::WriteError, false, line);
    if (root.isEmpty()) return 1;
    if (!ctx.SaveEnableFlag_Kemora) {
        fail(ctx, PageStateCode::WriteError, "VerNotsupportedMsg_str");
        return 1;
    }
    // A disk swapped for one of another layout since the read: the page's settings are not its.
    std::uint32_t major = 0, minor = 0;
    const std::optional<int> row = legacy_disk::parseVersionNumbers(line, major, minor)
                                       ? firstMatchingRow(VertionsKemora, major, minor)
                                       : std::nullopt;
    // An empty row differs from every layout, so a version that cannot be parsed or is not in the
    // table is refused here as well.
    if (row != layout) {
        ErrorToFile(QStringLiteral("kemora_write_settings: the disk holds \"%1\", the page layout %2")
                        .arg(latin1(line))
                        .arg(layout));
        fail(ctx, PageStateCode::WriteError, "VerNotsupportedMsg_str");
        return 1;
    }
    if (!legacy_disk::sysCfgExists(root)) {
        fail(ctx, PageStateCode::WriteError, "SysCfgNotSupportedMsg_str");
        return 1;
    }
    // The whole 1,024 bytes go into the file while the encoder stops at the sum, so the rest must
    // be zeroed or it would carry bytes of an earlier image.
    std::memset(ctx.buf.TransmitArea, 0, kAreaSize);
    kemora_VarIn(ctx, layout);
    QString why;
    const QByteArray bytes(reinterpret_cast<const char*>(ctx.buf.TransmitArea), qsizetype(kKemoraImageSize));
    const legacy_disk::WriteResult w = legacy_disk::replaceSysCfg(root, bytes, &why);
    if (w != legacy_disk::WriteResult::Ok) {
        if (w == legacy_disk::WriteResult::Failed) ErrorToFile(QStringLiteral("kemora_write_settings: sys.cfg: %1").arg(why));
        // The file can still vanish after the test above, which is why Missing is handled again.
        fail(ctx, PageStateCode::WriteError, w == legacy_disk::WriteResult::Missing ? "SysCfgNotSupportedMsg_str" : "CoNotSetMsg_str");
        return 1;
    }
    postPageState(r, PageStateCode::WriteOk);
    idle(ctx);
    return 0;
}

// Changes neither busy nor the page status, so its failures call error rather than fail. A failure
// leaves the Abandoned state posted; success over serial means that the port took the command, as
// no answer is awaited.
void kemora_set_clock(KemoraContext& ctx, const QStringList& t) {
    DevicePageRecord& r = rec0(ctx);
    postPageState(r, PageStateCode::Abandoned);
    if (ctx.serialChosen && ctx.serialChosen()) {
        if (ctx.ComPort_Kemora != 1 || !ctx.port || !ctx.port->WriteToWart(kemora::clockCommand(t)))
            return error(ctx, "CoNotSetMsg_str");
        return postPageState(r, PageStateCode::ClockSet);
    }
    const QString root = ctx.findDisk ? ctx.findDisk() : QString();
    QString why;
    if (root.isEmpty() || !legacy_disk::writeClockCfg(root, t, &why)) {
        // Without a disk the reason is empty and nothing is logged.
        if (!why.isEmpty()) ErrorToFile(QStringLiteral("kemora_set_clock: clock.cfg: %1").arg(why));
        return error(ctx, "CoNotSetMsg_str");
    }
    postPageState(r, PageStateCode::ClockSet);
}

void kemora_removeIbutton(KemoraContext& ctx, int position) {
    if (position < 0 || position > 4) return;
    // Clearing the flag byte marks the key as not stored; its six key bytes stay. The removal then
    // goes out as a write of the whole configuration, and the hook hears of it only if that
    // succeeds.
    ctx.s.DallKey[position][0] = 0;
    if (kemora_write_settings(ctx) == 0 && ctx.iButtonRemoved) ctx.iButtonRemoved(position);
}

bool saveKemoraConfigTo(KemoraContext& ctx, const QString& path, QString* why) {
    DevicePageRecord& r = rec0(ctx);
    postPageState(r, PageStateCode::Abandoned);
    // A page whose index lies outside the table saves as layout 0.
    const int layout = kemoraDataEnd(r.LayoutIndex) ? r.LayoutIndex : 0;
    // The file code takes the preamble's place for the time of the save, because VarIn encodes
    // whatever stands there and loading finds the layout by it. It must be put back afterwards, or
    // the next device write would send the file code.
    ctx.s.Preamble_Kemora = kemoraFileCode(layout);
    const bool ok = saveAlarmPanelConfigTo(
        ctx.host, ctx.buf, r, devcode::Kemora,
        [&] {
            std::memset(ctx.buf.TransmitArea, 0, kAreaSize);
            kemora_VarIn(ctx, layout);
            return kKemoraImageSize;
        },
        path, why, false);
    ctx.s.Preamble_Kemora = kKemoraPreamble;
    return ok;
}

void loadKemoraConfigBytes(KemoraContext& ctx, const QByteArray& bytes) {
    DevicePageRecord& r = rec0(ctx);
    std::memset(ctx.buf.ReceiveArea, 0, kAreaSize);
    // A longer file is cut at 1,024 bytes and a shorter one is followed by zeros, so the search
    // below gets a full-size area whatever the file's length.
    std::memcpy(ctx.buf.ReceiveArea, bytes.constData(), std::min<std::size_t>(std::size_t(bytes.size()), kKemoraImageSize));
    const std::optional<int> layout = kemoraFileLayout({ctx.buf.ReceiveArea, kKemoraImageSize});
    ctx.s.Preamble_Kemora = kKemoraPreamble;
    if (!layout) {
        ctx.host.showMessage(pumpText("Can not upload .cfg file. It does not support the connected device.  "),
                             pumpText("Error"), MsgIcon::Error);
        return;
    }
    // A connected device fixes the layout and a file of another one is refused before any setting
    // changes. Without a device the file decides, and its layout becomes the page's.
    if (r.ConnState == 1 && r.LayoutIndex != *layout) {
        // The range text of layout 3 has no "V", unlike the others, so the message supplies its
        // own.
        const QString range = *layout == 3 ? QStringLiteral("V5.26") : QString::fromLatin1(kemoraRangeText(*layout));
        ctx.host.showMessage(pumpText("Trying to upload wrong Config version (") + range + ").", pumpText("Error"),
                             MsgIcon::Error);
        return;
    }
    if (r.ConnState != 1) {
        r.ConfigPresent = 1;
        r.LayoutIndex = *layout;
        // With no device to ask, the layout's range stands in for the firmware version, "V6.01 -
        // V6.11" for a file of layout 7.
        setFieldText(r.FwVersionText, kemoraRangeText(*layout));
        if (ctx.versionLabel) ctx.versionLabel(QString::fromLatin1(kemoraRangeText(*layout)));
        ctx.host.setLanguageMenusEnabled(false);
    }
    // Encloses the decoding because VarOut reloads the page, and the host must know that those
    // changes come from a file.
    ctx.host.setLoadingConfig(true);
    kemora_VarOut(ctx, *layout);
    ctx.host.setLoadingConfig(false);
    postPageState(r, PageStateCode::CfgLoaded);
}

void save_config_Kemora(KemoraContext& ctx) {
    saveAlarmPanelConfig(ctx.host, QStringLiteral("save_config_Kemora"),
                         [&](const QString& path, QString* why) { return saveKemoraConfigTo(ctx, path, why); });
}

// The shared routine obtains the bytes and passes them on; the size it also hands over is not
// needed, as the byte array carries its own.
void load_config_Kemora(KemoraContext& ctx) {
    loadAlarmPanelConfig(ctx.host, ctx.buf, rec0(ctx), QStringLiteral("load_config_Kemora"),
                         [&](const QByteArray& bytes, qint64) { loadKemoraConfigBytes(ctx, bytes); });
}
