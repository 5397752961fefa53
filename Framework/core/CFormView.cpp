#include "CFormView.h"

#include <QFocusEvent>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

#include "DialogBuilder.h"

namespace {
// Passes the focus a view's scroll area gets on to the form's first
// control. (A focus proxy would do it too, but Qt's Tab then skips the
// control, as the proxy of a widget that takes no Tab.) Owned by the area.
class FocusToFirstControl final : public QObject {
public:
    FocusToFirstControl(QWidget* area, QWidget* first) : QObject(area), m_first(first) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusIn && m_first) {
            m_first->setFocus(static_cast<QFocusEvent*>(event)->reason());
        }
        return false;
    }

private:
    QPointer<QWidget> m_first;
};
}  // namespace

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
    // The form is drawn for its client size, but takes one pixel less in
    // either direction rather than scroll: at a fractional scale a window's
    // edges round to whole device pixels where the window system places it,
    // and a view that comes out a pixel short of the form would otherwise
    // show both scroll bars for a pixel of the form's margin.
    const QSize drawn = builder.ClientSize();
    form->setMinimumSize(drawn - QSize(1, 1));
    form->setMaximumSize(drawn);
    form->resize(drawn);
    if (auto* scrollArea = qobject_cast<QScrollArea*>(area)) scrollArea->setWidgetResizable(true);
    // The view hands the focus it is given (as the frame's active view) to
    // the form's first control in Tab order, which is template order, so
    // that typing goes there as soon as the window shows; the scroll area
    // itself is no stop for Tab.
    for (QWidget* control : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if ((control->focusPolicy() & Qt::TabFocus) && control->isEnabled() &&
            !control->isHidden()) {
            area->installEventFilter(new FocusToFirstControl(area, control));
            break;
        }
    }
    area->setFocusPolicy(Qt::NoFocus);
    return form;
}
