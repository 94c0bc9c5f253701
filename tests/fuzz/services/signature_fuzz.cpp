// The installer's signature check with arbitrary data, signature and key text; against the
// installation's real key no input may pass.
#include "core/services/signature_check.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The shipped site.dat's update-signing key as PEM.
QByteArray shippedKey() {
    QFile f(TARVIK_SOURCE_RESOURCES "/site.dat");
    if (!f.open(QIODevice::ReadOnly)) __builtin_trap();
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (!line.startsWith("UpdateSigningKey=")) continue;
        const QByteArray body = line.mid(17).trimmed();
        QByteArray pem = "-----BEGIN PUBLIC KEY-----\n";
        for (qsizetype i = 0; i < body.size(); i += 64) pem += body.mid(i, 64) + "\n";
        return pem + "-----END PUBLIC KEY-----\n";
    }
    __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const QByteArray key = shippedKey();
    static QTemporaryDir dir;
    static const QString path = dir.filePath("update_setup.exe");
    // [signature length][key length][signature][key][data]
    if (size < 2) return 0;
    const std::size_t sigLen = std::min<std::size_t>(data[0], size - 2);
    const std::size_t keyLen = std::min<std::size_t>(std::size_t(data[1]) * 8, size - 2 - sigLen);
    const char* p = reinterpret_cast<const char*>(data) + 2;
    const QByteArray signature(p, qsizetype(sigLen));
    const QByteArray fuzzKey(p + sigLen, qsizetype(keyLen));
    const QByteArray content(p + sigLen + keyLen, qsizetype(size - 2 - sigLen - keyLen));
    if (signature::verify(content, signature, key)) __builtin_trap();
    (void)signature::verify(content, signature, fuzzKey);
    (void)signature::verify(content, signature, "-----BEGIN PUBLIC KEY-----\n" + fuzzKey + "\n-----END PUBLIC KEY-----\n");
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) __builtin_trap();
        f.write(content);
    }
    if (signature::verifyFile(path, signature, key)) __builtin_trap();
    if (signature::verifyFile(dir.filePath("missing"), signature, key)) __builtin_trap();
    return 0;
}
