/*
 * Builds and reads 8-bit mono 8000 Hz PCM files. Writing puts a fixed 44-byte header in front of
 * the samples. The path and byte-array entry points wrap their input in a QIODevice and run the
 * same importer, which checks the leading 36 bytes, then walks the later chunks and gathers
 * samples into a WavImport. That result starts out as Corrupted, so an early return reports this
 * unless another status was set first.
 */
#include "features/voice/wav_file.h"

#include "features/voice/voice_slots.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cstring>

namespace voice {

namespace {

void put16(QByteArray& b, std::uint16_t v) {
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}

void put32(QByteArray& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xFF));
}

// Builds the value from the highest byte down. The cast to uint8_t stops a byte above 127 from
// being sign-extended where char is signed. The caller must have checked that at + 3 is inside the
// array.
std::uint32_t get32(const QByteArray& b, qsizetype at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | std::uint8_t(b[at + i]);
    return v;
}

std::uint16_t get16(const QByteArray& b, qsizetype at) {
    return std::uint16_t(std::uint8_t(b[at]) | (std::uint8_t(b[at + 1]) << 8));
}

bool idIs(const QByteArray& b, qsizetype at, const char* id, int n = 4) {
    return b.size() >= at + n && std::memcmp(b.constData() + at, id, std::size_t(n)) == 0;
}

} // namespace

QByteArray wavHeader(std::uint32_t dataLength) {
    QByteArray h;
    h.reserve(44);
    h.append("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, so 8000 samples give 8036.
    put32(h, dataLength + 36);
    h.append("WAVE", 4);
    h.append("fmt ", 4);
    put32(h, 16);
    put16(h, 1);  // PCM
    put16(h, 1);  // mono
    put32(h, kSampleRate);
    put32(h, kSampleRate);  // bytes per second
    put16(h, 1);            // block align
    put16(h, 8);            // bits per sample
    h.append("data", 4);
    put32(h, dataLength);
    return h;
}

bool writeWav(const QString& path, const QByteArray& samples, QString* error) {
    QSaveFile f(path);
    // The commit comes last because QSaveFile replaces the target only then; a failed write leaves
    // an existing file as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(wavHeader(std::uint32_t(samples.size()))) != 44 ||
        f.write(samples) != samples.size() || !f.commit()) {
        if (error) *error = f.errorString();
        return false;
    }
    return true;
}

int wavGain(const QByteArray& data) {
    int largest = 0;
    for (char c : data) largest = std::max(largest, int(std::uint8_t(c)));
    // Integer division: a largest byte of 200 gives 163. The zero case avoids dividing by zero.
    return largest == 0 ? 1 : 32767 / largest;
}

WavImport importWav(QIODevice& file, std::int64_t capBytes, const CutOffQuestion& ask) {
    WavImport r;
    const std::int64_t fileSize = file.size();
    const QByteArray head = file.read(36);
    if (head.size() < 12 || !idIs(head, 0, "RIFF") || !idIs(head, 8, "WAVE") || head.size() < 36) return r;
    const std::uint32_t fmtSize = get32(head, 16);
    const std::uint16_t tag = get16(head, 20);
    const std::uint16_t channels = get16(head, 22);
    const std::uint32_t rate = get32(head, 24);
    const std::uint16_t bits = get16(head, 34);
    // This test runs before the PCM test, so a 16-bit file with another format tag is reported as
    // WrongFormat.
    if (bits != 8 || rate != std::uint32_t(kSampleRate) || channels != 1) {
        r.status = WavImport::Status::WrongFormat;
        return r;
    }
    if (!idIs(head, 12, "fmt", 3) || tag != 1) {
        r.status = WavImport::Status::NotPcm;
        return r;
    }
    // The chunks after the format chunk, up to the RIFF size and never past the end of the file.
    const std::int64_t riffEnd = std::min<std::int64_t>(std::int64_t(get32(head, 4)) + 8, fileSize);
    // The format chunk's body starts at 20 (12 bytes of RIFF header, 8 of chunk header). A size of
    // 16 leads to 36, an odd 17 to 38.
    std::int64_t pos = 20 + std::int64_t(fmtSize) + (fmtSize & 1);
    bool found = false;
    while (pos + 8 <= riffEnd && file.seek(pos)) {
        const QByteArray chunk = file.read(8);
        if (chunk.size() < 8) break;
        const std::uint32_t size = get32(chunk, 4);
        pos += 8;
        const std::int64_t present = std::min<std::int64_t>(size, riffEnd - pos);
        if (idIs(chunk, 0, "data")) {
            found = true;
            r.declaredLength += size;
            // Once the cap is reached room is 0 and nothing more is stored, but the walk goes on
            // so that declaredLength covers the later chunks.
            const std::int64_t room = std::max<std::int64_t>(0, capBytes - r.data.size());
            const QByteArray samples = file.read(std::min(present, room));
            r.data.append(samples);
            if (samples.size() < std::min(present, room)) break;
        }
        // Moves by the chunk's size, not by the bytes read, as the cap may have ended the read
        // early; the seek in the loop condition then repositions the file.
        pos += present + (size & 1);
    }
    if (!found) return r;
    if (r.declaredLength > capBytes) {
        const int seconds = int((r.declaredLength - capBytes) / kSampleRate);
        // An empty callback counts as a refusal.
        if (!ask || !ask(seconds)) {
            r.data.clear();
            r.status = WavImport::Status::Refused;
            return r;
        }
    }
    r.gain = wavGain(r.data);
    r.status = WavImport::Status::Ok;
    return r;
}

WavImport importWav(const QByteArray& bytes, std::int64_t capBytes, const CutOffQuestion& ask) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return importWav(buffer, capBytes, ask);
}

WavImport importWavFile(const QString& path, std::int64_t capBytes, const CutOffQuestion& ask) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        WavImport r;
        r.status = WavImport::Status::OpenFailed;
        return r;
    }
    return importWav(f, capBytes, ask);
}

} // namespace voice
