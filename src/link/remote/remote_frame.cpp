/*
 * Wraps payloads in marker bytes for the link and recovers them from the received stream. Escaping
 * keeps the marker out of the payload, so a marker there can only mean the end of the frame.
 * Incoming bytes go through StreamDeframer::push, which cuts out frames still escaped and with
 * both markers, the form DecodePacketFromServer takes. The deframer keeps its state between calls,
 * so a frame may arrive in several pieces; reset forgets a partial one.
 */
#include "link/remote/remote_frame.h"

#include <QString>

namespace ConnectionManagement {

QByteArray escapePayload(const QByteArray& plain) {
    QByteArray out;
    out.reserve(plain.size() + plain.size() / 8 + 4);
    for (char c : plain) {
        const auto b = std::uint8_t(c);
        // 41 7F 7A becomes 41 7A 5E 7A 59. The escape byte is itself replaced, or the decoder
        // would misread a plain 7A 5E as a marker.
        if (b == kFrameMarker) {
            out.append(char(kEscape)).append(char(0x5E));
        } else if (b == kEscape) {
            out.append(char(kEscape)).append(char(0x59));
        } else {
            out.append(c);
        }
    }
    return out;
}

QByteArray EncodePacketToServer(std::uint8_t type, const QByteArray& payload) {
    if (payload.isEmpty()) return {};
    QByteArray out;
    const QByteArray escaped = escapePayload(payload);
    out.reserve(escaped.size() + 4);
    // Only the payload is escaped, so type must not be the marker value, which the decoder refuses
    // inside a frame.
    out.append(char(kFrameMarker)).append('\0').append(char(type)).append(escaped).append(char(kFrameMarker));
    return out;
}

QString frameFaultText(FrameFault fault) {
    switch (fault) {
    case FrameFault::Markers:
        return QStringLiteral("Received <<-- corrupted packet: doesn't contain start/end indicators.");
    case FrameFault::InnerMarker:
        return QStringLiteral("Received <<-- corrupted packet: contain start/end indicators inside packet");
    case FrameFault::TrailingEscape:
        return QStringLiteral("Received <<-- corrupted packet: ends with an escape byte.");
    case FrameFault::TooShort:
        return QStringLiteral("Received <<-- corrupted packet: no frame type.");
    case FrameFault::None: break;
    }
    return {};
}

Unframed DecodePacketFromServer(const QByteArray& frame) {
    Unframed r;
    // The size test keeps one lone marker from counting as both start and end.
    if (frame.size() < 2 || std::uint8_t(frame.front()) != kFrameMarker ||
        std::uint8_t(frame.back()) != kFrameMarker) {
        r.fault = FrameFault::Markers;
        return r;
    }
    const QByteArray inner = frame.mid(1, frame.size() - 2);
    // Must run before unescaping, which may rightly put marker bytes into the body.
    if (inner.contains(char(kFrameMarker))) {
        r.fault = FrameFault::InnerMarker;
        return r;
    }
    r.body.reserve(inner.size());
    for (qsizetype i = 0; i < inner.size(); ++i) {
        const auto b = std::uint8_t(inner[i]);
        if (b != kEscape) {
            r.body.append(char(b));
            continue;
        }
        if (i + 1 >= inner.size()) {
            r.fault = FrameFault::TrailingEscape;
            r.body.clear();
            return r;
        }
        const auto next = std::uint8_t(inner[i + 1]);
        if (next == 0x5E) {
            r.body.append(char(kFrameMarker));
            ++i;
        } else if (next == 0x59) {
            r.body.append(char(kEscape));
            ++i;
        } else {
            // Not an escape pair: the 0x7A stands for itself and the next byte is read normally.
            r.body.append(char(kEscape));
        }
    }
    // The body needs its leading 0x00 and a type: 7F 00 7F leaves one byte and is refused.
    if (r.body.size() < 2) {
        r.fault = FrameFault::TooShort;
        r.body.clear();
    }
    return r;
}

StreamDeframer::Result StreamDeframer::push(const char* data, qsizetype size) {
    Result r;
    for (qsizetype i = 0; i < size; ++i) {
        const auto b = std::uint8_t(data[i]);
        switch (state_) {
        case State::Seek:
            if (b == kFrameMarker) state_ = State::SawMarker;
            else ++r.skippedBytes;
            break;
        case State::SawMarker:
            if (b == 0x00) {
                buf_.clear();
                buf_.append(char(kFrameMarker)).append('\0');
                state_ = State::InFrame;
            } else if (b != kFrameMarker) {
                // Counts the held marker as well as this byte.
                r.skippedBytes += 2;
                state_ = State::Seek;
            } else {
                ++r.skippedBytes;  // the earlier 0x7F started nothing; this one may
            }
            break;
        case State::InFrame:
            buf_.append(char(b));
            // Tested before the size limit, so a frame whose end marker is exactly byte
            // kMaxFrameBytes is still delivered.
            if (b == kFrameMarker) {
                r.frames.append(buf_);
                buf_.clear();
                state_ = State::Seek;
            } else if (buf_.size() >= kMaxFrameBytes) {
                // No end marker within the longest frame: drop the run and look for a new start.
                ++r.oversizeDropped;
                buf_.clear();
                state_ = State::Seek;
            }
            break;
        }
    }
    return r;
}

void StreamDeframer::reset() {
    state_ = State::Seek;
    buf_.clear();
}

} // namespace ConnectionManagement
