// Quillet's application object and About box.
//
// CQuilletApp is the program's single application object (theApp, below). Its
// InitInstance sets the program up in a fixed order: control hosting and
// three-dimensional controls, the profile under "Local AppWizard-Generated
// Applications", a recent-file list of 4 entries, one single-document
// template (resource 128: CQuilletDoc, CMainFrame, CQuilletView), then the
// command line, and last the main window shown. Everything else the
// application does (File New, Open, Print Setup, the recent files, Exit, the
// exit step that writes the profile) is the framework's own CWinApp code,
// reached through the message map.
//
// CAboutDlg is the About box: template 100 with icon 128, "Quillet Version
// 1.0" and one OK button; it exchanges no data.
//
// Ownership: theApp lives from static initialisation until after main()
// returns; it owns the document template (and through it the document, the
// main frame and the view). A CAboutDlg lives on the stack of OnAppAbout.
#pragma once

#include "CDialog.h"
#include "CWinApp.h"
#include "resource.h"

class CQuilletApp : public CWinApp {
public:
    // Passes no name: the framework takes string 57344 ("Quillet").
    CQuilletApp();
    ~CQuilletApp() override;

    // The start-up sequence. TRUE runs the message loop; FALSE ends the
    // program (the framework then destroys any main window and runs the exit
    // step). Also FALSE when the command line was carried out but left no
    // main window to show, since nothing could ever end the loop then.
    BOOL InitInstance() override;

    // Help > About (57664): runs the About box modally; its result, including
    // a failure to create it, is ignored.
    void OnAppAbout();

protected:
    // 57664 -> OnAppAbout, 57600 -> CWinApp::OnFileNew, 57601 ->
    // CWinApp::OnFileOpen, 57606 -> CWinApp::OnFilePrintSetup.
    DECLARE_MESSAGE_MAP()
};

// The one application object, constructed during static initialisation.
extern CQuilletApp theApp;

class CAboutDlg : public CDialog {
public:
    enum { IDD = IDD_ABOUTBOX };

    // On template 100 with no parent: the main window becomes the owner.
    CAboutDlg();
    ~CAboutDlg() override;

protected:
    // Only the base class's exchange: the box has no data.
    void DoDataExchange(CDataExchange* pDX) override;

    // Empty.
    DECLARE_MESSAGE_MAP()
};
