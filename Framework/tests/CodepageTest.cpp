#include <gtest/gtest.h>

#include "Codepage1252.h"

namespace {

TEST(Codepage1252, EveryByteRoundTrips) {
    std::string all;
    for (int b = 1; b <= 255; ++b) all.push_back(static_cast<char>(b));
    const QString text = Cp1252ToQString(all);
    ASSERT_EQ(text.size(), 255);
    EXPECT_EQ(QStringToCp1252(text), all);
}

TEST(Codepage1252, MapsToTheCodePageCharacters) {
    struct Case { unsigned char byte; char16_t ch; };
    const Case cases[] = {
        {0x41, u'A'},     {0x09, u'\t'},    {0x0A, u'\n'},    {0x0D, u'\r'},
        {0x80, 0x20AC},   {0x81, 0x0081},   {0x8D, 0x008D},   {0x8F, 0x008F},
        {0x90, 0x0090},   {0x9D, 0x009D},   {0x92, 0x2019},   {0x9F, 0x0178},
        {0xA0, 0x00A0},   {0xE9, 0x00E9},   {0xFF, 0x00FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.byte));
        EXPECT_EQ(Cp1252ToUnicode(c.byte), c.ch);
        EXPECT_EQ(UnicodeToCp1252(c.ch), c.byte);
    }
}

TEST(Codepage1252, CharactersTheCodePageLacksBecomeQuestionMarks) {
    QString text;
    text.append(QChar(0x03A9));                    // Greek capital omega
    text.append(QChar(0x0080));                    // a C1 control 0x80 does not stand for
    text.append(QString::fromUtf8("\xF0\x9F\x98\x80"));  // one character, two UTF-16 units
    text.append(QChar(0xD800));                    // a lone surrogate
    text.append(u'x');
    EXPECT_EQ(QStringToCp1252(text), "????x");
}

}  // namespace
