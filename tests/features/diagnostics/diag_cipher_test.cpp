// The USB form of diagnostic frames: the cipher against the standard and the openssl tool, the
// key from the PIN, the escaping, and which received lines are read as frames at all.
#include "features/diagnostics/diag_cipher.h"
#include "features/diagnostics/diag_packet.h"

#include <QByteArray>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

using namespace diag;
using Bytes = std::vector<std::uint8_t>;

// QByteArray::fromHex skips characters that are not hex digits, so a mistyped constant gives
// shorter data instead of an error.
Bytes fromHex(const char* hex) {
    const QByteArray b = QByteArray::fromHex(hex);
    return Bytes(b.begin(), b.end());
}

// The digits come out in lower case without separators; expected strings have to be written the
// same way.
std::string toHex(std::span<const std::uint8_t> b) {
    return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size())).toHex().toStdString();
}

// T[i] = 0x01020304 x (i + 1): a test table, never an installation's.
DiagKeyTable testTable() {
    DiagKeyTable t;
    // All ten words differ, so a key built from the wrong word shows. T[0] is 0x01020304 and T[5]
    // is 0x060C1218.
    for (std::uint32_t i = 0; i < 10; ++i) t.words[i] = 0x01020304u * (i + 1);
    return t;
}

TEST(DiagCipher, MatchesTheAesStandardVector) {
    DiagKey key{};
    for (int i = 0; i < 16; ++i) key[std::size_t(i)] = std::uint8_t(i);
    Bytes block = fromHex("00112233445566778899aabbccddeeff");
    ASSERT_TRUE(aesEcb(block, key, true));
    EXPECT_EQ(toHex(block), "69c4e0d86a7b0430d8cdb78070b4c55a");
    // The block is changed in place, so this call decrypts the result of the first one and has to
    // bring back the plain text.
    ASSERT_TRUE(aesEcb(block, key, false));
    EXPECT_EQ(toHex(block), "00112233445566778899aabbccddeeff");
    // ECB works on whole 16-byte blocks; 15 bytes are refused, not padded.
    Bytes partial(15);
    EXPECT_FALSE(aesEcb(partial, key, true));
}

TEST(DiagCipher, WholeFramesMatchTheOpensslTool) {
    const DiagKey key = *CreateEncryptionKey("1234", testTable());
    const RequestArg row3[] = {{false, 3}, {true, 1}};
    for (const Bytes& frame : {buildRequestFrame(DiagReqType_e::Read, 0),
                               buildRequestFrame(DiagReqType_e::MethodWithArgs, 0x401, row3)}) {
        Bytes plain = frame;
        // The padding is done here because the tool runs with -nopad. The size is rounded up to
        // whole blocks: 16 stays 16, and 17 would become 32.
        plain.resize((plain.size() + 15) / 16 * 16, kPadByte);
        QProcess p;
        p.start("openssl", {"enc", "-aes-128-ecb", "-nopad", "-K", QString::fromStdString(toHex(key))});
        // The test needs the openssl program on the search path and fails here without it.
        ASSERT_TRUE(p.waitForStarted());
        p.write(reinterpret_cast<const char*>(plain.data()), qsizetype(plain.size()));
        // The tool reads until its input ends; without this it would wait for more and the next
        // check would time out.
        p.closeWriteChannel();
        ASSERT_TRUE(p.waitForFinished());
        const QByteArray expected = p.readAllStandardOutput();
        ASSERT_EQ(expected.size(), qsizetype(plain.size()));

        const Bytes sent = sealUsbFrame(frame, key);
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back(), 0x0D);
        // The closing 0x0D is the line end, not data, so it is taken off before the escapes are
        // undone.
        const Bytes cipher = decodeDiagnosticMessage(std::span(sent).first(sent.size() - 1));
        EXPECT_EQ(toHex(cipher), expected.toHex().toStdString()) << frame.size() << "-byte frame";
    }
}

TEST(DiagKey, BuiltFromFourOrSixDigitsOnly) {
    const DiagKeyTable t = testTable();
    // Each key word is a table word plus a digit's character code, stored low byte first. The
    // first is 0x02040608 + 0x31 = 0x02040639, giving the bytes 39 06 04 02.
    EXPECT_EQ(toHex(*CreateEncryptionKey("1234", t)), "390604023e090603430c0804480f0a05");
    EXPECT_EQ(CreateEncryptionKey("12345", t), CreateEncryptionKey("1234", t));    // five: first four
    EXPECT_EQ(CreateEncryptionKey("1234567", t), CreateEncryptionKey("1234", t));  // seven: first four
    // Six: digits five and six add T[5] and T[6] to words 0 and 1.
    DiagKey six = *CreateEncryptionKey("1234", t);
    // Takes the word out low byte first, adds with 32-bit wrap-around and puts it back. Word 0:
    // 0x02040639 + 0x060C1218 = 0x08101851, stored as 51 18 10 08.
    for (int w = 0; w < 2; ++w) {
        std::uint32_t v = 0;
        for (int b = 0; b < 4; ++b) v |= std::uint32_t(six[std::size_t(4 * w + b)]) << (8 * b);
        v += t.words[std::size_t(5 + w)];
        for (int b = 0; b < 4; ++b) six[std::size_t(4 * w + b)] = std::uint8_t(v >> (8 * b));
    }
    EXPECT_EQ(CreateEncryptionKey("123456", t), six);
    // In "1234a" the letter stands where a fifth digit would be ignored, and the PIN is still
    // refused: every character has to be a digit.
    for (const char* bad : {"", "123", "12a4", "1234a", " 1234"}) EXPECT_FALSE(CreateEncryptionKey(bad, t)) << bad;
}

