// Any byte stream through the de-framer, cut at an input-chosen point, and every frame it gives
// through unframing: frames stay within the bound, start and end with the marker, and unframe
// without reading past their ends.
#include "link/remote/remote_frame.h"

#include <cstdlib>

using namespace ConnectionManagement;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto* bytes = reinterpret_cast<const char*>(data + 1);
    const qsizetype n = qsizetype(size - 1);
    const qsizetype cut = n == 0 ? 0 : data[0] % (n + 1);
    StreamDeframer d;
    QList<QByteArray> frames = d.push(bytes, cut).frames;
    frames += d.push(bytes + cut, n - cut).frames;
    for (const QByteArray& f : frames) {
        if (f.size() > kMaxFrameBytes || f.size() < 3 || quint8(f.front()) != kFrameMarker ||
            quint8(f.back()) != kFrameMarker)
            std::abort();
        const Unframed u = DecodePacketFromServer(f);
        if (u.ok() && u.body.size() < 2) std::abort();
    }
    DecodePacketFromServer(QByteArray(bytes, n));
    return 0;
}
