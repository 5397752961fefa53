// CFormView: a view laid out from a dialog template, as a child window with
// no caption or border inside the frame. The form's controls exist once the
// view is created (CreateView); their notifications (button clicks, list
// selection changes) go through the view's message map. When the frame is
// smaller than the form, the form scrolls inside the view. Focus given to
// the view goes to the form's first control in Tab order.
#pragma once

#include "CScrollView.h"

class CFormView : public CScrollView {
    DECLARE_DYNAMIC(CFormView)
public:
    ~CFormView() override;

    // The default fills the controls from the members (UpdateData(FALSE)).
    void OnInitialUpdate() override;

    // The template number the form is built from.
    UINT GetTemplateId() const { return m_nIDTemplate; }

protected:
    // Derived views pass their template number (e.g. IDD_..._FORM).
    explicit CFormView(UINT nIDTemplate);

    // The form: the template's controls at their places, the template's size
    // (the view may give it one pixel less in either direction, which its
    // margins take, rather than show scroll bars).
    // Null when the program has no such template.
    QWidget* BuildScrollContents(QWidget* area) override;

    UINT m_nIDTemplate;
};
