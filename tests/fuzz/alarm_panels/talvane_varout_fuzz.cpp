// Arbitrary dumps through the Talvane size, marker and CRC check and layout copy. The first byte
// picks the layout index (some outside 0..18), the second whether the announced size is the
// layout's and whether a valid trailer is written, so the copy path is reached too.
#include "talvane_fuzz_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static TalvaneFuzzFixture f;
    if (size < 2) return 0;
    f.reset();
    const int index = int(data[0] % 21) - 1;
    const std::uint8_t mode = data[1];
    const std::size_t n = std::min<std::size_t>(size - 2, kAreaSize);
    std::memcpy(f.buf->ReceiveArea, data + 2, n);
    DevicePageRecord& r = f.buf->records[0];
    const auto layoutSize = talvaneLayoutSize(index);
    r.AnnouncedSize = (mode & 1) && layoutSize ? int(*layoutSize) : int(n);
    r.ReadPurpose = mode >> 4;
    if ((mode & 2) && layoutSize) {
        // A valid trailer: the check passes and the copy runs.
        std::span<std::uint8_t> image(f.buf->ReceiveArea, *layoutSize);
        const LayoutFamily& family = talvaneFamily(index);
        const std::size_t body = *layoutSize - family.trailerSize();
        if (family.crc16) {
            const std::uint16_t crc = family.crc16(image.first(body));
            image[body] = std::uint8_t(crc);
            image[body + 1] = std::uint8_t(crc >> 8);
            image[body + 2] = std::uint8_t(~crc);
            image[body + 3] = std::uint8_t(std::uint16_t(~crc) >> 8);
        }
        writeLe32(image.data() + *layoutSize - 4, kTalvaneMarker);
    }
    const int result = talvane_VarOut(f.ctx, r, index);
    if (result == 0 && layoutSize) {
        // What was read builds back into an image that passes its own check.
        std::span<std::uint8_t> out(f.buf->TransmitArea, *layoutSize);
        talvaneMainToImage(index, *f.main, out);
        if (checkImageTrailer(out, talvaneFamily(index)) != TrailerCheck::Ok) __builtin_trap();
    }
    return 0;
}
