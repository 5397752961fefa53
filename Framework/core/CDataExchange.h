// CDataExchange and the DDX/DDV functions: moving values between a window's
// controls and its member variables (CWnd::UpdateData runs the window's
// DoDataExchange with one of these).
//
// A failed exchange (text that is not an integer, a value out of range)
// shows the framework's message, gives the failing field the focus with its
// text selected, and marks the exchange failed; every later DDX/DDV call of
// the same exchange then does nothing, and UpdateData returns FALSE. Nothing
// is thrown.
#pragma once

#include "AfxTypes.h"
#include "CString.h"

class CWnd;
class QWidget;

class CDataExchange {
public:
    // pDlgWnd is borrowed for the exchange's life.
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

    BOOL m_bSaveAndValidate;  // TRUE: controls -> members
    CWnd* m_pDlgWnd;          // the window whose controls are exchanged

    // The control numbered nIDC, remembered as the one a following DDV call
    // checks; null (and the exchange failed) when the window has none.
    QWidget* PrepareCtrl(int nIDC);
    // Likewise for an edit control, whose text Fail selects.
    QWidget* PrepareEditCtrl(int nIDC);

    // Ends the exchange as failed: the last prepared control gets the focus
    // (an edit's text all selected). Later DDX/DDV calls do nothing.
    void Fail();
    bool Failed() const { return m_failed; }

private:
    QWidget* m_lastControl = nullptr;
    bool m_lastIsEdit = false;
    bool m_failed = false;
};

// Binds rControl to the control numbered nIDC the first time (the control
// stays owned by its window; rControl only wraps it).
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
// A control's text <-> value, as bytes.
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
// A control's text <-> an integer. Saving text that is not a whole number
// in int's range shows "Please enter an integer." and fails.
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
// When saving: a value outside [minVal, maxVal] shows "Please enter an
// integer between <min> and <max>." and fails, pointing at the control of
// the DDX call before it.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
