// CWinApp: the application object. A program derives one class from it and
// defines exactly one global object of that class; the framework's entry
// point (AfxWinMain) then runs InitInstance, the message loop and
// ExitInstance.
//
// The application keeps the program's profile (SetRegistryKey; the recent-
// file list and "PreviewPages" read by LoadStdProfileSettings and written by
// the exit step), owns its document templates, carries out the command line
// (ParseCommandLine, ProcessShellCommand) and handles the application-wide
// commands. The handlers are public so a derived application can bind them:
//   ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
//   ON_COMMAND(ID_FILE_OPEN, CWinApp::OnFileOpen)
//   ON_COMMAND(ID_FILE_PRINT_SETUP, CWinApp::OnFilePrintSetup)
// Exit (ID_APP_EXIT) and the recent files (ID_FILE_MRU_FILE1 onwards) are
// bound by CWinApp itself.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "AfxProfile.h"
#include "CCmdTarget.h"
#include "CCommandLineInfo.h"
#include "CString.h"

class QPrinter;
class CDocTemplate;
class CDocument;
class CRecentFileList;
class CWnd;

class CWinApp : public CCmdTarget {
    DECLARE_DYNAMIC(CWinApp)
public:
    // lpszAppName null: the name is string AFX_IDS_APP_TITLE (57344), or the
    // program file's base name, settled when the framework starts (AfxWinInit).
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // Start-up; FALSE ends the program. The default does nothing but go on.
    virtual BOOL InitInstance();
    // Runs the message loop until the main window is destroyed; returns the
    // exit code (that of ExitInstance).
    virtual int Run();
    // The exit step: writes the profile (recent files, PreviewPages) unless
    // the command line asked to unregister. Returns the exit code: 0, or
    // kExitNothingPrinted when the command line asked to print ("p", "pt")
    // and nothing was printed.
    virtual int ExitInstance();
    static constexpr int kExitNothingPrinted = 1;

    // Three-dimensional dialog controls on old window systems: every Qt
    // style draws them already. Returns TRUE; start-up ignores the result.
    BOOL Enable3dControlsStatic() { return TRUE; }

    // ---- Profile ------------------------------------------------------------
    // From now on the profile lives under lpszRegistryKey (see AfxProfile.h).
    void SetRegistryKey(LPCTSTR lpszRegistryKey);
    // Creates the recent-file list of nMaxMRU entries (none for 0), reads it
    // and "PreviewPages" from the profile. A settings file Qt may not open
    // (AfxCheckProfile: a FIFO, say) is reported once, and nothing is read.
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    // Writes what LoadStdProfileSettings read; nothing over a settings file
    // that may not be opened (reported once).
    void SaveStdProfileSettings();
    int GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
    BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
    AfxProfileName GetProfileName() const;
    // Deletes the profile (see AfxRemoveProfile). FALSE when it could not.
    BOOL Unregister();

    // ---- Documents ----------------------------------------------------------
    // Takes ownership of pTemplate.
    void AddDocTemplate(CDocTemplate* pTemplate);
    // Opens lpszFileName with the first template; null after a reported failure.
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
    // Puts the path at the top of the recent-file list (if there is one).
    virtual void AddToRecentFileList(LPCTSTR lpszPathName);
    CRecentFileList* GetRecentFileList() const { return m_pRecentFileList.get(); }
    BOOL SaveAllModified();
    void CloseAllDocuments(BOOL bEndSession);

    // ---- Command line -------------------------------------------------------
    // Parses the program's arguments (those given to AfxWinInit) into rCmdInfo.
    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    // Carries out rCmdInfo: New, Open, print, unregister. TRUE: go on and show
    // the main window; FALSE: the program ends (anything to report was).
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);

    // ---- Command handlers ---------------------------------------------------
    void OnFileNew();
    void OnFileOpen();
    void OnFilePrintSetup();
    // Opens recent file nID - ID_FILE_MRU_FILE1; an entry that fails to open
    // is removed. TRUE when nID names an entry.
    BOOL OnOpenRecentFile(UINT nID);
    void OnAppExit();
    // Adds the recent-file commands to the message map's.
    BOOL OnCmdMsg(UINT nID, UINT nCode, bool queryOnly = false) override;

    // ---- Printing -----------------------------------------------------------
    // The printer printing uses: the one last chosen in Print Setup or the
    // Print dialog, until then the default printer. Made on first use; owned
    // by the application. Always returns a printer object.
    QPrinter* GetPrinter();
    // TRUE when GetPrinter() can be used without asking: a printer was chosen
    // or there is a default printer.
    BOOL GetPrinterDeviceDefaults();
    // True when printing has somewhere to go: a printer was chosen, or
    // AfxAnyPrinter(). Without one, the print commands say so instead.
    bool HasAnyPrinter() const;
    // Shows the Print dialog (bSetup FALSE) or Print Setup for GetPrinter();
    // IDOK makes the choice the printer of later printing.
    int DoPrintDialog(BOOL bSetup);

    // ---- State --------------------------------------------------------------
    CWnd* m_pMainWnd = nullptr;          // borrowed; null when there is none
    int m_nCmdShow = SW_SHOW;            // how the first frame shows
    UINT m_nNumPreviewPages = 0;         // 1 or 2 once chosen in the preview
    bool m_bPrinted = false;             // a print job was made (set by CView)
    LPCTSTR m_pszAppName = nullptr;      // points into this object
    LPCTSTR m_pszRegistryKey = nullptr;  // null until SetRegistryKey
    LPCTSTR m_pszExeName = nullptr;      // program file's base name
    // The command line being carried out, only during ProcessShellCommand.
    const CCommandLineInfo* m_pCmdInfo = nullptr;

    // Framework-internal, from AfxWinInit: program path and arguments.
    void SetArguments(const std::vector<std::string>& arguments);

protected:
    DECLARE_MESSAGE_MAP()

private:
    // Whether the profile's settings may be opened; reports the first refusal.
    bool ProfileUsable();

    bool m_bShellPrintFailed = false;  // "p"/"pt" printed nothing
    std::string m_strAppName;
    std::string m_strRegistryKey;
    std::string m_strExeName;
    std::vector<std::string> m_args;  // without the program path
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
    std::unique_ptr<CRecentFileList> m_pRecentFileList;
    std::unique_ptr<QPrinter> m_pPrinter;
    bool m_bPrinterChosen = false;
    bool m_bUnregistered = false;         // the exit step writes nothing
    bool m_bProfileRefusalShown = false;  // the settings file's refusal was reported
    std::string m_strUnregisterError;

    friend int AfxWinMain(int argc, char* argv[]);
};

// The one application object, or null when none exists. Lent.
CWinApp* AfxGetApp();
// The application's main window, or null. Lent.
CWnd* AfxGetMainWnd();
// The application's name ("" when there is no application).
LPCTSTR AfxGetAppName();

// Hosting ActiveX controls: nothing to set up here; kept so start-up code
// reads as written. Enable3dControlsStatic likewise (see CWinApp.cpp).
void AfxEnableControlContainer();

// Settles the application's name and arguments from arguments (the program's
// path first, then its arguments, as QCoreApplication::arguments()). Called
// by AfxWinMain; tests call it to start an application with a command line.
BOOL AfxWinInit(const std::vector<std::string>& arguments);

// The program's entry point: creates the Qt application, runs AfxWinInit,
// InitInstance, the message loop and ExitInstance, and returns the exit code.
//   int main(int argc, char* argv[]) { return AfxWinMain(argc, argv); }
int AfxWinMain(int argc, char* argv[]);
