// CFrameWnd: a main window over QMainWindow, built from one resource number:
// its menu bar (MenuTemplate), its accelerator table, its icon and its title
// (field windowTitle of the document string). The view is its central
// widget; there is no toolbar and no status line.
//
// Commands from the menu and the accelerators go through OnCmdMsg: the
// active view (which passes them on to its document), then the frame's own
// message map, then the application. Each time a menu opens, every item
// whose command has nobody to handle it on that route is disabled; a key
// whose command has no handler runs no command: it goes on to the focused
// widget as an ordinary key.
//
// Accelerators are window-wide shortcuts: a key works wherever the focus is
// inside this window, but not in another window such as a modal dialog.
// A focused text editor still gets its own editing keys (Ctrl+C, Ctrl+V,
// Ctrl+X, Ctrl+Z, Ctrl+Insert, Shift+Insert, Shift+Delete, Alt+Backspace):
// Qt offers a key to the focused widget as a shortcut override before it
// looks at shortcuts, and the editor claims the keys it handles; the few it
// does not claim come to it anyway, as keys without a handler. So copy,
// paste, cut and undo work in an editor although the Edit menu's items stay
// disabled (nothing handles those commands).
//
// Ownership: the frame owns its views (deleted with the window) and its
// widget; the frame object itself belongs to whoever created it (the
// document template). Closing the window destroys the widget, not the object.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QKeyCombination>

#include "CWnd.h"

class QAction;
class QMenu;
class QShortcut;
class QMainWindow;
struct CCreateContext;
class CDocument;
class CView;

constexpr DWORD FWS_PREFIXTITLE = 0x00004000u;
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    CFrameWnd();
    ~CFrameWnd() override;

    // Creates the window from resource nIDResource (menu, accelerators, icon,
    // title), then runs PreCreateWindow and WM_CREATE (OnCreate, which makes
    // the view from pContext). FALSE when any step failed; the window is
    // then gone again. pContext is used only during the call.
    virtual BOOL LoadFrame(UINT nIDResource,
                           DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);

    // Standard frame styles; FALSE stops creation.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // WM_CREATE: makes the view as the client window; -1 when it failed.
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    // Makes the view of pContext; FALSE when there is none or it failed.
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    // A view of pContext's view class attached to its document, as the
    // central widget; null when it could not be made. The frame owns it.
    CView* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);

    // Lays out the menu bar and the client area again.
    virtual void RecalcLayout(BOOL bNotify = TRUE);

    CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    // The active view's document, or null.
    virtual CDocument* GetActiveDocument();

    // Becomes the application's main window when it has none, runs
    // OnInitialUpdate of every view, sets the title and, with bMakeVisible,
    // shows the frame (ActivateFrame).
    virtual void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    // Shows and raises the frame; nCmdShow -1: the application's m_nCmdShow
    // for the main window, else SW_SHOW.
    virtual void ActivateFrame(int nCmdShow = -1);
    // The window title: "<document title> - <title>" with FWS_ADDTOTITLE
    // (and FWS_PREFIXTITLE), else the title alone.
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);

    // Routing: active view (then its document), this frame, the application.
    BOOL OnCmdMsg(UINT nID, UINT nCode, bool queryOnly = false) override;
    // Enables each item of pMenu whose command has a handler and disables the
    // rest; puts the recent-file list in place of "Recent File".
    virtual void OnInitMenuPopup(QMenu* pPopupMenu);

    // The window's close box, Close in the system menu and File Exit: offers
    // the document for saving, then closes it and destroys the window.
    void OnClose();
    // Destroys the window and the views; the object stays (see above). The
    // main window's destruction ends the message loop.
    BOOL DestroyWindow() override;

    // Print preview: pPreview takes the view's place until EndPreviewMode
    // (the window owns it from here); a second preview replaces the first.
    void OnSetPreviewMode(std::unique_ptr<QWidget> pPreview);
    void EndPreviewMode();
    // The preview shown now, or null. Lent.
    QWidget* GetPreviewWidget() const { return m_pPreview; }

    // GetParentFrame's test for "is a frame".
    CFrameWnd* AsFrameWnd() override { return this; }

    // The Qt main window, or null before LoadFrame. Lent.
    QMainWindow* GetMainWindow() const;

    // The title part of the window title, from the document string.
    CString m_strTitle;

protected:
    DWORD m_dwStyle = 0;

    DECLARE_MESSAGE_MAP()

private:
    void BuildMenuBar(UINT nIDResource);
    void BuildAccelerators(UINT nIDResource);
    // Gives an accelerator key whose command has no handler to the widget
    // with the focus, as if the table did not have it.
    void PassKeyOn(QShortcut* shortcut, QKeyCombination key);
    void LoadFrameIcon(UINT nIDResource);
    void UpdateRecentFileItems(QMenu* pPopupMenu);
    // Makes action run command id through OnCmdMsg while the window lives.
    void ConnectCommand(QAction* action, UINT id);
    void DestroyViews();
    void ReleaseWindow(bool deferred);

    CCreateContext* m_pCreateContext = nullptr;  // only during LoadFrame
    std::vector<std::unique_ptr<CView>> m_views;
    CView* m_pViewActive = nullptr;
    QWidget* m_pPreview = nullptr;  // child of the main window
    std::string m_strRecentFileText = "Recent File";
};
