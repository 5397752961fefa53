#include "CWnd.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

#include "AfxListView.h"
#include "AfxWidgetText.h"
#include "CDataExchange.h"
#include "CEdit.h"
#include "CListBox.h"
#include "DialogBuilder.h"

// The tie between a CWnd and its widget: a QObject child of the widget, so
// that Qt destroying the widget (with its parent, say) leaves the CWnd with
// no widget instead of a dangling pointer. Several CWnds may be bound to one
// widget (a GetDlgItem wrapper and a DDX_Control member); FromHandle answers
// the one bound last.
class AfxWndLink : public QObject {
public:
    AfxWndLink(CWnd* wnd, QWidget* widget) : QObject(widget), m_wnd(wnd) {}
    ~AfxWndLink() override {
        if (m_wnd == nullptr) return;
        // The widget is going away under the CWnd: forget it, and the
        // wrappers of its controls with it.
        m_wnd->m_link = nullptr;
        m_wnd->m_hWnd = nullptr;
        m_wnd->m_ownsWidget = false;
        m_wnd->m_dlgItems.clear();
    }
    AfxWndLink(const AfxWndLink&) = delete;
    AfxWndLink& operator=(const AfxWndLink&) = delete;

    CWnd* m_wnd;
};

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

CWnd::CWnd() = default;

CWnd::~CWnd() {
    m_dlgItems.clear();
    const bool owns = m_ownsWidget;
    QWidget* widget = Detach();
    if (owns) delete widget;
}

void CWnd::Attach(QWidget* widget, bool owns) {
    if (m_hWnd != nullptr) {
        const bool ownedBefore = m_ownsWidget;
        QWidget* old = Detach();
        if (ownedBefore && old != widget) delete old;
    }
    if (widget == nullptr) return;
    m_hWnd = widget;
    m_ownsWidget = owns;
    m_link = new AfxWndLink(this, widget);
}

QWidget* CWnd::Detach() {
    m_dlgItems.clear();
    if (m_link != nullptr) {
        m_link->m_wnd = nullptr;
        delete m_link;
        m_link = nullptr;
    }
    QWidget* widget = m_hWnd;
    m_hWnd = nullptr;
    m_ownsWidget = false;
    return widget;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& /*cs*/) { return TRUE; }

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
    if (m_hWnd == nullptr) return FALSE;
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return dx.Failed() ? FALSE : TRUE;
}

void CWnd::DoDataExchange(CDataExchange* /*pDX*/) {}

CWnd* CWnd::GetDlgItem(int nID) const {
    QWidget* control = AfxFindControl(m_hWnd, nID);
    if (control == nullptr) return nullptr;
    if (CWnd* bound = FromHandle(control)) return bound;

    // A wrapper of the control's kind, so that a caller may treat an edit
    // as a CEdit and a list as a CListBox.
    std::unique_ptr<CWnd> wrapper;
    if (dynamic_cast<AfxListView*>(control)) wrapper = std::make_unique<CListBox>();
    else if (AfxIsEditWidget(control)) wrapper = std::make_unique<CEdit>();
    else wrapper = std::make_unique<CWnd>();
    wrapper->Attach(control, false);
    CWnd* lent = wrapper.get();
    m_dlgItems[nID] = std::move(wrapper);
    return lent;
}

CWnd* CWnd::GetParent() const {
    for (QWidget* w = m_hWnd ? m_hWnd->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (CWnd* wnd = FromHandle(w)) return wnd;
    }
    return nullptr;
}

CFrameWnd* CWnd::GetParentFrame() const {
    for (QWidget* w = m_hWnd ? m_hWnd->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (CWnd* wnd = FromHandle(w)) {
            if (CFrameWnd* frame = wnd->AsFrameWnd()) return frame;
        }
    }
    return nullptr;
}

void CWnd::SetWindowText(LPCTSTR text) {
    AfxSetWidgetText(m_hWnd, text ? text : "");
}

void CWnd::GetWindowText(CString& text) const {
    text = CString(AfxGetWidgetText(m_hWnd));
}

int CWnd::GetWindowTextLength() const {
    return static_cast<int>(AfxGetWidgetText(m_hWnd).size());
}

BOOL CWnd::ShowWindow(int nCmdShow) {
    if (m_hWnd == nullptr) return FALSE;
    const BOOL wasVisible = m_hWnd->isVisible() ? TRUE : FALSE;
    m_hWnd->setVisible(nCmdShow != SW_HIDE);
    return wasVisible;
}

void CWnd::UpdateWindow() {
    if (m_hWnd != nullptr) m_hWnd->update();
}

BOOL CWnd::IsWindowVisible() const {
    return m_hWnd != nullptr && m_hWnd->isVisible() ? TRUE : FALSE;
}

BOOL CWnd::EnableWindow(BOOL enable) {
    if (m_hWnd == nullptr) return FALSE;
    const BOOL wasDisabled = m_hWnd->isEnabled() ? FALSE : TRUE;
    m_hWnd->setEnabled(enable != FALSE);
    return wasDisabled;
}

void CWnd::SetFocus() {
    if (m_hWnd != nullptr) m_hWnd->setFocus(Qt::OtherFocusReason);
}

BOOL CWnd::DestroyWindow() {
    if (m_hWnd == nullptr) return FALSE;
    const bool owns = m_ownsWidget;
    QWidget* widget = Detach();
    if (owns) delete widget;
    return TRUE;
}

BOOL CWnd::OnCommand(UINT nID, UINT nCode) { return OnCmdMsg(nID, nCode, false); }

CWnd* CWnd::FromHandle(QWidget* widget) {
    if (widget == nullptr) return nullptr;
    const QObjectList& children = widget->children();
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        if (auto* link = dynamic_cast<AfxWndLink*>(*it); link && link->m_wnd) return link->m_wnd;
    }
    return nullptr;
}

int CWnd::OnCreate(LPCREATESTRUCT /*lpCreateStruct*/) { return 0; }

int CWnd::SendCreate(CREATESTRUCT& cs) {
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(WM_CREATE, 0, 0);
    if (entry == nullptr || entry->nSig != AfxSig_is || entry->pfnCreate == nullptr) return 0;
    return (this->*entry->pfnCreate)(&cs);
}
