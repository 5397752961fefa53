// CFillDialog: the parameters of Fill In Data (template IDD_FILL_DIALOG):
// how many memos to generate (N), how many random characters each gets (S)
// and how many differences from the handheld are wanted (D).
//
// The members start at 0; the caller (CQuilletView::OnFillInData) sets the
// defaults before DoModal. When the dialog closes through OK the fields are
// checked in the order 1004, 1005, 1006: a field that is not a whole number,
// or lies outside its range, brings the framework's message, gets the focus
// with its text selected, and the dialog stays open. Cancel closes it at any
// time and leaves the members as they were.
//
// The parent is borrowed and must outlive DoModal; with none, the program's
// main window owns the dialog.
#pragma once

#include "CDialog.h"
#include "resource.h"

class CFillDialog : public CDialog {
public:
    explicit CFillDialog(CWnd* pParent = nullptr);
    ~CFillDialog() override;

    enum { IDD = IDD_FILL_DIALOG };

    int m_numMemos;  // N, field 1004, 0..10000
    int m_memoSize;  // S, field 1005, 0..200
    int m_numDiffs;  // D, field 1006, 0..1000

protected:
    // After the base's exchange, each field as a decimal integer with its
    // range check, in the order 1004, 1005, 1006.
    void DoDataExchange(CDataExchange* pDX) override;

    // Empty: OK and Cancel are the framework's own.
    DECLARE_MESSAGE_MAP()
};
