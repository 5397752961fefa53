#include "Quillet.h"

#include "AfxRes.h"
#include "CSingleDocTemplate.h"
#include "MainFrm.h"
#include "QuilletDoc.h"
#include "QuilletView.h"

// ---- The application ---------------------------------------------------------

BEGIN_MESSAGE_MAP(CQuilletApp, CWinApp)
ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
// The standard file commands of the framework.
ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
ON_COMMAND(ID_FILE_OPEN, CWinApp::OnFileOpen)
// The standard print setup command.
ON_COMMAND(ID_FILE_PRINT_SETUP, CWinApp::OnFilePrintSetup)
END_MESSAGE_MAP()

CQuilletApp::CQuilletApp() = default;

CQuilletApp::~CQuilletApp() = default;

CQuilletApp theApp;

BOOL CQuilletApp::InitInstance() {
    AfxEnableControlContainer();
    // Nothing to set up for the three-dimensional look: every Qt style has it.
    Enable3dControlsStatic();

    // The profile: recent files and the print-preview page count.
    SetRegistryKey("Local AppWizard-Generated Applications");
    LoadStdProfileSettings(4);

    // One document, one frame and one view for the whole run. The
    // application owns the template from here on.
    auto* pDocTemplate =
        new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CQuilletDoc), RUNTIME_CLASS(CMainFrame),
                               RUNTIME_CLASS(CQuilletView));
    AddDocTemplate(pDocTemplate);

    // New, open a path, print, unregister, ... as the command line says.
    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    if (!ProcessShellCommand(cmdInfo)) return FALSE;

    // A command that succeeded without making a main window leaves nothing
    // to show and nothing that could end the message loop: end here.
    if (m_pMainWnd == nullptr) return FALSE;
    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();
    return TRUE;
}

void CQuilletApp::OnAppAbout() {
    CAboutDlg aboutDlg;
    aboutDlg.DoModal();
}

// ---- The About box -------------------------------------------------------------

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg() : CDialog(CAboutDlg::IDD) {}

CAboutDlg::~CAboutDlg() = default;

void CAboutDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
}
