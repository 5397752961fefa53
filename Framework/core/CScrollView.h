// CScrollView: a view whose contents may be larger than the frame shows;
// the contents then scroll inside the view (a frameless QScrollArea, scroll
// bars as needed).
#pragma once

#include "CView.h"

class QScrollArea;
class QSize;

class CScrollView : public CView {
    DECLARE_DYNAMIC(CScrollView)
public:
    CScrollView();
    ~CScrollView() override;

    // The size of the scrolled contents in pixels (empty before creation);
    // for contents the area resizes, their largest size.
    QSize GetTotalSize() const;

    // Resizes the parent frame (the top-level window when there is none) so
    // that the view fits its contents. With bShrinkOnly, in each direction a
    // view larger than its contents shrinks to their size and a smaller one
    // keeps its size (the contents scroll); without it the view takes the
    // contents' size exactly.
    void ResizeParentToFit(BOOL bShrinkOnly = TRUE);

    // The scroll area (the view's widget), or null before creation. Lent.
    QScrollArea* GetScrollArea() const;

protected:
    // The scroll area with the contents from BuildScrollContents.
    QWidget* BuildViewWidget(QWidget* parent) override;
    // Makes the scrolled contents for area (the view's widget to be), which
    // takes them over; their size is the total size. Null stops creation.
    // The default is empty.
    virtual QWidget* BuildScrollContents(QWidget* area);
};
