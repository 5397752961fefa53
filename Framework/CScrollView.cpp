#include "CScrollView.h"

#include <QLayout>
#include <QScrollArea>

namespace {

// The frame around view: the nearest enclosing widget whose CWnd is a frame
// window, else the top-level window.
QWidget* FrameWidget(QWidget* view) {
    for (QWidget* w = view->parentWidget(); w != nullptr; w = w->parentWidget()) {
        if (CWnd* wnd = CWnd::FromHandle(w); wnd && wnd->AsFrameWnd()) return w;
    }
    return view->window();
}

// Lays the frame out now, also while it is hidden, so sizes read after this
// are the ones it will show.
void LayOut(QWidget* frame) {
    if (QLayout* layout = frame->layout()) {
        layout->invalidate();
        layout->activate();
    }
}

}  // namespace

IMPLEMENT_DYNAMIC(CScrollView, CView)

CScrollView::CScrollView() = default;
CScrollView::~CScrollView() = default;

QScrollArea* CScrollView::GetScrollArea() const {
    return qobject_cast<QScrollArea*>(GetSafeHwnd());
}

QSize CScrollView::GetTotalSize() const {
    QScrollArea* area = GetScrollArea();
    return area && area->widget() ? area->widget()->size() : QSize();
}

void CScrollView::ResizeParentToFit(BOOL bShrinkOnly) {
    QScrollArea* area = GetScrollArea();
    if (area == nullptr || area->widget() == nullptr) return;
    QWidget* frame = FrameWidget(area);
    if (frame == area) return;
    LayOut(frame);
    const QSize total = GetTotalSize();
    const QSize now = area->size();
    const QSize wanted = bShrinkOnly ? now.boundedTo(total) : total;
    if (wanted == now) return;
    frame->resize(frame->size() + (wanted - now));
    LayOut(frame);
}

QWidget* CScrollView::BuildViewWidget(QWidget* parent) {
    auto* area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(false);
    QWidget* contents = BuildScrollContents(area);
    if (contents == nullptr) {
        delete area;
        return nullptr;
    }
    area->setWidget(contents);
    return area;
}

QWidget* CScrollView::BuildScrollContents(QWidget* /*area*/) { return new QWidget; }
