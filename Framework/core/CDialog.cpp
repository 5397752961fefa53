#include "CDialog.h"

#include <QDialog>
#include <QPointer>
#include <QPushButton>

#include "AfxModal.h"
#include "AfxCp1252QString.h"
#include "DialogBuilder.h"

namespace {

// The dialog window: Enter, Esc and the close button go to the CDialog, so
// a derived class's OnOK/OnCancel decides whether the dialog ends.
class AfxDialogWidget : public QDialog {
public:
    AfxDialogWidget(CDialog* owner, QWidget* parent, Qt::WindowFlags flags)
        : QDialog(parent, flags), m_owner(owner) {}

    void accept() override { m_owner->OnOK(); }
    void reject() override { m_owner->OnCancel(); }

private:
    CDialog* m_owner;
};

Qt::WindowFlags FlagsFor(DWORD style) {
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint;
    if (style & WS_CAPTION) flags |= Qt::WindowTitleHint;
    if (style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    return flags;
}

}  // namespace

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() = default;

QDialog* CDialog::GetDialogWidget() const {
    return qobject_cast<QDialog*>(GetSafeHwnd());
}

bool CDialog::CreateDialogWidget() {
    const DialogTemplate* tmpl = AfxFindDialogTemplate(m_nIDTemplate);
    if (tmpl == nullptr) return false;
    QWidget* owner = m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : AfxModalOwner();
    // The flags go to the constructor: set afterwards, they make Qt set the
    // parent a second time.
    auto* dialog = new AfxDialogWidget(this, owner, FlagsFor(tmpl->style));
    dialog->setWindowTitle(Cp1252ToQString(tmpl->caption ? tmpl->caption : ""));
    dialog->setModal(true);
    Attach(dialog, true);

    const DialogBuilder builder(*tmpl);
    builder.BuildControls(dialog, DialogBuilder::NotifyWindow(dialog));
    dialog->setFixedSize(builder.ClientSize());
    return true;
}

int CDialog::DoModal() {
    if (m_open) return -1;           // already running: a dialog is modal once
    const AfxModalFocusGuard focus;  // restores the focus once the dialog is gone
    if (!CreateDialogWidget()) return -1;
    m_nModalResult = IDCANCEL;
    m_open = true;
    QPointer<QDialog> dialog(GetDialogWidget());

    if (OnInitDialog()) {
        // The first control that takes the focus gets it, an edit with its
        // text selected, as when tabbing into it.
        for (QWidget* w = dialog->nextInFocusChain(); w && w != dialog; w = w->nextInFocusChain()) {
            if (w->focusPolicy() & Qt::TabFocus && w->isEnabled() && !w->isHidden()) {
                w->setFocus(Qt::TabFocusReason);
                break;
            }
        }
    }

    if (m_open) {
        if (AfxTest::ScriptedModals())
            RunScripted();
        else if (dialog)
            dialog->exec();
    }
    m_open = false;
    DestroyWindow();
    return m_nModalResult;
}

void CDialog::RunScripted() {
    std::optional<std::function<void(CDialog&)>> script = AfxTest::TakeDialogScript();
    if (!script || !*script) return;
    // Shown without a modal loop so that widgets behave as on screen (focus,
    // clicks); the offscreen platform shows nothing.
    if (QDialog* dialog = GetDialogWidget()) dialog->show();
    (*script)(*this);
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::EndDialog(int nResult) {
    if (!m_open) return;
    m_nModalResult = nResult;
    m_open = false;
    if (QDialog* dialog = GetDialogWidget()) {
        // Hides the window and ends exec's loop with nResult.
        dialog->QDialog::done(nResult);
    }
}
