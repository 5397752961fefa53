/*
 * Keeps recently used paths, newest first and capped at the list size, in one vector shared by
 * every method: Add moves a path to the front, GetMenuText turns an entry into a numbered,
 * shortened menu label, and ReadList and WriteList load and store the list as numbered values in
 * one settings group.
 */
#include "CRecentFileList.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>

#include "AfxPath.h"
#include "PathNames.h"

namespace {
// The value name of entry number n: the format's "%d" replaced by n. The
// format is substituted by hand, never handed to printf.
QString EntryName(const std::string& format, int n) {
    std::string name = format;
    // "File%d" with 3 gives "File3"; a format without "%d", such as "Entry", gets the number
    // appended: "Entry3".
    const size_t at = name.find("%d");
    if (at == std::string::npos) {
        name += std::to_string(n);
    } else {
        name.replace(at, 2, std::to_string(n));
    }
    return QString::fromStdString(name);
}

std::string EscapeAmpersands(const std::string& text) {
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '&') out += '&';
    }
    return out;
}
}  // namespace

// A path that fits in maxLength (negative counts as 0) is returned unchanged; otherwise the root,
// an ellipsis and as many trailing components as fit are kept, or only the file name when not even
// that fits.
std::string AfxAbbreviateName(const std::string& path, int maxLength) {
    const size_t limit = maxLength < 0 ? 0 : static_cast<size_t>(maxLength);
    if (path.size() <= limit) return path;

    const size_t rootLength = PathRootLength(path);
    const std::string root = path.substr(0, rootLength);
    std::vector<std::string> parts;
    std::string part;
    for (size_t i = rootLength; i < path.size(); ++i) {
        if (IsFolderSeparator(path[i])) {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += path[i];
        }
    }
    if (!part.empty()) parts.push_back(part);
    // A path holding only a root and separators is returned whole.
    if (parts.empty()) return path;

    const std::string ellipsis = "...";
    const char sep = NativeFolderSeparator();
    std::string tail = parts.back();
    if (root.size() + ellipsis.size() + 1 + tail.size() > limit) return tail;
    // Add folders from the end while the whole still fits.
    for (size_t k = parts.size() - 1; k-- > 0;) {
        const std::string longer = parts[k] + sep + tail;
        if (root.size() + ellipsis.size() + 1 + longer.size() > limit) break;
        tail = longer;
    }
    return root + ellipsis + sep + tail;
}

// A negative size becomes 0, so Add ignores every path and ReadList reads nothing.
CRecentFileList::CRecentFileList(int nSize, const char* lpszSection, const char* lpszEntryFormat,
                                 int nMaxDisplayLength)
    : m_nSize(std::max(nSize, 0)),
      m_strSectionName(lpszSection ? lpszSection : ""),
      m_strEntryFormat(lpszEntryFormat ? lpszEntryFormat : "File%d"),
      m_nMaxDisplayLength(nMaxDisplayLength) {}

void CRecentFileList::Add(const char* lpszPathName) {
    if (lpszPathName == nullptr || *lpszPathName == '\0' || m_nSize == 0) return;
    // Stored absolute with native separators, so the same file given relatively matches its
    // existing entry, which is removed before the path goes to the front; entries past the size
    // drop off the end.
    const QString absolute = AfxPathToQString(AfxAbsolutePath(lpszPathName).c_str());
    const CString path(AfxPathFromQString(QDir::toNativeSeparators(absolute)));
    const auto same = std::find_if(m_arrNames.begin(), m_arrNames.end(), [&](const CString& entry) {
        return SamePathName(entry.str(), path.str());
    });
    if (same != m_arrNames.end()) m_arrNames.erase(same);
    m_arrNames.insert(m_arrNames.begin(), path);
    if (m_arrNames.size() > static_cast<size_t>(m_nSize))
        m_arrNames.resize(static_cast<size_t>(m_nSize));
}

void CRecentFileList::Remove(int nIndex) {
    if (nIndex < 0 || nIndex >= GetCount()) return;
    m_arrNames.erase(m_arrNames.begin() + nIndex);
}

CString CRecentFileList::GetMenuText(int nIndex) const {
    // An out-of-range index makes at() throw std::out_of_range.
    const std::string& path = m_arrNames.at(static_cast<size_t>(nIndex)).str();
    const QFileInfo info(AfxPathToQString(path.c_str()));
    std::string shown;
    if (info.absolutePath() == QDir::currentPath()) {
        shown = AfxPathFromQString(info.fileName());
    } else {
        shown = AfxAbbreviateName(path, m_nMaxDisplayLength);
    }
    const std::string number = std::to_string(nIndex + 1);
    // The last digit is the item's mnemonic: "&1" .. "&9", then "1&0".
    const std::string label = number.substr(0, number.size() - 1) + "&" + number.back();
    // Doubled ampersands show literally instead of marking a mnemonic.
    return CString(label + " " + EscapeAmpersands(shown));
}

void CRecentFileList::ReadList(const AfxProfileName& profile) {
    m_arrNames.clear();
    std::unique_ptr<QSettings> settings = AfxOpenProfile(profile);
    if (!settings) return;  // a settings file that may not be opened: an empty list
    settings->beginGroup(QString::fromStdString(m_strSectionName));
    // Missing or empty values are skipped, so later entries move up to close the gaps.
    for (int i = 0; i < m_nSize; ++i) {
        const QString value = settings->value(EntryName(m_strEntryFormat, i + 1)).toString();
        if (!value.isEmpty()) m_arrNames.emplace_back(AfxPathFromQString(value));
    }
}

void CRecentFileList::WriteList(const AfxProfileName& profile) const {
    std::unique_ptr<QSettings> settings = AfxOpenProfile(profile);
    if (!settings) return;  // nothing is written over what is not a settings file
    // Removing the section first keeps values from an earlier, longer list from lingering.
    settings->remove(QString::fromStdString(m_strSectionName));
    settings->beginGroup(QString::fromStdString(m_strSectionName));
    for (int i = 0; i < GetCount(); ++i) {
        settings->setValue(EntryName(m_strEntryFormat, i + 1),
                           AfxPathToQString(m_arrNames[static_cast<size_t>(i)].c_str()));
    }
    settings->endGroup();
}
