#include "devsim/sim_serial_pty.h"

#include "devsim/models/kemora_model.h"
#include "devsim/models/ubrel_model.h"

#include <QDateTime>
#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace devsim {

SimSerialPty::SimSerialPty(std::unique_ptr<SimModel> model, QObject* parent)
    : QObject(parent), device_(std::move(model)) {
    char name[256] = {};
    termios raw{};
    cfmakeraw(&raw);
    if (openpty(&master_, &slave_, name, &raw, nullptr) != 0) {
        master_ = slave_ = -1;
        return;
    }
    slavePath_ = QString::fromLocal8Bit(name);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    notifier_ = new QSocketNotifier(master_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { readMaster(); });
    startMs_ = QDateTime::currentMSecsSinceEpoch();
    answers_.setInterval(2);
    connect(&answers_, &QTimer::timeout, this, [this] { flushAnswers(); });
}

SimSerialPty::~SimSerialPty() {
    if (notifier_) notifier_->setEnabled(false);
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
}

void SimSerialPty::sendRaw(const QByteArray& bytes) {
    if (master_ < 0) return;
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(master_, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0) {
            if (n < 0 && errno == EAGAIN) continue;
            return;
        }
        done += n;
    }
}

void SimSerialPty::readMaster() {
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0) break;
        device_.now = QDateTime::currentMSecsSinceEpoch() - startMs_;
        device_.receive(QByteArray(buf, int(n)));
    }
    flushAnswers();
}

void SimSerialPty::flushAnswers() {
    const std::int64_t now = QDateTime::currentMSecsSinceEpoch() - startMs_;
    while (auto line = device_.takeAnswer(now)) sendRaw(*line);
    if (device_.hasAnswers()) {
        if (!answers_.isActive()) answers_.start();
    } else {
        answers_.stop();
    }
}

std::unique_ptr<SimSerialPty> makeSerialSimulator(const QByteArray& model, QObject* parent) {
    if (model == "ubrel") return std::make_unique<SimSerialPty>(std::make_unique<UbrelSimModel>(), parent);
    if (model == "kemora") return std::make_unique<SimSerialPty>(std::make_unique<KemoraSimModel>(), parent);
    return nullptr;
}

} // namespace devsim
