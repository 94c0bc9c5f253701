/*
 * Checks the voice path end to end: WAV bytes become samples plus a gain, the encoder turns these
 * into a slot header and 20-byte frames, and the header and frames are read back. Hand-built
 * inputs cover the refusals and boundaries, while sox and the Speex tools supply independent
 * material for the import, the encoder and the decoder. Tests that cannot work without such a tool
 * are skipped, and the soxi checks are left out when it is not installed. The recorder test runs
 * on a fake clock with a fed capture, so whole recordings pass without waiting.
 */
#include "core/helpers/crc.h"
#include "core/paths.h"
#include "features/voice/voice_codec.h"
#include "features/voice/voice_recorder.h"
#include "features/voice/wav_file.h"
#include "link/usb/link_timer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

namespace {

using voice::SlotHeader;
using voice::SlotKind;
using voice::WavImport;

// A program with a tool of the system (sox, speexenc...) or nothing when it is not installed.
std::optional<QByteArray> run(const QString& program, const QStringList& args) {
    // A tool that is not installed gives the same nullopt as one that fails or runs past 60
    // seconds. A test that wants to skip rather than fail must therefore look the tool up itself
    // first.
    if (QStandardPaths::findExecutable(program).isEmpty()) return std::nullopt;
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return std::nullopt;
    return p.readAllStandardOutput();
}

// A file that cannot be opened reads as empty, so callers check the size or the packet count
// before indexing into the result.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class VoiceFiles : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so the folder and its files go away with the test
    // that made them.
    QTemporaryDir dir;
    // A WAV made by sox: "sox -n -r RATE -c CH -b BITS -e ENC out.wav synth SECONDS sine 440".
    QString sox(const QString& name, double seconds, int rate = 8000, int channels = 1, int bits = 8) {
        const QString path = dir.filePath(name);
        // WAV stores 8-bit samples unsigned and wider ones signed, so the encoding has to follow
        // the bit depth.
        const auto ok = run("sox", {"-n", "-r", QString::number(rate), "-c", QString::number(channels), "-b",
                                    QString::number(bits), "-e", bits == 8 ? "unsigned-integer" : "signed-integer",
                                    path, "synth", QString::number(seconds), "sine", "440"});
        return ok ? path : QString();
    }
};

// Spaced upper-case text lets gtest print a mismatch byte by byte, in the form the expected
// headers are written in.
std::string hex(const QByteArray& b) { return b.toHex(' ').toUpper().toStdString(); }

