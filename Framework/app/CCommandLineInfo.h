// CCommandLineInfo: what the program's command line asks for, filled by
// CWinApp::ParseCommandLine and carried out by CWinApp::ProcessShellCommand.
//
// The rules: an argument that starts with "-" is a flag named by the rest of
// it ("/" starts a flag too, but only on Windows: elsewhere it starts every
// absolute path). "p", "pt" and "dde" are matched with case; "Unregister",
// "Unregserver", "Embedding" and "Automation" without; any other flag is
// ignored. The first argument that is not a flag is the document's path;
// after "pt" the next three are the printer, driver and port; anything more
// is ignored. A path with no command flag means Open.
#pragma once

#include <string>
#include <vector>

#include "AfxTypes.h"
#include "CString.h"

class CCommandLineInfo {
public:
    enum ShellCommand {
        FileNew,
        FileOpen,
        FilePrint,
        FilePrintTo,
        FileDDE,
        AppUnregister,
    };

    CCommandLineInfo() = default;
    virtual ~CCommandLineInfo() = default;

    // Takes one argument. pszParam is the argument without its flag character
    // when bFlag is TRUE; bLast is TRUE for the last argument, where a path
    // without a command becomes Open. Programs may override it to add flags.
    virtual void ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast);

    BOOL m_bShowSplash = TRUE;
    BOOL m_bRunEmbedded = FALSE;
    BOOL m_bRunAutomated = FALSE;
    ShellCommand m_nShellCommand = FileNew;

    CString m_strFileName;
    CString m_strPrinterName;
    CString m_strDriverName;
    CString m_strPortName;

private:
    void ParseParamFlag(const std::string& flag);
    void ParseParamNotFlag(const char* param);
    void ParseLast(BOOL bLast);
};

// Whether "/" starts a flag on this system (Windows only).
bool AfxSlashStartsFlag();

// Feeds args (without the program's own name) to info.ParseParam, one by
// one, telling flags from other arguments by their first character.
void AfxParseCommandLine(CCommandLineInfo& info, const std::vector<std::string>& args,
                         bool slashStartsFlag = AfxSlashStartsFlag());
