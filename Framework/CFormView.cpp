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
    return form;
}
