// Frames, escapes, the stream de-framer, key building and the enciphered payload, checked against
// fixed byte vectors (ten zero key words, IMEI "123456789012345", password "1234").
#include "link/remote/remote_cipher.h"
#include "link/remote/remote_frame.h"

#include <gtest/gtest.h>

using namespace ConnectionManagement;

namespace {

const QByteArray kImei = "123456789012345";
const RemoteKeyTable kZeroTable{};

QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

// A table whose word d is d x 0x11111111.
RemoteKeyTable steppedTable() {
    RemoteKeyTable t;
    for (std::uint32_t d = 0; d < 10; ++d) t.words[d] = d * 0x11111111u;
    return t;
}

TEST(RemoteFrame, PingFrameCarriesTheImeiInClear) {
    const QByteArray frame = EncodePacketToServer(0, kImei);
    EXPECT_EQ(frame, hex("7f0000") + kImei + hex("7f"));
    EXPECT_EQ(frame.size(), 19);
    EXPECT_TRUE(EncodePacketToServer(0, {}).isEmpty());
}

TEST(RemoteFrame, EscapesOnlyTheTwoMarkerBytes) {
    struct Case {
        const char* plain;
        const char* sent;
    } cases[] = {
        {"7f", "7a5e"}, {"7a", "7a59"}, {"31327f337a", "31327a5e337a59"}, {"00415a7e7b", "00415a7e7b"},
    };
    for (const auto& c : cases) EXPECT_EQ(escapePayload(hex(c.plain)).toHex(), QByteArray(c.sent)) << c.plain;
}

TEST(RemoteFrame, UnframingChecksMarkersAndUnescapes) {
    struct Case {
        const char* frame;
        FrameFault fault;
        const char* body;
    } cases[] = {
        {"7f00027a5e7a597f", FrameFault::None, "00027f7a"},
        {"7f00027a417f", FrameFault::None, "00027a41"},      // not an escape pair: both bytes stay
        {"7f0002414243", FrameFault::Markers, ""},           // no end marker
        {"000241427f", FrameFault::Markers, ""},             // no start marker
        {"7f00417f427f", FrameFault::InnerMarker, ""},       // a marker inside
        {"7f0002417a7f", FrameFault::TrailingEscape, ""},    // 0x7A with nothing after it
        {"7f007f", FrameFault::TooShort, ""},                // no type byte
    };
    for (const auto& c : cases) {
        const Unframed u = DecodePacketFromServer(hex(c.frame));
        EXPECT_EQ(u.fault, c.fault) << c.frame;
        EXPECT_EQ(u.body.toHex(), QByteArray(c.body)) << c.frame;
    }
    EXPECT_EQ(frameFaultText(FrameFault::Markers),
              "Received <<-- corrupted packet: doesn't contain start/end indicators.");
    EXPECT_EQ(frameFaultText(FrameFault::InnerMarker),
              "Received <<-- corrupted packet: contain start/end indicators inside packet");
}

TEST(RemoteKey, FromPasswordDigitsAndTable) {
    const auto stepped = steppedTable();
    struct Case {
        const char* password;
        const RemoteKeyTable* table;
        RemoteKey key;
    } cases[] = {
        {"1234", &kZeroTable, {0x31, 0x32, 0x33, 0x34}},
        {"999999", &stepped, {0x3333336B, 0x3333336B, 0x999999D2, 0x999999D2}},
        {"1234", &stepped, {0x11111142, 0x22222254, 0x33333366, 0x44444478}},
        {"123456", &kZeroTable, {0x31, 0x32, 0x33, 0x34}},  // digits 5 and 6 add zero words
    };
    for (const auto& c : cases) {
        const auto key = CreateEncryptionKey(c.password, *c.table);
        ASSERT_TRUE(key) << c.password;
        EXPECT_EQ(*key, c.key) << c.password;
    }
    for (const char* refused : {"12a4", "123", "12 4", "１２３４"})
        EXPECT_FALSE(CreateEncryptionKey(QByteArray(refused), stepped)) << refused;
}

TEST(RemoteKey, TableComesFromTenHexWords) {
    const auto t = RemoteKeyTable::parse("1,2,3,4,5,6,7,8,9,DEADbeef");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->words[0], 1u);
    EXPECT_EQ(t->words[9], 0xDEADBEEFu);
    for (const char* bad : {"", "1,2,3,4,5,6,7,8,9", "1,2,3,4,5,6,7,8,9,10,11", "1,2,3,4,5,6,7,8,9,xyz",
                            "1,2,3,4,5,6,7,8,9,", "1,2,3,4,5,6,7,8,9,123456789", "1,2,3,4,5,6,7,8,9,-1"})
        EXPECT_FALSE(RemoteKeyTable::parse(bad)) << bad;
}

TEST(RemotePayload, GetVersionRequestMatchesTheVector) {
    const BuiltRequest r = PrepareDataArrayFromStr("GETVERSION", "1234", kImei, kZeroTable);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.payload, kImei + ":" + hex("78A311B28A22431384C001A59D5A0B71"));
    EXPECT_EQ(EncodePacketToServer(2, r.payload).size(), 36);

    // The plain block behind it: P = 0, password, command, terminator.
    QByteArray block = r.payload.mid(16);
    ASSERT_TRUE(decipherBlock(block, "1234", kZeroTable));
    EXPECT_EQ(block, hex("0031323334474554564552534"
                         "94F4E00"));
}

