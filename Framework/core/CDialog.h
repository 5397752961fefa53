// CDialog: a modal dialog built from a dialog template in the program's
// resources.
//
// DoModal builds a QDialog and its controls from the template, runs
// OnInitDialog (which fills the controls from the members), and shows it
// modally; OK runs OnOK, which validates (UpdateData(TRUE)) and ends the
// dialog only when every field is valid; Cancel, Esc and the close button run
// OnCancel. Each DoModal builds the dialog's widget afresh from the template
// and destroys it before returning, so nothing a run changed reaches the
// next; the members exchanged with it stay with the CDialog object.
//
// In scripted mode (AfxTest::EnableScriptedModals) nothing modal is shown:
// DoModal builds the dialog, runs OnInitDialog, and hands the dialog to the
// next queued script, which acts as the user; without one the answer is
// IDCANCEL.
//
// The owner is pParentWnd's widget, or, with no parent, the program's main
// window (AfxModalOwner). pParentWnd is borrowed and must outlive DoModal.
#pragma once

#include "CWnd.h"

class QDialog;

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Runs the dialog; returns the value given to EndDialog (IDOK, IDCANCEL),
    // IDCANCEL when a script left it open, or -1 when the template is missing.
    virtual int DoModal();

    // Called once the controls exist; the default fills them from the
    // members (UpdateData(FALSE)) and returns TRUE, which puts the focus on
    // the first control that takes it.
    virtual BOOL OnInitDialog();

    // The OK button (IDOK) and Cancel (IDCANCEL, Esc, the close button).
    virtual void OnOK();
    virtual void OnCancel();

    // Ends the running dialog with nResult as DoModal's answer.
    void EndDialog(int nResult);

    // The dialog widget while DoModal runs, else null. Lent.
    QDialog* GetDialogWidget() const;
    // The template number the dialog is built from.
    UINT GetTemplateId() const { return m_nIDTemplate; }

protected:
    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;

    DECLARE_MESSAGE_MAP()

private:
    // Builds the dialog widget and its controls; false when the template is
    // missing.
    bool CreateDialogWidget();
    // Runs the script (or nothing) instead of showing the dialog.
    void RunScripted();

    int m_nModalResult = -1;
    bool m_open = false;
};
