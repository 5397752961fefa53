/*
 * Converts between code page 1252 bytes and UTF-16 text. Bytes below 0x80 and from 0xA0 up keep
 * their value as the code unit. The 0x80..0x9F block goes through one 32-entry table, which the
 * reverse direction searches linearly. Characters with no byte become '?' when encoding, and
 * Cp1252MissingCharacters names them for a message.
 */
#include "Codepage1252.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// 0x80..0x9F. The undefined bytes keep their own value as a C1 control, so
// that text read from a memo and written back is unchanged.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

}  // namespace

char16_t Cp1252ToUnicode(unsigned char byte) {
    // The table index is the byte's offset into the block.
    if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80u];
    return byte;
}

int UnicodeToCp1252(char16_t ch) {
    // Anything below 0x100 that is outside the table falls through to -1, just as characters above
    // 0xFF do.
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return ch;
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == ch) return static_cast<int>(0x80 + i);
    }
    return -1;
}

QString Cp1252ToQString(std::string_view bytes) {
    // Exactly one QChar per byte, so every slot allocated here is written below.
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (char b : bytes) *out++ = QChar(Cp1252ToUnicode(static_cast<unsigned char>(b)));
    return text;
}

std::string QStringToCp1252(QStringView text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i].unicode();
        // A surrogate pair is one character the code page lacks: one '?'.
        if (QChar::isHighSurrogate(ch) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            // Skips the low half, so the pair yields one '?' rather than two.
            ++i;
            bytes.push_back('?');
            continue;
        }
        // A lone surrogate is not in the table either and also becomes '?'.
        const int b = UnicodeToCp1252(ch);
        bytes.push_back(b < 0 ? '?' : static_cast<char>(b));
    }
    return bytes;
}

// Collects each missing code point once, in first-seen order. A valid pair counts as one code
// point, and an unpaired surrogate is listed as its own unit.
QString Cp1252MissingCharacters(QStringView text, int limit) {
    std::vector<char32_t> missing;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i].unicode();
        char32_t code = ch;
        if (QChar::isHighSurrogate(ch) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            code = QChar::surrogateToUcs4(ch, text[++i].unicode());
        } else if (UnicodeToCp1252(ch) >= 0) {
            continue;
        }
        if (std::find(missing.begin(), missing.end(), code) == missing.end()) missing.push_back(code);
    }
    QString named;
    // A negative limit counts as 0, naming none.
    const std::size_t shown = std::min(missing.size(), static_cast<std::size_t>(std::max(limit, 0)));
    for (std::size_t k = 0; k < shown; ++k) {
        if (k > 0) named += QStringLiteral(", ");
        const char32_t code = missing[k];
        named += QString::fromUcs4(&code, 1);
        // U+03C0 appears as "π (U+03C0)"; toUpper makes the hex digits capitals.
        named += QStringLiteral(" (U+%1)").arg(static_cast<uint>(code), 4, 16, QLatin1Char('0')).toUpper();
    }
    if (missing.size() > shown) {
        // With five missing and limit 3, three are named and " and 2 more" follows.
        named += QStringLiteral(" and %1 more").arg(static_cast<qulonglong>(missing.size() - shown));
    }
    return named;
}
