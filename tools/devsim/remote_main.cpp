// tarvik-devsim relay|module|dial: a simulated remote device behind the relay server, the Ethernet
// module, or dialling the tool's own server, on loopback TCP.
#include "devsim/remote/sim_remote_servers.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>

#include <csignal>
#include <cstdio>

namespace {
void quitOnSignal(int) { QCoreApplication::quit(); }
} // namespace

// Builds one device from the options and runs it behind the chosen role until the event loop ends.
// Returns 2 for an unknown role or failure mode, 1 when listening fails, otherwise the loop's exit
// code. The device is declared ahead of the role branches because the servers keep a reference to
// it.
int runRemoteSim(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser cli;
    cli.setApplicationDescription("Serves a simulated remote device: relay, module or dial.");
    cli.addHelpOption();
    cli.addPositionalArgument("role", "relay, module or dial");
    cli.addOption({"port", "Port to listen on (relay, module) or to dial (dial).", "port", "0"});
    cli.addOption({"device-port", "Relay: the port devices attach on.", "port", "0"});
    cli.addOption({"imei", "The device's IMEI.", "digits", "123456789012345"});
    cli.addOption({"code", "The device's configuration code.", "digits", "1234"});
    cli.addOption({"fail", "A failure mode: locked, silent, ping-first, foreign-imei, trailing-escape, short-imei.",
                   "mode"});
    cli.addOption({"slow", "Answer after this many milliseconds.", "ms", "0"});
    cli.addOption({"chunk", "Write answers in pieces of this many bytes.", "bytes", "0"});
    // Prints and exits by itself on the help option or an option it does not know, so the code
    // below sees valid option names only.
    cli.process(app);

    // Without a role this is an empty string, which matches no branch and ends in the unknown-role
    // message.
    const QString role = cli.positionalArguments().value(0);
    devsim::SimRemoteDevice device(cli.value("imei").toLatin1(), cli.value("code"));
    device.serveMorvik();  // a configured panel, so the program can read and write it remotely
    const auto table = ConnectionManagement::RemoteKeyTable::fromSite();
    // When no table is found the device keeps the default one it was built with.
    if (table) device.table = *table;
    const QString fail = cli.value("fail");
    using F = devsim::SimRemoteDevice::Failure;
    // "short-imei" is let through without setting a device failure: it changes the module's
    // announcement, so only the module branch looks at it.
    if (fail == "locked") device.failure = F::Locked;
    else if (fail == "silent") device.failure = F::Silent;
    else if (fail == "ping-first") device.failure = F::PingFirst;
    else if (fail == "foreign-imei") device.failure = F::ForeignImei;
    else if (fail == "trailing-escape") device.failure = F::TrailingEscape;
    else if (!fail.isEmpty() && fail != "short-imei") {
        std::fprintf(stderr, "tarvik-devsim: unknown failure mode %s\n", qPrintable(fail));
        return 2;
    }
    devsim::SimWireShaping shaping;
    // Text that is not a number converts to 0, which means no delay and, below, whole writes.
    shaping.delayMs = cli.value("slow").toInt();
    shaping.chunkBytes = cli.value("chunk").toInt();
    // Port 0 lets the system choose a free port when listening, which is why the relay and module
    // banners print the port asked back from the server.
    const quint16 port = quint16(cli.value("port").toUInt());

    std::signal(SIGINT, quitOnSignal);
    std::signal(SIGTERM, quitOnSignal);
    if (role == "relay") {
        devsim::SimRelayServer relay;
        relay.shaping = shaping;
        if (!relay.listen(port, quint16(cli.value("device-port").toUInt()))) return 1;
        relay.attach(device);
        // The banner comes once the device has attached, so a tool can connect at once.
        QTimer poll;
        poll.setInterval(5);
        // The captured timer and relay are locals of this branch; they live until app.exec()
        // returns, which is as long as the timer can fire.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (relay.attachedDevices() == 0) return;
            poll.stop();
            std::printf("tarvik-devsim: relay on 127.0.0.1:%u (devices on %u)\n", relay.toolPort(), relay.devicePort());
            // Standard output into a pipe is buffered in blocks, so a program waiting for the
            // banner would not see it without the flush.
            std::fflush(stdout);
        });
        poll.start();
        return app.exec();
    }
    if (role == "module") {
        devsim::SimEthernetModule module(device);
        module.shaping = shaping;
        module.shortAnnouncement = fail == "short-imei";
        if (!module.listen(port)) return 1;
        std::printf("tarvik-devsim: module on 127.0.0.1:%u\n", module.port());
        std::fflush(stdout);
        return app.exec();
    }
    if (role == "dial") {
        devsim::SimDialler dialler(device);
        dialler.shaping = shaping;
        // This only starts the connection; the banner below does not mean that the tool's server
        // has accepted it.
        dialler.connectTo(QHostAddress::LocalHost, port);
        std::printf("tarvik-devsim: dialling 127.0.0.1:%u\n", port);
        std::fflush(stdout);
        return app.exec();
    }
    std::fprintf(stderr, "tarvik-devsim: unknown role %s\n", qPrintable(role));
    return 2;
}
