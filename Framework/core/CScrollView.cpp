#include "CScrollView.h"

#include <QScrollArea>

#include <memory>

#include "CFrameWnd.h"

IMPLEMENT_DYNAMIC(CScrollView, CView)

CScrollView::CScrollView() = default;
CScrollView::~CScrollView() = default;

QScrollArea* CScrollView::GetScrollArea() const {
    return qobject_cast<QScrollArea*>(GetSafeHwnd());
}

QSize CScrollView::GetTotalSize() const {
    QScrollArea* area = GetScrollArea();
    if (area == nullptr || area->widget() == nullptr) return {};
    // Contents the area may resize (a form) are as large as they may grow.
    return area->widgetResizable() ? area->widget()->maximumSize() : area->widget()->size();
}

void CScrollView::ResizeParentToFit(BOOL bShrinkOnly) {
    QScrollArea* area = GetScrollArea();
    if (area == nullptr || area->widget() == nullptr) return;
    // The frame around the view, else the top-level window.
    const CFrameWnd* frameWnd = GetParentFrame();
    QWidget* frame = frameWnd != nullptr ? frameWnd->GetSafeHwnd() : area->window();
    if (frame == area) return;
    AfxLayOutNow(frame);
    const QSize total = GetTotalSize();
    const QSize now = area->size();
    const QSize wanted = bShrinkOnly ? now.boundedTo(total) : total;
    if (wanted == now) return;
    frame->resize(frame->size() + (wanted - now));
    AfxLayOutNow(frame);
}

QWidget* CScrollView::BuildViewWidget(QWidget* parent) {
    auto area = std::make_unique<QScrollArea>(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(false);
    QWidget* contents = BuildScrollContents(area.get());
    if (contents == nullptr) return nullptr;
    area->setWidget(contents);
    return area.release();  // to its Qt parent, until CreateView attaches it
}

QWidget* CScrollView::BuildScrollContents(QWidget* /*area*/) {
    return new QWidget;
}
