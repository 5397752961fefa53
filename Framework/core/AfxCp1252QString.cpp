/*
 * Converts between Windows-1252 bytes and QString text in both directions, and lists the
 * characters of a text that the code page cannot hold. Decoding maps one byte to one UTF-16 unit.
 * Encoding and the missing-character list walk the text by UTF-16 unit, taking a surrogate pair as
 * one character, and the per-byte table lookups come from the code page library.
 */
#include "AfxCp1252QString.h"

#include <algorithm>
#include <vector>

QString Cp1252ToQString(std::string_view bytes) {
    // The length is fixed at one unit per byte up front, and every slot is written below, so the
    // string can start uninitialised.
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (char b : bytes)
        *out++ = QChar(static_cast<char16_t>(Cp1252ToUnicode(static_cast<unsigned char>(b))));
    return text;
}

std::string QStringToCp1252(QStringView text) {
    std::string bytes;
    // The result has one byte per UTF-16 unit at most, and a surrogate pair gives one byte for two
    // units.
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i].unicode();
        // A surrogate pair is one character the code page lacks: one '?'.
        if (QChar::isHighSurrogate(ch) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            ++i;
            bytes.push_back('?');
            continue;
        }
        // A negative answer means the code page has no byte for this character.
        const int b = UnicodeToCp1252(ch);
        bytes.push_back(b < 0 ? '?' : static_cast<char>(b));
    }
    return bytes;
}

QString Cp1252MissingCharacters(QStringView text, int limit) {
    std::vector<char32_t> missing;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i].unicode();
        char32_t code = ch;
        if (QChar::isHighSurrogate(ch) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            // The pair is folded into one code point, and the low half is skipped: U+D83D U+DE00
            // gives U+1F600.
            code = QChar::surrogateToUcs4(ch, text[++i].unicode());
        } else if (UnicodeToCp1252(ch) >= 0) {
            continue;
        }
        // The linear search keeps the first-appearance order and names each character once. It
        // stays cheap because the list only holds distinct missing characters.
        if (std::find(missing.begin(), missing.end(), code) == missing.end())
            missing.push_back(code);
    }
    QString named;
    const std::size_t shown =
        std::min(missing.size(), static_cast<std::size_t>(std::max(limit, 0)));
    for (std::size_t k = 0; k < shown; ++k) {
        if (k > 0) named += QStringLiteral(", ");
        const char32_t code = missing[k];
        named += QString::fromUcs4(&code, 1);
        named += QStringLiteral(" (U+%1)")
                     .arg(static_cast<uint>(code), 4, 16, QLatin1Char('0'))
                     .toUpper();
    }
    // With 12 distinct missing characters and a limit of 10, ten are named, then " and 2 more".
    if (missing.size() > shown) {
        named +=
            QStringLiteral(" and %1 more").arg(static_cast<qulonglong>(missing.size() - shown));
    }
    return named;
}
