#pragma once
// Keypad status answers ("gosmarstatus:" / "vermaskstatus:") turned into what the keypad
// status views show, with the memory of which keypad kind was last seen on each port.
#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>


inline constexpr int kKeypadCount = 4;
inline constexpr std::uint8_t kKeypadUnseen = 0;
inline constexpr std::uint8_t kKeypadOlder = 2; // Vermask
inline constexpr std::uint8_t kKeypadNewer = 3; // Gosmar

// What one keypad's status views show.
struct KeypadView {
    bool known = false;        // set by an answer since the views were reset
    bool connected = false;
    QString statusText;        // "CONNECTED" (green) / "NOT CONNECTED" (red)
    QString versionText;       // display name + "  v" + revision, or "--"
    bool dipEnabled = true;
    int dipIndex = -1;         // DIP-switch entry to select, -1 keeps the current one
    std::uint8_t kind = kKeypadUnseen; // kind shown (decides which boxes are hidden)
    int partitionCount = 0;    // partitions offered (0 leaves the choice as it is)
    int partition = -1;        // partition to show (-1 keeps it)
};

// The page facts the keypad views depend on.
struct KeypadStatusContext {
    bool talvane = false;
    int layoutIndex = 0;
    bool keypadOptionBit2 = false;     // MAIN keypad option bit 2 (Talvane, layout index 9+)
    std::function<QString(int keypad, bool newer)> revision;  // from ModuleRevisions
    std::function<QString(bool newer)> displayName;           // keypad kind's display name
    std::function<int(int keypad)> mainPartition;             // MAIN keypad partition
};

class KeypadStatus {
public:
    // Applies one status answer; returns the keypads (bit k = keypad k) whose views changed.
    // Malformed groups, keypad numbers outside 1-4 and unknown states are ignored.
    unsigned apply(const QByteArray& line, bool newerKind, const KeypadStatusContext& ctx);
    const KeypadView& view(int keypad) const { return views_.at(static_cast<std::size_t>(keypad)); }
    std::uint8_t kind(int keypad) const { return kinds_.at(static_cast<std::size_t>(keypad)); }
    void reset() { *this = KeypadStatus{}; }

private:
    std::array<std::uint8_t, kKeypadCount> kinds_{};
    std::array<KeypadView, kKeypadCount> views_{};
};

// The DIP-switch choice belongs to the newer keypad, whose revision selects its entry; the
// older keypad has none, so its views hide the choice.
inline bool keypadHasDipSwitch(std::uint8_t kind) { return kind != kKeypadOlder; }

// The revision text "major.minor" is 0.5 or higher.
bool keypadRevisionAtLeastHalf(const QString& revision);

