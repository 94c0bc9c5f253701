#pragma once
// The codec between the devices' 8-bit name texts and the window's wide text. Bytes below 0x80
// are the same code point; a byte b of 0x80 or above stands for b - 128 + unicodeBase (the
// record's UnicodeBase: 1040 puts 0x80-0xBF on U+0410-U+044F, 128 takes every byte as itself).
// Results are returned as values; nothing passes through the shared buffer's scratch areas.
#include <QString>

#include <string>
#include <string_view>

// Decodes up to the first NUL (or the end of the view).
QString ZoneNameUnicode(std::string_view bytes, int unicodeBase);
std::u16string ZoneNameUnicode16(std::string_view bytes, int unicodeBase);

// Encodes a text into bytes (no NUL; store with setFieldText, which cuts to the field).
// A character the base cannot express (and a NUL inside the text) becomes '?'.
std::string SaveZoneNameUnicode(const QString& text, int unicodeBase);
