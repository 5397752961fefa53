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

// Draws the laid-out line in rect, at its left and centred as drawText
// centres a line.
void DrawLine(QPainter* painter, const QTextLayout& layout, const QTextLine& line,
              const QRectF& rect) {
    const qreal top = rect.top() + (rect.height() - line.height()) / 2;
    layout.draw(painter, QPointF(rect.left(), top));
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

    opt.text = text;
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
    // Laid out as it is drawn (font, tab stops), so a cut falls where the
    // drawn line would run out.
    QTextLayout whole(text, opt.font, painter->device());
    const QTextLine line = LayOut(whole, m_option);
    if (!line.isValid() || line.naturalTextWidth() <= width) {
        if (line.isValid()) DrawLine(painter, whole, line, textRect);
    } else {
        const QString dots = QStringLiteral("...");
        const qreal room =
            width - QFontMetricsF(opt.font, painter->device()).horizontalAdvance(dots);
        int cut = line.xToCursor(room, QTextLine::CursorBetweenCharacters);
        while (cut > 0 && line.cursorToX(cut) > room)
            cut = whole.previousCursorPosition(cut);
        QTextLayout shown(text.left(cut) + dots, opt.font, painter->device());
        const QTextLine shownLine = LayOut(shown, m_option);
        if (shownLine.isValid()) DrawLine(painter, shown, shownLine, textRect);
    }
    painter->restore();
}
