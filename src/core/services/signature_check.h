#pragma once
// Checks a detached signature of a downloaded file against the installation's public key
// (PEM; Ed25519, or RSA/EC keys over SHA-256). Nothing downloaded is run unless this passes.
#include <QByteArray>
#include <QString>

namespace signature {

// True only when `signature` is a valid signature of `data` by `publicKeyPem`.
bool verify(const QByteArray& data, const QByteArray& signature, const QByteArray& publicKeyPem);

// The same for a file's whole contents.
bool verifyFile(const QString& path, const QByteArray& signature, const QByteArray& publicKeyPem);

} // namespace signature
