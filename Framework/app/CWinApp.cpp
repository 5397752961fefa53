/*
 * Implements the application object and the framework's start-up. AfxWinMain creates the Qt
 * application and passes the arguments to SetArguments through AfxWinInit. It then calls
 * InitInstance, Run (the Qt loop, entered only with a main window) and ExitInstance, and destroys
 * the main window and printer before the Qt application goes. ProfileUsable guards the reading and
 * writing of the profile. g_app links the free functions to the object, and m_pCmdInfo is set only
 * while ProcessShellCommand runs, so printing can see a printer named on the command line.
 */
#include "CWinApp.h"

#include <QApplication>
#include <QFileInfo>
#include <QPrinter>
#include <QSettings>
#include <QWidget>

#include <algorithm>
#include <cstdio>

#include "AfxFileDialog.h"
#include "AfxModal.h"
#include "AfxPath.h"
#include "AfxPrinting.h"
#include "AfxRes.h"
#include "AfxResources.h"
#include "AfxSignals.h"
#include "CDocTemplate.h"
#include "CRecentFileList.h"
#include "CWnd.h"

namespace {
// Set by each constructor, so the last application constructed wins; cleared by the destructor
// only while it still points at that object.
CWinApp* g_app = nullptr;

constexpr const char* kRecentFileSection = "Recent File List";
constexpr const char* kRecentFileEntry = "File%d";
constexpr int kRecentFileDisplayLength = 30;
// The number of recent-file command IDs, both ends included; LoadStdProfileSettings caps the list
// size at this.
constexpr UINT kMaxRecentFiles = ID_FILE_MRU_LAST - ID_FILE_MRU_FILE1 + 1;
constexpr const char* kSettingsSection = "Settings";
constexpr const char* kPreviewPagesEntry = "PreviewPages";

// The profile key of entry in section ("section/entry").
QString ProfileKey(LPCTSTR section, LPCTSTR entry) {
    // A null section or entry counts as empty: "Settings" and "PreviewPages" give
    // "Settings/PreviewPages", and a null entry gives "Settings/".
    return QString::fromLocal8Bit(section ? section : "") + QLatin1Char('/') +
           QString::fromLocal8Bit(entry ? entry : "");
}
}  // namespace

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCTSTR lpszAppName) {
    if (lpszAppName != nullptr) {
        m_strAppName = lpszAppName;
        // m_pszAppName points into m_strAppName, so it stays valid only until that string is
        // assigned again.
        m_pszAppName = m_strAppName.c_str();
    }
    g_app = this;
    // Message boxes and dialogs without a parent belong to the main window
    // and bear the application's name.
    AfxSetModalHooks(&AfxGetMainWnd, &AfxGetAppName);
}

CWinApp::~CWinApp() {
    // Templates close their documents and frames while the application is
    // still reachable through AfxGetApp.
    m_templates.clear();
    // The check keeps a later application object from losing its global pointer.
    if (g_app == this) g_app = nullptr;
}

void CWinApp::SetArguments(const std::vector<std::string>& arguments) {
    m_args.clear();
    if (!arguments.empty()) {
        // The first argument is the program path. completeBaseName drops the folder and only the
        // last suffix, so "/usr/bin/app.tar.gz" gives "app.tar".
        m_strExeName = AfxPathFromQString(
            QFileInfo(AfxPathToQString(arguments.front().c_str())).completeBaseName());
        m_args.assign(arguments.begin() + 1, arguments.end());
    }
    // With no arguments, the exe name keeps its earlier value, which is empty on first use.
    m_pszExeName = m_strExeName.c_str();
    // A constructor-given name wins. Otherwise the non-empty title string is used, else the exe
    // name, and the pointer is refreshed because the string was reassigned.
    if (m_pszAppName == nullptr) {
        std::string title;
        m_strAppName =
            AfxLoadString(AFX_IDS_APP_TITLE, title) && !title.empty() ? title : m_strExeName;
        m_pszAppName = m_strAppName.c_str();
    }
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::Run() {
    // Without a main window nothing could ever end the loop.
    if (m_pMainWnd != nullptr) {
        // `kill`, Ctrl+C or a closing session end the program as Exit does.
        AfxCloseOnTerminationSignals([] {
            // The application is looked up when the signal arrives, not captured, so a destroyed
            // one is never called.
            if (CWinApp* app = AfxGetApp()) app->OnAppExit();
        });
        QApplication::exec();
    }
    return ExitInstance();
}

int CWinApp::ExitInstance() {
    // After an unregister, writing here would create again the profile that was just removed.
    if (!m_bUnregistered) SaveStdProfileSettings();
    return m_bShellPrintFailed ? kExitNothingPrinted : 0;
}

// ---- Profile ---------------------------------------------------------------

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey) {
    // Null becomes an empty key.
    m_strRegistryKey = lpszRegistryKey ? lpszRegistryKey : "";
    m_pszRegistryKey = m_strRegistryKey.c_str();
}

