/*
 * Turns commands into enciphered request payloads and enciphered bodies back into plain bytes. The
 * two PrepareDataArray functions check the size and share buildRequest, which lays out the block
 * and has EncryptDataPacket pad and encipher it. ParseDataPacket reads replies and requestBodyOf
 * reads back sent requests, both through decipherBlock. Both directions meet in runCipher, which
 * derives the key anew for each call, so reading a block takes the same password and table as
 * building it.
 */
#include "link/remote/remote_cipher.h"

#include "core/helpers/xxtea.h"
#include "core/site_settings.h"

#include <QStringList>

#include <cstring>

namespace ConnectionManagement {

std::optional<RemoteKeyTable> RemoteKeyTable::parse(const QString& text) {
    const QStringList parts = text.split(',');
    if (parts.size() != 10) return std::nullopt;
    RemoteKeyTable t;
    for (int i = 0; i < 10; ++i) {
        const QString w = parts[i].trimmed();
        if (w.isEmpty() || w.size() > 8) return std::nullopt;
        // isDigit also accepts digits of other scripts, hence the ASCII bound.
        for (QChar c : w)
            if (!(c.isDigit() && c.unicode() < 128) && !QStringLiteral("abcdefABCDEF").contains(c)) return std::nullopt;
        bool ok = false;
        t.words[std::size_t(i)] = w.toUInt(&ok, 16);
        if (!ok) return std::nullopt;
    }
    return t;
}

std::optional<RemoteKeyTable> RemoteKeyTable::fromSite() {
    return parse(SiteSettings::instance().value(QStringLiteral("RemoteKeyWords")));
}

bool passwordDigitsOnly(const QString& password) {
    for (QChar c : password)
        if (c < u'0' || c > u'9') return false;
    return true;
}

std::optional<RemoteKey> CreateEncryptionKey(const QByteArray& password, const RemoteKeyTable& table) {
    if (password.size() < 4) return std::nullopt;
    for (char c : password)
        if (c < '0' || c > '9') return std::nullopt;
    RemoteKey key{};
    for (int i = 0; i < 4; ++i) {
        const auto c = std::uint8_t(password[i]);
        key[std::size_t(i)] = table.words[std::size_t(c - '0')] + c;
    }
    // For "123456" the digit 5 adds words[5] to key[0] and 6 adds words[6] to key[1], this time
    // without the character code. The unsigned sums wrap modulo 2^32.
    for (qsizetype i = 4; i < password.size(); ++i)
        key[std::size_t(i % 4)] += table.words[std::size_t(std::uint8_t(password[i]) - '0')];
    return key;
}

QString textRequestPassword(const QString& inUse, const QString& factoryDefault) {
    // Lengths of 4, 6 and above 6 keep the password in use; a seven-character one is kept here but
    // replaced for a binary request.
    return inUse.size() < 4 || inUse.size() == 5 ? factoryDefault : inUse;
}

QString binaryRequestPassword(const QString& inUse, const QString& factoryDefault) {
    return inUse.size() == 4 || inUse.size() == 6 ? inUse : factoryDefault;
}

namespace {

// Runs XXTEA over the whole words of `block` (n > 0 enciphers, n < 0 deciphers).
bool runCipher(QByteArray& block, const QString& password, const RemoteKeyTable& table, bool encipher) {
    if (!passwordDigitsOnly(password)) return false;
    const auto key = CreateEncryptionKey(password.toLatin1(), table);
    if (!key) return false;
    const int words = int(block.size() / 4);
    std::vector<std::uint32_t> v(std::size_t(words), 0);
    for (int w = 0; w < words; ++w) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(block.constData()) + w * 4;
        // Bytes are joined low byte first by shifts, so the result does not depend on the PC's
        // byte order; the loop after the cipher splits the words the same way.
        v[std::size_t(w)] = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                            std::uint32_t(p[3]) << 24;
    }
    // XXTEA needs at least two words. A request always has them: P and four digits are already
    // five bytes, padded to eight.
    if (words > 1) btea(v.data(), encipher ? words : -words, key->data());
    for (int w = 0; w < words; ++w) {
        char* p = block.data() + w * 4;
        for (int b = 0; b < 4; ++b) p[b] = char((v[std::size_t(w)] >> (8 * b)) & 0xFF);
    }
    return true;
}

BuiltRequest buildRequest(const QByteArray& plainTail, const QString& password, const QByteArray& imei,
                          const RemoteKeyTable& table) {
    BuiltRequest r;
    QByteArray block;
    block.reserve(kMaxPlainBlock);
    // The first byte only holds the place of P, which EncryptDataPacket writes once the padding is
    // known.
    block.append('\0').append(password.toLatin1()).append(plainTail);
    if (!EncryptDataPacket(block, password, table)) {
        r.error = QStringLiteral("Send failed: the password in use is not a 4- or 6-digit code.");
        return r;
    }
    r.payload = imei + ':' + block;
    return r;
}

} // namespace

