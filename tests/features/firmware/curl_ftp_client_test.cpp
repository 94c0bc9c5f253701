// The libcurl client against the loopback server: listing and download, explicit FTPS with a
// verified certificate, the refusals (closed port, wrong password, TLS entry on a plain server,
// unknown CA), and the manager's check and download over it with the login kept out of the logs.
#include "core/error_log.h"
#include "core/paths.h"
#include "features/firmware/curl_ftp_client.h"
#include "features/firmware/fw_update_manager.h"
#include "features/firmware/loopback_ftp.h"
#include "link/usb/link_timer.h"
#include "texts/qstring_print.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTcpServer>

#include <gtest/gtest.h>

using namespace fw;

namespace {

const QString kFolder = QStringLiteral("firmware/Tundel/");

CurlFtpClient::Timeouts quick() { return {5, 5}; }

// The values step by 7 and wrap at 256. As 7 and 256 share no factor, a file of 256 bytes or more
// holds every byte value, line ends and zero included: byte 0 is 3 and byte 1 is already 10, a
// line feed. A transfer that altered line ends would therefore show in the comparison.
QByteArray fileOf(int size) {
    QByteArray f(size, '\0');
    for (int i = 0; i < size; ++i) f[i] = char(i * 7 + 3);
    return f;
}

// A loopback port nobody listens on.
int closedPort() {
    QTcpServer s;
    // Port 0 lets the system choose a free port. The number has to be read before close(), since a
    // server that no longer listens reports port 0.
    s.listen(QHostAddress::LocalHost, 0);
    const int port = s.serverPort();
    s.close();
    return port;
}

QByteArray errorLog() {
    // Entries still buffered would not be in the file yet. A log that cannot be opened reads as
    // empty, so a check that some text is absent proves something only beside a check that other
    // text is present.
    flushErrorLog();
    QFile f(errorLogFileName(QDateTime::currentDateTime()));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Collects the download in out, which is cleared first because the sink appends. After a failure
// out may hold the part that had arrived. The default limit is 1048576 bytes, far above the files
// used here.
bool fetch(CurlFtpClient& c, const FtpEndpoint& e, const QString& path, QByteArray& out, QString& error,
           qint64 max = 1 << 20) {
    out.clear();
    return c.retrieve(e, path, false, max, [&](const char* d, qsizetype n) {
        out.append(d, n);
        return true;
    }, error);
}

} // namespace

TEST(CurlFtp, ListsAndDownloadsOverPlainAndTls) {
    for (bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "FTPS" : "plain");
        LoopbackFtp server(tls);
        ASSERT_TRUE(server.started());
        // With 5000 bytes the limit of 4999 further down is exceeded by a single byte, which tests
        // the exact boundary.
        const QByteArray file = fileOf(5000);
        server.publish(kFolder, QStringLiteral("Tundel_V2.5.04.01.bin"), file);
        CurlFtpClient client(quick());
        QStringList names;
        QString error;
        ASSERT_TRUE(client.listNames(server.endpoint(), kFolder, names, error)) << error.toStdString();
        // Sorting makes the check independent of the server's order; capitals come before small
        // letters, so the firmware name is first. One publish() call yields three names, because
        // the manifest and its signature are listed too.
        names.sort();
        EXPECT_EQ(names, (QStringList{"Tundel_V2.5.04.01.bin", "manifest.txt", "manifest.txt.sig"}));
        QByteArray got;
        ASSERT_TRUE(fetch(client, server.endpoint(), kFolder + "Tundel_V2.5.04.01.bin", got, error));
        EXPECT_EQ(got, file);
        // More than allowed fails the download.
        EXPECT_FALSE(fetch(client, server.endpoint(), kFolder + "Tundel_V2.5.04.01.bin", got, error, 4999));
        EXPECT_FALSE(fetch(client, server.endpoint(), kFolder + "missing.bin", got, error));
    }
}

