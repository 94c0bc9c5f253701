#include "core/termination_signals.h"

#include "core/error_log.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_pipe[2] = {-1, -1};
volatile std::sig_atomic_t g_pending[2] = {0, 0}; // SIGTERM, SIGINT

extern "C" void onTerminationSignal(int sig) {
    // A second signal of the same kind while the first is still being handled (a window that
    // does not close) ends the process the default way.
    volatile std::sig_atomic_t& pending = g_pending[sig == SIGINT ? 1 : 0];
    if (pending) {
        ::signal(sig, SIG_DFL);
        ::raise(sig);
        return;
    }
    pending = 1;
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(sig);
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    if (g_pipe[0] < 0) {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0) {
            ErrorToFile("TerminationSignals: socketpair failed");
            g_pipe[0] = g_pipe[1] = -1;
            return;
        }
    }
    g_pending[0] = g_pending[1] = 0;
    struct sigaction sa = {};
    sa.sa_handler = onTerminationSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    if (::sigaction(SIGTERM, &sa, nullptr) != 0 || ::sigaction(SIGINT, &sa, nullptr) != 0) {
        ErrorToFile("TerminationSignals: sigaction failed");
        return;
    }
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::onReadable);
}

TerminationSignals::~TerminationSignals() {
    if (!m_notifier) return;
    // Back to the default action: a second signal after the window is gone ends the process.
    struct sigaction sa = {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
}

void TerminationSignals::onReadable() {
    unsigned char byte = 0;
    while (::read(g_pipe[0], &byte, 1) == 1) {
        emit terminationRequested(byte);
        g_pending[byte == SIGINT ? 1 : 0] = 0;
    }
}
