/*
 * Turns diagnostic frames into lines for the USB link and back, and derives the key both
 * directions use. Sending pads, encrypts, escapes and then adds the terminator; receiving undoes
 * these steps in reverse and checks the frame last. Escaping has to follow encryption, because
 * encrypted bytes can take any value and 0x0D must appear only as the line end.
 */
#include "features/diagnostics/diag_cipher.h"

#include "core/site_settings.h"
#include "features/diagnostics/diag_packet.h"
#include "link/remote/remote_cipher.h"

#include <openssl/evp.h>

#include <algorithm>
#include <memory>

namespace diag {

std::optional<DiagKeyTable> diagnosticKeyTable(const QString& text) {
    const std::optional<ConnectionManagement::RemoteKeyTable> t = ConnectionManagement::RemoteKeyTable::parse(text);
    if (!t || std::all_of(t->words.begin(), t->words.end(), [](std::uint32_t w) { return w == 0; }))
        return std::nullopt;
    return DiagKeyTable{t->words};
}

std::optional<DiagKeyTable> diagnosticKeyTableFromSite() {
    return diagnosticKeyTable(SiteSettings::instance().value(QStringLiteral("DiagnosticKeyWords")));
}

std::optional<DiagKey> CreateEncryptionKey(const QString& pin, const DiagKeyTable& table) {
    if (pin.size() < 4 || !ConnectionManagement::passwordDigitsOnly(pin)) return std::nullopt;
    // Lengths other than six are cut to four digits, so 12345 gives the same key as 1234.
    const qsizetype n = pin.size() == 6 ? 6 : 4;
    const std::optional<ConnectionManagement::RemoteKey> words =
        ConnectionManagement::CreateEncryptionKey(pin.left(n).toLatin1(), {table.words});
    if (!words) return std::nullopt;
    DiagKey key{};
    // Byte order is fixed by shifts, not by the host: the word 0x11223344 becomes 44 33 22 11.
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t b = 0; b < 4; ++b) key[4 * i + b] = std::uint8_t((*words)[i] >> (8 * b));
    return key;
}

bool aesEcb(std::span<std::uint8_t> blocks, const DiagKey& key, bool encrypt) {
    if (blocks.size() % 16 != 0) return false;
    if (blocks.empty()) return true;
    const std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, key.data(), nullptr, encrypt ? 1 : 0) != 1)
        return false;
    // With padding on, OpenSSL would hold back the last block when decrypting. With it off, one
    // update call returns as many bytes as it was given, which the length check confirms.
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    int out = 0;
    // ECB: every block on its own, so in place over the whole run is the same as block by block.
    return EVP_CipherUpdate(ctx.get(), blocks.data(), &out, blocks.data(), int(blocks.size())) == 1 &&
           out == int(blocks.size());
}

std::vector<std::uint8_t> encodeDiagnosticMessage(std::span<const std::uint8_t> in) {
    std::vector<std::uint8_t> out;
    // Only an estimate, 19 bytes for an input of 16; the vector grows when more bytes need
    // escaping.
    out.reserve(in.size() + in.size() / 8 + 1);
    for (std::uint8_t b : in) {
        if (b == 0x0A) out.insert(out.end(), {0x7A, 0x5E});
        else if (b == 0x0D) out.insert(out.end(), {0x7B, 0x5F});
        else out.push_back(b);
    }
    return out;
}

std::vector<std::uint8_t> decodeDiagnosticMessage(std::span<const std::uint8_t> in) {
    std::vector<std::uint8_t> out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        const std::uint8_t b = in[i];
        // The bound check comes first, so an input ending in 0x7A is copied without reading past
        // the end. The bytes 7A 5E 41 become 0A 41.
        if (i + 1 < in.size() && b == 0x7A && in[i + 1] == 0x5E) {
            out.push_back(0x0A);
            ++i;
        } else if (i + 1 < in.size() && b == 0x7B && in[i + 1] == 0x5F) {
            out.push_back(0x0D);
            ++i;
        } else {
            out.push_back(b);
        }
    }
    return out;
}

std::vector<std::uint8_t> sealUsbFrame(std::span<const std::uint8_t> frame, const DiagKey& key) {
    std::vector<std::uint8_t> plain(frame.begin(), frame.end());
    // Rounds up to whole blocks: 20 bytes become 32, while 16 stay 16.
    plain.resize((plain.size() + 15) / 16 * 16, kPadByte);
    // An empty result means failure, since a sealed line holds at least its 0x0D.
    if (!aesEcb(plain, key, true)) return {};
    std::vector<std::uint8_t> out = encodeDiagnosticMessage(plain);
    out.push_back(0x0D);
    return out;
}

std::optional<std::vector<std::uint8_t>> openUsbLine(std::span<const std::uint8_t> line, const DiagKey& key) {
    // A line whose escapes alone would make it too long is no frame: skip decoding it at all.
    if (line.empty() || line.size() > 2 * kMaxDecodedLine) return std::nullopt;
    std::vector<std::uint8_t> frame = decodeDiagnosticMessage(line);
    if (frame.size() > kMaxDecodedLine || frame.size() % 16 != 0) return std::nullopt;
    if (!aesEcb(frame, key, false)) return std::nullopt;
    // A line that is not empty decodes to at least one byte, so after the multiple-of-16 check
    // there are 16 or more to read the length from. The limit keeps L + 4 within 256.
    if (ParseLen(frame.data()) >= 253 || !IsDiagnosticRequest(frame)) return std::nullopt;
    // Cuts the padding off: L of 20 leaves 24 bytes of a 32-byte block run.
    frame.resize(std::size_t(ParseLen(frame.data())) + 4);
    return frame;
}

} // namespace diag
