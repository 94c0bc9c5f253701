#pragma once
// A firmware server for tests: a temporary root with firmware/Tundel/ and firmware/Bruvask/,
// served read-only by the loopback FTP server script (plain or explicit FTPS with a certificate
// made for 127.0.0.1), and manifests signed with a key made by openssl. Stopped by its pid.
#include "features/firmware/ftp_client.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QMap>
#include <QTemporaryDir>

#include <memory>

class LoopbackFtp {
public:
    static constexpr const char* kUser = "fwreader";
    static constexpr const char* kPassword = "Ld9-pass-x";

    explicit LoopbackFtp(bool tls = false);
    ~LoopbackFtp();

    bool started() const { return port_ > 0; }
    int port() const { return port_; }
    // The entry that reaches this server (TLS entries trust its certificate).
    fw::FtpEndpoint endpoint() const;
    void stop();

    // Writes a file under the root ("firmware/Tundel/x.bin").
    void put(const QString& path, const QByteArray& bytes) const;
    // A firmware file and "manifest.txt" (with every file put this way) and its signature.
    void publish(const QString& folder, const QString& name, const QByteArray& bytes);
    QByteArray publicKeyPem() const { return publicPem_; }
    // A certificate no server uses: as CA file it trusts nothing here.
    QString otherCaFile() const;
    QString root() const { return dir_.filePath(QStringLiteral("root")); }
    QString certFile() const { return dir_.filePath(QStringLiteral("cert.pem")); }
    QString scratch(const QString& name) const { return dir_.filePath(name); }
    // Signs a file of the root with the test key (openssl pkeyutl).
    bool sign(const QString& path, const QString& signaturePath) const;

private:
    QTemporaryDir dir_;
    QProcess server_;
    int port_ = 0;
    bool tls_ = false;
    QByteArray publicPem_;
    QMap<QString, QByteArray> manifests_;
};

// Runs a program to its end; true when it exited 0.
bool runTool(const QString& program, const QStringList& args, QByteArray* out = nullptr);
