#pragma once
// A simulated serial device behind a pseudo-terminal pair: the tool opens slavePath() as its
// serial port; the simulator reads the master side, hands complete command lines (CR-ended) to
// its SimDevice and writes the answers back (LF-ended), on the calling thread's event loop.
#include "devsim/sim_device.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class QSocketNotifier;

namespace devsim {

class SimSerialPty final : public QObject {
public:
    explicit SimSerialPty(std::unique_ptr<SimModel> model, QObject* parent = nullptr);
    ~SimSerialPty() override;

    bool isOpen() const { return master_ >= 0; }
    // The terminal the tool opens (/dev/pts/N).
    QString slavePath() const { return slavePath_; }
    SimDevice& device() { return device_; }
    // Bytes written by hand to the tool (stray or partial answers).
    void sendRaw(const QByteArray& bytes);

private:
    void readMaster();
    void flushAnswers();

    SimDevice device_;
    int master_ = -1;
    int slave_ = -1;
    QString slavePath_;
    QSocketNotifier* notifier_ = nullptr;
    QTimer answers_;
    std::int64_t startMs_ = 0;
};

// A serial simulator by model name ("ubrel", "kemora"); nullptr for an unknown name.
std::unique_ptr<SimSerialPty> makeSerialSimulator(const QByteArray& model, QObject* parent = nullptr);

} // namespace devsim