// sox fixtures through the import and the encoder: frame counts, sizes and headers per slot kind,
// and the refusals.
TEST_F(VoiceFiles, SoxFilesImportAndEncodePerSlotKind) {
    if (QStandardPaths::findExecutable("sox").isEmpty()) GTEST_SKIP() << "sox is not installed";
    // The header starts with the frame count, low byte first: 2C 01 is 0x012C = 300. A frame
    // covers 160 samples, so 6.5 s is 52,000 samples or 325 frames, held to the 300 of a Talvane
    // message: 4 + 20 * 300 = 6,004 bytes. The 2.01 s clip stays below its limit: 16,080 samples
    // give 100 whole frames, and 2 + 20 * 100 = 2,002 bytes.
    struct Case {
        const char* name;
        double seconds;
        SlotKind kind;
        int frames;
        int size;
        const char* header;
    } cases[] = {
        {"talvane.wav", 6.5, SlotKind::TalvaneMessage, 300, 6004, "2C 01 01 B5"},
        {"lorvik.wav", 2.01, SlotKind::LorvikMessage, 100, 2002, "64 00"},
        {"intro.wav", 25, SlotKind::TalvaneIntro, 1000, 20004, "E8 03 01 E9"},
        {"lorvik_full.wav", 30, SlotKind::LorvikMessage, 749, 14982, "ED 02"},
    };
    for (const Case& c : cases) {
        const QString path = sox(c.name, c.seconds);
        ASSERT_FALSE(path.isEmpty()) << c.name;
        const auto lim = voice::slotLimits(c.kind);
        const WavImport w = voice::importWavFile(path, lim.importBytes, {});
        ASSERT_EQ(w.status, WavImport::Status::Ok) << c.name;
        // The import keeps the whole clip here, so the shortening to 300, 1000 or 749 frames
        // happens in encodeVoice. Adding 0.5 rounds to the nearest sample, as a product like 2.01
        // * 8000 can land just under 16,080.
        EXPECT_EQ(w.data.size(), qsizetype(c.seconds * 8000 + 0.5)) << c.name;
        const QByteArray file = voice::encodeVoice(w.data, w.gain, c.kind);
        EXPECT_EQ(file.size(), c.size) << c.name;
        EXPECT_EQ(hex(file.left(lim.headerSize)), c.header) << c.name;
        // Just the header bytes are passed, so the file size must be worked out from the frame
        // count and the kind.
        const SlotHeader h = voice::readSlotHeader(file.left(lim.headerSize), c.kind);
        EXPECT_EQ(h.state, SlotHeader::State::File) << c.name;
        EXPECT_EQ(h.frames, c.frames) << c.name;
        EXPECT_EQ(h.fileSize, c.size) << c.name;
    }
    // Not the program's format: refused as such.
    for (auto [rate, channels, bits] : {std::tuple{8000, 1, 16}, {8000, 2, 8}, {22050, 1, 8}}) {
        // Each combination departs from 8000 Hz, mono, 8-bit in one property, so every one of the
        // three checks has to refuse by itself.
        const QString path = sox(QString("fmt_%1_%2_%3.wav").arg(rate).arg(channels).arg(bits), 1, rate, channels, bits);
        ASSERT_FALSE(path.isEmpty());
        EXPECT_EQ(voice::importWavFile(path, 1920000, {}).status, WavImport::Status::WrongFormat) << rate << channels << bits;
    }
    // Ten minutes on a Talvane slot: the question names the 360 s beyond the cap; No discards.
    const QString longFile = sox("long.wav", 600);
    // Stays -1 if the question is never put. The clip is 600 * 8000 = 4,800,000 bytes and the cap
    // 1,920,000 bytes, or 240 s, which leaves 360 s over.
    int asked = -1;
    const WavImport refused = voice::importWavFile(longFile, 1920000, [&](int s) {
        asked = s;
        return false;
    });
    EXPECT_EQ(asked, 360);
    EXPECT_EQ(refused.status, WavImport::Status::Refused);
    EXPECT_TRUE(refused.data.isEmpty());
    // Answering yes keeps the start of the clip up to the cap and reports Ok, so the status alone
    // does not tell that it was shortened.
    const WavImport cut = voice::importWavFile(longFile, 1920000, [](int) { return true; });
    EXPECT_EQ(cut.status, WavImport::Status::Ok);
    EXPECT_EQ(cut.data.size(), 1920000);
}