TEST(DiagKey, TableMustBeTenWordsNotAllZero) {
    // The words are read as hex, so "a" is a valid tenth word while "zz" below is not.
    EXPECT_TRUE(diagnosticKeyTable("1,2,3,4,5,6,7,8,9,a"));
    EXPECT_FALSE(diagnosticKeyTable("0,0,0,0,0,0,0,0,0,0"));
    EXPECT_FALSE(diagnosticKeyTable(""));
    EXPECT_FALSE(diagnosticKeyTable("1,2,3"));
    EXPECT_FALSE(diagnosticKeyTable("1,2,3,4,5,6,7,8,9,zz"));
}

TEST(DiagEscape, OnlyLineFeedAndCarriageReturnAreEscaped) {
    struct Case { const char* plain; const char* sent; };
    constexpr Case kCases[] = {
        {"0a", "7a5e"}, {"0d", "7b5f"}, {"7a", "7a"}, {"7b", "7b"}, {"410a0d42", "417a5e7b5f42"}, {"", ""},
    };
    // Each pair is checked both ways. A raw 0x0D inside the data would end the line early, which
    // is why it must not be sent as it is.
    for (const Case& c : kCases) {
        EXPECT_EQ(toHex(encodeDiagnosticMessage(fromHex(c.plain))), c.sent) << c.plain;
        EXPECT_EQ(toHex(decodeDiagnosticMessage(fromHex(c.sent))), c.plain) << c.sent;
    }
    // On receive an escape byte not followed by its partner is copied, and so is its follower.
    struct Recv { const char* line; const char* decoded; };
    // In 7a7a5e the first 7a has no partner and is copied, while the second still pairs with 5e
    // and becomes 0a.
    constexpr Recv kReceived[] = {{"7b41", "7b41"}, {"7a7a5e", "7a0a"}, {"7b", "7b"}, {"7a5f", "7a5f"}};
    for (const Recv& r : kReceived) EXPECT_EQ(toHex(decodeDiagnosticMessage(fromHex(r.line))), r.decoded) << r.line;
}

TEST(DiagUsbLine, SealedFramesOpenAndTheirSizesAreWholeBlocks) {
    const DiagKey key = *CreateEncryptionKey("4321", testTable());
    const RequestArg row3[] = {{false, 3}, {true, 1}};
    struct Case { Bytes frame; std::size_t blocks; };
    const Case kCases[] = {{buildRequestFrame(DiagReqType_e::Read, 0), 1},  // 16 bytes: no padding
                           {buildRequestFrame(DiagReqType_e::MethodWithArgs, 0x401, row3), 2}};
    for (const Case& c : kCases) {
        Bytes sent = sealUsbFrame(c.frame, key);
        sent.pop_back();  // the line ends at its 0x0D
        // Sizes are counted after the escapes are undone, since each escaped byte makes the sent
        // line one byte longer.
        EXPECT_EQ(decodeDiagnosticMessage(sent).size(), 16 * c.blocks);
        // The frame comes back without its padding, equal to what was sealed; a PIN that differs
        // in one digit gives nothing.
        EXPECT_EQ(openUsbLine(sent, key), std::optional<Bytes>(c.frame));
        EXPECT_FALSE(openUsbLine(sent, *CreateEncryptionKey("4322", testTable())));
    }
}

TEST(DiagUsbLine, LinesThatAreNoFrameAreNeverTaken) {
    const DiagKey key = *CreateEncryptionKey("4321", testTable());
    Bytes plain = buildRequestFrame(DiagReqType_e::Read, 0);
    // The read frame is exactly 16 bytes, so it can be encrypted without padding.
    Bytes cipher = plain;
    ASSERT_TRUE(aesEcb(cipher, key, true));
    // A valid block followed by more bytes: the whole line counts, never its first 256 bytes.
    Bytes long300 = cipher;
    long300.resize(300, 0x41);
    Bytes partialBlock = cipher;
    partialBlock.push_back(0x41);
    Bytes badCrc = plain;
    // Byte 15 is the last CRC byte. It is changed before encryption, so the line decrypts normally
    // and only the CRC check can refuse it.
    badCrc[15] ^= 1;
    ASSERT_TRUE(aesEcb(badCrc, key, true));
    // L of 253 with a matching CRC is still refused.
    Bytes bigL(256, 0);
    bigL[0] = 0x00;
    bigL[1] = 0xFD;
    ASSERT_TRUE(aesEcb(bigL, key, true));
    for (const Bytes& line : {long300, partialBlock, badCrc, bigL, Bytes{}, Bytes(16, 0x41)})
        EXPECT_FALSE(openUsbLine(encodeDiagnosticMessage(line), key)) << line.size();
    // The unchanged block does open, so the refusals above come from what was altered and not from
    // the key or the escaping.
    EXPECT_TRUE(openUsbLine(encodeDiagnosticMessage(cipher), key));
}

} // namespace
