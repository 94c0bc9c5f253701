#include "core/helpers/xxtea.h"

#include "core/error_log.h"

#include <climits>

namespace {

constexpr std::uint32_t kDelta = 0x9E3779B9u;

inline std::uint32_t mix(std::uint32_t y, std::uint32_t z, std::uint32_t sum, unsigned p, unsigned e,
                         const std::uint32_t k[4]) {
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[(p & 3u) ^ e] ^ z));
}

} // namespace

void btea(std::uint32_t* v, int n, const std::uint32_t k[4]) {
    if (n >= -1 && n <= 1) return;
    const bool encipher = n > 1;
    if (!v || !k || n == INT_MIN) {
        ErrorToFile(QString::fromLatin1(encipher ? "btea -> " : "(-)btea -> ") +
                    QStringLiteral("invalid data or key"));
        return;
    }
    const unsigned count = static_cast<unsigned>(encipher ? n : -n);
    unsigned rounds = 6 + 52 / count;
    if (encipher) {
        std::uint32_t sum = 0;
        std::uint32_t z = v[count - 1];
        while (rounds-- > 0) {
            sum += kDelta;
            const unsigned e = (sum >> 2) & 3u;
            unsigned p = 0;
            for (; p < count - 1; ++p) {
                const std::uint32_t y = v[p + 1];
                z = v[p] += mix(y, z, sum, p, e, k);
            }
            const std::uint32_t y = v[0];
            z = v[count - 1] += mix(y, z, sum, p, e, k);
        }
    } else {
        std::uint32_t sum = rounds * kDelta;
        std::uint32_t y = v[0];
        while (rounds-- > 0) {
            const unsigned e = (sum >> 2) & 3u;
            unsigned p = count - 1;
            for (; p > 0; --p) {
                const std::uint32_t z = v[p - 1];
                y = v[p] -= mix(y, z, sum, p, e, k);
            }
            const std::uint32_t z = v[count - 1];
            y = v[0] -= mix(y, z, sum, p, e, k);
            sum -= kDelta;
        }
    }
}
