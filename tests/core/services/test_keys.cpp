#include "test_keys.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

TestKeyPair::TestKeyPair() : m_key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519")) {}

TestKeyPair::~TestKeyPair() { EVP_PKEY_free(static_cast<EVP_PKEY*>(m_key)); }

QByteArray TestKeyPair::publicPem() const {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, static_cast<EVP_PKEY*>(m_key));
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    QByteArray pem(data, int(n));
    BIO_free(bio);
    return pem;
}

QByteArray TestKeyPair::sign(const QByteArray& data) const {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    QByteArray sig(64, '\0');
    std::size_t len = std::size_t(sig.size());
    EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, static_cast<EVP_PKEY*>(m_key));
    EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(sig.data()), &len,
                   reinterpret_cast<const unsigned char*>(data.constData()), std::size_t(data.size()));
    EVP_MD_CTX_free(ctx);
    sig.resize(qsizetype(len));
    return sig;
}
