// CRecentFileList: the most recently opened or saved documents, most recent
// first, at most m_nSize of them, kept in the profile section
// "Recent File List" as "File1" (most recent), "File2", ...
//
// The list only holds paths; the frame puts them in its File menu (see
// GetMenuText) and CWinApp::OnOpenRecentFile opens them.
#pragma once

#include <string>
#include <vector>

#include "AfxProfile.h"
#include "CString.h"

class CRecentFileList {
public:
    // An empty list of at most nSize entries, each shown in a menu in at most
    // nMaxDisplayLength characters. Entries are read with ReadList.
    CRecentFileList(int nSize, const char* lpszSection, const char* lpszEntryFormat,
                    int nMaxDisplayLength);

    int GetSize() const { return m_nSize; }
    // Number of entries held now (0 to GetSize()).
    int GetCount() const { return static_cast<int>(m_arrNames.size()); }
    // Entry nIndex (0 = most recent); the caller keeps nIndex below GetCount().
    const CString& operator[](int nIndex) const {
        return m_arrNames.at(static_cast<size_t>(nIndex));
    }

    // Puts path at the top: an entry for the same file moves up, and the
    // oldest entry drops out when the list is full. path is made absolute.
    void Add(const char* lpszPathName);
    // Removes entry nIndex; indexes out of range are ignored.
    void Remove(int nIndex);

    // The menu text of entry nIndex: "&1 " and the path, abbreviated to the
    // display length (only the file name for a file in the current folder),
    // with "&" doubled so it shows as typed.
    CString GetMenuText(int nIndex) const;

    // Reads the entries from the profile (empty values are skipped) and
    // writes them back (the section is replaced as a whole).
    void ReadList(const AfxProfileName& profile);
    void WriteList(const AfxProfileName& profile) const;

private:
    int m_nSize;
    std::string m_strSectionName;
    std::string m_strEntryFormat;
    int m_nMaxDisplayLength;
    std::vector<CString> m_arrNames;
};

// Shortens path to at most maxLength characters by leaving out folders
// after the root, replaced by "...": "/home/ann/work/notes/today.txt" in 20
// characters is "/.../notes/today.txt". When not even the root, "..." and the
// file name fit, the file name alone is returned (it may be longer).
std::string AfxAbbreviateName(const std::string& path, int maxLength);
