/*
 * Substring, search and printf-style formatting over the string's bytes, with out-of-range
 * arguments clamped to a shorter or empty result.
 */
#include "CString.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

CString CString::Left(int count) const {
    // A count past the end is clamped by substr: Left(10) on "abc" gives "abc".
    if (count <= 0) return CString();
    return CString(m_data.substr(0, static_cast<size_t>(count)));
}

CString CString::Mid(int first, int count) const {
    if (first < 0) first = 0;
    if (static_cast<size_t>(first) >= m_data.size()) return CString();
    // A negative count means everything up to the end.
    if (count < 0) return CString(m_data.substr(static_cast<size_t>(first)));
    return CString(m_data.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

int CString::Find(char ch) const {
    const size_t at = m_data.find(ch);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

// The first vsnprintf only measures and uses up args, so the copy feeds the real write. An
// encoding error leaves the string empty.
void CString::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int needed = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (needed < 0) {
        va_end(again);
        m_data.clear();
        return;
    }
    std::vector<char> buffer(static_cast<size_t>(needed) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, again);
    va_end(again);
    m_data.assign(buffer.data(), static_cast<size_t>(needed));
}
