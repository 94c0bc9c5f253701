#include "core/services/signature_check.h"
#include "test_keys.h"

#include <QTemporaryFile>
#include <gtest/gtest.h>

TEST(SignatureCheck, AcceptsOnlyTheSignedBytesAndTheRightKey) {
    TestKeyPair key, other;
    const QByteArray data = "installer bytes";
    const QByteArray sig = key.sign(data);
    EXPECT_TRUE(signature::verify(data, sig, key.publicPem()));
    EXPECT_FALSE(signature::verify(data + "x", sig, key.publicPem()));
    EXPECT_FALSE(signature::verify(data, sig, other.publicPem()));
    QByteArray flipped = sig;
    flipped[3] = char(flipped[3] ^ 1);
    EXPECT_FALSE(signature::verify(data, flipped, key.publicPem()));
    EXPECT_FALSE(signature::verify(data, {}, key.publicPem()));
    EXPECT_FALSE(signature::verify(data, sig, {}));
    EXPECT_FALSE(signature::verify(data, sig, "-----BEGIN PUBLIC KEY-----\nnonsense\n-----END PUBLIC KEY-----\n"));
}

TEST(SignatureCheck, VerifiesAFile) {
    TestKeyPair key;
    QTemporaryFile f;
    ASSERT_TRUE(f.open());
    const QByteArray data(100000, 'a');
    f.write(data);
    f.flush();
    EXPECT_TRUE(signature::verifyFile(f.fileName(), key.sign(data), key.publicPem()));
    EXPECT_FALSE(signature::verifyFile(f.fileName() + ".missing", key.sign(data), key.publicPem()));
}
