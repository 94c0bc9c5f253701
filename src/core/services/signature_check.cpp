#include "core/services/signature_check.h"

#include <QFile>
#include <memory>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace signature {

namespace {

struct PkeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
struct BioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};

bool verifyBytes(const unsigned char* data, std::size_t size, const QByteArray& sig,
                 const QByteArray& pem) {
    if (pem.isEmpty() || sig.isEmpty()) return false;
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    if (!bio) return false;
    std::unique_ptr<EVP_PKEY, PkeyFree> key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    if (!key) return false;
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    if (!ctx) return false;
    // Ed25519/Ed448 sign the message itself; other key types sign its SHA-256 digest.
    const int id = EVP_PKEY_get_id(key.get());
    const EVP_MD* md = (id == EVP_PKEY_ED25519 || id == EVP_PKEY_ED448) ? nullptr : EVP_sha256();
    if (EVP_DigestVerifyInit(ctx.get(), nullptr, md, nullptr, key.get()) != 1) return false;
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(sig.constData()),
                            std::size_t(sig.size()), data, size) == 1;
}

} // namespace

bool verify(const QByteArray& data, const QByteArray& sig, const QByteArray& pem) {
    static const unsigned char empty = 0;
    const auto* p = data.isEmpty() ? &empty : reinterpret_cast<const unsigned char*>(data.constData());
    return verifyBytes(p, std::size_t(data.size()), sig, pem);
}

bool verifyFile(const QString& path, const QByteArray& sig, const QByteArray& pem) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    if (f.size() == 0) return verify({}, sig, pem);
    const uchar* mapped = f.map(0, f.size());
    if (!mapped) return verify(f.readAll(), sig, pem);
    const bool ok = verifyBytes(mapped, std::size_t(f.size()), sig, pem);
    f.unmap(const_cast<uchar*>(mapped));
    return ok;
}

} // namespace signature
