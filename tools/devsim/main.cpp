// tarvik-devsim: runs a simulated device as its own process and serves its HID reports on a
// Unix-domain socket. Start Tarvik with TARVIK_SIMULATED_DEVICE=unix:<path> to use it.
// "tarvik-devsim relay|module|dial" serves a remote device over TCP instead.
#include "devsim/models/morvik_model.h"
#include "devsim/report_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <cstring>

namespace {
// A signal handler receives no context argument, so the running server is reached through this
// pointer. It stays null until main has a listening server, hence the test in the handler.
devsim::ReportServer* g_server = nullptr;
void onSignal(int) {
    if (g_server) g_server->stop();
}

// Maps the spellings accepted by --fail to the failure modes. The help text of that option lists
// the same names by hand, so a new entry has to be added in both places.
const struct {
    const char* name;
    devsim::Failure failure;
} kFailures[] = {
    {"no-answer", devsim::Failure::NoAnswer},
    {"wrong-password", devsim::Failure::WrongPassword},
    {"armed", devsim::Failure::Armed},
    {"locked", devsim::Failure::Locked},
    {"lost-chunk", devsim::Failure::LostChunk},
    {"repeated-chunk", devsim::Failure::RepeatedChunk},
    {"bad-marker", devsim::Failure::BadMarker},
    {"bad-crc", devsim::Failure::BadCrc},
    {"oversize", devsim::Failure::OversizeAnnouncement},
    {"unplug-mid-transfer", devsim::Failure::UnplugMidTransfer},
    {"slow", devsim::Failure::SlowAnswers},
    {"lock-timeout-once", devsim::Failure::LockTimeoutOnce},
};
} // namespace

int runRemoteSim(int argc, char** argv);

int main(int argc, char** argv) {
    // Decided before QCoreApplication and the option parser exist, so runRemoteSim gets the
    // arguments untouched. The word counts only as the first argument; after an option it would
    // reach the parser below instead.
    if (argc > 1 && (std::strcmp(argv[1], "relay") == 0 || std::strcmp(argv[1], "module") == 0 ||
                     std::strcmp(argv[1], "dial") == 0))
        return runRemoteSim(argc, argv);
    QCoreApplication app(argc, argv);
    QCommandLineParser cli;
    cli.setApplicationDescription("Serves a simulated Navro device over a Unix-domain socket.");
    cli.addHelpOption();
    cli.addOption({"model", "Model to simulate (" + QString::fromLatin1(devsim::simModelNames().join(", ")) + ").",
                   "name", "generic"});
    cli.addOption({"socket", "Socket path to serve on.", "path", "/tmp/tarvik-devsim.sock"});
    cli.addOption({"version", "Answer to \"getvertion\" instead of the model's.", "text"});
    cli.addOption({"password", "Require this configuration password before reads and writes.", "digits"});
    cli.addOption({"fail", "Switch on a failure mode (repeatable): no-answer, wrong-password, armed, locked, "
                           "lost-chunk, repeated-chunk, bad-marker, bad-crc, oversize, unplug-mid-transfer, slow, "
                           "lock-timeout-once.",
                   "mode"});
    cli.addOption({"armed", "Alarm panels: start armed in these partitions (bit 0 = partition 1); \"disarm:\" "
                            "with the code 1234 disarms them.",
                   "mask"});
    cli.process(app);

    auto model = devsim::createSimModel(cli.value("model").toLatin1());
    if (!model) {
        std::fprintf(stderr, "tarvik-devsim: unknown model %s\n", qPrintable(cli.value("model")));
        return 2;
    }
    // Reports paced as a device's interrupt endpoint sends them, so reads take their real time.
    devsim::SimHidBackend::Options paced;
    paced.reportIntervalMs = 1;
    devsim::SimHidBackend backend(std::move(model), SteadyClock::instance(), paced);
    {
        // The backend's mutex is held for the whole configuration of the device. The enclosing
        // block releases it before the server is created, and the early returns release it too.
        std::lock_guard lock(backend.mutex());
        auto& dev = backend.device();
        if (cli.isSet("version")) dev.versionAnswer = cli.value("version").toLatin1();
        if (cli.isSet("password")) {
            dev.requirePassword = true;
            dev.configPassword = cli.value("password").toLatin1();
            // The length is 6 for a six-character password and 4 otherwise: "123456" gives 6,
            // "1234" gives 4.
            dev.passwordLength = int(dev.configPassword.size()) == 6 ? 6 : 4;
        }
        if (cli.isSet("armed")) {
            // The cast gives null for a model of another class, which is how --armed is refused
            // for anything but an alarm panel. The mask is read as decimal: 5 is binary 0101 and
            // arms partitions 1 and 3, while "0x5" fails to parse and ends the program.
            auto* panel = dynamic_cast<devsim::MorvikModel*>(&dev.model());
            bool ok = false;
            const int mask = cli.value("armed").toInt(&ok);
            if (!panel || !ok || mask < 0 || mask > 15) {
                std::fprintf(stderr, "tarvik-devsim: --armed needs an alarm-panel model and a mask 0-15\n");
                return 2;
            }
            panel->armedMask = mask;
        }
        for (const QString& f : cli.values("fail")) {
            // The option may be repeated, and each value is looked up by itself. One unknown name
            // ends the program with status 2 before the socket is opened.
            bool known = false;
            for (const auto& k : kFailures)
                if (f == QLatin1String(k.name)) {
                    dev.setFailure(k.failure);
                    known = true;
                }
            if (!known) {
                std::fprintf(stderr, "tarvik-devsim: unknown failure mode %s\n", qPrintable(f));
                return 2;
            }
        }
    }
    devsim::ReportServer server(backend, cli.value("socket"));
    // Status 1 means the socket could not be served, while 2 is kept for bad arguments.
    if (!server.listen()) return 1;
    // The pointer is set before the handlers are installed, so a signal that reaches them finds
    // the server to stop.
    g_server = &server;
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::printf("tarvik-devsim: serving %s on %s\n", qPrintable(cli.value("model")), qPrintable(cli.value("socket")));
    // run() holds the program from here on, and stdout is usually fully buffered when it goes to a
    // pipe. Without the flush, a parent process waiting for this line might not see it.
    std::fflush(stdout);
    server.run();
    return 0;
}