AfxProfileName CWinApp::GetProfileName() const {
    return {m_strRegistryKey, m_strAppName};
}

bool CWinApp::ProfileUsable() {
    std::string reason;
    if (AfxCheckProfile(GetProfileName(), reason)) return true;
    // The refusal is shown once per application object; later calls return false silently.
    if (!m_bProfileRefusalShown) {
        m_bProfileRefusalShown = true;
        AfxMessageBox("The settings file \"" +
                          AfxUiText::FromPath(AfxProfileFile(GetProfileName())) +
                          "\" cannot be used: " + AfxUiText::FromSystem(reason) +
                          ".\n\nThe recent-file list and the other settings are neither read "
                          "nor saved.",
                      MB_OK | MB_ICONEXCLAMATION);
    }
    return false;
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU) {
    // The earlier list is dropped first, so nMaxMRU 0 leaves no list, and AddToRecentFileList and
    // the recent-file commands then do nothing.
    m_pRecentFileList.reset();
    if (nMaxMRU > 0) {
        // Clamped: asking for more entries than there are recent-file command IDs gives
        // kMaxRecentFiles.
        m_pRecentFileList = std::make_unique<CRecentFileList>(
            static_cast<int>(std::min(nMaxMRU, kMaxRecentFiles)), kRecentFileSection,
            kRecentFileEntry, kRecentFileDisplayLength);
        // Over an unusable profile the list exists but stays empty.
        if (ProfileUsable()) m_pRecentFileList->ReadList(GetProfileName());
    }
    const int pages = GetProfileInt(kSettingsSection, kPreviewPagesEntry, 0);
    // Only 1 and 2 are kept; 0 (also the default), 3 or -1 become 0, meaning no choice yet.
    m_nNumPreviewPages = pages == 1 || pages == 2 ? static_cast<UINT>(pages) : 0;
}

void CWinApp::SaveStdProfileSettings() {
    if (!ProfileUsable()) return;
    if (m_pRecentFileList) m_pRecentFileList->WriteList(GetProfileName());
    // 0 is not written, so a value stored by an earlier run is left as it was.
    if (m_nNumPreviewPages != 0) {
        WriteProfileInt(kSettingsSection, kPreviewPagesEntry, static_cast<int>(m_nNumPreviewPages));
    }
}

int CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) {
    // Each call opens the profile anew; when it cannot be opened, the default is returned.
    const std::unique_ptr<QSettings> settings = AfxOpenProfile(GetProfileName());
    if (!settings) return nDefault;
    bool ok = false;
    // ok is false for a missing entry or a value that is not a number, such as "abc", so nDefault
    // is returned.
    const int value = settings->value(ProfileKey(lpszSection, lpszEntry)).toInt(&ok);
    return ok ? value : nDefault;
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue) {
    std::unique_ptr<QSettings> settings = AfxOpenProfile(GetProfileName());
    if (!settings) return FALSE;
    settings->setValue(ProfileKey(lpszSection, lpszEntry), nValue);
    // sync is done first so that status() reports a failed write.
    settings->sync();
    return settings->status() == QSettings::NoError ? TRUE : FALSE;
}

BOOL CWinApp::Unregister() {
    // Cleared first so that a later message shows only this attempt's reason.
    m_strUnregisterError.clear();
    return AfxRemoveProfile(GetProfileName(), m_strUnregisterError) ? TRUE : FALSE;
}

// ---- Documents ---------------------------------------------------------------

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
    if (pTemplate != nullptr) m_templates.emplace_back(pTemplate);
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName) {
    if (m_templates.empty()) return nullptr;
    // Only the first template is used.
    return m_templates.front()->OpenDocumentFile(lpszFileName);
}

void CWinApp::AddToRecentFileList(LPCTSTR lpszPathName) {
    if (m_pRecentFileList) m_pRecentFileList->Add(lpszPathName);
}

