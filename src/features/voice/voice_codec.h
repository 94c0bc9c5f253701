#pragma once
// Imported 8-bit samples to a voice file (header and Speex narrowband frames of 20 bytes) and a
// voice file back to 8-bit samples, and the check of a header read back from a device slot.
#include "features/voice/voice_slots.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace voice {

// The header and frames of a slot: count n (u16 LE) and, with a 4-byte header, 1 and the CRC-8
// of the three bytes before it. Its size is header + 20 x n (never above kVoiceAreaBytes).
QByteArray encodeVoice(const QByteArray& samples, int gain, SlotKind kind);

// The frames after the header decoded to 8-bit samples (sample / 128 + 128, clamped), 8 per
// frame byte, at most the kind's decode cap.
QByteArray decodeVoice(const QByteArray& voiceFile, SlotKind kind);

// The decoded samples as a playable WAV file (rewritten each time): false with the reason.
bool writeDecodedWav(const QString& path, const QByteArray& voiceFile, SlotKind kind, QString* error);

// A slot header read back from the device.
struct SlotHeader {
    enum class State { Empty, Corrupted, NoFile, File };
    State state = State::Empty;
    int frames = 0;
    int fileSize = 0;  // header + 20 x frames when State::File
};
// As bytes (remote link) or as the hex text of the USB answer ("FFFF..." is an empty slot).
SlotHeader readSlotHeader(const QByteArray& header, SlotKind kind);
SlotHeader readSlotHeaderHex(const QByteArray& hexText, SlotKind kind);

} // namespace voice
