// Cp1252: memo bytes (Windows code page 1252, the handheld's character set)
// as Unicode characters and back: the one table that the window (through the
// framework) and memotool's listings both use.
//
// Every byte has a character and comes back as the same byte: the five bytes
// the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the
// C1 controls of the same value, as the window shows them.
// Standard library only.
#pragma once

#include <string>
#include <string_view>

// The character of one byte.
char32_t Cp1252ToUnicode(unsigned char byte);

// The byte of one character, or -1 when the code page has none.
int UnicodeToCp1252(char32_t ch);

// Appends ch (at most U+10FFFF, not a surrogate) to out as UTF-8.
void AppendUtf8(std::string& out, char32_t ch);
