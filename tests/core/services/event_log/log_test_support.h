#pragma once
// Builders and fakes shared by the event-log tests.
#include "core/services/event_log/log_answer_parser.h"

#include <QStringList>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace logtest {

// Bitwise CRC-8/MAXIM written from its polynomial, independent of the code under test.
inline std::uint8_t referenceCrc8(const std::uint8_t* d, std::size_t n) {
    std::uint8_t crc = 0;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= d[i];
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? static_cast<std::uint8_t>((crc >> 1) ^ 0x8C) : static_cast<std::uint8_t>(crc >> 1);
    }
    return crc;
}

inline void putLe32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// One 32-byte record with a correct CRC (unless told otherwise).
inline std::array<std::uint8_t, 32> makeRecord(std::uint32_t time, std::uint32_t id, std::uint32_t uptime,
                                               std::vector<std::uint8_t> params = {}, std::uint8_t smsc = 0) {
    std::array<std::uint8_t, 32> r{};
    putLe32(r.data(), time);
    putLe32(r.data() + 4, id);
    putLe32(r.data() + 8, uptime);
    for (std::size_t i = 0; i < params.size() && i < 18; ++i) r[12 + i] = params[i];
    r[30] = referenceCrc8(r.data(), 30);
    r[31] = smsc;
    return r;
}

inline std::string toHex(const std::uint8_t* p, std::size_t n) {
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

struct FakeUi : LogUi {
    struct Message { QString text, title; MsgIcon icon; };
    std::vector<Message> messages;
    QString savePath;  // empty: the user cancels
    std::vector<LogFileKind> asked;
    QStringList opened;
    void message(const QString& title, const QString& text, MsgIcon icon) override {
        messages.push_back({text, title, icon});
    }
    QString chooseSavePath(LogFileKind kind) override {
        asked.push_back(kind);
        return savePath;
    }
    QString openWithDefaultProgram(const QString& path) override {
        opened << path;
        return {};
    }
    QStringList texts() const {
        QStringList out;
        for (const auto& m : messages) out << m.text;
        return out;
    }
};

} // namespace logtest