// Hand-made files: the chunk walk and the checks that end an import.
TEST(WavImport, ChunkWalkAndRefusals) {
    // Keeps the first 36 bytes of a real header: 12 of RIFF and WAVE, then the format chunk with
    // its 8-byte head and 16-byte body. The id at offset 12 and the low byte of the format tag at
    // 20 can be spoiled, and the caller's chunks follow.
    const auto wav = [](const QByteArray& chunks, const char* fmtId = "fmt ", std::uint16_t tag = 1) {
        QByteArray h = voice::wavHeader(0).left(36);
        h.replace(12, 4, fmtId);
        h[20] = char(tag);
        QByteArray f = h + chunks;
        // The RIFF size leaves out its own 8 bytes of id and length, and is recomputed because the
        // chunks change the total.
        const std::uint32_t riff = std::uint32_t(f.size() - 8);
        for (int i = 0; i < 4; ++i) f[4 + i] = char((riff >> (8 * i)) & 0xFF);
        return f;
    };
    // A declared size of 0 or more replaces the true one, which is how a chunk can claim more than
    // it holds.
    const auto chunk = [](const char* id, const QByteArray& body, std::int64_t declared = -1) {
        const std::uint32_t n = std::uint32_t(declared < 0 ? body.size() : declared);
        QByteArray c(id, 4);
        for (int i = 0; i < 4; ++i) c.append(char((n >> (8 * i)) & 0xFF));
        c += body;
        // RIFF chunks start on even offsets, and the pad byte is not counted in the size. "abc"
        // declares 3 but takes 4 bytes, so a walk that ignores the padding would miss the next
        // chunk id.
        if (body.size() & 1) c.append('\0');
        return c;
    };
    // A LIST of odd size before the data, then two data chunks: both kept, the gain over both.
    const WavImport two = voice::importWav(
        wav(chunk("LIST", "abc") + chunk("data", QByteArray(10, char(100))) + chunk("data", QByteArray(4, char(200)))),
        1920000, {});
    ASSERT_EQ(two.status, WavImport::Status::Ok);
    EXPECT_EQ(two.data.size(), 14);
    // The peak is taken over both chunks: 32767 / 200 = 163. Looking at the first chunk alone
    // would give 32767 / 100 = 327, and 200 * 327 would overflow 16 bits.
    EXPECT_EQ(two.gain, 32767 / 200);
    // Silence: gain 1, not a division by zero.
    EXPECT_EQ(voice::importWav(wav(chunk("data", QByteArray(8, '\0'))), 1920000, {}).gain, 1);
    // A data chunk declaring more than the file holds: what is there is kept.
    const WavImport shortData = voice::importWav(wav(chunk("data", QByteArray(6, char(9)), 5000)), 1920000, {});
    EXPECT_EQ(shortData.status, WavImport::Status::Ok);
    EXPECT_EQ(shortData.data.size(), 6);

    // A valid file that the first cases damage in one place. Its format chunk ends at byte 36, so
    // keeping 30 bytes cuts inside it.
    const QByteArray good = wav(chunk("data", QByteArray(8, char(50))));
    struct Case {
        const char* what;
        QByteArray file;
        WavImport::Status status;
    } cases[] = {
        {"not RIFF", QByteArray("RIFX") + good.mid(4), WavImport::Status::Corrupted},
        {"not WAVE", good.left(8) + "WAVX" + good.mid(12), WavImport::Status::Corrupted},
        {"cut inside the format chunk", good.left(30), WavImport::Status::Corrupted},
        {"no data chunk", wav(chunk("LIST", "abcd")), WavImport::Status::Corrupted},
        {"first chunk not fmt", wav(chunk("data", "ab"), "junk"), WavImport::Status::NotPcm},
        {"format tag not PCM", wav(chunk("data", "ab"), "fmt ", 3), WavImport::Status::NotPcm},
        {"empty", QByteArray(), WavImport::Status::Corrupted},
    };
    for (const Case& c : cases) EXPECT_EQ(voice::importWav(c.file, 1920000, {}).status, c.status) << c.what;
    // A file that cannot be opened has its own status, apart from Corrupted, which an empty file
    // gets.
    EXPECT_EQ(voice::importWavFile("/nonexistent/x.wav", 1920000, {}).status, WavImport::Status::OpenFailed);
}

// The frame that reaches the end of the data is not stored: 16,000 samples give 99 frames,
// 16,080 give 100; the header follows the kind.
TEST(VoiceEncoding, LastFrameRuleAndHeaders) {
    // For one sample or more these counts equal (samples - 1) / 160 in whole numbers: 160 gives 0,
    // 161 gives 1, 16,000 gives 99 and 16,080 gives 100. No samples still produce a header, with a
    // count of 0.
    struct Case {
        int samples;
        SlotKind kind;
        int frames;
    } cases[] = {
        {16000, SlotKind::LorvikMessage, 99},  {16080, SlotKind::LorvikMessage, 100},
        {160, SlotKind::TalvaneMessage, 0},    {161, SlotKind::TalvaneMessage, 1},
        {0, SlotKind::TalvaneIntro, 0},
    };
    for (const Case& c : cases) {
        const QByteArray f = voice::encodeVoice(QByteArray(c.samples, char(128)), 255, c.kind);
        const int h = voice::slotLimits(c.kind).headerSize;
        EXPECT_EQ(f.size(), h + 20 * c.frames) << c.samples;
        // The casts to unsigned matter where char is signed: a low byte such as 0xE8 would
        // otherwise extend its sign and spoil the count.
        EXPECT_EQ(std::uint8_t(f[0]) | (std::uint8_t(f[1]) << 8), c.frames) << c.samples;
        // The 4-byte Talvane header adds a byte of 1 and a CRC-8 over the three bytes before it.
        // The 2-byte Lorvik header is the count alone.
        if (h == 4) {
            EXPECT_EQ(f[2], 1);
            EXPECT_EQ(std::uint8_t(f[3]), crc8(reinterpret_cast<const std::uint8_t*>(f.constData()), 3));
        }
    }
}

