/*
 * Fills a CCommandLineInfo one argument at a time. AfxParseCommandLine tells flags from other
 * arguments by the first character and strips it. ParseParam sends each argument to the flag or
 * non-flag handler, then lets ParseLast settle the command and splash once the final argument
 * arrives.
 */
#include "CCommandLineInfo.h"

#include <algorithm>
#include <cctype>

#include "ThisSystem.h"

namespace {
// Lengths must match before the letters are compared, so "embedding" equals "Embedding" but
// "Embed" matches nothing; each byte goes through unsigned char before tolower.
bool EqualsNoCase(const std::string& a, const char* b) {
    const std::string_view other(b);
    return a.size() == other.size() &&
           std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}
}  // namespace

void CCommandLineInfo::ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast) {
    if (bFlag) {
        ParseParamFlag(pszParam);
    } else {
        ParseParamNotFlag(pszParam);
    }
    ParseLast(bLast);
}

void CCommandLineInfo::ParseParamFlag(const std::string& flag) {
    // The print and DDE flags come from the shell's own verbs and keep their
    // case; the registration flags are typed by people and ignore it.
    if (flag == "pt") {
        m_nShellCommand = FilePrintTo;
    } else if (flag == "p") {
        m_nShellCommand = FilePrint;
    } else if (flag == "dde") {
        m_nShellCommand = FileDDE;
    } else if (EqualsNoCase(flag, "Unregister") || EqualsNoCase(flag, "Unregserver")) {
        m_nShellCommand = AppUnregister;
    } else if (EqualsNoCase(flag, "Embedding")) {
        m_bRunEmbedded = TRUE;
        m_bShowSplash = FALSE;
    } else if (EqualsNoCase(flag, "Automation")) {
        m_bRunAutomated = TRUE;
        m_bShowSplash = FALSE;
    }
}

// Each argument fills the first empty slot in order. The path is always filled, but the printer,
// driver and port only once "pt" has set the command, so "-pt a.doc P D X" fills all four and a
// fifth argument is dropped.
void CCommandLineInfo::ParseParamNotFlag(const char* param) {
    if (m_strFileName.IsEmpty()) {
        m_strFileName = param;
    } else if (m_nShellCommand == FilePrintTo && m_strPrinterName.IsEmpty()) {
        m_strPrinterName = param;
    } else if (m_nShellCommand == FilePrintTo && m_strDriverName.IsEmpty()) {
        m_strDriverName = param;
    } else if (m_nShellCommand == FilePrintTo && m_strPortName.IsEmpty()) {
        m_strPortName = param;
    }
}

void CCommandLineInfo::ParseLast(BOOL bLast) {
    if (!bLast) return;
    // Only the default FileNew turns into Open, so a path after "-p" stays a print command.
    if (m_nShellCommand == FileNew && !m_strFileName.IsEmpty()) m_nShellCommand = FileOpen;
    // Overwrites m_bShowSplash from the two run modes alone, whatever earlier arguments set it to.
    m_bShowSplash = !m_bRunEmbedded && !m_bRunAutomated;
}

bool AfxSlashStartsFlag() {
    return kThisSystemIsWindows;
}

void AfxParseCommandLine(CCommandLineInfo& info, const std::vector<std::string>& args,
                         bool slashStartsFlag) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" is a flag with an empty name, which matches none and is ignored.
        const bool flag = !arg.empty() && (arg[0] == '-' || (slashStartsFlag && arg[0] == '/'));
        // TRUE only for the final argument, so ParseLast acts once; with no arguments ParseParam
        // never runs and FileNew stays.
        const BOOL last = i + 1 == args.size() ? TRUE : FALSE;
        info.ParseParam(flag ? arg.c_str() + 1 : arg.c_str(), flag ? TRUE : FALSE, last);
    }
}
