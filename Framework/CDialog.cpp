#include "CDialog.h"

#include <memory>

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QPushButton>

#include "AfxModal.h"
#include "Codepage1252.h"
#include "DialogBuilder.h"

namespace {

// The dialog window: Enter, Esc and the close button go to the CDialog, so
// a derived class's OnOK/OnCancel decides whether the dialog ends.
class AfxDialogWidget : public QDialog {
public:
    AfxDialogWidget(CDialog* owner, QWidget* parent, Qt::WindowFlags flags)
        : QDialog(parent, flags), m_owner(owner) {}

    // The CDialog that runs this window now; null while it waits, hidden, to
    // be shown again.
    void SetOwner(CDialog* owner) { m_owner = owner; }
    // The measured font the controls were laid out with.
    void SetFace(std::shared_ptr<MeasuredFace> face) { m_face = std::move(face); }
    const std::shared_ptr<MeasuredFace>& Face() const { return m_face; }

    void accept() override {
        if (m_owner) m_owner->OnOK();
    }
    void reject() override {
        if (m_owner) m_owner->OnCancel();
    }

private:
    CDialog* m_owner;
    std::shared_ptr<MeasuredFace> m_face;
};

// Dialogs kept, hidden, after DoModal, one per template, to be shown again.
// Creating a dialog's widgets costs more than a command such as Fill In
// Data spends on the rest of its work apart from the generator, and a
// tester runs it in loops. A kept dialog is a child of the window that owned
// it and goes with it; it is used again only for the same template and
// owner, with the same measured font and resources, and only once its
// controls are reset to the template (DialogBuilder::ResetControls).
// Everything else still gets a new dialog.
class IdleDialogs {
public:
    // The idle dialog for tmpl under owner, reset and ready, or null. It
    // leaves the list either way.
    static AfxDialogWidget* Take(const DialogTemplate* tmpl, QWidget* owner, const DialogBuilder& builder) {
        Entry entry = List().take(tmpl);
        AfxDialogWidget* dialog = entry.dialog.data();
        if (dialog == nullptr) return nullptr;
        if (dialog->parentWidget() != owner || dialog->Face() != builder.Face() ||
            entry.resources != AfxGetResources() || !builder.ResetControls(dialog)) {
            delete dialog;
            return nullptr;
        }
        return dialog;
    }

    // Keeps dialog, hidden, for tmpl; a dialog kept before for it is
    // deleted. Without an owner the dialog would outlive the program's
    // windows, so it is deleted instead.
    static void Keep(const DialogTemplate* tmpl, AfxDialogWidget* dialog) {
        QWidget* owner = dialog->parentWidget();
        if (owner == nullptr) {
            delete dialog;
            return;
        }
        dialog->hide();
        Entry& entry = List()[tmpl];
        delete entry.dialog.data();
        entry = Entry{dialog, AfxGetResources()};
    }

private:
    struct Entry {
        QPointer<AfxDialogWidget> dialog;   // its Qt parent is its owner
        const AfxResourceSet* resources = nullptr;
    };

    static QHash<const DialogTemplate*, Entry>& List() {
        static QHash<const DialogTemplate*, Entry> list;
        return list;
    }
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

QDialog* CDialog::GetDialogWidget() const { return qobject_cast<QDialog*>(GetSafeHwnd()); }

bool CDialog::CreateDialogWidget() {
    const DialogTemplate* tmpl = AfxFindDialogTemplate(m_nIDTemplate);
    if (tmpl == nullptr) return false;
    QWidget* owner = m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : AfxModalOwner();
    const DialogBuilder builder(*tmpl);
    AfxDialogWidget* dialog = IdleDialogs::Take(tmpl, owner, builder);
    if (dialog != nullptr) {
        // As a new dialog: placed over its owner when shown, no result yet.
        dialog->setAttribute(Qt::WA_Moved, false);
        dialog->setResult(0);
        dialog->SetOwner(this);
    } else {
        // The flags go to the constructor: set afterwards, they make Qt set
        // the parent a second time.
        dialog = new AfxDialogWidget(this, owner, FlagsFor(tmpl->style));
        dialog->setModal(true);
        builder.BuildControls(dialog, DialogBuilder::NotifyWindow(dialog));
        dialog->SetFace(builder.Face());
    }
    dialog->setWindowTitle(Cp1252ToQString(tmpl->caption ? tmpl->caption : ""));
    dialog->setFixedSize(builder.ClientSize());
    Attach(dialog, true);
    return true;
}

void CDialog::ReleaseDialogWidget() {
    auto* dialog = dynamic_cast<AfxDialogWidget*>(GetSafeHwnd());
    const DialogTemplate* tmpl = AfxFindDialogTemplate(m_nIDTemplate);
    if (dialog == nullptr || tmpl == nullptr) {
        DestroyWindow();
        return;
    }
    // Every CWnd bound to a control lets go of it, as when the dialog is
    // destroyed: a member control used after DoModal has no window.
    for (QWidget* control : dialog->findChildren<QWidget*>()) {
        if (CWnd* wnd = CWnd::FromHandle(control)) wnd->Detach();
    }
    Detach();
    dialog->SetOwner(nullptr);
    IdleDialogs::Keep(tmpl, dialog);
}

int CDialog::DoModal() {
    if (m_open) return -1;   // already running: a dialog is modal once
    const AfxModalFocusGuard focus;   // restores the focus once the dialog is gone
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
        if (AfxTest::ScriptedModals()) RunScripted();
        else if (dialog) dialog->exec();
    }
    m_open = false;
    ReleaseDialogWidget();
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

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::EndDialog(int nResult) {
    if (!m_open) return;
    m_nModalResult = nResult;
    m_open = false;
    if (QDialog* dialog = GetDialogWidget()) {
        // Hides the window and ends exec's loop with nResult.
        dialog->QDialog::done(nResult);
    }
}
