/*
 * Serves listings and downloads from two maps at once, with no network or delay. The maps are
 * independent: a name can be listed without having bytes, which is how a test makes a fetch fail.
 * Calls are counted or recorded before the outcome is decided, so failed attempts show as well.
 * The endpoint is ignored, login included.
 */
#pragma once
// A firmware server in memory: folder listings and files, and the failures a test switches on.
#include "features/firmware/ftp_client.h"

#include <QMap>

#include <atomic>

struct FakeFtp final : fw::FtpClient {
    QMap<QString, QStringList> listings;   // folder -> names
    QMap<QString, QByteArray> files;       // path -> bytes
    bool down = false;                     // no server answers
    int listCalls = 0;
    QStringList retrieved;                 // paths asked for, in order

    bool listNames(const fw::FtpEndpoint&, const QString& folder, QStringList& names, QString& error) override {
        ++listCalls;
        if (down || !listings.contains(folder)) {
            error = QStringLiteral("no answer");
            return false;
        }
        names = listings.value(folder);
        return true;
    }
    bool retrieve(const fw::FtpEndpoint&, const QString& path, bool, qint64 maxBytes,
                  const std::function<bool(const char*, qsizetype)>& sink, QString& error) override {
        retrieved << path;
        if (down || !files.contains(path)) {
            error = QStringLiteral("550 not found");
            return false;
        }
        const QByteArray& f = files[path];
        if (f.size() > maxBytes) {
            error = QStringLiteral("larger than allowed");
            return false;
        }
        // Delivers pieces of at most 2048 bytes, so 5000 bytes arrive as 2048, 2048 and 904. An
        // empty file succeeds without a sink call.
        for (qsizetype at = 0; at < f.size(); at += 2048)
            if (!sink(f.constData() + at, std::min<qsizetype>(2048, f.size() - at))) return false;
        return true;
    }
    void cancel() override { cancelled = true; }
    std::atomic<bool> cancelled{false};
};
