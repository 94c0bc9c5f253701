/*
 * Builds a throwaway FTP server for tests. The constructor creates a signing key and, for TLS, a
 * certificate in a temporary directory, then starts a Python script and reads the port it prints.
 * Tests add files under the served root while the script runs, and publishing rewrites and
 * re-signs the folder's manifest. Setup failures don't throw: the port stays 0, so check started()
 * before using endpoint().
 */
#include "features/firmware/loopback_ftp.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

bool runTool(const QString& program, const QStringList& args, QByteArray* out) {
    QProcess p;
    p.start(program, args);
    // Also false when the program could not be started. After a timeout, the second wait lets the
    // killed process end before p is destroyed.
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return false;
    }
    if (out) *out = p.readAllStandardOutput();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

namespace {

QString python() {
    // Debian's interpreter holds the Debian server module, whatever is first on PATH.
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                 : QStringLiteral("python3");
}

bool makeCertificate(const QString& cert, const QString& key) {
    return runTool("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
                               "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
}

} // namespace

LoopbackFtp::LoopbackFtp(bool tls) : tls_(tls) {
    QDir(dir_.path()).mkpath(QStringLiteral("root/firmware/Tundel"));
    QDir(dir_.path()).mkpath(QStringLiteral("root/firmware/Bruvask"));
    const QString signKey = dir_.filePath(QStringLiteral("sign.pem"));
    if (runTool("openssl", {"genpkey", "-algorithm", "ed25519", "-out", signKey}))
        runTool("openssl", {"pkey", "-in", signKey, "-pubout"}, &publicPem_);
    QStringList args{QStringLiteral(TARVIK_SOURCE_DIR "/tests/features/firmware/ftp_test_server.py"),
                     "--root", root(), "--user", kUser, "--password", kPassword};
    if (tls) {
        const QString key = dir_.filePath(QStringLiteral("key.pem"));
        if (!makeCertificate(certFile(), key)) return;
        args << "--cert" << certFile() << "--key" << key;
    }
    // Keeps error output out of the stream the port is parsed from.
    server_.setProcessChannelMode(QProcess::SeparateChannels);
    server_.start(python(), args);
    if (!server_.waitForStarted(10000)) return;
    QByteArray line;
    while (!line.contains('\n') && server_.waitForReadyRead(10000)) line += server_.readAllStandardOutput();
    // "port 2121\n" gives 2121; any other first line, or silence for 10 seconds, leaves port_ at
    // 0.
    if (line.startsWith("port ")) port_ = line.mid(5).trimmed().toInt();
}

LoopbackFtp::~LoopbackFtp() { stop(); }

void LoopbackFtp::stop() {
    if (server_.state() != QProcess::NotRunning) {
        server_.kill();
        server_.waitForFinished(5000);
    }
}

fw::FtpEndpoint LoopbackFtp::endpoint() const {
    fw::FtpEndpoint e;
    e.address = QStringLiteral("127.0.0.1:%1").arg(port_);
    e.user = QString::fromLatin1(kUser);
    e.password = QString::fromLatin1(kPassword);
    e.tls = tls_;
    if (tls_) e.caFile = certFile();
    return e;
}

void LoopbackFtp::put(const QString& path, const QByteArray& bytes) const {
    const QString full = QDir(root()).filePath(path);
    QDir().mkpath(QFileInfo(full).path());
    QFile f(full);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

bool LoopbackFtp::sign(const QString& path, const QString& signaturePath) const {
    // Ed25519 signs the message itself rather than a digest, hence -rawin.
    return runTool("openssl", {"pkeyutl", "-sign", "-inkey", dir_.filePath(QStringLiteral("sign.pem")), "-rawin",
                               "-in", QDir(root()).filePath(path), "-out", QDir(root()).filePath(signaturePath)});
}

void LoopbackFtp::publish(const QString& folder, const QString& name, const QByteArray& bytes) {
    // The folder needs its trailing slash, as the names are simply joined: "firmware/Tundel/" +
    // "x.bin".
    put(folder + name, bytes);
    // One line per call, "x.bin 3 <sha256 hex>" for three bytes; publishing a name again appends
    // another line.
    manifests_[folder] += name.toLatin1() + ' ' + QByteArray::number(bytes.size()) + ' ' +
                          QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() + '\n';
    put(folder + QStringLiteral("manifest.txt"), manifests_[folder]);
    sign(folder + QStringLiteral("manifest.txt"), folder + QStringLiteral("manifest.txt.sig"));
}

QString LoopbackFtp::otherCaFile() const {
    const QString cert = dir_.filePath(QStringLiteral("other-cert.pem"));
    // Made on the first call, then reused; its separate self-signed key cannot vouch for the
    // server's certificate.
    if (!QFile::exists(cert)) makeCertificate(cert, dir_.filePath(QStringLiteral("other-key.pem")));
    return cert;
}