BOOL CWinApp::SaveAllModified() {
    for (const std::unique_ptr<CDocTemplate>& t : m_templates) {
        // The first template that returns false stops the loop; later templates are not asked.
        if (!t->SaveAllModified()) return FALSE;
    }
    return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL bEndSession) {
    for (const std::unique_ptr<CDocTemplate>& t : m_templates)
        t->CloseAllDocuments(bEndSession);
}

// ---- Command line ------------------------------------------------------------

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
    AfxParseCommandLine(rCmdInfo, m_args);
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo) {
    // Set for the duration of the call so that DoPreparePrinting can find the "pt" printer name;
    // reset before returning.
    m_pCmdInfo = &rCmdInfo;
    bool result = true;
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
    case CCommandLineInfo::FileDDE:
        // "dde" means the shell will name the document in a DDE conversation
        // that follows. Nothing here speaks DDE, so instead of waiting for it
        // without a window, start as with no argument: a new document in a
        // shown main window.
        if (!OnCmdMsg(ID_FILE_NEW, CN_COMMAND)) OnFileNew();
        // No main window after New (for example, a frame that could not be made) ends the program.
        if (m_pMainWnd == nullptr) result = false;
        break;
    case CCommandLineInfo::FileOpen:
        if (OpenDocumentFile(rCmdInfo.m_strFileName) == nullptr) result = false;
        break;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo:
        // Print in a hidden window, then end.
        m_nCmdShow = SW_HIDE;
        // Cleared so that only a job made during this call counts.
        m_bPrinted = false;
        if (OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr && m_pMainWnd != nullptr) {
            // CView::OnCmdMsg turns this ID into PrintDocument(true), which sets m_bPrinted after
            // a successful job.
            m_pMainWnd->OnCmdMsg(ID_FILE_PRINT_DIRECT, CN_COMMAND);
        }
        // A script that asked for a print must learn that nothing was
        // printed (no printer, a printer that cannot start, a document that
        // cannot be opened, Cancel): the exit status says so.
        m_bShellPrintFailed = !m_bPrinted;
        // The program always ends after a print request, printed or not.
        result = false;
        break;
    case CCommandLineInfo::AppUnregister: {
        const bool removed = Unregister() != FALSE;
        // Set whether or not removal worked, so the exit step writes nothing either way.
        m_bUnregistered = true;
        // Run embedded, the result is not shown.
        if (!rCmdInfo.m_bRunEmbedded) {
            if (removed) {
                AfxMessageBox(
                    "System registry entries have been removed and the INI file (if any) was "
                    "deleted.");
            } else {
                AfxMessageBox("The settings could not be removed: " +
                                  AfxUiText::FromSystem(m_strUnregisterError) + ".",
                              MB_OK | MB_ICONEXCLAMATION);
            }
        }
        result = false;
        break;
    }
    }
    m_pCmdInfo = nullptr;
    return result ? TRUE : FALSE;
}

// ---- Commands ----------------------------------------------------------------

