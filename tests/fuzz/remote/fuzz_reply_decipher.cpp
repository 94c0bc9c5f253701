// Any unframed data body through reply deciphering and the read-back of a sent request, with
// every IMEI length and both code lengths: the content never runs outside the block.
#include "link/remote/remote_cipher.h"

#include <cstdlib>

using namespace ConnectionManagement;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const int imeiLength = data[0] % 20;
    const QString code = data[1] & 1 ? QStringLiteral("135790") : QStringLiteral("1234");
    const QByteArray body(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    const RemoteKeyTable table{};
    const DecipheredReply r = ParseDataPacket(body, imeiLength, code, table);
    if (r.ok && (r.content.isEmpty() || r.content.size() > body.size())) std::abort();
    const QByteArray sent = requestBodyOf(body, imeiLength, code, table);
    if (sent.size() > body.size()) std::abort();
    maskedReply(r.content);
    return 0;
}
