// CWnd: a window of the framework, wrapping one Qt widget. It dispatches the
// commands and control notifications of its child controls through its
// message map, and exchanges data with its controls (UpdateData).
//
// Ownership: a CWnd that created its widget owns it and deletes it in
// DestroyWindow or its destructor; one attached to a widget made elsewhere
// (Attach with owns = false, e.g. a control inside a dialog) never deletes it.
// The widget's own Qt children belong to the widget. When Qt destroys the
// widget first (with its parent), the CWnd is left without one
// (GetSafeHwnd() null) rather than with a dangling pointer: it holds the
// widget through a QPointer. The widget in turn names the CWnd bound to it
// last in a dynamic property, which is how FromHandle finds it.
#pragma once

#include <map>
#include <memory>

#include <QPointer>

#include "CCmdTarget.h"
#include "CString.h"

class QWidget;
class CDataExchange;
class CFrameWnd;

class CWnd : public CCmdTarget {
    DECLARE_DYNAMIC(CWnd)
public:
    CWnd();
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // The Qt widget, or null before the window is created or after Qt
    // destroyed it. Lent.
    QWidget* GetSafeHwnd() const;

    // Binds this object to widget (letting go of any widget it had, deleting
    // that one if owned); owns says whether DestroyWindow deletes it.
    void Attach(QWidget* widget, bool owns);
    // Unbinds without deleting; returns the widget. Wrappers handed out by
    // GetDlgItem are destroyed.
    QWidget* Detach();

    // Lets a window change its creation parameters; FALSE stops creation.
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);

    // TRUE: controls -> members, with validation; FALSE: members -> controls.
    // Returns FALSE when a field failed validation (already reported), or
    // when the window has no widget yet.
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    virtual void DoDataExchange(CDataExchange* pDX);

    // The child control with this number as a CWnd, or null: the object
    // bound to it (e.g. by DDX_Control), else a wrapper of its kind (CEdit,
    // CListBox, or CWnd) owned by this window. Lent; lives as long as this
    // window's widget.
    CWnd* GetDlgItem(int nID) const;
    // The nearest enclosing window that has a CWnd, or null. Lent.
    CWnd* GetParent() const;
    // The nearest frame window around this one, or null.
    CFrameWnd* GetParentFrame() const;
    // A frame window answers itself, every other window null. CFrameWnd
    // overrides it (`CFrameWnd* AsFrameWnd() override { return this; }`), so
    // GetParentFrame finds a frame without this layer knowing the frame class.
    virtual CFrameWnd* AsFrameWnd() { return nullptr; }

    // The text of the window or control as bytes (see AfxWidgetText.h: text
    // set and not changed by the user comes back byte for byte).
    void SetWindowText(LPCTSTR text);
    void GetWindowText(CString& text) const;

    // SW_HIDE hides, anything else shows; TRUE when it was visible before.
    BOOL ShowWindow(int nCmdShow);
    // Schedules a repaint.
    void UpdateWindow();
    void SetFocus();
    // Lets go of the widget, deleting it when owned; FALSE when there was none.
    virtual BOOL DestroyWindow();

    // A child control with number nID sent notification nCode: routes it
    // through OnCmdMsg (the message map, then whatever a subclass adds).
    virtual BOOL OnCommand(UINT nID, UINT nCode);

    // The CWnd bound to widget (the one bound last), or null. Lent.
    static CWnd* FromHandle(QWidget* widget);

    // Default WM_CREATE behaviour: nothing to do, go on with creation.
    int OnCreate(LPCREATESTRUCT lpCreateStruct);

protected:
    // Runs the WM_CREATE entry of the message map, if any: its result, else 0.
    int SendCreate(CREATESTRUCT& cs);
    // Called after Attach bound a widget and after Detach let it go, so a
    // control class can keep what it looks up on its widget. During
    // destruction only this class's empty version runs.
    virtual void OnWidgetChanged() {}

private:
    // Lets go of the widget, deleting it when owned.
    void ReleaseWidget();

    QPointer<QWidget> m_hWnd;
    bool m_ownsWidget = false;
    // Wrappers handed out by GetDlgItem, by control number; owned here and
    // destroyed with this window.
    mutable std::map<int, std::unique_ptr<CWnd>> m_dlgItems;
};

// Lays widget out now, also while it is hidden, so that sizes read after
// this are the ones it will show.
void AfxLayOutNow(QWidget* widget);

// Marks control as the template's control numbered id with style, so that
// AfxControlId, AfxControlStyle and AfxFindControl know it.
void AfxSetControlIdentity(QWidget* control, int id, DWORD style);
// The number of a control built from a template (-1 for "none"), or -2 for
// a widget that is no such control.
int AfxControlId(const QWidget* control);
// The template style of a control built from a template (0 for others).
DWORD AfxControlStyle(const QWidget* control);
// The control numbered id inside host's window (not inside other windows
// parented to it), or null. Lent: it lives as long as its Qt parent.
QWidget* AfxFindControl(const QWidget* host, int id);
