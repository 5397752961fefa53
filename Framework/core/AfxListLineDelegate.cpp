#include "AfxListLineDelegate.h"

#include <algorithm>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

namespace {

// Lays text out on one line with option, no wider than it is; the line.
QTextLine LayOut(QTextLayout& layout, const QTextOption& option) {
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) line.setLineWidth(1e6);  // no wrapping: the whole text on the line
    layout.endLayout();
    return line;
}

}  // namespace

AfxListLineDelegate::AfxListLineDelegate(qreal tabStop, QObject* parent)
    : QStyledItemDelegate(parent), m_option(Qt::AlignLeft | Qt::AlignVCenter) {
    m_option.setWrapMode(QTextOption::NoWrap);
    if (tabStop > 0) m_option.setTabStopDistance(tabStop);
}

void AfxListLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QString text = opt.text;
    opt.text.clear();
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    // Asked without the text: the style would lay the text out only to
    // measure it, and a row without an icon or check box gives the text the
    // whole row inside the margins either way.
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    const QPalette::ColorGroup group =
        (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    const bool selected = (opt.state & QStyle::State_Selected) != 0;
    // Up to the right edge of what the list shows, not of the row: a row
    // may run on past the viewport, under the vertical scroll bar.
    int right = textRect.right();
    if (const auto* view = qobject_cast<const QAbstractScrollArea*>(widget)) {
        right = std::min(right, view->viewport()->rect().right());
    }
    const qreal width = std::max(0, right + 1 - textRect.left());
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(
        opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setClipRect(textRect);
    // Laid out once, as it is drawn (font, tab stops), so a cut falls where
    // the drawn line would run out. A line cut short is that same layout
    // drawn up to the cut, with the dots drawn after it.
    QTextLayout layout(text, opt.font, painter->device());
    const QTextLine line = LayOut(layout, m_option);
    if (line.isValid()) {
        const qreal top = textRect.top() + (textRect.height() - line.height()) / 2;
        if (line.naturalTextWidth() <= width) {
            layout.draw(painter, QPointF(textRect.left(), top));
        } else {
            const QString dots = QStringLiteral("...");
            const qreal room =
                width - QFontMetricsF(opt.font, painter->device()).horizontalAdvance(dots);
            int cut = line.xToCursor(room, QTextLine::CursorBetweenCharacters);
            while (cut > 0 && line.cursorToX(cut) > room)
                cut = layout.previousCursorPosition(cut);
            const qreal end = cut > 0 ? line.cursorToX(cut) : 0;
            painter->setClipRect(QRectF(textRect.left(), textRect.top(), end, textRect.height()));
            layout.draw(painter, QPointF(textRect.left(), top));
            painter->setClipRect(textRect);
            painter->drawText(QPointF(textRect.left() + end, top + line.ascent()), dots);
        }
    }
    painter->restore();
}
