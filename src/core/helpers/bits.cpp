#include "core/helpers/bits.h"

void SetBitFromCheckBox(ControlAccess& controls, const QString& box, std::uint8_t value, int bit) {
    controls.setChecked(box, ((value >> bit) & 1u) != 0);
}

void GetBitFromCheckBox(const ControlAccess& controls, const QString& box, std::uint8_t& value, int bit) {
    value = GetBits(value, controls.checked(box), bit);
}

void SetBitFromCheckBox_cid(ControlAccess& controls, const QString& box, std::uint32_t value, int bit) {
    controls.setChecked(box, ((value >> bit) & 1u) != 0);
}

void GetBitFromCheckBox_cid(const ControlAccess& controls, const QString& box, std::uint32_t& value, int bit) {
    value &= ~(std::uint32_t{1} << bit);
    if (controls.checked(box)) value |= std::uint32_t{1} << bit;
}

void SetBits(ControlAccess& controls, const QString& box, std::uint8_t value, int bit) {
    SetBitFromCheckBox(controls, box, value, bit);
}

void SetBytes(ControlAccess& controls, const QString& box, std::uint8_t value) {
    SetBitFromCheckBox(controls, box, value, 0);
}

std::uint8_t GetBits(std::uint8_t value, bool on, int bit) {
    const auto mask = static_cast<std::uint8_t>(1u << bit);
    return on ? static_cast<std::uint8_t>(value | mask) : static_cast<std::uint8_t>(value & ~mask);
}

std::uint8_t GetBytes(std::uint8_t value, bool on) { return GetBits(value, on, 0); }

void SetIntFromEdit(ControlAccess& controls, const QString& edit, std::uint8_t value) {
    controls.setText(edit, QString::number(value));
}

std::uint8_t leadingDecimalByte(const QString& text) {
    // Accumulating modulo 256 gives the number's low 8 bits however long the digit run is.
    unsigned value = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) break;
        value = (value * 10 + static_cast<unsigned>(c.unicode() - '0')) & 0xFFu;
    }
    return static_cast<std::uint8_t>(value);
}

void GetIntFromEdit(const ControlAccess& controls, const QString& edit, std::uint8_t& value) {
    value = leadingDecimalByte(controls.text(edit));
}

std::optional<int> decimalInRange(const QString& text, int lowest, int highest) {
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 9) return std::nullopt;
    int value = 0;
    for (QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    if (value < lowest || value > highest) return std::nullopt;
    return value;
}

bool GetIntFromEditInRange(const ControlAccess& controls, const QString& edit, std::uint8_t& value,
                           int lowest, int highest) {
    if (lowest < 0) lowest = 0;
    if (highest > 255) highest = 255;
    const auto parsed = decimalInRange(controls.text(edit), lowest, highest);
    if (!parsed) return false;
    value = static_cast<std::uint8_t>(*parsed);
    return true;
}

void SetOutputOption(ControlAccess& controls, const QString& combo, std::uint8_t value,
                     const OutputOptionTexts& texts) {
    switch ((value >> 1) & 3) {
    case 0: controls.setText(combo, texts.turnOn); break;
    case 1: controls.setText(combo, texts.turnOff); break;
    case 2: controls.setText(combo, texts.toggle); break;
    default: break;
    }
}

std::uint8_t GetOutputOption(const QString& text, const OutputOptionTexts& texts) {
    if (text == texts.turnOff) return 2;
    if (text == texts.toggle) return 4;
    return 0;
}
