/*
 * Runs blocking FTP transfers through libcurl, for a folder listing or for a file passed on block
 * by block. listNames and retrieve both go through transfer, which checks address and path, sets
 * up a new handle for the call and performs it. libcurl hands the data to onData and polls
 * onProgress, both working on one Transfer on the caller's stack. The two callbacks record why
 * they stopped, and transfer turns that into the error text. The cancel flag is the state shared
 * between calls, and nothing here clears it.
 */
#include "features/firmware/curl_ftp_client.h"

#include <QRegularExpression>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace fw {

namespace {

// libcurl needs its global set-up before the first handle. call_once makes transfers that start
// together on different threads wait for one initialisation.
void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyFree {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

// State of one transfer, reached by the callbacks through a raw pointer. It must outlive
// curl_easy_perform, as must the sink and the cancel flag it points to.
struct Transfer {
    const std::function<bool(const char*, qsizetype)>* sink = nullptr;
    qint64 maxBytes = 0;
    qint64 received = 0;
    bool tooLarge = false;
    bool sinkStopped = false;
    const std::atomic<bool>* cancelled = nullptr;
};

// Returning a count other than n makes libcurl abort with a write error. The limit is tested
// before the sink sees the block: with maxBytes 100 and 90 received, a block of 10 passes, while
// one of 11 is refused whole and sets tooLarge.
size_t onData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->received + qint64(n) > t->maxBytes) {
        t->tooLarge = true;
        return 0;  // ends the transfer
    }
    t->received += qint64(n);
    if (!(*t->sink)(data, qsizetype(n))) {
        t->sinkStopped = true;
        return 0;
    }
    return n;
}

// A non-zero return aborts the transfer. libcurl also calls this while no data arrives, so a
// cancel takes effect during a stall too.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->cancelled->load() ? 1 : 0;
}

// A host name or address, optionally ":port": nothing that could change the URL's meaning.
bool plainAddress(const QString& address) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9.-]+(:[0-9]{1,5})?$"));
    return re.match(address).hasMatch();
}

// A path of the firmware folders: segments of safe characters, no "..".
bool plainPath(const QString& path) {
    static const QRegularExpression re(QStringLiteral("^([A-Za-z0-9_-][A-Za-z0-9._-]*/)*[A-Za-z0-9._-]*$"));
    return re.match(path).hasMatch() && !path.contains(QStringLiteral(".."));
}

} // namespace

// Collects the whole listing in memory, then cuts it into names. When the transfer fails, names
// keeps its earlier content. Trimming takes off the CR of CRLF line ends, and blank lines are
// dropped.
bool CurlFtpClient::listNames(const FtpEndpoint& server, const QString& folder, QStringList& names, QString& error) {
    QByteArray listing;
    const bool ok = transfer(server, folder, true, true, kMaxListingBytes, [&](const char* d, qsizetype n) {
        listing.append(d, n);
        return true;
    }, error);
    if (!ok) return false;
    names.clear();
    for (const QByteArray& line : listing.split('\n')) {
        QByteArray name = line.trimmed();
        // Some servers list "folder/name": the walk wants the name.
        if (const qsizetype slash = name.lastIndexOf('/'); slash >= 0) name = name.mid(slash + 1);
        if (!name.isEmpty()) names << QString::fromUtf8(name);
    }
    return true;
}

bool CurlFtpClient::retrieve(const FtpEndpoint& server, const QString& path, bool text, qint64 maxBytes,
                             const std::function<bool(const char*, qsizetype)>& sink, QString& error) {
    return transfer(server, path, false, text, maxBytes, sink, error);
}

bool CurlFtpClient::transfer(const FtpEndpoint& server, const QString& path, bool list, bool text, qint64 maxBytes,
                             const std::function<bool(const char*, qsizetype)>& sink, QString& error) {
    // An earlier cancel refuses the call before any connection is made.
    if (cancelled_) {
        error = QStringLiteral("cancelled");
        return false;
    }
    // Both texts are pasted into the URL below without escaping, so characters such as "@", "?",
    // "#" or "%" must be refused first.
    if (!plainAddress(server.address) || !plainPath(path)) {
        error = QStringLiteral("server address or path refused");
        return false;
    }
    globalInit();
    std::unique_ptr<CURL, EasyFree> curl(curl_easy_init());
    if (!curl) {
        error = QStringLiteral("libcurl could not start");
        return false;
    }
    CURL* c = curl.get();
    const QByteArray url = "ftp://" + server.address.toLatin1() + "/" + path.toLatin1();
    const QByteArray user = server.user.toUtf8();
    const QByteArray password = server.password.toUtf8();
    const QByteArray caFile = server.caFile.toUtf8();
    Transfer t;
    t.sink = &sink;
    t.maxBytes = maxBytes;
    t.cancelled = &cancelled_;
    // libcurl writes its detailed message here. It starts empty so that the error path can tell
    // whether there was one.
    char errorBuffer[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    // Keeps libcurl from using signals for time-outs, which does not work in a program with
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, timeouts_.connectSeconds);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, timeouts_.stallSeconds);
    curl_easy_setopt(c, CURLOPT_FTP_RESPONSE_TIMEOUT, timeouts_.stallSeconds);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    // The progress callback is off by default; without this line onProgress would not be called
    // and cancel could not end a running transfer.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(c, CURLOPT_DIRLISTONLY, list ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, text ? 1L : 0L);
    if (server.tls) {
        // CURLUSESSL_ALL makes the transfer fail when the server offers no TLS, where a "try"
        // level would carry on in the clear.
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!caFile.isEmpty()) curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
    } else {
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_NONE));
    }

    const CURLcode rc = curl_easy_perform(c);
    if (rc == CURLE_OK) return true;
    // A size overrun, a sink that stops and a cancel all reach this point as plain libcurl abort
    // codes, so the recorded flags are asked before the general text is used.
    if (t.tooLarge) error = QStringLiteral("larger than allowed (%1 bytes)").arg(maxBytes);
    else if (cancelled_) error = QStringLiteral("cancelled");
    else if (t.sinkStopped) error = QStringLiteral("the received data could not be kept");
    else
        error = QString::fromLatin1(curl_easy_strerror(rc)) +
                (errorBuffer[0] ? QStringLiteral(" (") + QString::fromLatin1(errorBuffer).trimmed() + u')' : QString());
    return false;
}

} // namespace fw
