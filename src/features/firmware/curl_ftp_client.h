#pragma once
// The firmware server over libcurl. The login goes in its own options, never in the URL; a TLS
// entry uses explicit FTPS on control and data with the peer and host name verified, and fails
// rather than fall back to plain FTP. Connect and stall time-outs bound every call; cancel()
// ends the transfer under way (shut-down).
#include "features/firmware/ftp_client.h"

#include <atomic>

namespace fw {

class CurlFtpClient final : public FtpClient {
public:
    struct Timeouts {
        long connectSeconds = 15;
        long stallSeconds = 30;  // less than one byte a second for this long ends the transfer
    };
    CurlFtpClient() = default;
    explicit CurlFtpClient(Timeouts t) : timeouts_(t) {}

    bool listNames(const FtpEndpoint& server, const QString& folder, QStringList& names, QString& error) override;
    bool retrieve(const FtpEndpoint& server, const QString& path, bool text, qint64 maxBytes,
                  const std::function<bool(const char* data, qsizetype size)>& sink, QString& error) override;
    void cancel() override { cancelled_ = true; }

private:
    bool transfer(const FtpEndpoint& server, const QString& path, bool list, bool text, qint64 maxBytes,
                  const std::function<bool(const char*, qsizetype)>& sink, QString& error);

    Timeouts timeouts_;
    std::atomic<bool> cancelled_{false};
};

} // namespace fw
