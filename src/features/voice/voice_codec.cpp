/*
 * Turns 8-bit samples into the bytes of a slot and back, and judges headers read from a device.
 * Both directions pair 160 samples with one 20-byte frame and carry a single Speex state from
 * frame to frame, so frames must be handled in order from the first. The limits come from
 * slotLimits and decodeSampleCap, so a file has to be read back with the SlotKind it was encoded
 * for. Nothing is kept between calls.
 */
#include "features/voice/voice_codec.h"

#include "core/helpers/crc.h"
#include "features/voice/wav_file.h"

#include <QSaveFile>

#include <speex/speex.h>

#include <algorithm>
#include <array>
#include <memory>

namespace voice {

namespace {

// Speex bit buffer and coder states, released on every way out.
struct Bits {
    SpeexBits b;
    Bits() { speex_bits_init(&b); }
    ~Bits() { speex_bits_destroy(&b); }
};

// The init call can return null, so callers test s before using it and the destructor skips a null
// state.
struct Encoder {
    void* s = speex_encoder_init(speex_lib_get_mode(SPEEX_MODEID_NB));
    ~Encoder() {
        if (s) speex_encoder_destroy(s);
    }
};

struct Decoder {
    void* s = speex_decoder_init(speex_lib_get_mode(SPEEX_MODEID_NB));
    ~Decoder() {
        if (s) speex_decoder_destroy(s);
    }
};

} // namespace

QByteArray encodeVoice(const QByteArray& samples, int gain, SlotKind kind) {
    const SlotLimits lim = slotLimits(kind);
    QByteArray area(kVoiceAreaBytes, '\0');
    Bits bits;
    Encoder enc;
    if (!enc.s) return {};
    // Narrowband quality 4 is 8 kbit/s: 160 bits, or 20 bytes, for 20 ms. With VBR, ABR and DTX
    // off the frame size stays constant, which the count-only header relies on.
    spx_int32_t quality = 4, complexity = 1, off = 0;
    speex_encoder_ctl(enc.s, SPEEX_SET_QUALITY, &quality);
    speex_encoder_ctl(enc.s, SPEEX_SET_COMPLEXITY, &complexity);
    speex_encoder_ctl(enc.s, SPEEX_SET_VBR, &off);
    speex_encoder_ctl(enc.s, SPEEX_SET_ABR, &off);
    speex_encoder_ctl(enc.s, SPEEX_SET_DTX, &off);

    const qsizetype total = samples.size();
    qsizetype read = 0;  // samples taken so far
    int stored = 0;      // frame bytes stored after the header
    for (;;) {
        std::array<spx_int16_t, kFrameSamples> block{};
        std::array<char, kFrameBytes> frame{};
        bool end = false;
        for (int i = 0; i < kFrameSamples; ++i) {
            if (read >= total || read >= lim.inputSamples) {
                end = true;
                break;
            }
            // The product is capped to fit 16 bits: with gain 200, sample 255 gives 51000 and
            // becomes 32767.
            const int v = int(std::uint8_t(samples[read++])) * gain;
            block[std::size_t(i)] = spx_int16_t(std::min(v, 32767));
        }
        // Catches a block that was filled exactly by the last samples: 320 samples store one
        // frame, 321 store two.
        if (read >= total || read >= lim.inputSamples) end = true;
        speex_bits_reset(&bits.b);
        speex_encode_int(enc.s, block.data(), &bits.b);
        const int n = speex_bits_write(&bits.b, frame.data(), kFrameBytes);
        // The frame that reaches the end of the data, or one past the slot's room, is not stored.
        if (end || stored > lim.voiceBytes - lim.margin || n != kFrameBytes) break;
        // For a Lorvik message the last frame goes in at stored = 14960; 14980 is then above 15000
        // - 21, so the count ends at 749, the most readSlotHeader accepts for that kind.
        std::copy(frame.begin(), frame.end(), area.begin() + lim.headerSize + stored);
        stored += kFrameBytes;
    }
    // The count goes low byte first: 300 frames are 0x2C, 0x01.
    const int frames = stored / kFrameBytes;
    area[0] = char(frames & 0xFF);
    area[1] = char(frames >> 8);
    if (lim.headerSize == 4) {
        area[2] = 1;
        area[3] = char(crc8(reinterpret_cast<const std::uint8_t*>(area.constData()), 3));
    }
    // With no frame stored only the header remains, and its count of 0 reads back as NoFile.
    area.truncate(lim.headerSize + stored);
    return area;
}

QByteArray decodeVoice(const QByteArray& voiceFile, SlotKind kind) {
    const SlotLimits lim = slotLimits(kind);
    // A file shorter than its header gives 0 here and so an empty result.
    const qsizetype frameBytes = std::max<qsizetype>(0, voiceFile.size() - lim.headerSize);
    const qsizetype wanted = std::min<qsizetype>(frameBytes * 8, decodeSampleCap(kind));
    QByteArray out;
    out.reserve(wanted);
    Bits bits;
    Decoder dec;
    if (!dec.s) return {};
    spx_int32_t enhance = 1;
    speex_decoder_ctl(dec.s, SPEEX_SET_ENH, &enhance);
    std::array<spx_int16_t, kFrameSamples> pcm{};
    // An incomplete frame at the end is left out: 30 bytes after the header decode to 160 samples,
    // not 240.
    for (qsizetype at = lim.headerSize; out.size() < wanted && at + kFrameBytes <= voiceFile.size(); at += kFrameBytes) {
        speex_bits_read_from(&bits.b, const_cast<char*>(voiceFile.constData() + at), kFrameBytes);
        // A frame Speex rejects ends the decoding; the samples before it are still returned.
        if (speex_decode_int(dec.s, &bits.b, pcm.data()) != 0) break;
        for (spx_int16_t s : pcm) {
            if (out.size() >= wanted) break;
            out.append(char(std::clamp(s / 128 + 128, 0, 255)));
        }
    }
    return out;
}

bool writeDecodedWav(const QString& path, const QByteArray& voiceFile, SlotKind kind, QString* error) {
    return writeWav(path, decodeVoice(voiceFile, kind), error);
}

SlotHeader readSlotHeader(const QByteArray& h, SlotKind kind) {
    const SlotLimits lim = slotLimits(kind);
    SlotHeader r;
    // Tested before the CRC so that a blank slot is reported as Empty and not as Corrupted. A
    // header that is too short also counts as Empty.
    if (h.size() < lim.headerSize || (std::uint8_t(h[0]) == 0xFF && std::uint8_t(h[1]) == 0xFF)) return r;
    if (lim.headerSize == 4 &&
        crc8(reinterpret_cast<const std::uint8_t*>(h.constData()), 3) != std::uint8_t(h[3])) {
        r.state = SlotHeader::State::Corrupted;
        return r;
    }
    const int n = std::uint8_t(h[0]) | (std::uint8_t(h[1]) << 8);
    if (n == 0 || n > lim.readBackFrames) {
        r.state = SlotHeader::State::NoFile;
        return r;
    }
    r.state = SlotHeader::State::File;
    r.frames = n;
    // 300 frames on a Talvane give 20 x 300 + 4 = 6004 bytes.
    r.fileSize = kFrameBytes * n + lim.headerSize;
    return r;
}

SlotHeader readSlotHeaderHex(const QByteArray& hexText, SlotKind kind) {
    if (hexText.toUpper().startsWith("FFFF")) return {};
    const QByteArray bytes = QByteArray::fromHex(hexText);
    // fromHex skips characters that are not hex digits, so a length mismatch reveals them, as it
    // does an odd number of digits.
    if (bytes.size() * 2 != hexText.size()) {  // not hex: no file can be told from it
        SlotHeader r;
        r.state = SlotHeader::State::NoFile;
        return r;
    }
    return readSlotHeader(bytes, kind);
}

} // namespace voice
