// Any bytes as a WAV file imported onto each slot kind, the kept samples encoded and decoded, and
// as a slot header read back: no crash, nothing kept past the cap, the voice file within its
// slot, every decoded byte accounted for.
#include "features/voice/voice_codec.h"
#include "features/voice/wav_file.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (auto kind : {voice::SlotKind::TalvaneMessage, voice::SlotKind::TalvaneIntro, voice::SlotKind::LorvikMessage}) {
        const auto lim = voice::slotLimits(kind);
        // A small cap, so that the cut-off question is reached with small inputs too.
        const std::int64_t cap = size % 2 ? 4096 : lim.importBytes;
        const voice::WavImport w = voice::importWav(bytes, cap, [&](int s) {
            if (s < 0) std::abort();
            return size % 3 != 0;
        });
        if (w.data.size() > cap) std::abort();
        if (w.gain < 1 || w.gain > 32767) std::abort();
        if (w.status == voice::WavImport::Status::Ok) {
            const QByteArray file = voice::encodeVoice(w.data, w.gain, kind);
            if (file.size() < lim.headerSize || file.size() > voice::kVoiceAreaBytes) std::abort();
            if ((file.size() - lim.headerSize) % voice::kFrameBytes != 0) std::abort();
            if (voice::decodeVoice(file, kind).size() != (file.size() - lim.headerSize) * 8) std::abort();
        }
        const voice::SlotHeader h = voice::readSlotHeader(bytes.left(lim.headerSize), kind);
        if (h.state == voice::SlotHeader::State::File && (h.frames < 1 || h.frames > lim.readBackFrames)) std::abort();
        voice::readSlotHeaderHex(bytes, kind);
        // Frames from outside decode without reading past them.
        voice::decodeVoice(bytes, kind);
    }
    return 0;
}