bool EncryptDataPacket(QByteArray& block, const QString& password, const RemoteKeyTable& table) {
    if (block.isEmpty()) return false;
    // The length includes the reserved first byte: "OFF" with a four-digit password is 1 + 4 + 3 +
    // 1 = 9 bytes, so P is 3 and the block 12.
    const int p = padCount(int(block.size()));
    block.append(QByteArray(p, 'H'));
    block[0] = char(p);
    return runCipher(block, password, table, true);
}

bool decipherBlock(QByteArray& block, const QString& password, const RemoteKeyTable& table) {
    return runCipher(block, password, table, false);
}

BuiltRequest PrepareDataArrayFromStr(const QByteArray& command, const QString& password, const QByteArray& imei,
                                     const RemoteKeyTable& table) {
    // The 2 counts the P byte and the terminator. Padding needs no share: kMaxPlainBlock is a
    // multiple of 4, so rounding up cannot pass it.
    const int length = int(password.size() + command.size() + 2);
    if (length > kMaxPlainBlock) return {{}, QStringLiteral("Send failed: data oversize.")};
    return buildRequest(command + '\0', password, imei, table);
}

BuiltRequest PrepareDataArrayFromArr(const QByteArray& command, const QByteArray& data, const QString& password,
                                     const QByteArray& imei, const RemoteKeyTable& table) {
    const int length = int(password.size() + command.size() + data.size() + 1);
    if (length > kMaxPlainBlock)
        return {{},
                QStringLiteral("Send failed: data oversize << ") + QString::fromLatin1(command) +
                    QStringLiteral(" << data len: ") + QString::number(data.size())};
    return buildRequest(command + data, password, imei, table);
}

DecipheredReply ParseDataPacket(const QByteArray& body, int imeiLength, const QString& password,
                                const RemoteKeyTable& table) {
    DecipheredReply r;
    const qsizetype skip = qsizetype(imeiLength) + 3;
    if (imeiLength < 0 || body.size() <= skip) return r;
    QByteArray block = body.mid(skip);
    if (!decipherBlock(block, password, table)) return r;
    // Read unsigned, as a negative P would lengthen the content instead of shortening it.
    const int p = std::uint8_t(block[0]);
    const qsizetype contentLength = block.size() - p - 1;
    // Also catches a P larger than the block, and leaves ok false.
    if (contentLength <= 0) return r;
    r.content = block.mid(1, contentLength);
    r.ok = true;
    return r;
}

QByteArray requestBodyOf(const QByteArray& body, int imeiLength, const QString& sentPassword,
                         const RemoteKeyTable& table) {
    const qsizetype skip = qsizetype(imeiLength) + 3;
    if (imeiLength < 0 || body.size() <= skip) return {};
    QByteArray block = body.mid(skip);
    if (block.size() % 4 != 0 || !decipherBlock(block, sentPassword, table)) return {};
    const int p = std::uint8_t(block[0]);
    const qsizetype from = 1 + sentPassword.size();
    // The 12-byte "OFF" block with a four-digit password gives 12 - 3 - 5 = 4 bytes, the command
    // and its 0x00.
    const qsizetype length = block.size() - p - from;
    // Finding the sent password in front shows that the key fitted; padCount never yields a P
    // above 3.
    if (p > 3 || length <= 0 || block.mid(1, sentPassword.size()) != sentPassword.toLatin1()) return {};
    return block.mid(from, length);
}

QString maskedReply(const QByteArray& content) {
    const qsizetype colon = content.indexOf(':');
    QByteArray head = colon < 0 ? content : content.left(colon + 1);
    // Only printable ASCII of the head is shown; a reply without ":" shows at most 16 characters.
    if (colon < 0 && head.size() > 16) head = head.left(16);
    // "VER:1.0" is shown as "VER: [7 bytes]"; the count covers the whole content.
    QString shown;
    for (char c : head) shown += (c >= 0x20 && c < 0x7F) ? QChar(c) : QChar('.');
    return shown + QStringLiteral(" [") + QString::number(content.size()) + QStringLiteral(" bytes]");
}

} // namespace ConnectionManagement
