// AfxUiText: text for a person to read in a message box.
//
// The program handles three kinds of bytes, each with its own encoding:
//  - its own texts and the memo texts: code page 1252, the handheld's
//    character set (FromCp1252, and every string literal);
//  - paths and file names: UTF-8 on every system, as the file layer keeps them
//    (FromPath);
//  - messages of the system and of the storage code, which quote paths as
//    they are and add the system's error texts, in UTF-8 (FromSystem).
// A message box takes only AfxUiText, and AfxUiText has no implicit way in
// from a std::string or a char pointer. So a path cannot reach a message box
// through the memo texts' code page by accident (which showed /home/zoë as
// /home/zoÃ«): whoever builds a message names the kind of every piece.
//
// Value type; holds its own copy of the text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <QString>

class AfxUiText {
public:
    AfxUiText() = default;
    // A literal of the program's own (ASCII, or code page 1252 escapes).
    template <std::size_t N>
    AfxUiText(const char (&literal)[N])  // NOLINT: implicit by design, literals only
        : m_text(FromCp1252(std::string_view(literal, N - 1)).m_text) {}
    // A char array that is not const is a buffer filled at run time, whose
    // encoding the caller must name: no implicit way in.
    template <std::size_t N>
    AfxUiText(char (&buffer)[N]) = delete;

    // Program texts, resource texts and memo bytes: code page 1252.
    static AfxUiText FromCp1252(std::string_view bytes);
    // A path or file name in the system's file-name encoding.
    static AfxUiText FromPath(std::string_view path);
    // A message in the system's encoding (the storage code's reasons, which
    // quote paths, and the system's error texts).
    static AfxUiText FromSystem(std::string_view message);
    // Text that already is characters.
    static AfxUiText FromQString(QString text);
    // A decimal number.
    static AfxUiText Number(long long value);

    AfxUiText& operator+=(const AfxUiText& more) {
        m_text += more.m_text;
        return *this;
    }
    friend AfxUiText operator+(AfxUiText a, const AfxUiText& b) { return a += b; }

    const QString& Text() const { return m_text; }
    // The text as UTF-8, as tests and logs record it.
    std::string Utf8() const { return m_text.toStdString(); }
    bool IsEmpty() const { return m_text.isEmpty(); }

private:
    explicit AfxUiText(QString text) : m_text(std::move(text)) {}
    QString m_text;
};
