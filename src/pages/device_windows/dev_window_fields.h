#pragma once
// Field helpers the device windows' sections share: 8-bit NUL-terminated texts, bits, the
// leading number of a box, phone fields, and the refusal of a value (message and tab page).
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace devwin {

QString text8(const std::uint8_t* p, std::size_t size);
// Stores at most size - 1 characters and NUL-fills the rest.
void setText8(std::uint8_t* p, std::size_t size, const QString& text);
template <std::size_t N> QString text8(const std::uint8_t (&f)[N]) { return text8(f, N); }
template <std::size_t N> void setText8(std::uint8_t (&f)[N], const QString& t) { setText8(f, N, t); }

inline bool bit(unsigned v, int b) { return (v >> b) & 1u; }
template <class T> void setBit(T& v, int b, bool on) { v = T(on ? (v | (1u << b)) : (v & ~(1u << b))); }

// Leading decimal digits (after an optional minus); 0 without digits.
long long leadingNumber(const QString& s, bool* hasDigits = nullptr);
inline QString num(long long v) { return QString::number(v); }
inline QString onOff(bool on) { return on ? QStringLiteral("on") : QStringLiteral("off"); }

// A phone field: empty when its first byte is '#' or 0.
QString phoneOf(const std::uint8_t (&f)[16]);
// Stores the box's number (blanks removed, at most 14 characters); an empty box empties a field
// that does not already read as empty.
void setPhone(std::uint8_t (&f)[16], QString number);

// What a refused value does: the message (titled "Warning") and the tab page that holds it.
struct Refusal {
    std::function<void(const QString& text)> warn;
    std::function<void(const char* tabPage)> selectTab;
    std::function<QString(const char* english)> tr;

    QString text(const char* english) const { return tr ? tr(english) : QString::fromUtf8(english); }
    // Selects the page, shows `message`; returns 1 (the savers' "refused").
    int refuse(const char* tab, const QString& message) const;
    // "<label>: <message>".
    int refuse(const char* tab, const char* label, const char* message) const;
};

inline constexpr const char* kOutOfRange = "Provided value is out of range.";
inline constexpr const char* kCorrupted = "Provided value is corrupted.";

} // namespace devwin
