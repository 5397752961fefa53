// CString: a single-byte string in the system's code page (Windows-1252 for
// Quillet's texts). Bytes are kept exactly; conversion to and from what a Qt
// widget shows happens only in AfxCp1252QString.
#pragma once

#include <string>
#include <string_view>

#include "AfxTypes.h"

class CString {
public:
    CString() = default;
    CString(const char* text) : m_data(text ? text : "") {}  // NOLINT: implicit by design
    CString(std::string text) : m_data(std::move(text)) {}   // NOLINT
    CString(const char* text, int length) : m_data(text, static_cast<size_t>(length)) {}

    int GetLength() const { return static_cast<int>(m_data.size()); }
    bool IsEmpty() const { return m_data.empty(); }
    void Empty() { m_data.clear(); }

    // Lent pointer to the NUL-terminated bytes; valid until the next change.
    operator LPCTSTR() const { return m_data.c_str(); }  // NOLINT
    const char* c_str() const { return m_data.c_str(); }
    const std::string& str() const { return m_data; }

    CString& operator+=(const CString& other) {
        m_data += other.m_data;
        return *this;
    }
    friend CString operator+(const CString& a, const CString& b) {
        return CString(a.m_data + b.m_data);
    }
    friend bool operator==(const CString& a, const CString& b) { return a.m_data == b.m_data; }
    friend bool operator==(const CString& a, const char* b) { return a.m_data == (b ? b : ""); }

private:
    std::string m_data;
};
