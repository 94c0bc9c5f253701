// The firmware server's and the panel's text, arbitrary: the first byte picks the reader. A
// listing walk may only pick a safe name of the device's language that parses; the manifest
// reader only entries of safe names with 32-byte hashes; the panel's answers to a real
// installation over a fake clock send only the file's packets, in order, and end it.
#include "core/services/test_keys.h"
#include "features/firmware/fw_files.h"
#include "features/firmware/fw_update_manager.h"
#include "link/usb/link_timer.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>

namespace {

struct NoServer final : fw::FtpClient {
    QStringList names;
    QByteArray manifest, sig, file;
    bool listNames(const fw::FtpEndpoint&, const QString&, QStringList& out, QString&) override {
        out = names;
        return true;
    }
    bool retrieve(const fw::FtpEndpoint&, const QString& path, bool, qint64 max,
                  const std::function<bool(const char*, qsizetype)>& sink, QString& error) override {
        const QByteArray& b = path.endsWith(".sig") ? sig : path.endsWith("manifest.txt") ? manifest : file;
        if (b.size() > max) {
            error = "too large";
            return false;
        }
        return sink(b.constData(), b.size());
    }
    void cancel() override {}
};

void walk(const QByteArray& text) {
    const QStringList names = QString::fromLatin1(text).split(u'\n');
    const fw::FwVersionNumbers device{2, 5, 3, 1};
    const fw::ListingChoice c = fw::chooseCandidate(names, device);
    if (c.fileName.isEmpty()) {
        if (c.newer) __builtin_trap();
        return;
    }
    const auto v = fw::versionOfFileName(c.fileName);
    if (!fw::isSafeFirmwareName(c.fileName) || !v || v->lang != device.lang || !(*v == c.version)) __builtin_trap();
}

void manifest(const QByteArray& text) {
    const auto entries = fw::parseManifest(text);
    if (!entries) return;
    for (const fw::ManifestEntry& e : *entries)
        if (!fw::isSafeFirmwareName(e.name) || e.sha256.size() != 32 || e.size < 0) __builtin_trap();
}

// An installation of a 1,000-byte file (eight packets, one window) checked against a signed
// manifest, then the device's answers with 100 ms or 3 s between them: every packet that goes
// out is one of the file's and none is skipped, "datafw:" goes first and once, "writefw" only
// after the last packet, and nothing is sent once the installation ended (written or failed).
void answers(const QByteArray& text) {
    static QTemporaryDir dir;
    static const TestKeyPair key;
    FakeClock clock;
    usb::FakeTimerHub hub(clock);
    NoServer server;
    QByteArray file(1000, 'f');
    file[5] = 0x0D;
    file[300] = 0x7B;
    server.names = {"T_V2.5.04.01.bin"};
    server.file = file;
    server.manifest = "T_V2.5.04.01.bin 1000 " + QCryptographicHash::hash(file, QCryptographicHash::Sha256).toHex() + "\n";
    server.sig = key.sign(server.manifest);
    fw::FwUpdateManager::Settings s;
    s.servers = {fw::FtpEndpoint{}};
    s.manifestKeyPem = key.publicPem();
    s.downloadFolder = dir.filePath("fw");
    fw::FwUpdateManager m(server, hub, s);
    m.runner = [](std::function<void()> work, std::function<void()> done) {
        work();
        done();
    };
    const std::vector<QByteArray> packets = fw::buildFwPackets(file);
    bool ended = false, sizeSent = false;
    int highest = -1;  // the furthest packet sent: none is skipped
    m.Indicate = [&](int status, int, int, QList<int>) {
        if (status == fw::kFwInstallFailed || status == fw::kFwWriteOk) ended = true;
    };
    m.SendData = [&](const QByteArray& b) {
        if (ended) __builtin_trap();
        if (b.startsWith(char(0xAA))) {
            const auto at = std::find(packets.begin(), packets.end(), b);
            if (!sizeSent || at == packets.end() || int(at - packets.begin()) > highest + 1) __builtin_trap();
            highest = std::max(highest, int(at - packets.begin()));
        } else if (b == "datafw:1000\r") {
            if (sizeSent) __builtin_trap();
            sizeSent = true;
        } else if (b == "writefw\r") {
            if (highest != int(packets.size()) - 1) __builtin_trap();
        } else if (b != "getbruvaskstatus\r") {
            __builtin_trap();
        }
        return true;
    };
    m.RunFwCheckForDevice("T", "2.5.03.01");
    m.RunFwFileDownload();
    if (!m.RunFwFileInstall() || !sizeSent) __builtin_trap();
    for (const QByteArray& line : text.split('\n')) {
        m.ParseMessages(line);
        hub.advance(line.size() % 2 ? 3000 : 100);
    }
    hub.advance(30000);
    if (!ended && m.installing()) __builtin_trap();  // seven time-outs end any installation
    m.SaveCurrentConfig(13, text.left(64));
    m.GetConfigForCurrentDev("T", QString::fromLatin1(text.left(40)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const QByteArray text(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    switch (data[0] % 4) {
    case 0: walk(text); break;
    case 1: manifest(text); break;
    case 2: answers(text); break;
    default: fw::ParseVersionString(QString::fromLatin1(text)); break;
    }
    return 0;
}
