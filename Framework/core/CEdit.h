// CEdit: an edit control (a QLineEdit, or a QPlainTextEdit for ES_MULTILINE)
// seen through the framework. Its text crosses as bytes through
// Windows-1252 (SetWindowText / GetWindowText): text that was set and not
// changed by the user comes back byte for byte, and a line break the user
// types is CR LF. Positions count bytes, CR LF as two.
//
// A CEdit wraps a control its dialog or form owns (Attach with owns = false,
// DDX_Control or GetDlgItem); it never deletes the control.
#pragma once

#include "CWnd.h"

class CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)
public:
    CEdit();
    ~CEdit() override;

    // Selects bytes nStartChar up to nEndChar; (0, -1) selects everything
    // and nStartChar -1 removes the selection. The caret ends at nEndChar.
    void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
    // The selection as byte positions.
    void GetSel(int& nStartChar, int& nEndChar) const;
};
