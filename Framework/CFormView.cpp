#include "CFormView.h"

#include <QWidget>

#include "DialogBuilder.h"

IMPLEMENT_DYNAMIC(CFormView, CScrollView)

CFormView::CFormView(UINT nIDTemplate) : m_nIDTemplate(nIDTemplate) {}
CFormView::~CFormView() = default;

void CFormView::OnInitialUpdate() {
    UpdateData(FALSE);
    CScrollView::OnInitialUpdate();
}

QWidget* CFormView::BuildScrollContents(QWidget* area) {
    const DialogTemplate* tmpl = AfxFindDialogTemplate(m_nIDTemplate);
    if (tmpl == nullptr) return nullptr;
    auto* form = new QWidget;
    const DialogBuilder builder(*tmpl);
    // Notifications go to the view bound to the scroll area: this one, once
    // CreateView attaches it.
    builder.BuildControls(form, DialogBuilder::NotifyWindow(area));
    form->setFixedSize(builder.ClientSize());
    // The view hands the focus it is given (as the frame's active view) to
    // the form's first control in Tab order, so that typing goes there as
    // soon as the window shows; the scroll area itself is no stop for Tab.
    for (QWidget* w = form->nextInFocusChain(); w != form; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && !w->isHidden()) {
            area->setFocusProxy(w);
            break;
        }
    }
    area->setFocusPolicy(Qt::NoFocus);
    return form;
}
