#pragma once
// The USB form of a diagnostic frame: padded with 'H' to whole 16-byte blocks, AES-128-ECB under a
// key built from the connection's PIN and the installation's ten-word table, escaped (0x0A and
// 0x0D only) and ended by 0x0D. The key scheme keeps casual readers out; it is obfuscation, not
// security. Keys, PINs and decrypted frames are never logged.
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace diag {

using DiagKey = std::array<std::uint8_t, 16>;
// The ten words indexed by a PIN digit (`codeTable`).
struct DiagKeyTable {
    std::array<std::uint32_t, 10> words{};
};

inline constexpr int kMaxDecodedLine = 256;  // an answer frame plus padding fits here
inline constexpr std::uint8_t kPadByte = 0x48;

// DiagnosticKeyWords of Resources/site.dat; nullopt when missing, malformed or all zero (a real
// device needs the installation's own table).
std::optional<DiagKeyTable> diagnosticKeyTableFromSite();
std::optional<DiagKeyTable> diagnosticKeyTable(const QString& text);

// CreateEncryptionKey: four words from the first four digits (`generateKey`: table[digit] + its
// character code), a six-digit PIN folds digits five and six into words 0 and 1, any other length
// uses four; each word least significant byte first. nullopt unless the PIN is 4 or more digits.
std::optional<DiagKey> CreateEncryptionKey(const QString& pin, const DiagKeyTable& table);

// AES-128-ECB over whole 16-byte blocks in place; false when the size is not a multiple of 16.
bool aesEcb(std::span<std::uint8_t> blocks, const DiagKey& key, bool encrypt);

// encodeDiagnosticMessage: 0x0A -> 0x7A 0x5E, 0x0D -> 0x7B 0x5F, every other byte as it is.
std::vector<std::uint8_t> encodeDiagnosticMessage(std::span<const std::uint8_t> in);
// decodeDiagnosticMessage: 0x7A 0x5E -> 0x0A, 0x7B 0x5F -> 0x0D; a lone 0x7A or 0x7B is copied
// and the byte behind it read on its own. Reads exactly the given input.
std::vector<std::uint8_t> decodeDiagnosticMessage(std::span<const std::uint8_t> in);

// The bytes written to the device for one request frame (pad, encrypt, escape, 0x0D).
std::vector<std::uint8_t> sealUsbFrame(std::span<const std::uint8_t> frame, const DiagKey& key);

// A received line (without its 0x0D) read as an answer: decoded, at most 256 bytes of whole
// blocks, decrypted, L below 253 and the frame check holding. The frame (L + 4 bytes) or nullopt.
std::optional<std::vector<std::uint8_t>> openUsbLine(std::span<const std::uint8_t> line, const DiagKey& key);

} // namespace diag
