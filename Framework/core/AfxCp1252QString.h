// AfxCp1252QString: the one place where the program's bytes (Windows-1252, the
// code page of every text Quillet keeps) become the characters a Qt widget
// shows, and back.
//
// Every byte round-trips: the five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the control characters U+0081,
// U+008D, U+008F, U+0090 and U+009D, and come back as the same bytes. A
// character the code page lacks becomes '?' (one '?' per character, also for
// characters outside the Basic Multilingual Plane).
#pragma once

#include <string>
#include <string_view>

#include <QString>

// The table itself, byte by byte (Cp1252ToUnicode, UnicodeToCp1252), is the
// code page library's (CodePage/), so that memotool reads memo bytes the
// same way.
#include "Cp1252.h"

// The characters of bytes, one per byte.
QString Cp1252ToQString(std::string_view bytes);

// The bytes of text, one per character; '?' where the code page has none.
std::string QStringToCp1252(QStringView text);

// The characters of text the code page lacks, each named once, in the order
// they first appear, as a person reads them: the character and its code
// ("Ł (U+0141), ź (U+017A)"), so that an invisible one is named
// too. At most `limit` are named, then "and N more". Empty when the code
// page holds every character of text.
QString Cp1252MissingCharacters(QStringView text, int limit = 10);
