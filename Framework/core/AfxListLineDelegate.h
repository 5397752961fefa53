// AfxListLineDelegate: how an AfxListBox draws a line: on one row, its tab
// characters at fixed stops (in a list with tab stops; tabStop 0 keeps
// Qt's). A line wider than the list is cut so that it ends in "..." inside
// the list: a list box does not scroll sideways, and a line whose end ran
// out under the scroll bar would look whole. Only the lines painted are
// measured, so filling a long list costs no text layout per line, and a
// painted line is laid out once (twice when it is cut), then drawn from
// that layout: no more than measuring it and drawing it would cost.
//
// Owned by its parent (the list view it is set on).
#pragma once

#include <QStyledItemDelegate>
#include <QTextOption>

class AfxListLineDelegate : public QStyledItemDelegate {
public:
    AfxListLineDelegate(qreal tabStop, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    QTextOption m_option;  // left, centred in the row, no wrapping, the tab stops
};
