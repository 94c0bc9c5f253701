/*
 * Checks, reads, writes and deletes the voice files of a device, one row per slot, over USB lines
 * or a remote connection. A row's AudioIsActive says what it waits for: 0 nothing, 1 a check, 2 a
 * read, 3 a delete, 4 a write including its check. Answers are matched to the first row in a
 * fitting mode. On USB the slots are checked one after another, each answer or time-out leading to
 * the next. A write counts as done only once the slot's header has been read back, and that also
 * starts the next file of a save-all.
 */
#include "features/voice/audio_center.h"

#include "features/voice/voice_codec.h"
#include "link/usb/link_timer.h"

#include <algorithm>
#include <optional>

namespace voice {

namespace {

constexpr int kTalvaneMessages = 16;
constexpr int kLorvikMessages = 10;
constexpr int kTalvaneFirstSlot = 32768;
constexpr int kLorvikFirstSlot = 0x40000;
// Also the longest silence allowed between two pieces of a USB read, and the wait for the answer
// to a delete.
constexpr int kCheckTimeoutMs = 2000;
// Counted from the last line sent, not from the start of the write.
constexpr int kWrittenTimeoutMs = 30000;
constexpr int kFirstLinePauseMs = 1200;
constexpr int kLinePauseMs = 23;
constexpr int kLineBytes = 16;

// Page states of the voice transfers.
enum State {
    kAllChecked = 4,
    kReadError = 20,
    kChecking = 41,
    kHeaderEvaluated = 42,
    kFileRead = 44,
    kWriting = 45,
    kDeleting = 46,
    kWritten = 47,
    kDeleted = 48,
    kWriteFailed = 49,
    kDeleteFailed = 50,
    kReading = 53,
};

// "frd:"/"fre:" offset ":" count ":" hex; nullopt when a field is missing.
struct Chunk {
    int offset = 0;
    int count = 0;
    QByteArray hex;
};

// For "frd:16:4:0A0B0C0D" the colons are at 3, 6 and 8, which gives offset 16, count 4 and the
// eight hex digits after the last colon.
std::optional<Chunk> splitChunk(const QByteArray& text) {
    const int a = int(text.indexOf(':'));
    const int b = a < 0 ? -1 : int(text.indexOf(':', a + 1));
    const int c = b < 0 ? -1 : int(text.indexOf(':', b + 1));
    if (c < 0) return std::nullopt;
    bool okOffset = false, okCount = false;
    Chunk ch;
    ch.offset = text.mid(a + 1, b - a - 1).trimmed().toInt(&okOffset);
    ch.count = text.mid(b + 1, c - b - 1).trimmed().toInt(&okCount);
    // Refusing negative values here lets chunk use offset and count as positions in its buffer.
    if (!okOffset || !okCount || ch.offset < 0 || ch.count < 0) return std::nullopt;
    // Line ends are cut because the hex length is later compared with exactly twice the count.
    ch.hex = text.mid(c + 1);
    while (ch.hex.endsWith('\r') || ch.hex.endsWith('\n')) ch.hex.chop(1);
    return ch;
}

} // namespace

AudioCenter::AudioCenter(int deviceCode, int connection, AudioCenterHost& host, usb::TimerFactory& timers)
    : deviceType_(deviceCode), connectionId_(connection), headerSize_(deviceCode == kTalvaneCode ? 4 : 2),
      introVisible_(deviceCode == kTalvaneCode), host_(host) {
    const bool talvane = deviceCode == kTalvaneCode;
    const int n = talvane ? kTalvaneMessages : kLorvikMessages;
    for (int p = 0; p <= n; ++p) {
        auto r = std::make_unique<AudioRow>();
        r->isIntroAudio = p == kIntroPosition;
        // Messages count from 0 and the intro comes after them, the same order as in the remote
        // header list.
        r->AudioIndex = r->isIntroAudio ? n : p - 1;
        if (talvane) {
            r->kind = r->isIntroAudio ? SlotKind::TalvaneIntro : SlotKind::TalvaneMessage;
            // Slots are 6004 bytes apart with the intro after the last message: index 0 is at
            // 32768, index 1 at 38772 and the intro, index 16, at 32768 + 96064 = 128832.
            r->fileAddress = kTalvaneFirstSlot + 6004 * (r->isIntroAudio ? n : r->AudioIndex);
        } else {
            r->kind = SlotKind::LorvikMessage;
            // Messages are 15000 bytes apart from 262144, so index 1 is at 277144. The intro is
            // outside that range, at 32768 + 60020 = 92788, and its row starts out not shown.
            r->fileAddress = r->isIntroAudio ? kTalvaneFirstSlot + 6002 * n : kLorvikFirstSlot + 15000 * r->AudioIndex;
        }
        r->Request_timer = timers.create();
        r->Write_timer = timers.create();
        r->Request_timer->onTimeout = [this, p] { timeout(p); };
        // Rows are held by pointer, so this address stays valid while rows_ grows.
        AudioRow* raw = r.get();
        r->Write_timer->onTimeout = [this, raw] { sendNextLine(*raw); };
        rows_.push_back(std::move(r));
    }
}

AudioCenter::~AudioCenter() = default;

QString AudioCenter::deviceFileName(const AudioRow& r) {
    return r.isIntroAudio ? QStringLiteral("Audio_Intro.wav") : QStringLiteral("Audio_No%1.wav").arg(r.AudioIndex + 1);
}

bool AudioCenter::shown(int position) const { return position != kIntroPosition || introVisible_; }

int AudioCenter::nextShown(int position) const {
    for (int p = position + 1; p < rowCount(); ++p)
        if (shown(p)) return p;
    return -1;
}

// An empty list matches a row in any mode but 0. When several rows match, the lowest position
// wins.
int AudioCenter::firstActive(std::initializer_list<int> modes) const {
    for (int p = 0; p < rowCount(); ++p) {
        const int m = rows_[std::size_t(p)]->AudioIsActive;
        if (modes.size() == 0 ? m != 0 : std::find(modes.begin(), modes.end(), m) != modes.end()) return p;
    }
    return -1;
}

void AudioCenter::setPcFile(int position, const QByteArray& voiceFile, const QString& fileName) {
    AudioRow& r = row(position);
    r.voiceFile = voiceFile;
    r.fileSize = int(voiceFile.size());
    r.fileName = fileName;
    // Marks the row for SaveAllToDevice until a write is confirmed or a read from the device
    // replaces the file.
    r.UploadedFromPC = true;
    host_.showRow(position, RowDisplay::PcFile, RowStatus::None, fileName);
}

void AudioCenter::PrepareForUpdating() {
    for (int p = 0; p < rowCount(); ++p) host_.showRow(p, RowDisplay::Hidden, RowStatus::None, {});
}

// ---- slot check ----

void AudioCenter::RequestExistingFilesList(int position) {
    // Returns as soon as one request is out; AudioParser continues the walk on an answer and
    // timeout on silence. The loop itself goes on only past hidden rows and rows whose request
    // failed, which are logged.
    for (int p = std::max(0, position); p < rowCount(); ++p) {
        if (!shown(p)) continue;
        const QString why = RequestIfFileExists(p, 0);
        if (why.isEmpty()) return;
        host_.errorLog(QStringLiteral("Audio%1 Request: %2").arg(p + 1).arg(why));
    }
}

void AudioCenter::stopCheck() {
    for (int p = 0; p < rowCount(); ++p) {
        AudioRow& r = row(p);
        // Only rows being checked are stopped; a running read, write or delete keeps its mode and
        // timer.
        if (r.AudioIsActive != 1) continue;
        r.Request_timer->stop();
        r.AudioIsActive = 0;
    }
}

// Returns an empty text when the request is out, otherwise the reason. Mode 0 is a plain check.
// Any other mode is the check after a write and leaves AudioIsActive at 4, so that evaluate takes
// the header as the result of that write.
QString AudioCenter::RequestIfFileExists(int position, int mode) {
    AudioRow& r = row(position);
    if (mode == 0) {
        r.AudioIsActive = 0;
        host_.showRow(position, RowDisplay::Hidden, RowStatus::None, {});
    } else {
        // Ends the 30 s wait for the answer to the write; the 2 s wait for the header starts
        // further down.
        r.Request_timer->stop();
    }
    if (connectionId_ == 1) {
        host_.showRow(position, RowDisplay::Hidden, RowStatus::CheckFailed, {});
        return QStringLiteral("GPRS is not available yet.");
    }
    // Only the header is asked for: the second message of a device with 4-byte headers gives
    // "getflash:38772,4".
    if (!host_.send(QStringLiteral("getflash:%1,%2\r").arg(r.fileAddress).arg(headerSize_).toLatin1())) {
        host_.showRow(position, RowDisplay::Hidden, RowStatus::CheckFailed, {});
        if (mode != 0) {
            // The check after a write could not be asked: the write is not confirmed.
            r.AudioIsActive = 0;
            host_.postState(kWriteFailed);
            host_.setBusy(false);
        }
        return QStringLiteral("Failed to send request via USB");
    }
    host_.postState(kChecking);
    if (mode == 0) r.AudioIsActive = 1;
    r.Request_timer->start(kCheckTimeoutMs);
    return {};
}

void AudioCenter::RenewAudioExistance(int position, const QByteArray& header) {
    evaluate(position, readSlotHeader(header, row(position).kind));
}

void AudioCenter::RenewAudioExistanceHex(int position, const QByteArray& hexText) {
    evaluate(position, readSlotHeaderHex(hexText, row(position).kind));
}

void AudioCenter::evaluate(int position, const SlotHeader& h) {
    AudioRow& r = row(position);
    // Taken before the switch, since FileWriteOK sets the mode back to 0.
    const bool afterWrite = r.AudioIsActive == 4;
    r.Request_timer->stop();
    bool valid = false;
    switch (h.state) {
    case SlotHeader::State::Empty:
    case SlotHeader::State::NoFile:
        // After a write, a slot without a file means failure. UploadedFromPC stays set, so the row
        // is still a candidate for the next save-all.
        if (afterWrite) {
            host_.postState(kWriteFailed);
        } else {
            r.AudioExistsInDevice = false;
            host_.showRow(position, RowDisplay::NoFile, RowStatus::None, {});
            if (h.state == SlotHeader::State::Empty) host_.postState(kHeaderEvaluated);
        }
        break;
    case SlotHeader::State::Corrupted:
        if (afterWrite) host_.postState(kWriteFailed);
        else r.AudioExistsInDevice = false;
        host_.showRow(position, RowDisplay::Hidden, RowStatus::Corrupted, {});
        break;
    case SlotHeader::State::File:
        valid = true;
        if (afterWrite) {
            FileWriteOK(position);
        } else {
            // ReadAudioFromDevice later asks for exactly this many bytes.
            r.fileSize = h.fileSize;
            r.AudioExistsInDevice = true;
            host_.showRow(position, RowDisplay::UploadDelete, RowStatus::None, deviceFileName(r));
            host_.postState(kHeaderEvaluated);
        }
        break;
    }
    if (!r.isIntroAudio) host_.renewAudioList(valid ? 1 : 0, r.AudioIndex);
    r.AudioIsActive = 0;
    if (afterWrite && !valid) host_.setBusy(false);  // the write failed its check: the page is free again
    // Has to come last: it may put the next row into mode 4 and set the page busy again, after
    // this row has been closed.
    if (afterWrite && valid) continueSaveAll();
}

// ---- answers ----

void AudioCenter::AudioParser(const QByteArray& text) {
    if (text.startsWith("datawr:")) {
        const int colon = int(text.indexOf(':'));
        const int comma = int(text.indexOf(',', colon + 1));
        // Success is an OK directly after the first comma; an answer without a comma counts as a
        // failure.
        const bool ok = comma >= 0 && text.mid(comma + 1).startsWith("OK");
        // Writes and deletes are answered by the same text, so the mode of the waiting row tells
        // which one has ended.
        const int p = firstActive({3, 4});
        if (p < 0) return;
        AudioRow& r = row(p);
        if (!ok) {
            r.Request_timer->stop();
            r.Write_timer->stop();
            // Dropping the lines still waiting keeps the rest of the file from being sent after a
            // refusal.
            r.writeBuffer.clear();
            host_.postState(r.AudioIsActive == 3 ? kDeleteFailed : kWriteFailed);
            r.AudioIsActive = 0;
            host_.setBusy(false);
            return;
        }
        if (r.AudioIsActive == 4) {
            // The OK does not finish the write yet; the slot's header is read back first and
            // evaluate decides.
            RequestIfFileExists(p, 4);
        } else {
            FileDeleteOK(p);
            if (!r.isIntroAudio) host_.renewAudioList(0, r.AudioIndex);
        }
        return;
    }
    const bool last = text.startsWith("fre:");
    if (!last && !text.startsWith("frd:")) return;
    const auto ch = splitChunk(text);
    if (!ch) return;
    // The header of a check (or of the check after a write).
    if (last && ch->offset == 0 && ch->count == headerSize_) {
        // A short file being read can end in a piece that looks like a header. If the first busy
        // row is in mode 2, the text is passed on to chunk below.
        const int p = firstActive({});
        if (p < 0) return;
        // Kept in a local because evaluating the header sets the row's mode to 0, and the walk to
        // the next slot depends on it.
        const int mode = row(p).AudioIsActive;
        if (mode == 1 || mode == 4) {
            // A text of another length is not a header: no file can be told from it.
            RenewAudioExistanceHex(p, ch->hex.size() == 2 * ch->count ? ch->hex : QByteArray("-"));
            if (mode == 1) {
                const int next = nextShown(p);
                if (next < 0) host_.postState(kAllChecked);
                else RequestExistingFilesList(next);
            }
            return;
        }
    }
    chunk(last, ch->offset, ch->count, ch->hex);
}

void AudioCenter::chunk(bool last, int offset, int count, const QByteArray& hex) {
    const int p = firstActive({2});
    if (p < 0) return;
    AudioRow& r = row(p);
    r.Request_timer->stop();
    // A piece at offset 0 starts the collection anew. The size test does the same for the first
    // piece after ReadAudioFromDevice has emptied the buffer.
    if (offset == 0 || r.collected.size() != r.fileSize) {
        r.collected = QByteArray(r.fileSize, '\0');
        r.covered.assign(std::size_t(r.fileSize), false);
    }
    const QByteArray bytes = QByteArray::fromHex(hex);
    // Has to pass before the copy, which would otherwise run past the buffer. fromHex skips
    // characters that are no hex digits, so the decoded size is compared as well; the 64-bit sum
    // cannot wrap for large values.
    if (std::int64_t(offset) + count > r.fileSize || hex.size() != 2 * count || bytes.size() != count) {
        readFailed(r);
        return;
    }
    std::copy(bytes.begin(), bytes.end(), r.collected.begin() + offset);
    std::fill(r.covered.begin() + offset, r.covered.begin() + offset + count, true);
    // Marked bytes are counted instead of adding up the counts, so a repeated piece counts once.
    // For 40 bytes in pieces of 16, 16 and 8 this runs 16, 32, 40; without the second piece it
    // ends at 24 and the read fails.
    const int got = int(std::count(r.covered.begin(), r.covered.end(), true));
    host_.progress(r.fileSize, got);
    if (!last) {
        r.Request_timer->start(kCheckTimeoutMs);
        return;
    }
    if (got != r.fileSize) {
        readFailed(r);
        return;
    }
    // The row's file is replaced only now, so a failed USB read leaves the earlier one in place.
    r.voiceFile = r.collected;
    r.collected.clear();
    r.covered.clear();
    host_.postState(kFileRead);
    r.fileName = deviceFileName(r);
    host_.showRow(p, RowDisplay::ListenDelete, RowStatus::None, r.fileName);
    r.AudioIsActive = 0;
    r.UploadedFromPC = false;
    host_.setBusy(false);
}

void AudioCenter::readFailed(AudioRow& r) {
    r.Request_timer->stop();
    r.collected.clear();
    r.covered.clear();
    r.AudioIsActive = 0;
    host_.postState(kReadError);
    host_.notice(VoiceNotice::UnreadData, {});
    host_.setBusy(false);
}

// ---- read, write, delete ----

void AudioCenter::ReadAudioFromDevice(int position) {
    AudioRow& r = row(position);
    if (r.fileSize <= 0) return;
    if (connectionId_ == 1) {
        if (host_.remoteGetAudio(r.fileAddress, r.fileSize)) r.AudioIsActive = 2;
        return;
    }
    if (!host_.send(QStringLiteral("getflash:%1,%2\r").arg(r.fileAddress).arg(r.fileSize).toLatin1())) return;
    host_.setBusy(true);
    // Set only after the request was sent; a failed send leaves the row's mode unchanged.
    r.AudioIsActive = 2;
    r.collected.clear();
    host_.progress(r.fileSize, 0);
    host_.postState(kReading);
    r.Request_timer->start(kCheckTimeoutMs);
}

void AudioCenter::WriteAudioToDevice(int position) {
    AudioRow& r = row(position);
    const int size = std::min<int>(r.fileSize, int(r.voiceFile.size()));
    if (size <= 0) return;
    if (connectionId_ == 1) {
        if (host_.remoteWriteAudio(r.voiceFile.left(size), r.fileAddress)) r.AudioIsActive = 4;
        return;
    }
    r.AudioIsActive = 4;
    host_.setBusy(true);
    r.writeBuffer.clear();
    // Each line carries total size, slot address, offset, byte count and hex. A file of 40 bytes
    // makes three lines, at offsets 0, 16 and 32 with 16, 16 and 8 bytes.
    for (int off = 0; off < size; off += kLineBytes) {
        const int n = std::min(kLineBytes, size - off);
        r.writeBuffer.push_back(QStringLiteral("datawr:%1,%2,%3,%4,").arg(size).arg(r.fileAddress).arg(off).arg(n).toLatin1() +
                                r.voiceFile.mid(off, n).toHex().toUpper() + "\r");
    }
    r.writeLines = int(r.writeBuffer.size());
    host_.postState(kWriting);
    host_.progress(r.writeLines, 0);
    // The second line follows 1200 ms after the first and the later ones 23 ms apart. A file of
    // 6000 bytes makes 375 lines, so the last one leaves after about 1200 + 373 * 23 = 9779 ms.
    r.Write_timer->start(kFirstLinePauseMs);
    if (!host_.send(r.writeBuffer.front())) {
        writeFailed(r, {});
        return;
    }
    r.writeBuffer.erase(r.writeBuffer.begin());
    host_.progress(r.writeLines, r.writeLines - int(r.writeBuffer.size()));
    // A file of up to 16 bytes fits in the first line, so only the wait for the answer remains.
    if (r.writeBuffer.empty()) {
        r.Write_timer->stop();
        r.Request_timer->start(kWrittenTimeoutMs);
    }
}

void AudioCenter::sendNextLine(AudioRow& r) {
    // A timer tick after the write has failed finds an empty buffer or another mode and sends
    // nothing.
    if (r.writeBuffer.empty() || r.AudioIsActive != 4) return;
    if (!host_.send(r.writeBuffer.front())) {
        writeFailed(r, {});
        return;
    }
    r.writeBuffer.erase(r.writeBuffer.begin());
    host_.progress(r.writeLines, r.writeLines - int(r.writeBuffer.size()));
    if (r.writeBuffer.empty()) {
        r.Request_timer->start(kWrittenTimeoutMs);
        return;
    }
    r.Write_timer->start(kLinePauseMs);
}

void AudioCenter::writeFailed(AudioRow& r, const QString& why) {
    r.Write_timer->stop();
    r.writeBuffer.clear();
    r.AudioIsActive = 0;
    if (!why.isEmpty()) host_.errorLog(QStringLiteral("WriteAudioToDevice: ") + why);
    host_.postState(kWriteFailed);
    host_.setBusy(false);
}

void AudioCenter::FileWriteOK(int position) {
    AudioRow& r = row(position);
    r.Request_timer->stop();
    host_.postState(kWritten);
    r.AudioIsActive = 0;
    r.AudioExistsInDevice = true;
    // Takes the row out of needsSaving; otherwise continueSaveAll would pick the same file again.
    r.UploadedFromPC = false;
    host_.showRow(position, RowDisplay::ListenDelete, RowStatus::None, r.fileName);
    host_.setBusy(false);
}

void AudioCenter::DeleteAudioFile(int position) {
    AudioRow& r = row(position);
    // The host can refuse to delete a message by returning 0; it is not asked about the intro.
    if (!r.isIntroAudio && host_.letAudioToDelete(r.AudioIndex) == 0) return;
    if (connectionId_ == 1) {
        if (host_.remoteDeleteAudio(r.fileAddress)) r.AudioIsActive = 3;
        return;
    }
    if (!r.AudioExistsInDevice) return;
    // A delete is a short write over the start of the slot's header: three bytes where headers
    // have four, two where they have two.
    const QByteArray line = headerSize_ == 4 ? QStringLiteral("datawr:3,%1,0,3,FFFF00\r").arg(r.fileAddress).toLatin1()
                                             : QStringLiteral("datawr:2,%1,0,2,FFFF\r").arg(r.fileAddress).toLatin1();
    if (!host_.send(line)) return;
    host_.postState(kDeleting);
    r.AudioIsActive = 3;
    r.Request_timer->start(kCheckTimeoutMs);
}

void AudioCenter::FileDeleteOK(int position) {
    AudioRow& r = row(position);
    r.Request_timer->stop();
    host_.postState(kDeleted);
    r.AudioIsActive = 0;
    r.AudioExistsInDevice = false;
    host_.showRow(position, RowDisplay::NoFile, RowStatus::None, {});
}

void AudioCenter::timeout(int position) {
    AudioRow& r = row(position);
    const int mode = r.AudioIsActive;
    // Cleared before the switch so that the row is idle whichever case follows. A time-out on a
    // row that was already idle ends in the default case without a notice.
    r.AudioIsActive = 0;
    switch (mode) {
    case 1:
        host_.showRow(position, RowDisplay::Hidden, RowStatus::CheckFailed, {});
        host_.postState(kReadError);
        // One silent slot does not end the check; the walk goes on with the next row.
        RequestExistingFilesList(position + 1);
        return;
    case 2: host_.postState(kReadError); break;
    case 3: host_.postState(kDeleteFailed); break;
    case 4: host_.postState(kWriteFailed); break;
    default: return;
    }
    r.collected.clear();
    host_.notice(VoiceNotice::FailedReadWriteData, {});
    host_.setBusy(false);
}

// ---- save all ----

bool AudioCenter::needsSaving(int position) const {
    const AudioRow& r = *rows_[std::size_t(position)];
    // Names made by deviceFileName begin with "Audio", so a row showing a device file is not a
    // candidate.
    return shown(position) && !r.fileName.isEmpty() && !r.fileName.startsWith(QLatin1String("Audio")) && r.UploadedFromPC;
}

void AudioCenter::SaveAllToDevice() {
    // The count is not lowered as files are written; continueSaveAll only compares it with 0 and
    // searches for the next file itself.
    saveAll_ = 0;
    int first = -1;
    for (int p = 0; p < rowCount(); ++p)
        if (needsSaving(p)) {
            ++saveAll_;
            if (first < 0) first = p;
        }
    if (first < 0) {
        host_.notice(VoiceNotice::UploadAtLeastOne, {});
        return;
    }
    // Only the first file starts here; the others follow one at a time, each after the check of
    // the one before.
    WriteAudioToDevice(first);
}

void AudioCenter::continueSaveAll() {
    if (saveAll_ == 0) return;
    for (int p = 0; p < rowCount(); ++p)
        if (needsSaving(p)) {
            WriteAudioToDevice(p);
            return;
        }
    saveAll_ = 0;
}

// ---- remote ----

void AudioCenter::RemoteUpdateAudioList(const QByteArray& headers) {
    const QByteArray h = headers.left(256);
    const auto headerAt = [&](int slot) { return h.mid(qsizetype(slot) * headerSize_, headerSize_); };
    const int messages = rowCount() - 1;
    // Determined once before the loop. Evaluating the written row can start the next file of a
    // save-all, and that row must not be judged by this list, which was read before its write.
    // While a write runs, the other rows are left alone.
    const int writing = firstActive({4});
    for (int p = 0; p < rowCount(); ++p) {
        if (!shown(p) || (writing >= 0 && p != writing)) continue;
        // Messages come first and the intro last: with 4-byte headers row 1 is at bytes 0 to 3 and
        // the intro, slot 16, at bytes 64 to 67.
        const QByteArray one = headerAt(p == kIntroPosition ? messages : p - 1);
        // A list too short for this slot leaves the row as it was.
        if (one.size() != headerSize_) continue;
        RenewAudioExistance(p, one);
    }
}

void AudioCenter::RemoteUploadAudioData(bool complete, int offset, const QByteArray& bytes) {
    const int p = firstActive({2});
    if (p < 0) return;
    AudioRow& r = row(p);
    // Pieces go straight into the row's file, which is first grown to the whole voice area; what
    // lies beyond the area is cut off.
    if (r.voiceFile.size() < kVoiceAreaBytes) r.voiceFile.resize(kVoiceAreaBytes);
    if (offset >= 0 && offset < kVoiceAreaBytes) {
        const int n = std::min<int>(int(bytes.size()), kVoiceAreaBytes - offset);
        std::copy(bytes.begin(), bytes.begin() + n, r.voiceFile.begin() + offset);
    }
    if (!complete) return;
    // Removes the part of the area behind the file, down to the size the row already holds.
    r.voiceFile.truncate(r.fileSize);
    r.fileName = deviceFileName(r);
    host_.showRow(p, RowDisplay::ListenDelete, RowStatus::None, r.fileName);
    r.AudioIsActive = 0;
    r.UploadedFromPC = false;
}

void AudioCenter::RemoteUpdateAudioWriteState(bool ok) {
    const int p = firstActive({3, 4});
    if (p < 0) return;
    AudioRow& r = row(p);
    if (!ok) {
        host_.postState(r.AudioIsActive == 3 ? kDeleteFailed : kWriteFailed);
        r.AudioIsActive = 0;
        return;
    }
    if (r.AudioIsActive == 4) {
        // The row stays in mode 4 after a successful request, so RemoteUpdateAudioList treats the
        // next header list as the check of this write.
        if (!host_.remoteCheckAudio()) {
            // The written slot cannot be checked: the write is not confirmed.
            host_.postState(kWriteFailed);
            r.AudioIsActive = 0;
        }
    } else {
        FileDeleteOK(p);
        if (!r.isIntroAudio) host_.renewAudioList(0, r.AudioIndex);
    }
}

} // namespace voice