// The entries are copies of working ones with just the named trouble put in, so a refusal can be
// traced to it. Each must fail with an error text, and that text must not give away the server's
// password.
TEST(CurlFtp, RefusedEntries) {
    LoopbackFtp plain(false);
    LoopbackFtp secure(true);
    ASSERT_TRUE(plain.started());
    ASSERT_TRUE(secure.started());
    struct Case {
        const char* what;
        FtpEndpoint entry;
    };
    FtpEndpoint closed = plain.endpoint();
    closed.address = QStringLiteral("127.0.0.1:%1").arg(closedPort());
    FtpEndpoint wrongPassword = plain.endpoint();
    wrongPassword.password = QStringLiteral("not-it");
    FtpEndpoint tlsOnPlain = plain.endpoint();
    tlsOnPlain.tls = true;
    // A real certificate file is given so that the refusal comes from the server not speaking TLS
    // and not from an absent CA file.
    tlsOnPlain.caFile = secure.certFile();
    FtpEndpoint unknownCa = secure.endpoint();
    unknownCa.caFile = secure.otherCaFile();
    FtpEndpoint oddAddress = plain.endpoint();
    // In a URL, text before the @ is a login, so "u:p" would take effect there if such an address
    // were accepted.
    oddAddress.address = QStringLiteral("u:p@127.0.0.1:%1").arg(plain.port());
    const Case cases[] = {{"closed port", closed},
                          {"wrong password", wrongPassword},
                          {"TLS entry on a plain server", tlsOnPlain},
                          {"unknown CA", unknownCa},
                          {"address holding a login", oddAddress}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CurlFtpClient client(quick());
        QStringList names;
        QString error;
        EXPECT_FALSE(client.listNames(c.entry, kFolder, names, error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(error.contains(QLatin1String(LoopbackFtp::kPassword)));
    }
    // Paths that leave the firmware folders are not asked for.
    CurlFtpClient client(quick());
    QByteArray got;
    QString error;
    EXPECT_FALSE(fetch(client, plain.endpoint(), "firmware/../x.bin", got, error));
    EXPECT_FALSE(fetch(client, plain.endpoint(), "/etc/passwd", got, error));
}

TEST(CurlFtp, CancelEndsEveryLaterCall) {
    LoopbackFtp server(false);
    ASSERT_TRUE(server.started());
    CurlFtpClient client(quick());
    // Cancelled before its first call, the client still refuses that call although the server is
    // up and the login is right. The cancel is lasting, so a client cannot be reused after it.
    client.cancel();
    QStringList names;
    QString error;
    EXPECT_FALSE(client.listNames(server.endpoint(), kFolder, names, error));
}

namespace {

// The manager with the real client and worker thread, against a server.
struct Loop {
    // Declared first and so removed last, after the manager has gone. Each Loop gets a new folder,
    // so downloads of an earlier one cannot satisfy a later check.
    QTemporaryDir dir;
    FakeClock clock;
    usb::FakeTimerHub hub{clock};
    CurlFtpClient client{quick()};
    // Comes after the client and the timer hub it is given by reference, so it is destroyed before
    // them.
    std::unique_ptr<FwUpdateManager> m;
    QList<int> codes;

    Loop(const FtpEndpoint& entry, const QByteArray& key) {
        paths::setProgramFolder(dir.path());
        FwUpdateManager::Settings s;
        s.servers = {entry};
        s.manifestKeyPem = key;
        s.downloadFolder = dir.filePath(QStringLiteral("private"));
        m = std::make_unique<FwUpdateManager>(client, hub, s);
        m->Indicate = [this](int c, int, int, QList<int>) { codes << c; };
    }
    // Waits on the event loop for the worker's result.
    int waitFor() {
        // Uses the real time because the worker and its sockets do not follow the fake clock. The
        // 30 second limit ends the wait for a stuck job, and the caller's comparison then fails on
        // the code.
        const qint64 until = QDateTime::currentMSecsSinceEpoch() + 30000;
        const int n = int(codes.size());
        while (m->serverJobRunning() && QDateTime::currentMSecsSinceEpoch() < until)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return codes.size() > n || !codes.isEmpty() ? codes.back() : -1;
    }
};

} // namespace

TEST(FwOverFtp, CheckAndDownloadAgainstTheServer) {
    LoopbackFtp server(true);
    ASSERT_TRUE(server.started());
    const QByteArray file = fileOf(3000);
    server.publish(kFolder, QStringLiteral("Tundel_V2.5.04.01.bin"), file);
    // The second block reaches this file through the variant text after the version. Going from
    // 2.5.03 to 2.6.00 changes the second number, which is why a rewrite is needed there.
    server.publish(QStringLiteral("firmware/Bruvask/"), QStringLiteral("Bruvask_V2.6.00.01.bin"), fileOf(200));
    {
        Loop l(server.endpoint(), server.publicKeyPem());
        ASSERT_TRUE(l.m->RunFwCheckForDevice("Tundel", "2.5.03.01"));
        EXPECT_EQ(l.waitFor(), kFwNewer);
        ASSERT_TRUE(l.m->RunFwFileDownload());
        EXPECT_EQ(l.waitFor(), kFwDownloaded);
        QFile f(l.m->downloadPath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), file);
    }
    {
        Loop l(server.endpoint(), server.publicKeyPem());
        ASSERT_TRUE(l.m->RunFwCheckForDevice("Tundel", "2.5.03.01 Bruvask.20"));
        EXPECT_EQ(l.waitFor(), kFwNewer);
        EXPECT_EQ(l.m->fileName(), "Bruvask_V2.6.00.01.bin");
        EXPECT_TRUE(l.m->IsRewriteNeededPeek());
    }
    {
        SCOPED_TRACE("a manifest signed by another key");
        // Lends only its key and is never connected to. The check still reports newer firmware,
        // because the signature is first verified when the download reads the manifest.
        LoopbackFtp other(false);
        Loop l(server.endpoint(), other.publicKeyPem());
        ASSERT_TRUE(l.m->RunFwCheckForDevice("Tundel", "2.5.03.01"));
        EXPECT_EQ(l.waitFor(), kFwNewer);
        ASSERT_TRUE(l.m->RunFwFileDownload());
        EXPECT_EQ(l.waitFor(), kFwDownloadFailed);
        EXPECT_FALSE(QFile::exists(l.m->downloadPath()));
        EXPECT_TRUE(errorLog().contains("signature of manifest.txt is not valid"));
    }
    {
        SCOPED_TRACE("the server is gone before the download");
        Loop l(server.endpoint(), server.publicKeyPem());
        ASSERT_TRUE(l.m->RunFwCheckForDevice("Tundel", "2.5.03.01"));
        EXPECT_EQ(l.waitFor(), kFwNewer);
        // The server is shared by all the blocks, so the one that stops it has to stay last.
        server.stop();
        ASSERT_TRUE(l.m->RunFwFileDownload());
        EXPECT_EQ(l.waitFor(), kFwDownloadFailed);
        EXPECT_FALSE(QFile::exists(l.m->downloadPath()));
    }
}

TEST(FwOverFtp, UnreachableServersEndTheCheckAndKeepTheLoginOutOfTheLog) {
    LoopbackFtp plain(false);
    LoopbackFtp secure(true);
    ASSERT_TRUE(plain.started());
    ASSERT_TRUE(secure.started());
    FtpEndpoint closed = plain.endpoint();
    closed.address = QStringLiteral("127.0.0.1:%1").arg(closedPort());
    FtpEndpoint wrongPassword = plain.endpoint();
    // An unusual text, so that finding it in the log could not be chance.
    wrongPassword.password = QStringLiteral("Wr0ng-pass-y");
    FtpEndpoint tlsOnPlain = plain.endpoint();
    tlsOnPlain.tls = true;
    FtpEndpoint unknownCa = secure.endpoint();
    unknownCa.caFile = secure.otherCaFile();
    for (const FtpEndpoint& e : {closed, wrongPassword, tlsOnPlain, unknownCa}) {
        SCOPED_TRACE(e.address.toStdString());
        Loop l(e, plain.publicKeyPem());
        ASSERT_TRUE(l.m->RunFwCheckForDevice("Tundel", "2.5.03.01"));
        EXPECT_EQ(l.waitFor(), kFwNoServer);
        const QByteArray log = errorLog();
        // Shows that the log was really written and read; without it the three checks below would
        // also pass on an empty log. The log counts servers from 1.
        EXPECT_TRUE(log.contains("listing of server 1 failed"));
        EXPECT_FALSE(log.contains(LoopbackFtp::kUser));
        EXPECT_FALSE(log.contains(LoopbackFtp::kPassword));
        EXPECT_FALSE(log.contains("Wr0ng-pass-y"));
    }
}
