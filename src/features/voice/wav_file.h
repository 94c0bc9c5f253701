#pragma once
// The program's one wave format (PCM, mono, 8000 Hz, 8-bit unsigned) on disk: the 44-byte
// header the recorder and the decoder write, and the import of a WAV file chosen by the user.
#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <cstdint>
#include <functional>

namespace voice {

// "RIFF", length + 36, "WAVE", "fmt ", 16, PCM, 1 channel, 8000 Hz, 8000 bytes/s, align 1,
// 8 bits, "data", length; all little-endian.
QByteArray wavHeader(std::uint32_t dataLength);
// Header and samples into path (rewritten); false with the reason in error.
bool writeWav(const QString& path, const QByteArray& samples, QString* error = nullptr);

struct WavImport {
    enum class Status {
        Ok,
        Corrupted,      // not RIFF/WAVE, cut short in its headers, or no "data" chunk
        WrongFormat,    // not 8-bit, 8000 Hz, mono
        NotPcm,         // first chunk not "fmt", or a format tag other than PCM: no message
        Refused,        // longer than the slot takes and the user chose not to cut it
        OpenFailed,
    };
    Status status = Status::Corrupted;
    QByteArray data;           // the samples of every "data" chunk in file order, up to the cap
    int gain = 1;              // 32767 / the largest sample byte over all data (1 when all are 0)
    std::int64_t declaredLength = 0; // the bytes the "data" chunks declare
};

// Asked when the file holds more than the cap: the seconds that would be cut off; true cuts.
using CutOffQuestion = std::function<bool(int seconds)>;

// Reads a WAV file's bytes: the RIFF/WAVE and format checks, the chunk walk (chunks clamped to the
// bytes left, odd sizes padded, stop at the end of the file), at most capBytes samples kept.
WavImport importWav(QIODevice& file, std::int64_t capBytes, const CutOffQuestion& ask);
WavImport importWav(const QByteArray& file, std::int64_t capBytes, const CutOffQuestion& ask);
WavImport importWavFile(const QString& path, std::int64_t capBytes, const CutOffQuestion& ask);

// 32767 divided by the largest byte of the data; 1 for silence (all bytes 0).
int wavGain(const QByteArray& data);

} // namespace voice
