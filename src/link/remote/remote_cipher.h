#pragma once
// The enciphered data payload of the remote link: "IMEI:" followed by an XXTEA block built from
// [P][password][command][0x00 or data]["H" x P], under a key derived from the password digits and
// a ten-word table of the installation. The key is built for each call and never kept or logged.
#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace ConnectionManagement {

inline constexpr int kMaxPlainBlock = 1024;

// The ten words indexed by a password digit.
struct RemoteKeyTable {
    std::array<std::uint32_t, 10> words{};
    // Ten comma-separated hex words (up to eight digits each); nullopt when missing, short or not hex.
    static std::optional<RemoteKeyTable> parse(const QString& text);
    // RemoteKeyWords of Resources/site.dat.
    static std::optional<RemoteKeyTable> fromSite();
};

using RemoteKey = std::array<std::uint32_t, 4>;

// CreateEncryptionKey: key[i] = table[c[i]] + c[i] for the first four digits, then every further
// digit adds its table word to key[i mod 4]. nullopt for fewer than four characters or a non-digit.
std::optional<RemoteKey> CreateEncryptionKey(const QByteArray& password, const RemoteKeyTable& table);

// True when every character is a digit 0-9.
bool passwordDigitsOnly(const QString& password);

// The password a request carries: the factory default when the one in use is shorter than four
// characters or five long (text requests), or neither four nor six long (binary requests).
QString textRequestPassword(const QString& inUse, const QString& factoryDefault);
QString binaryRequestPassword(const QString& inUse, const QString& factoryDefault);

struct BuiltRequest {
    QByteArray payload;  // "IMEI:" + cipher block; empty when refused
    QString error;       // the log line of a refusal
    bool ok() const { return !payload.isEmpty(); }
};

// PrepareDataArrayFromStr: a text request (command, then one 0x00).
BuiltRequest PrepareDataArrayFromStr(const QByteArray& command, const QString& password, const QByteArray& imei,
                                     const RemoteKeyTable& table);
// PrepareDataArrayFromArr: a binary request (command, then the data, no terminator).
BuiltRequest PrepareDataArrayFromArr(const QByteArray& command, const QByteArray& data, const QString& password,
                                     const QByteArray& imei, const RemoteKeyTable& table);

// The pad count P of a plain length L (0 when L is a multiple of 4).
inline int padCount(int length) { return length % 4 == 0 ? 0 : 4 - length % 4; }

// EncryptDataPacket: pads `block` (byte 0 reserved for P) and enciphers it in place; false when
// the password gives no key.
bool EncryptDataPacket(QByteArray& block, const QString& password, const RemoteKeyTable& table);

// Deciphers a cipher block in place (whole words; a trailing partial word is left as it is).
bool decipherBlock(QByteArray& block, const QString& password, const RemoteKeyTable& table);

struct DecipheredReply {
    QByteArray content;  // bytes 1 .. len - P - 1 of the plain block
    bool ok = false;
};
// ParseDataPacket: from the unframed body (0x00, type, IMEI, ":", cipher), skipping imeiLength + 3
// bytes, the reply content without P and its padding.
DecipheredReply ParseDataPacket(const QByteArray& body, int imeiLength, const QString& password,
                                const RemoteKeyTable& table);

// The bytes of a sent request between its password and its padding (command with terminator, or
// command and data), read back from the unframed body with the key of the password it was sent
// under. Empty when the body does not hold one.
QByteArray requestBodyOf(const QByteArray& body, int imeiLength, const QString& sentPassword,
                         const RemoteKeyTable& table);

// The reply as the remote log may show it: its text up to the first ":" and its length (the rest
// may carry codes).
QString maskedReply(const QByteArray& content);

} // namespace ConnectionManagement
