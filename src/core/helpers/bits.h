#pragma once
// Copies between configuration bytes and controls. "Set" routines copy structure -> control,
// "Get" routines control -> structure. Controls are named by objectName through ControlAccess.
#include "core/helpers/control_access.h"

#include <QString>

#include <cstdint>
#include <optional>

// Check box := bit of the byte.
void SetBitFromCheckBox(ControlAccess& controls, const QString& box, std::uint8_t value, int bit);
// Clear the bit, then set it when the box is checked.
void GetBitFromCheckBox(const ControlAccess& controls, const QString& box, std::uint8_t& value, int bit);
// The same on a 32-bit word.
void SetBitFromCheckBox_cid(ControlAccess& controls, const QString& box, std::uint32_t value, int bit);
void GetBitFromCheckBox_cid(const ControlAccess& controls, const QString& box, std::uint32_t& value, int bit);

// Check box := bit of the byte value / bit 0 of it.
void SetBits(ControlAccess& controls, const QString& box, std::uint8_t value, int bit);
void SetBytes(ControlAccess& controls, const QString& box, std::uint8_t value);
// The byte with the bit (bit 0) set or cleared.
std::uint8_t GetBits(std::uint8_t value, bool on, int bit);
std::uint8_t GetBytes(std::uint8_t value, bool on);

// Text := the byte in decimal.
void SetIntFromEdit(ControlAccess& controls, const QString& edit, std::uint8_t value);

// Byte := the text's leading decimal number truncated to 8 bits ("300" gives 44, "12ab" 12);
// 0 when the text starts with no digit. Layouts store some fields through this truncation, so it
// stays as it is. For what a user types, use GetIntFromEditInRange instead: it refuses text
// that is not a number within the range rather than storing a wrapped value.
void GetIntFromEdit(const ControlAccess& controls, const QString& edit, std::uint8_t& value);
std::uint8_t leadingDecimalByte(const QString& text);

// The whole text (spaces around it allowed) as a decimal number in [lowest, highest]; when it is
// not, returns false and leaves value unchanged.
bool GetIntFromEditInRange(const ControlAccess& controls, const QString& edit, std::uint8_t& value,
                           int lowest = 0, int highest = 255);
std::optional<int> decimalInRange(const QString& text, int lowest, int highest);

// Output action choice texts (the controller section's "Turn ON", "Turn OFF", "TOGGLE"; the page
// passes the texts of the active language).
struct OutputOptionTexts {
    QString turnOn = QStringLiteral("Turn ON");
    QString turnOff = QStringLiteral("Turn OFF");
    QString toggle = QStringLiteral("TOGGLE");
};

// (value >> 1) & 3: 0 shows turnOn, 1 turnOff, 2 toggle; 3 leaves the combo unchanged.
void SetOutputOption(ControlAccess& controls, const QString& combo, std::uint8_t value,
                     const OutputOptionTexts& texts = {});
// turnOn gives 0, turnOff 2, toggle 4, any other text 0.
std::uint8_t GetOutputOption(const QString& text, const OutputOptionTexts& texts = {});