// A header read back from a slot: empty, corrupted, out of range for its kind, or a file.
TEST(VoiceSlotHeader, ReadBackStates) {
    // Builds a header whose CRC is right for any count, so that the range check, not the CRC,
    // decides cases such as 301.
    const auto talvane = [](int n) {
        QByteArray h;
        h.append(char(n & 0xFF)).append(char(n >> 8)).append(char(1));
        h.append(char(crc8(reinterpret_cast<const std::uint8_t*>(h.constData()), 3)));
        return h;
    };
    // The limits are tried on both sides: 300 is a file and 301 is not, 1000 and 1001 likewise on
    // the intro. An erased count of FFFF must read as Empty, not as 65,535 frames out of range.
    // The bad CRC case is the 300-frame header with 00 in place of B5. In every state but File the
    // size is 0.
    struct Case {
        const char* what;
        QByteArray bytes;
        SlotKind kind;
        SlotHeader::State state;
        int size;
    } cases[] = {
        {"erased", QByteArray::fromHex("FFFF0000"), SlotKind::TalvaneMessage, SlotHeader::State::Empty, 0},
        {"bad CRC", QByteArray::fromHex("2C010100"), SlotKind::TalvaneMessage, SlotHeader::State::Corrupted, 0},
        {"no frames", talvane(0), SlotKind::TalvaneMessage, SlotHeader::State::NoFile, 0},
        {"300 on a message", talvane(300), SlotKind::TalvaneMessage, SlotHeader::State::File, 6004},
        {"301 on a message", talvane(301), SlotKind::TalvaneMessage, SlotHeader::State::NoFile, 0},
        {"1000 on the intro", talvane(1000), SlotKind::TalvaneIntro, SlotHeader::State::File, 20004},
        {"1001 on the intro", talvane(1001), SlotKind::TalvaneIntro, SlotHeader::State::NoFile, 0},
        {"749 on a Lorvik", QByteArray::fromHex("ED02"), SlotKind::LorvikMessage, SlotHeader::State::File, 14982},
        {"751 on a Lorvik", QByteArray::fromHex("EF02"), SlotKind::LorvikMessage, SlotHeader::State::NoFile, 0},
        {"too short", QByteArray::fromHex("2C"), SlotKind::LorvikMessage, SlotHeader::State::Empty, 0},
    };
    for (const Case& c : cases) {
        const SlotHeader h = voice::readSlotHeader(c.bytes, c.kind);
        EXPECT_EQ(h.state, c.state) << c.what;
        EXPECT_EQ(h.fileSize, c.size) << c.what;
    }
    EXPECT_EQ(voice::readSlotHeaderHex("FFFF0000", SlotKind::TalvaneMessage).state, SlotHeader::State::Empty);
    // toHex writes lower case while the literal above is upper case, so the hex reader has to take
    // both.
    EXPECT_EQ(voice::readSlotHeaderHex(talvane(300).toHex(), SlotKind::TalvaneMessage).fileSize, 6004);
    // Text that is not hex counts as NoFile, neither Empty nor Corrupted.
    EXPECT_EQ(voice::readSlotHeaderHex("2C01ZZ", SlotKind::TalvaneMessage).state, SlotHeader::State::NoFile);
}

