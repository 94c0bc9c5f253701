#pragma once
// The voice-message slot kinds and what each can hold: the voice file is a short header and
// Speex narrowband frames of 20 bytes (160 samples, 20 ms at 8000 Hz).
#include <cstdint>

namespace voice {

inline constexpr int kSampleRate = 8000;     // PCM, mono, 8-bit unsigned: 8000 bytes a second
inline constexpr int kFrameSamples = 160;
inline constexpr int kFrameBytes = 20;
inline constexpr int kVoiceAreaBytes = 20004; // largest header and frames of any slot
inline constexpr int kTalvaneCode = 14;

enum class SlotKind { TalvaneMessage, TalvaneIntro, LorvikMessage };

struct SlotLimits {
    int headerSize;      // 4 on the Talvane (count, 1, CRC-8), 2 on Lorvik and Dustan (count)
    int voiceBytes;      // L: largest frame data
    int margin;          // m: no frame is stored once the data holds more than L - m bytes
    int inputSamples;    // S: input samples read at most
    int recordSeconds;   // the recorder's limit
    int importBytes;     // the WAV import's cap (the cut-off question above it)
    int readBackFrames;  // largest frame count a header read back may give for this kind
};

constexpr SlotLimits slotLimits(SlotKind k) {
    switch (k) {
    case SlotKind::TalvaneMessage: return {4, 6000, 1, 1920000, 6, 1920000, 300};
    case SlotKind::TalvaneIntro: return {4, 20000, 1, 6400000, 20, 1920000, 1000};
    case SlotKind::LorvikMessage: break;
    }
    return {2, 15000, 21, 4800000, 15, 4800000, 749};
}

// The decoder's sample cap follows the window's device: 1,920,000 on a Talvane, else 4,800,000.
constexpr int decodeSampleCap(SlotKind k) { return k == SlotKind::LorvikMessage ? 4800000 : 1920000; }

} // namespace voice
