/*
 * Tests the code page 1252 conversions in both directions. A round trip covers every nonzero byte,
 * and a table covers single bytes and characters. Further tests check the question mark given for
 * characters the code page lacks and how such characters are named with a limit. The last test
 * shows how AfxUiText reads the same bytes as a path, as system text or as code page 1252.
 */
#include <gtest/gtest.h>

#include "AfxUiText.h"
#include "AfxCp1252QString.h"

namespace {

// Bytes 1 to 255: each byte must become exactly one UTF-16 unit and come back unchanged, including
// 0x81, 0x8D, 0x8F, 0x90 and 0x9D, which the next test maps to the code points of the same number.
TEST(Codepage1252, EveryByteRoundTrips) {
    std::string all;
    for (int b = 1; b <= 255; ++b)
        all.push_back(static_cast<char>(b));
    const QString text = Cp1252ToQString(all);
    ASSERT_EQ(text.size(), 255);
    EXPECT_EQ(QStringToCp1252(text), all);
}

TEST(Codepage1252, MapsToTheCodePageCharacters) {
    struct Case {
        unsigned char byte;
        char16_t ch;
    };
    // Each row is checked in both directions, byte to character and character back to byte.
    const Case cases[] = {
        {0x41, u'A'},   {0x09, u'\t'},  {0x0A, u'\n'},  {0x0D, u'\r'},  {0x80, 0x20AC},
        {0x81, 0x0081}, {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x9D, 0x009D},
        {0x92, 0x2019}, {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.byte));
        EXPECT_EQ(Cp1252ToUnicode(c.byte), c.ch);
        EXPECT_EQ(UnicodeToCp1252(c.ch), c.byte);
    }
}

// Five inputs in seven UTF-16 units give four question marks. Omega and U+0080 have no byte, since
// byte 0x80 is the euro sign. The surrogate pair counts as one character and the lone surrogate as
// another; then comes the x.
TEST(Codepage1252, CharactersTheCodePageLacksBecomeQuestionMarks) {
    QString text;
    text.append(QChar(0x03A9));                          // Greek capital omega
    text.append(QChar(0x0080));                          // a C1 control 0x80 does not stand for
    text.append(QString::fromUtf8("\xF0\x9F\x98\x80"));  // one character, two UTF-16 units
    text.append(QChar(0xD800));                          // a lone surrogate
    text.append(u'x');
    EXPECT_EQ(QStringToCp1252(text), "????x");
}

}  // namespace

TEST(Codepage1252, NamesEachMissingCharacterOnceInOrder) {
    struct Case {
        const char* text;  // UTF-8
        int limit;
        const char* named;  // UTF-8
    };
    // All characters present give an empty string. A repeated missing character is named once, in
    // order of first appearance. With limit 2 and three missing, two are named and the rest is
    // counted as "and 1 more".
    const Case cases[] = {
        {"caf\u00E9 \u20AC5", 10, ""},
        {"\u0141\u00F3d\u017A \u0141", 10, "\u0141 (U+0141), \u017A (U+017A)"},
        {"zero\u200Bwidth", 10, "\u200B (U+200B)"},  // invisible, still named
        {"a\U0001F600b", 10, "\U0001F600 (U+1F600)"},
        {"\u0100\u0101\u0102", 2, "\u0100 (U+0100), \u0101 (U+0101) and 1 more"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Cp1252MissingCharacters(QString::fromUtf8(c.text), c.limit).toStdString(),
                  c.named);
    }
}

TEST(AfxUiText, PathsAndMemoBytesTakeTheirOwnRoutes) {
    // The same bytes: a UTF-8 path shows as the system spells it, memo bytes
    // as code page 1252 reads them.
    const std::string bytes = "/home/zo\xC3\xAB";
    EXPECT_EQ(AfxUiText::FromPath(bytes).Utf8(), "/home/zo\u00EB");
    EXPECT_EQ(AfxUiText::FromSystem(bytes).Utf8(), "/home/zo\u00EB");
    EXPECT_EQ(AfxUiText::FromCp1252(bytes).Utf8(), "/home/zo\u00C3\u00AB");
    // Plain strings join with AfxUiText through operator+, and Number(-3) spells the sign.
    const AfxUiText joined =
        "Could not open \"" + AfxUiText::FromPath(bytes) + "\" (" + AfxUiText::Number(-3) + ")";
    EXPECT_EQ(joined.Utf8(), "Could not open \"/home/zo\u00EB\" (-3)");
}