void CWinApp::OnFileNew() {
    if (!m_templates.empty()) m_templates.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen() {
    std::string path;
    // When the prompt returns false, nothing is opened.
    if (AfxPromptFileName(true, std::string(), path)) OpenDocumentFile(path.c_str());
}

void CWinApp::OnFilePrintSetup() {
    if (!HasAnyPrinter()) {
        AfxNoPrinterMessage();
        return;
    }
    DoPrintDialog(TRUE);
}

BOOL CWinApp::OnOpenRecentFile(UINT nID) {
    // IDs below the first are rejected before the subtraction, which would wrap around as
    // unsigned.
    if (!m_pRecentFileList || nID < ID_FILE_MRU_FILE1) return FALSE;
    const int index = static_cast<int>(nID - ID_FILE_MRU_FILE1);
    if (index >= m_pRecentFileList->GetCount()) return FALSE;
    // Copied because opening can reorder the list (Add moves entries up), so entry index may name
    // another path afterwards.
    const CString path = (*m_pRecentFileList)[index];
    if (OpenDocumentFile(path) == nullptr) {
        // Drop the entry that failed; the list may have moved meanwhile.
        for (int i = 0; i < m_pRecentFileList->GetCount(); ++i) {
            if ((*m_pRecentFileList)[i] == path) {
                m_pRecentFileList->Remove(i);
                break;
            }
        }
    }
    return TRUE;
}

void CWinApp::OnAppExit() {
    // The same road as the window's close box.
    if (m_pMainWnd != nullptr && m_pMainWnd->GetSafeHwnd() != nullptr) {
        m_pMainWnd->GetSafeHwnd()->close();
    } else {
        QCoreApplication::quit();
    }
}

BOOL CWinApp::OnCmdMsg(UINT nID, UINT nCode, bool queryOnly) {
    // The message map comes first, so a derived application's binding for a recent-file ID takes
    // precedence.
    if (CCmdTarget::OnCmdMsg(nID, nCode, queryOnly)) return TRUE;
    if (nCode != CN_COMMAND || nID < ID_FILE_MRU_FILE1 || nID > ID_FILE_MRU_LAST) return FALSE;
    if (!m_pRecentFileList ||
        static_cast<int>(nID - ID_FILE_MRU_FILE1) >= m_pRecentFileList->GetCount()) {
        // An ID past the current entries, such as the fourth with two files listed, is reported
        // unhandled.
        return FALSE;
    }
    // A query reports the command as handled without opening anything.
    if (!queryOnly) OnOpenRecentFile(nID);
    return TRUE;
}

// ---- Printing ----------------------------------------------------------------

QPrinter* CWinApp::GetPrinter() {
    // Made on first use with the default printer; DoPrintDialog edits this same object, so a
    // choice persists.
    if (!m_pPrinter) {
        m_pPrinter = std::make_unique<QPrinter>();
        AfxSelectDefaultPrinter(*m_pPrinter);
    }
    return m_pPrinter.get();
}

bool CWinApp::HasAnyPrinter() const {
    // A chosen printer counts even when AfxAnyPrinter() finds none.
    return m_bPrinterChosen || AfxAnyPrinter();
}

BOOL CWinApp::GetPrinterDeviceDefaults() {
    return m_bPrinterChosen || AfxHasDefaultPrinter() ? TRUE : FALSE;
}

int CWinApp::DoPrintDialog(BOOL bSetup) {
    if (!AfxDoPrintDialog(*GetPrinter(), bSetup != FALSE)) return IDCANCEL;
    // Only after OK; from then on GetPrinterDeviceDefaults and HasAnyPrinter return true.
    m_bPrinterChosen = true;
    return IDOK;
}

// ---- Globals and the entry point -------------------------------------------------

CWinApp* AfxGetApp() {
    return g_app;
}

CWnd* AfxGetMainWnd() {
    return g_app != nullptr ? g_app->m_pMainWnd : nullptr;
}

LPCTSTR AfxGetAppName() {
    // Gives "" both with no application and before a name is settled.
    return g_app != nullptr && g_app->m_pszAppName != nullptr ? g_app->m_pszAppName : "";
}

void AfxEnableControlContainer() {}

BOOL AfxWinInit(const std::vector<std::string>& arguments) {
    // Without an application object there is nothing to set up.
    if (g_app == nullptr) return FALSE;
    g_app->SetArguments(arguments);
    return TRUE;
}

int AfxWinMain(int argc, char* argv[]) {
    CWinApp* app = AfxGetApp();
    if (app == nullptr) {
        // Names the program by argv[0], or "program" when there is none.
        std::fprintf(stderr, "%s: no application object\n", argc > 0 ? argv[0] : "program");
        return 1;
    }
    QApplication qtApp(argc, argv);
    // The main window's destruction ends the loop, not the last window
    // closed: a message box shown before the main window is no last window.
    QApplication::setQuitOnLastWindowClosed(false);
    std::vector<std::string> arguments;
    for (const QString& argument : QCoreApplication::arguments()) {
        arguments.push_back(AfxPathFromQString(argument));  // UTF-8, as every path
    }
    AfxWinInit(arguments);
    // Called after AfxWinInit so that the name set here is the settled one.
    QCoreApplication::setApplicationName(QString::fromLocal8Bit(AfxGetAppName()));

    int exitCode = 0;
    if (app->InitInstance()) {
        exitCode = app->Run();
    } else {
        // A failed InitInstance skips the loop, and its window is destroyed before ExitInstance
        // runs.
        if (app->m_pMainWnd != nullptr) app->m_pMainWnd->DestroyWindow();
        exitCode = app->ExitInstance();
    }
    // Every window and printer goes before the Qt application does.
    if (app->m_pMainWnd != nullptr) app->m_pMainWnd->DestroyWindow();
    // Windows whose deletion is still posted are deleted now, while the Qt application exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The printer object is released while the Qt application still exists.
    app->m_pPrinter.reset();
    return exitCode;
}
