// CWnd: a window of the framework, wrapping one Qt widget. It dispatches the
// commands and control notifications of its child controls through its
// message map, and exchanges data with its controls (UpdateData).
//
// Ownership: a CWnd that created its widget owns it and deletes it in
// DestroyWindow or its destructor; one attached to a widget made elsewhere
// (Attach with owns = false, e.g. a control inside a dialog) never deletes it.
// The widget's own Qt children belong to the widget.
#pragma once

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

    // The Qt widget, or null before the window is created. Lent.
    QWidget* GetSafeHwnd() const { return m_hWnd; }
    QWidget* widget() const { return m_hWnd; }

    // Binds this object to widget; owns says whether DestroyWindow deletes it.
    void Attach(QWidget* widget, bool owns);
    // Unbinds without deleting; returns the widget.
    QWidget* Detach();

    // Lets a window change its creation parameters; FALSE stops creation.
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);

    // TRUE: controls -> members, with validation; FALSE: members -> controls.
    // Returns FALSE when a field failed validation (already reported).
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    virtual void DoDataExchange(CDataExchange* pDX);

    // The child control with this number as a CWnd (lent; lives as long as
    // this window), or null.
    CWnd* GetDlgItem(int nID) const;
    CWnd* GetParent() const;
    // The nearest frame window around this one, or null.
    CFrameWnd* GetParentFrame() const;

    void SetWindowText(LPCTSTR text);
    void GetWindowText(CString& text) const;
    int GetWindowTextLength() const;

    BOOL ShowWindow(int nCmdShow);
    void UpdateWindow();
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL enable = TRUE);
    void SetFocus();
    virtual BOOL DestroyWindow();

    // A child control with number nID sent notification nCode: routes it
    // through OnCmdMsg (the message map, then whatever a subclass adds).
    virtual BOOL OnCommand(UINT nID, UINT nCode);

    // The CWnd bound to widget, or null.
    static CWnd* FromHandle(QWidget* widget);

    // Default WM_CREATE behaviour: nothing to do, go on with creation.
    int OnCreate(LPCREATESTRUCT lpCreateStruct);

protected:
    // Runs the WM_CREATE entry of the message map, if any: its result, else 0.
    int SendCreate(CREATESTRUCT& cs);

    QWidget* m_hWnd = nullptr;
    bool m_ownsWidget = false;
};
