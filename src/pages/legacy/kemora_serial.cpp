/*
 * Builds the text commands sent to the Kemora over the serial port and decodes its answers.
 * Settings go out as hex lines that carry their own offset and length. A dump comes back in two
 * steps: DumpReader collects it byte by byte until it reports an end, then dumpImage checks the
 * text and turns it into bytes.
 */
#include "pages/legacy/kemora_serial.h"

#include <algorithm>
#include <cstring>

namespace kemora {

QByteArray clockCommand(const QStringList& t) {
    // A missing list element becomes an empty string, so a short list still yields a command, with
    // gaps in it.
    return "setclock" + t.value(0).toLatin1() + '.' + t.value(1).toLatin1() + '.' + t.value(2).toLatin1() + ' ' +
           t.value(3).toLatin1() + ':' + t.value(4).toLatin1() + '\r';
}

std::optional<QByteArray> versionAnswer(const QByteArray& line) {
    // Skips the echoed command, 10 characters, and the one character after it.
    QByteArray text = line.startsWith("getvertion") ? line.mid(11) : line;
    while (text.endsWith('\n') || text.endsWith('\r')) text.chop(1);
    if (!text.startsWith("Ostrel ")) return std::nullopt;
    return text;
}

std::vector<QByteArray> writeLines(std::span<const std::uint8_t> bytes, int count) {
    std::vector<QByteArray> out;
    count = std::clamp(count, 0, int(bytes.size()));
    for (int at = 0; at < count; at += kLineBytes) {
        const int n = std::min(kLineBytes, count - at);
        const QByteArray hex = QByteArray(reinterpret_cast<const char*>(bytes.data() + at), n).toHex().toUpper();
        // Offset and length are decimal, the data is hex: bytes 0A FF at offset 0 give
        // "PFW:0>2<0AFF" and a carriage return.
        out.push_back("PFW:" + QByteArray::number(at) + '>' + QByteArray::number(n) + '<' + hex + '\r');
    }
    return out;
}

// True means that reading has ended, also after a bad count, so the caller must check the state.
bool DumpReader::take(char byte) {
    if (state_ == State::Complete || state_ == State::BadCount) return true;
    if (state_ == State::Header) {
        if (byte == '\n') {
            const int eq = stored_.indexOf('=');
            if (eq >= 0) {
                QByteArray digits = stored_.mid(eq + 1);
                if (digits.endsWith('\r')) digits.chop(1);
                const bool onlyDigits = !digits.isEmpty() && digits.size() <= 4 &&
                                        std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
                // At most four digits are converted, so the number cannot overflow; anything else
                // becomes -1.
                n_ = onlyDigits ? digits.toInt() : -1;
                stored_.clear();
                if (n_ < minBytes_ || n_ > kRingSize / 4) {
                    state_ = State::BadCount;
                    return true;
                }
                state_ = State::Data;
                return false;
            }
        }
        // The ring's position wraps to its start.
        if (stored_.size() >= kRingSize) stored_.clear();
        stored_.append(byte);
        return false;
    }
    if (byte == '\n') {
        state_ = State::Complete;
        return true;
    }
    stored_.append(byte);
    // Each byte takes two characters, so a count of 700 ends at 1400 even without a newline.
    if (stored_.size() >= 2 * n_) {
        state_ = State::Complete;
        return true;
    }
    return false;
}

bool dumpImage(const QByteArray& text, std::span<std::uint8_t> area) {
    QByteArray t = text;
    if (t.endsWith('\r')) t.chop(1);
    if (!t.startsWith("AA553322") || area.size() < 1024) return false;
    const auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); };
    const int n = std::min<int>(int(t.size()) / 2, 1024);
    // fromHex skips invalid characters, which would shift all later bytes, so they are rejected
    // first. An odd last digit is ignored.
    if (!std::all_of(t.begin(), t.begin() + 2 * n, hex)) return false;
    const QByteArray bytes = QByteArray::fromHex(t.left(2 * n));
    // Clears what a dump shorter than 1024 bytes would leave from before; a rejected dump never
    // gets here and leaves the area untouched.
    std::memset(area.data(), 0, 1024);
    std::memcpy(area.data(), bytes.constData(), std::size_t(bytes.size()));
    return true;
}

} // namespace kemora
