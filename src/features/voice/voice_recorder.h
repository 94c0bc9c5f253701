#pragma once
// The PC recorder of a voice slot: 8-bit unsigned mono samples at 8000 Hz from the default sound
// input, counted in seconds by a 1 s timer up to the slot's limit, then written to the scratch
// file "Resources/recorder.wav". One recording runs at a time in the whole program.
#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace usb {
class LinkTimer;
class TimerFactory;
} // namespace usb

namespace voice {

// The sound input, behind an interface tests feed.
class AudioCapture {
public:
    virtual ~AudioCapture() = default;
    // Opens the default input in the program's format and starts it; false when there is none.
    virtual bool start() = 0;
    virtual void stop() = 0;
    // Recorded bytes as they arrive (on the UI thread).
    std::function<void(const QByteArray&)> onData;
};

// The default sound input through Qt Multimedia (push mode on the calling thread).
std::unique_ptr<AudioCapture> makeSystemCapture();

class VoiceRecorder {
public:
    VoiceRecorder(AudioCapture& capture, usb::TimerFactory& timers);
    ~VoiceRecorder();

    enum class Start { Started, Busy, NoDevice };
    // Ignored (Busy) while this or another recorder records; NoDevice when no input opens.
    Start StartRecording(int limitSeconds);
    // Stops the input and rewrites the recorder file; false with the reason when it cannot be written.
    bool StopRecording(QString* error = nullptr);

    bool Rec_Recording() const { return recording_; }
    int Rec_TimerClock() const { return seconds_; }
    int limit() const { return limit_; }
    const QByteArray& recorded() const { return data_; }

    // The label text's figures after every second and when the recording stops (seconds, limit).
    std::function<void(int, int)> onSecond;
    std::function<void()> onStopped;

private:
    void tick();
    AudioCapture& capture_;
    std::unique_ptr<usb::LinkTimer> timer_;
    QByteArray data_;
    bool recording_ = false;
    int seconds_ = 0;
    int limit_ = 0;
};

// "Resources/recorder.wav" of the program folder.
QString recorderFilePath();
// "Resources/decoder.wav" of the program folder.
QString decoderFilePath();

} // namespace voice
