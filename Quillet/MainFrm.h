// CMainFrame: Quillet's main window. A plain frame built from resource 128
// (menu, accelerator table, icon, title "Quillet"), with the memo form view
// as its client window and no toolbar, no status line and no other bar. It
// handles no command of its own; the frame's routing passes commands to the
// view, the document and the application.
//
// Ownership: the single-document template creates it from its run-time class
// and owns it; the frame owns its window and its view.
#pragma once

#include "CFrameWnd.h"

class CMainFrame : public CFrameWnd {
protected:
    // Created by the framework from the run-time class (CreateObject).
    CMainFrame();
    DECLARE_DYNCREATE(CMainFrame)

public:
    ~CMainFrame() override;

    // The framework's standard frame styles; FALSE when the base refused,
    // which stops the window's creation.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    void AssertValid() const override;
    void Dump(CDumpContext& dc) const override;

protected:
    // WM_CREATE: the standard frame creation (which makes the view); -1 when
    // that failed, else 0. Creates no bars.
    int OnCreate(LPCREATESTRUCT lpCreateStruct);

    DECLARE_MESSAGE_MAP()
};
