/*
 * Binds framework windows to Qt widgets in both directions. The CWnd holds its widget through a
 * QPointer, and the widget names the CWnd in a dynamic property, which FromHandle reads and
 * GetParent and GetParentFrame climb. Attach and Detach keep both links and the ownership flag in
 * step. Controls built from a template carry their number and style as properties, which
 * AfxFindControl searches.
 */
#include "CWnd.h"

#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

#include "AfxListBox.h"
#include "AfxWidgetText.h"
#include "CDataExchange.h"
#include "CEdit.h"
#include "CListBox.h"

namespace {
// The dynamic property naming the CWnd bound to a widget last. Several CWnds
// may be bound to one widget (a GetDlgItem wrapper and a DDX_Control member).
constexpr char kWndProperty[] = "afxWnd";
}  // namespace

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

CWnd::CWnd() = default;

QWidget* CWnd::GetSafeHwnd() const {
    return m_hWnd.data();
}

CWnd::~CWnd() {
    ReleaseWidget();
}

void CWnd::ReleaseWidget() {
    // The flag is read first because Detach clears it.
    const bool owns = m_ownsWidget;
    QWidget* widget = Detach();
    if (owns) delete widget;
}

void CWnd::Attach(QWidget* widget, bool owns) {
    if (m_hWnd != nullptr) {
        // Attaching the widget already held only unbinds it, so an owned widget is not deleted; a
        // different widget is released and deleted if owned.
        if (m_hWnd.data() == widget) {
            Detach();
        } else {
            ReleaseWidget();
        }
    }
    if (widget == nullptr) return;
    m_hWnd = widget;
    m_ownsWidget = owns;
    widget->setProperty(kWndProperty, QVariant::fromValue(static_cast<void*>(this)));
    OnWidgetChanged();
}

QWidget* CWnd::Detach() {
    m_dlgItems.clear();
    QWidget* widget = m_hWnd.data();
    // Clears the back-link only when this object is the one bound last, so another CWnd bound to
    // the same widget is still found.
    if (widget != nullptr && FromHandle(widget) == this)
        widget->setProperty(kWndProperty, QVariant());
    m_hWnd = nullptr;
    m_ownsWidget = false;
    OnWidgetChanged();
    return widget;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& /*cs*/) {
    return TRUE;
}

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
    // An object already bound to the control, for example by DDX_Control, is returned instead of a
    // new wrapper.
    if (CWnd* bound = FromHandle(control)) return bound;

    // A wrapper of the control's kind, so that a caller may treat an edit
    // as a CEdit and a list as a CListBox.
    std::unique_ptr<CWnd> wrapper;
    if (qobject_cast<AfxListBox*>(control))
        wrapper = std::make_unique<CListBox>();
    else if (AfxIsEditWidget(control))
        wrapper = std::make_unique<CEdit>();
    else
        wrapper = std::make_unique<CWnd>();
    wrapper->Attach(control, false);
    CWnd* lent = wrapper.get();
    // A wrapper stored earlier under this number is destroyed here; Detach clears the whole map.
    m_dlgItems[nID] = std::move(wrapper);
    return lent;
}

CWnd* CWnd::GetParent() const {
    const QWidget* widget = m_hWnd.data();
    // Starts at the parent widget, so a window never answers itself; widgets with no CWnd bound
    // are passed over.
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (CWnd* wnd = FromHandle(w)) return wnd;
    }
    return nullptr;
}

CFrameWnd* CWnd::GetParentFrame() const {
    for (CWnd* wnd = GetParent(); wnd != nullptr; wnd = wnd->GetParent()) {
        if (CFrameWnd* frame = wnd->AsFrameWnd()) return frame;
    }
    return nullptr;
}

void CWnd::SetWindowText(LPCTSTR text) {
    AfxSetWidgetText(m_hWnd, text ? text : "");
}

void CWnd::GetWindowText(CString& text) const {
    text = CString(AfxGetWidgetText(m_hWnd));
}

BOOL CWnd::ShowWindow(int nCmdShow) {
    QWidget* widget = m_hWnd.data();
    if (widget == nullptr) return FALSE;
    const BOOL wasVisible = widget->isVisible() ? TRUE : FALSE;
    widget->setVisible(nCmdShow != SW_HIDE);
    return wasVisible;
}

void CWnd::UpdateWindow() {
    if (m_hWnd != nullptr) m_hWnd->update();
}

void CWnd::SetFocus() {
    if (m_hWnd != nullptr) m_hWnd->setFocus(Qt::OtherFocusReason);
}

BOOL CWnd::DestroyWindow() {
    if (m_hWnd == nullptr) return FALSE;
    ReleaseWidget();
    return TRUE;
}

BOOL CWnd::OnCommand(UINT nID, UINT nCode) {
    return OnCmdMsg(nID, nCode, false);
}

CWnd* CWnd::FromHandle(QWidget* widget) {
    if (widget == nullptr) return nullptr;
    // A widget never bound has no property, which yields a null void* and so null.
    return static_cast<CWnd*>(widget->property(kWndProperty).value<void*>());
}

int CWnd::OnCreate(LPCREATESTRUCT /*lpCreateStruct*/) {
    return 0;
}

int CWnd::SendCreate(CREATESTRUCT& cs) {
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(WM_CREATE, 0, 0);
    // With no WM_CREATE entry creation goes on, as with OnCreate's default of 0.
    if (entry == nullptr || entry->pfnCreate == nullptr) return 0;
    return (this->*entry->pfnCreate)(&cs);
}

void AfxLayOutNow(QWidget* widget) {
    if (widget == nullptr) return;
    if (QLayout* layout = widget->layout()) {
        // invalidate marks the layout dirty so that activate lays the widget out now, not when the
        // event loop reaches it.
        layout->invalidate();
        layout->activate();
    }
}

namespace {
// The widget properties that carry a template control's number and style.
constexpr char kIdProperty[] = "afxCtrlId";
constexpr char kStyleProperty[] = "afxCtrlStyle";
}  // namespace

void AfxSetControlIdentity(QWidget* control, int id, DWORD style) {
    control->setProperty(kIdProperty, id);
    control->setProperty(kStyleProperty, static_cast<uint>(style));
}

int AfxControlId(const QWidget* control) {
    const QVariant id = control ? control->property(kIdProperty) : QVariant();
    // -2 keeps widgets not built from a template apart from -1, a template control with no number.
    return id.isValid() ? id.toInt() : -2;
}

DWORD AfxControlStyle(const QWidget* control) {
    const QVariant style = control ? control->property(kStyleProperty) : QVariant();
    return style.isValid() ? static_cast<DWORD>(style.toUInt()) : 0;
}

QWidget* AfxFindControl(const QWidget* host, int id) {
    if (host == nullptr) return nullptr;
    const QWidget* window = host->window();
    for (QWidget* child : host->findChildren<QWidget*>()) {
        // findChildren searches recursively; comparing window() skips controls in other top-level
        // windows parented below host. The first match in findChildren's order wins.
        if (AfxControlId(child) == id && child->window() == window) return child;
    }
    return nullptr;
}
