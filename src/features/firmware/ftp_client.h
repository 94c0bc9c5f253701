#pragma once
// The firmware server as the manager sees it: a folder listing and a file download, blocking,
// called from a worker thread; cancel() may come from any thread and ends the call under way.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace fw {

// One firmware server entry of the installation (site.dat).
struct FtpEndpoint {
    QString address;   // host, or host:port
    QString user;
    QString password;
    bool tls = true;   // explicit FTPS on control and data, peer and host verified
    QString caFile;    // the CA bundle for a TLS entry; empty: the system's
};

class FtpClient {
public:
    // Listings are cut off (and refused) above this size.
    static constexpr qint64 kMaxListingBytes = 1 << 20;

    virtual ~FtpClient() = default;
    // NLST of `folder` (relative, ending in "/"): the names, one per line. False with `error`.
    virtual bool listNames(const FtpEndpoint& server, const QString& folder, QStringList& names, QString& error) = 0;
    // RETR of `path` (binary, or ASCII when `text`): each block goes to `sink` (false stops it).
    // More than `maxBytes` fails the download.
    virtual bool retrieve(const FtpEndpoint& server, const QString& path, bool text, qint64 maxBytes,
                          const std::function<bool(const char* data, qsizetype size)>& sink, QString& error) = 0;
    // Ends the call under way and every later one (shut-down).
    virtual void cancel() = 0;
};

} // namespace fw
