/*
 * Creates a view as a child of its frame's widget. The frame must have a widget and the view must
 * not. PreCreateWindow may say no. The built widget is attached as owned, then WM_CREATE runs.
 */
#include "CView.h"

#include <QWidget>

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
END_MESSAGE_MAP()

CView::CView() = default;
CView::~CView() = default;

BOOL CView::CreateView(CWnd* pParentFrame) {
    QWidget* parent = pParentFrame ? pParentFrame->GetSafeHwnd() : nullptr;
    if (parent == nullptr || GetSafeHwnd() != nullptr) return FALSE;

    CREATESTRUCT cs;
    cs.style = WS_CHILD | WS_VISIBLE;
    if (!PreCreateWindow(cs)) return FALSE;
    QWidget* widget = BuildViewWidget(parent);
    if (widget == nullptr) return FALSE;
    Attach(widget, true);
    // A WM_CREATE handler returning -1 undoes creation: DestroyWindow deletes the owned widget.
    if (SendCreate(cs) == -1) {
        DestroyWindow();
        return FALSE;
    }
    return TRUE;
}

QWidget* CView::BuildViewWidget(QWidget* parent) {
    return new QWidget(parent);
}

void CView::OnInitialUpdate() {}