// The packets of an Ogg stream (every page's segments joined), enough for speexenc's output.
std::vector<QByteArray> oggPackets(const QByteArray& ogg) {
    std::vector<QByteArray> packets;
    // Declared outside the page loop because a packet may run on into the next page.
    QByteArray current;
    qsizetype at = 0;
    // An Ogg page header has 27 fixed bytes, the last being the number of segments, followed by
    // one length byte per segment and then the body. The walk ends at the first place without a
    // full header or the OggS mark.
    while (at + 27 <= ogg.size() && ogg.mid(at, 4) == "OggS") {
        const int segments = std::uint8_t(ogg[at + 26]);
        qsizetype body = at + 27 + segments;
        for (int i = 0; i < segments; ++i) {
            const int len = std::uint8_t(ogg[at + 27 + i]);
            current += ogg.mid(body, len);
            body += len;
            // A length of 255 means the packet goes on, and a shorter one ends it: 300 bytes are
            // stored as 255 + 45, and 510 as 255 + 255 + 0. A packet still open when the pages run
            // out is not returned.
            if (len < 255) {
                packets.push_back(current);
                current.clear();
            }
        }
        at = body;
    }
    return packets;
}

// The frames are what the reference Speex encoder makes of the same samples, and the decoder's
// 8-bit samples are the reference decoder's output mapped the same way.
TEST_F(VoiceFiles, FramesMatchTheReferenceEncoderAndDecoder) {
    if (QStandardPaths::findExecutable("speexenc").isEmpty() || QStandardPaths::findExecutable("speexdec").isEmpty())
        GTEST_SKIP() << "speex tools are not installed";
    QByteArray samples;
    // The sine plus a small sawtooth stays between 28 and 234, so no sample wraps around in 8
    // bits.
    for (int i = 0; i < 16080; ++i) samples.append(char(128 + int(100 * std::sin(i * 0.3)) + (i % 7)));
    const int gain = voice::wavGain(samples);
    QByteArray pcm16;
    for (char c : samples) {
        // The unsigned byte is multiplied as it is, without taking off 128, and the encoder must
        // do the same for the frames to match. With a peak of 234 the gain would be 140 and the
        // largest value 32,760, still within 16 bits.
        const int v = std::uint8_t(c) * gain;
        pcm16.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
    }
    QFile raw(dir.filePath("in.raw"));
    ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
    raw.write(pcm16);
    // Closing flushes the samples to disk before speexenc opens the file.
    raw.close();
    // Narrowband quality 4 gives 20-byte frames of 20 ms, the frame size of the slots. Another
    // quality would change the size and no frame could match.
    ASSERT_TRUE(run("speexenc", {"-n", "--quality", "4", "--comp", "1", "--rate", "8000", "--16bit", "--le",
                                 dir.filePath("in.raw"), dir.filePath("out.spx")}));
    const auto packets = oggPackets(readAll(dir.filePath("out.spx")));
    const QByteArray file = voice::encodeVoice(samples, gain, SlotKind::LorvikMessage);
    const int n = (file.size() - 2) / 20;
    ASSERT_EQ(n, 100);
    // An Ogg Speex stream opens with a header packet and a comment packet, so frame k is packet 2
    // + k. The encoder may add packets at the end, hence at least and not exactly.
    ASSERT_GE(int(packets.size()), 2 + n);
    for (int k = 0; k < n; ++k) ASSERT_EQ(hex(file.mid(2 + 20 * k, 20)), hex(packets[std::size_t(2 + k)])) << "frame " << k;

    ASSERT_TRUE(run("speexdec", {dir.filePath("out.spx"), dir.filePath("dec.raw")}));
    const QByteArray ref = readAll(dir.filePath("dec.raw"));
    const QByteArray ours = voice::decodeVoice(file, SlotKind::LorvikMessage);
    // Each 20-byte frame decodes to 160 one-byte samples, so 100 frames give 16,000.
    ASSERT_EQ(ours.size(), 20 * n * 8);
    ASSERT_GE(ref.size(), 2 * ours.size());
    for (qsizetype i = 0; i < ours.size(); ++i) {
        const int s = std::int16_t(std::uint8_t(ref[2 * i]) | (std::uint8_t(ref[2 * i + 1]) << 8));
        // Dividing by 128 rather than 256 doubles the level, and the clamp takes what no longer
        // fits: -12,800 gives 28, 0 gives 128, and 20,000 gives 284, held at 255.
        ASSERT_EQ(std::uint8_t(ours[i]), std::clamp(s / 128 + 128, 0, 255)) << "sample " << i;
    }
    // As a WAV file the decoding is 8000 Hz mono 8-bit.
    QString error;
    ASSERT_TRUE(voice::writeDecodedWav(dir.filePath("decoder.wav"), file, SlotKind::LorvikMessage, &error))
        << error.toStdString();
    if (const auto info = run("soxi", {dir.filePath("decoder.wav")})) {
        EXPECT_TRUE(info->contains("8000")) << info->toStdString();
        EXPECT_TRUE(info->contains("Channels       : 1")) << info->toStdString();
        EXPECT_TRUE(info->contains("8-bit")) << info->toStdString();
    }
}

