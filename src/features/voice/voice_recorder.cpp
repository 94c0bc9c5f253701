/*
 * Records from the default input into memory and writes the result as a WAV file. The capture
 * hands bytes to the onData callback set by StartRecording, which keeps them up to the limit,
 * while a one-second timer drives tick and ends the recording through StopRecording. g_active is
 * shared by all recorders and is held from a successful start until the stop or the destructor.
 */
#include "features/voice/voice_recorder.h"

#include "core/paths.h"
#include "features/voice/voice_slots.h"
#include "features/voice/wav_file.h"
#include "link/usb/link_timer.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QIODevice>
#include <QMediaDevices>

#include <algorithm>

namespace voice {

namespace {

// The recorder that holds the program's one sound input, if any.
VoiceRecorder* g_active = nullptr;

// The longest recording any slot allows (the intro message), so the kept samples stay bounded.
constexpr int kLongestSeconds = 20;

class SystemCapture final : public AudioCapture {
public:
    bool start() override {
        QAudioFormat format;
        format.setSampleRate(kSampleRate);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::UInt8);
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull() || !device.isFormatSupported(format)) return false;
        source_ = std::make_unique<QAudioSource>(device, format);
        // At 8000 bytes a second this holds 0.625 s of sound.
        source_->setBufferSize(5 * 1000);  // five capture buffers of 1000 bytes
        io_ = source_->start();
        if (!io_ || source_->error() != QAudio::NoError) {
            source_.reset();
            return false;
        }
        // With io_ as the context object, the connection ends when the source deletes its device.
        QObject::connect(io_, &QIODevice::readyRead, io_, [this] {
            const QByteArray bytes = io_->readAll();
            if (!bytes.isEmpty() && onData) onData(bytes);
        });
        return true;
    }
    void stop() override {
        if (!source_) return;
        if (io_) {
            const QByteArray rest = io_->readAll();
            if (!rest.isEmpty() && onData) onData(rest);
        }
        source_->stop();
        io_ = nullptr;
        source_.reset();
    }

private:
    std::unique_ptr<QAudioSource> source_;
    // Owned by source_, so it must not be used once the source is gone.
    QIODevice* io_ = nullptr;
};

} // namespace

std::unique_ptr<AudioCapture> makeSystemCapture() { return std::make_unique<SystemCapture>(); }

// One path serves all recorders, so each new recording replaces the last one's file.
QString recorderFilePath() { return paths::resourcePath(QStringLiteral("recorder.wav")); }
QString decoderFilePath() { return paths::resourcePath(QStringLiteral("decoder.wav")); }

VoiceRecorder::VoiceRecorder(AudioCapture& capture, usb::TimerFactory& timers)
    : capture_(capture), timer_(timers.create()) {
    timer_->onTimeout = [this] { tick(); };
}

// Uses capture_, so the capture must outlive the recorder. An unfinished recording is dropped
// without writing the file or calling onStopped.
VoiceRecorder::~VoiceRecorder() {
    if (recording_) capture_.stop();
    if (g_active == this) g_active = nullptr;
}

VoiceRecorder::Start VoiceRecorder::StartRecording(int limitSeconds) {
    if (recording_ || g_active) return Start::Busy;
    data_.clear();
    limit_ = std::clamp(limitSeconds, 1, kLongestSeconds);
    capture_.onData = [this](const QByteArray& bytes) {
        if (!recording_) return;
        // Bounds the data by bytes, whatever the timer does: with a limit of 6 s and 47500 bytes
        // kept, a block of 1000 adds only 500.
        const qsizetype room = qsizetype(limit_) * kSampleRate - data_.size();
        if (room > 0) data_.append(bytes.left(room));
    };
    if (!capture_.start()) return Start::NoDevice;
    // Claimed only once the input is open, so a failed start does not leave other recorders Busy.
    g_active = this;
    recording_ = true;
    seconds_ = 0;
    timer_->start(1000);
    if (onSecond) onSecond(seconds_, limit_);
    return Start::Started;
}

void VoiceRecorder::tick() {
    if (!recording_) return;
    if (seconds_ < limit_) {
        ++seconds_;
        if (onSecond) onSecond(seconds_, limit_);
    }
    // With a limit of 6, the sixth tick reports 6 of 6 and stops at once, without starting the
    // timer again.
    if (seconds_ >= limit_) {
        StopRecording();
        return;
    }
    timer_->start(1000);
}

bool VoiceRecorder::StopRecording(QString* error) {
    timer_->stop();
    // Stopping when idle succeeds and leaves the file as it is.
    if (!recording_) return true;
    recording_ = false;
    capture_.stop();
    capture_.onData = nullptr;
    if (g_active == this) g_active = nullptr;
    const bool written = writeWav(recorderFilePath(), data_, error);
    // Called after the file is written and g_active released, so the callback may play the file or
    // start again. It also runs when the write failed.
    if (onStopped) onStopped();
    return written;
}

} // namespace voice