TEST(RemotePayload, PaddedRequestEscapesAMarkerInItsCipher) {
    const BuiltRequest r = PrepareDataArrayFromStr("zstatus", "1234", kImei, kZeroTable);
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.payload.contains(hex("684B7FC8")));
    const QByteArray frame = EncodePacketToServer(2, r.payload);
    EXPECT_EQ(frame.size(), 37);
    EXPECT_TRUE(frame.contains(hex("684B7A5EC8")));

    QByteArray block = r.payload.mid(16);
    ASSERT_TRUE(decipherBlock(block, "1234", kZeroTable));
    EXPECT_EQ(block, QByteArray("\x03" "1234zstatus") + '\0' + "HHH");
}

TEST(RemotePayload, LengthLimitIs1024) {
    // L = password + command + 2.
    EXPECT_TRUE(PrepareDataArrayFromStr(QByteArray(1018, 'A'), "1234", kImei, kZeroTable).ok());
    const BuiltRequest over = PrepareDataArrayFromStr(QByteArray(1019, 'A'), "1234", kImei, kZeroTable);
    EXPECT_FALSE(over.ok());
    EXPECT_EQ(over.error, "Send failed: data oversize.");
    // Binary: L = password + command + data + 1, and the refusal names the command, not the password.
    EXPECT_TRUE(PrepareDataArrayFromArr("DATA:", QByteArray(1014, 'x'), "1234", kImei, kZeroTable).ok());
    const BuiltRequest bin = PrepareDataArrayFromArr("DATA:", QByteArray(1015, 'x'), "1234", kImei, kZeroTable);
    EXPECT_EQ(bin.error, "Send failed: data oversize << DATA: << data len: 1015");
}

TEST(RemotePayload, PasswordRulesOfBothBuilders) {
    struct Case {
        const char* inUse;
        const char* text;
        const char* binary;
    } cases[] = {
        {"", "8253", "8253"},       {"12", "8253", "8253"},         {"123", "8253", "8253"},
        {"1234", "1234", "1234"},   {"12345", "8253", "8253"},      {"123456", "123456", "123456"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(textRequestPassword(c.inUse, "8253"), c.text) << c.inUse;
        EXPECT_EQ(binaryRequestPassword(c.inUse, "8253"), c.binary) << c.inUse;
    }
    // A non-digit never reaches key building.
    const BuiltRequest r = PrepareDataArrayFromStr("GETVERSION", "12a4", kImei, kZeroTable);
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.error.contains("12a4"));
}

TEST(RemotePayload, ReplyContentAndRequestBodyReadBack) {
    // A device reply: [P][content][pad], enciphered under the same key.
    const auto table = steppedTable();
    QByteArray block = QByteArray(1, '\0') + "VER:MORVIK 7.02";
    ASSERT_TRUE(EncryptDataPacket(block, "999999", table));
    const QByteArray body = hex("0002") + kImei + ":" + block;
    const DecipheredReply reply = ParseDataPacket(body, 15, "999999", table);
    ASSERT_TRUE(reply.ok);
    EXPECT_EQ(reply.content, "VER:MORVIK 7.02");
    EXPECT_FALSE(ParseDataPacket(body, 15, "1234", table).content.startsWith("VER:"));
    EXPECT_FALSE(ParseDataPacket(hex("0002") + kImei + ":", 15, "999999", table).ok);

    const BuiltRequest sent = PrepareDataArrayFromStr("GETVERSION", "999999", kImei, table);
    EXPECT_EQ(requestBodyOf(hex("0002") + sent.payload, 15, "999999", table), QByteArray("GETVERSION") + '\0');
    EXPECT_TRUE(requestBodyOf(hex("0002") + sent.payload, 15, "111111", table).isEmpty());
}

TEST(RemotePayload, MaskedReplyShowsOnlyItsHeadAndLength) {
    EXPECT_EQ(maskedReply("VER:MORVIK 7.02"), "VER: [15 bytes]");
    EXPECT_EQ(maskedReply("COFF"), "COFF [4 bytes]");
    EXPECT_EQ(maskedReply(QByteArray("DATA:1:") + '\x01'), "DATA: [8 bytes]");
}

TEST(StreamDeframer, CutsFramesFromAnyStreamShape) {
    const QByteArray a = EncodePacketToServer(1, kImei);
    const QByteArray b = EncodePacketToServer(2, kImei + ":" + hex("7f7a0102"));

    StreamDeframer byByte;
    QList<QByteArray> got;
    for (char c : a + b) got += byByte.push(&c, 1).frames;
    EXPECT_EQ(got, (QList<QByteArray>{a, b}));

    StreamDeframer merged;
    EXPECT_EQ(merged.push(a + b).frames, (QList<QByteArray>{a, b}));

    StreamDeframer garbage;
    const auto g = garbage.push(hex("41427f7f43") + a);
    EXPECT_EQ(g.frames, QList<QByteArray>{a});
    EXPECT_GT(g.skippedBytes, 0);

    // A run without an end marker longer than the longest frame is dropped; the next frame is read.
    StreamDeframer oversize;
    const auto o = oversize.push(hex("7f0002") + QByteArray(kMaxFrameBytes, 'x') + a);
    EXPECT_EQ(o.oversizeDropped, 1);
    EXPECT_EQ(o.frames, QList<QByteArray>{a});

    // The longest frame is still accepted.
    StreamDeframer longest;
    const QByteArray full = hex("7f0002") + QByteArray(kMaxFrameBytes - 4, 'y') + hex("7f");
    EXPECT_EQ(longest.push(full).frames, QList<QByteArray>{full});
}

} // namespace
