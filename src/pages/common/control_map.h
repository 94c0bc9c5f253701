#pragma once
// Control maps: a section loader/saver as a table of rows {control objectName, MAIN field,
// layouts where shown, conversion}. One binder walks a table through ControlAccess in either
// direction, so a section runs the same against real widgets and a headless map.
// A row whose layout set lacks the shown layout is neither loaded nor saved: its MAIN field keeps
// its value. A control is shown when any of its rows is shown for the layout.
#include "core/helpers/control_access.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

// Layout indexes 0..23 as bits; the audio variant is layout index 7 with the audio flag.
class LayoutSet {
public:
    constexpr LayoutSet() = default;
    static constexpr int kCount = 24;
    static constexpr LayoutSet all() { return LayoutSet((1u << kCount) - 1); }
    static constexpr LayoutSet from(int first) { return range(first, kCount - 1); }
    static constexpr LayoutSet range(int first, int last) {
        std::uint32_t m = 0;
        for (int i = first; i <= last; ++i) m |= 1u << i;
        return LayoutSet(m);
    }
    static constexpr LayoutSet of(std::initializer_list<int> layouts) {
        std::uint32_t m = 0;
        for (int i : layouts) m |= 1u << i;
        return LayoutSet(m);
    }
    constexpr LayoutSet operator|(LayoutSet o) const { return LayoutSet(mask_ | o.mask_); }
    constexpr LayoutSet without(int layout) const { return LayoutSet(mask_ & ~(1u << layout)); }
    constexpr bool contains(int layout) const { return layout >= 0 && layout < kCount && (mask_ >> layout) & 1u; }

private:
    constexpr explicit LayoutSet(std::uint32_t m) : mask_(m) {}
    std::uint32_t mask_ = 0;
};

enum class FieldType : std::uint8_t { U8, I8, U16, I32, U32, Bytes };

// A field of a plain structure, by offset and width.
struct FieldRef {
    std::size_t offset = 0;
    std::size_t size = 0;
    FieldType type = FieldType::Bytes;
};

enum class Conv : std::uint8_t {
    Text8,           // 8-bit text, cut to the field less one byte
    DeviceText,      // device-text codec with the record's UnicodeBase
    LowerText,       // 8-bit text, saved in lower case
    TextKeepIfEmpty, // 8-bit text; an empty box is refilled with the stored text
    Phone,           // phone number: stored "#" shows empty; empty saves "#"
    PhoneNoHash,     // phone number shown as stored; empty saves an empty field; at most `b` characters
    CheckNonZero,    // non-zero ticks; saved 1 / 0
    CheckFlagKeep,   // non-zero ticks; ticked keeps a non-zero value (1 when it was 0), unticked saves 0
    CheckInverted,   // 0 ticks; unticked saves `a`
    CheckValue,      // ticked when the value is `a`; saved `a` / `b`
    CheckBit,        // bit `a` of the field
    Number,          // decimal number within [a, b]; anything else is refilled and MAIN kept
    NumberKeepIfEmpty, // as Number, and an empty box is refilled too
    NumberOneIfZero, // as Number; empty or 0 saves 1
    NumberZeroIfNeg, // as Number; empty or negative saves 0
    ChoiceIndex,     // selected index = value; an index the choice lacks selects 0
    PartitionChoice, // stored 1 selects the second entry, else the first; saved 1 / 0
    TimeZoneChoice,  // selected index = value + 12
    OutputChoice,    // 0 "N/A", n "C<n>"
    RadioValue,      // radio ticked when the value is `a`; ticked saves `a`
    HexAccount,      // 4 hex digits; empty or any lower-case letter is refilled
    UnitIdHex,       // four hex digits, one per byte, the first character into the last byte
    IButtonKey,      // present byte + key bytes as 12 hex digits, last byte first (load only)
    ShownOnly,       // no field: the row only says for which layouts the control is shown
};

enum RowFlag : std::uint8_t {
    RowNoFlags = 0,
    LoadOnly = 1u << 0,  // the saver leaves the field as it is
    ReadOnly = 1u << 1,  // shown disabled; implies LoadOnly
    AudioOnly = 1u << 2, // only with the audio variant
    NoAudio = 1u << 3,   // not with the audio variant
    SlOnly = 1u << 4,    // only with the SL build
};

// A row that holds only for some feature levels (the finer level inside a layout: 0..3).
enum class Feature : std::uint8_t { Any, Zero, AboveZero, AtLeast2, AtLeast3 };

struct ControlMapRow {
    QString control;
    FieldRef field;
    LayoutSet shown;
    Conv conv;
    int a = 0;
    int b = 0;
    unsigned flags = RowNoFlags;
    Feature feature = Feature::Any;
};

// What a row is shown for: the record's layout index and audio flag.
struct LayoutContext {
    int layout = 0;
    bool audio = false;
    int featureLevel = 0;
    // The communicators' conditions: the hardware variant and the SL build.
    int hwVariant = 0;
    bool slFlag = false;
    bool shows(const ControlMapRow& row) const;
};

// Values the conversions need besides MAIN and the controls.
struct BindContext {
    LayoutContext where;
    int unicodeBase = 1040;
    bool nationalFormat = false;
};

// Loads every shown row: MAIN -> controls.
void loadRows(std::span<const ControlMapRow> rows, const std::uint8_t* main, ControlAccess& controls,
              const BindContext& ctx);
// Saves every shown row that is not load-only: controls -> MAIN. A rejected box is refilled
// from MAIN. Returns the objectNames of the refilled boxes.
QStringList saveRows(std::span<const ControlMapRow> rows, std::uint8_t* main, ControlAccess& controls,
                     const BindContext& ctx);
// Shows each control that any of its rows shows for the layout, hides the others; read-only
// rows are disabled.
void applyVisibility(std::span<const ControlMapRow> rows, ControlAccess& controls, const LayoutContext& where);

// Field access used by the conversions and the section hooks.
std::int64_t readNumber(const std::uint8_t* base, const FieldRef& f);
void writeNumber(std::uint8_t* base, const FieldRef& f, std::int64_t value);
// The range a field type can hold.
std::int64_t fieldMin(const FieldRef& f);
std::int64_t fieldMax(const FieldRef& f);
QByteArray readBytesText(const std::uint8_t* base, const FieldRef& f); // up to the first NUL
void writeBytesText(std::uint8_t* base, const FieldRef& f, const QByteArray& text); // zero-filled, cut

// The whole text (blanks around it allowed) as a decimal number; empty when it is not one.
std::optional<std::int64_t> parseDecimal(const QString& text);
