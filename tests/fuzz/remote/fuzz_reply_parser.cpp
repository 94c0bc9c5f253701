// Any run of deciphered replies through the reply parser, each against a pending request the input
// chooses: no reply reads past its content, and every image, chunk or transfer it hands on keeps
// to the announced bounds. Pieces may also arm a voice-file read or upload of their own size.
#include "link/remote/remote_parser.h"

#include <QList>

#include <cstdlib>

using namespace ConnectionManagement;

namespace {

constexpr int kMaxImage = 20480;
constexpr int kSlot = 32768;
int g_audioSize = 0;  // the voice read armed (0 none)

struct Events final : RemoteParserEvents {
    bool ProceedDeviceID(const RemoteDeviceId&, int) override { return true; }
    bool ProvideDeviceVersion(const QByteArray&) override { return true; }
    void ReadSettings(int) override {}
    void SettingsReaded(const QByteArray& image) override {
        if (image.isEmpty() || image.size() > kMaxImage) std::abort();
    }
    void SetIndications(bool, int, bool progress, int maximum, int value) override {
        if (progress && (value < 0 || value > maximum)) std::abort();
    }
    void ProvideAudioData(bool, int offset, const QByteArray& bytes) override {
        if (bytes.size() > 1024 || offset < 0 || offset + bytes.size() > g_audioSize) std::abort();
    }
    void CIDLogReaded(const QByteArray& bytes, int server) override {
        if (bytes.size() > kMaxImage || server < 0 || server > 2) std::abort();
    }
    void ProvideDatabaseData(bool, const QByteArray& bytes) override {
        if (bytes.size() > 122880) std::abort();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    Events events;
    int pending = 0;
    RemoteParserLink link;
    link.SendCommand = [&](int id) {
        pending = id;
        return true;
    };
    link.RequestValidation = [&](int id) { return id != 0 && id == pending; };
    link.SetNewRequestId = [&](int id) { pending = id; };
    RemoteParser parser(link, events);
    g_audioSize = 0;
    // Replies are separated by 0xFF; the byte before each names the pending request.
    const QByteArray all(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QByteArray& piece : all.split(char(0xFF))) {
        if (piece.isEmpty()) continue;
        // 0xC8: a voice read of the size in the next two bytes; 0xC9: an upload of the rest.
        if (std::uint8_t(piece[0]) == 0xC8 && piece.size() >= 3) {
            const int want = ((std::uint8_t(piece[1]) << 8) | std::uint8_t(piece[2])) % 21000;
            g_audioSize = parser.prepareAudioRead(kSlot, want) ? want : 0;
            continue;
        }
        if (std::uint8_t(piece[0]) == 0xC9) {
            g_audioSize = 0;
            parser.prepareAudioWrite(piece.mid(1), kSlot);
            continue;
        }
        pending = std::uint8_t(piece[0]) % 80;
        parser.RequestId(pending);
        parser.parse(piece.mid(1));
        const int n = parser.nextChunk();
        if (n < -1) std::abort();
        if (n >= 0 && parser.writeChunk(n).size() > 1024) std::abort();
        int address = -1;
        const QByteArray chunk = parser.audioChunk(&address);
        if (!chunk.isEmpty() && (chunk.size() > 1000 || address < kSlot || address + chunk.size() > kSlot + kMaxRemoteAudio))
            std::abort();
    }
    return 0;
}
