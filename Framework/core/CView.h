// CView: the window that shows a document inside a frame. A view is created
// by the frame (CreateView) as a child of the frame's widget; its document is
// set by the framework (CDocument / CFrameWnd) before OnInitialUpdate runs.
//
// Ownership: the view object belongs to whoever created it (the frame, via
// the document template); the view owns its widget, which Qt parents to the
// frame's widget. m_pDocument is borrowed: the document outlives its views.
//
// Control notifications (button clicks, list selection changes) of the
// view's child controls reach CWnd::OnCommand, then OnCmdMsg: the view's
// message map first, then the document's (see OnCmdMsg below).
#pragma once

#include "CWnd.h"

class CPrintInfo;
class CDocument;

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    CView();
    ~CView() override;

    // The document this view shows, or null before the framework set it. Lent.
    CDocument* GetDocument() const { return m_pDocument; }

    // Builds the view's widget as a child of pParentFrame's widget (a plain
    // widget here; CFormView builds its form from a dialog template). Returns
    // FALSE, with no widget made, when the parent has no widget or creation
    // fails (PreCreateWindow or WM_CREATE said no).
    virtual BOOL CreateView(CWnd* pParentFrame);

    // Called by the framework once the document is attached, and again each
    // time File New or File Open succeeds. The default does nothing.
    virtual void OnInitialUpdate();

    // ---- Printing (implemented in CViewPrint.cpp) -------------------------
    // The view's print preparation; the default calls DoPreparePrinting.
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
    // The framework's standard preparation: the Print dialog or the chosen
    // printer. FALSE when the user cancelled or no printer could be had.
    BOOL DoPreparePrinting(CPrintInfo* pInfo);
    // Command handlers for derived views' message maps:
    //   ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
    //   ON_COMMAND(ID_FILE_PRINT_DIRECT, CView::OnFilePrint)
    //   ON_COMMAND(ID_FILE_PRINT_PREVIEW, CView::OnFilePrintPreview)
    void OnFilePrint();
    void OnFilePrintPreview();

    // Command routing: this view's message map, then its document's.
    BOOL OnCmdMsg(UINT nID, UINT nCode, bool queryOnly = false) override;

protected:
    // Prints the document: through the Print dialog, or with direct on the
    // chosen printer without it. OnFilePrint is this with the dialog; bound
    // to ID_FILE_PRINT_DIRECT it runs without (see OnCmdMsg).
    void PrintDocument(bool direct);

    // Makes the view's widget as a child of parent (owned by this view once
    // CreateView attaches it); null when it cannot be built. The default is
    // a plain widget; CScrollView and CFormView make their own.
    virtual QWidget* BuildViewWidget(QWidget* parent);

    CDocument* m_pDocument = nullptr;
    friend class CDocument;
    friend class CFrameWnd;

    DECLARE_MESSAGE_MAP()
};
