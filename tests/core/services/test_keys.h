#pragma once
// A throwaway Ed25519 key pair made at run time, to sign test installers.
#include <QByteArray>

struct TestKeyPair {
    TestKeyPair();
    ~TestKeyPair();
    TestKeyPair(const TestKeyPair&) = delete;
    TestKeyPair& operator=(const TestKeyPair&) = delete;

    QByteArray publicPem() const;
    QByteArray sign(const QByteArray& data) const;

private:
    void* m_key = nullptr; // EVP_PKEY
};