// A capture the test feeds.
struct FedCapture final : voice::AudioCapture {
    bool present = true;
    bool running = false;
    // Assigns and returns in one go: with no device present the start fails and running stays
    // false.
    bool start() override { return running = present; }
    void stop() override { running = false; }
    void feed(int bytes) {
        // Samples fed after a stop are dropped, so a test can go on feeding past the limit.
        if (running && onData) onData(QByteArray(bytes, char(130)));
    }
};

// The recorder stops by itself at its slot's limit, keeps at most that many seconds, refuses a
// second recording while one runs and writes a recorder file the sound tools read.
TEST(VoiceRecorder, StopsAtTheLimitAndWritesTheRecorderFile) {
    // QCoreApplication keeps references to argc and argv, so they are declared before it and
    // outlive it.
    int argc = 1;
    char name[] = "t";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("Resources");
    paths::setProgramFolder(dir.path());
    FakeClock clock;
    usb::FakeTimerHub timers(clock);
    for (auto kind : {SlotKind::TalvaneIntro, SlotKind::LorvikMessage, SlotKind::TalvaneMessage}) {
        const int limit = voice::slotLimits(kind).recordSeconds;
        FedCapture capture;
        voice::VoiceRecorder rec(capture, timers);
        int stopped = 0;
        rec.onStopped = [&] { ++stopped; };
        ASSERT_EQ(rec.StartRecording(limit), voice::VoiceRecorder::Start::Started);
        FedCapture other;
        voice::VoiceRecorder second(other, timers);
        // The second recorder has its own idle capture and is still refused, so the one-at-a-time
        // rule holds across recorder objects.
        EXPECT_EQ(second.StartRecording(limit), voice::VoiceRecorder::Start::Busy);
        // Runs five seconds past the limit to show that the stop comes from the recorder and is
        // reported once. At 9,000 bytes a second, a 6 s slot is offered 54,000 bytes by its last
        // second and must keep 48,000.
        for (int s = 0; s < limit + 5; ++s) {
            for (int b = 0; b < 9; ++b) capture.feed(1000);  // a little more than a second each second
            timers.advance(1000);
        }
        EXPECT_FALSE(rec.Rec_Recording()) << limit;
        EXPECT_EQ(stopped, 1) << limit;
        EXPECT_EQ(rec.Rec_TimerClock(), limit);
        EXPECT_EQ(rec.recorded().size(), limit * 8000);
        const QByteArray wav = readAll(voice::recorderFilePath());
        // The 44-byte header plus one byte per sample. The size is asserted first, since an
        // unreadable file would come back empty.
        ASSERT_EQ(wav.size(), 44 + limit * 8000);
        EXPECT_EQ(wav.left(44), voice::wavHeader(std::uint32_t(limit * 8000)));
        if (const auto info = run("soxi", {voice::recorderFilePath()})) {
            EXPECT_TRUE(info->contains("8000") && info->contains("8-bit")) << info->toStdString();
        }
    }
    // Comes after the loop, when no recording runs any more; otherwise the answer would be Busy
    // instead of NoDevice.
    FedCapture none;
    none.present = false;
    voice::VoiceRecorder absent(none, timers);
    EXPECT_EQ(absent.StartRecording(6), voice::VoiceRecorder::Start::NoDevice);
    EXPECT_FALSE(absent.Rec_Recording());
}

} // namespace
