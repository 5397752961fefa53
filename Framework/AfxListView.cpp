#include "AfxListView.h"

#include <QEvent>
#include <QHoverEvent>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRawFont>
#include <QScrollBar>

#include <algorithm>

#include "AfxListModel.h"

namespace {

bool MovesTheSelection(int key) {
    switch (key) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            return true;
        default:
            return false;
    }
}

}  // namespace

AfxListView::AfxListView(QWidget* parent) : QAbstractItemView(parent) {
    m_lines = new AfxListModel(this);
    setModel(m_lines);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // The model is the view's own for its whole life, so the view follows
    // its changes directly; each costs a few calculations, whatever the
    // number of lines.
    connect(m_lines, &QAbstractItemModel::rowsInserted, this, &AfxListView::LinesChanged);
    connect(m_lines, &QAbstractItemModel::rowsRemoved, this, &AfxListView::LinesChanged);
    connect(m_lines, &QAbstractItemModel::modelReset, this, &AfxListView::LinesChanged);
    connect(m_lines, &QAbstractItemModel::dataChanged, this, [this] { viewport()->update(); });
    LinesChanged();
}

int AfxListView::LineCount() const {
    return m_lines->Count();
}

QModelIndex AfxListView::LineIndex(int row) const {
    m_lines->AnnouncePending();
    return m_lines->index(row, 0);
}

void AfxListView::setWordWrap(bool on) {
    if (m_wordWrap == on) return;
    m_wordWrap = on;
    m_plainRowHeight = 0;
    viewport()->update();
}

bool AfxListView::InPrimaryFace(const QString& text) const {
    if (text.isEmpty()) return false;
    const QRawFont face = QRawFont::fromFont(font());
    if (!face.isValid()) return false;
    for (const QChar ch : text) {
        if (ch.isSurrogate() || !face.supportsCharacter(ch)) return false;
    }
    return true;
}

int AfxListView::TopRow() const {
    return verticalScrollBar()->value();
}

int AfxListView::RowsPerPage() const {
    return std::max(1, viewport()->height() / m_rowHeight);
}

int AfxListView::RowAt(int y) const {
    // Rounded down, also above the viewport.
    const int offset = y >= 0 ? y / m_rowHeight : -((-y + m_rowHeight - 1) / m_rowHeight);
    return TopRow() + offset;
}

QRect AfxListView::RowsRect(int first, int last) const {
    first = std::max(first, 0);
    last = std::min(last, m_lines->rowCount() - 1);
    if (first > last) return {};
    return QRect(0, (first - TopRow()) * m_rowHeight, viewport()->width(),
                 (last - first + 1) * m_rowHeight);
}

void AfxListView::UpdateRow(int row) {
    if (row >= 0) viewport()->update(RowsRect(row, row));
}

// ---------------------------------------------------------------------------
// Geometry: every row is m_rowHeight high and as wide as the viewport.

QRect AfxListView::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != m_lines || index.row() >= m_lines->rowCount()) return {};
    return RowsRect(index.row(), index.row());
}

QModelIndex AfxListView::indexAt(const QPoint& point) const {
    if (point.x() < 0 || point.x() >= viewport()->width()) return {};
    const int row = RowAt(point.y());
    if (row < 0 || row >= m_lines->rowCount()) return {};
    return m_lines->index(row, 0);
}

void AfxListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid() || index.row() >= m_lines->rowCount()) return;
    const int row = index.row();
    const int page = RowsPerPage();
    const int top = TopRow();
    int wanted = top;
    switch (hint) {
        case EnsureVisible:
            if (row < top) {
                wanted = row;
            } else if (row >= top + page) {
                wanted = row - page + 1;
            }
            break;
        case PositionAtTop:
            wanted = row;
            break;
        case PositionAtBottom:
            wanted = row - page + 1;
            break;
        case PositionAtCenter:
            wanted = row - (page - 1) / 2;
            break;
    }
    verticalScrollBar()->setValue(wanted);   // kept within the range by the bar
}

int AfxListView::horizontalOffset() const {
    return 0;
}

int AfxListView::verticalOffset() const {
    return TopRow() * m_rowHeight;
}

bool AfxListView::isIndexHidden(const QModelIndex&) const {
    return false;
}

void AfxListView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    const QRect area = rect.normalized();
    QItemSelection selection;
    if (area.right() >= 0 && area.left() < viewport()->width()) {
        const int first = std::max(RowAt(area.top()), 0);
        const int last = std::min(RowAt(area.bottom()), m_lines->rowCount() - 1);
        if (first <= last) selection.select(m_lines->index(first, 0), m_lines->index(last, 0));
    }
    selectionModel()->select(selection, command);
}

QRegion AfxListView::visualRegionForSelection(const QItemSelection& selection) const {
    // Only the rows in sight: a selection far away paints nothing.
    const int top = TopRow();
    const int bottom = top + RowsPerPage();
    QRegion region;
    for (const QItemSelectionRange& range : selection) {
        if (!range.isValid()) continue;
        region += RowsRect(std::max(range.top(), top), std::min(range.bottom(), bottom));
    }
    return region;
}

void AfxListView::updateGeometries() {
    const int rows = m_lines->rowCount();
    if (rows == 0) {
        m_rowHeight = std::max(1, fontMetrics().height());
        m_rowHeightKnown = false;
    } else if (!m_rowHeightKnown) {
        // Asked once per filling (laying out a line's text costs as much as
        // removing a line), not at every change of the lines.
        const QModelIndex first = m_lines->index(0, 0);
        QAbstractItemDelegate* delegate = itemDelegateForIndex(first);
        const bool plain = InPrimaryFace(AfxListModel::Display(m_lines->Line(0)));
        if (plain && m_plainRowHeight > 0 && delegate == m_plainDelegate) {
            // A line drawn in the font's own face is as high as any other:
            // the line's height comes from the face, not from its glyphs.
            m_rowHeight = m_plainRowHeight;
        } else {
            QStyleOptionViewItem option;
            initViewItemOption(&option);
            m_rowHeight = std::max(1, delegate->sizeHint(option, first).height());
            if (plain) {
                m_plainRowHeight = m_rowHeight;
                m_plainDelegate = delegate;
            }
        }
        m_rowHeightKnown = true;
    }
    const int page = RowsPerPage();
    QScrollBar* bar = verticalScrollBar();
    bar->setSingleStep(1);
    bar->setPageStep(page);
    bar->setRange(0, std::max(0, rows - page));
    horizontalScrollBar()->setRange(0, 0);
    QAbstractItemView::updateGeometries();
}

void AfxListView::LinesChanged() {
    if (m_hoverRow >= m_lines->rowCount()) m_hoverRow = -1;
    updateGeometries();
    viewport()->update();
}

void AfxListView::scrollContentsBy(int, int) {
    // The bar counts rows; the rows in sight are painted again.
    viewport()->update();
}

// ---------------------------------------------------------------------------
// Painting: the rows in sight only.

void AfxListView::initViewItemOption(QStyleOptionViewItem* option) const {
    QAbstractItemView::initViewItemOption(option);
    if (m_wordWrap) option->features |= QStyleOptionViewItem::WrapText;
}

void AfxListView::paintEvent(QPaintEvent* event) {
    const int rows = m_lines->rowCount();
    if (rows == 0) return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QStyle::State state = option.state;
    const bool enabled = (state & QStyle::State_Enabled) != 0;
    const QModelIndex current = currentIndex();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    const QRect dirty = event->rect();
    const int first = std::max(RowAt(dirty.top()), 0);
    const int last = std::min(RowAt(dirty.bottom()), rows - 1);

    QPainter painter(viewport());
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = m_lines->index(row, 0);
        option.rect = RowsRect(row, row);
        option.state = state;
        if (selectionModel()->isSelected(index)) option.state |= QStyle::State_Selected;
        if (enabled) option.palette.setCurrentColorGroup(QPalette::Normal);
        if (focus && index == current) option.state |= QStyle::State_HasFocus;
        if (row == m_hoverRow) option.state |= QStyle::State_MouseOver;
        option.features.setFlag(QStyleOptionViewItem::Alternate, alternatingRowColors() && (row & 1));
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

// ---------------------------------------------------------------------------
// Events

bool AfxListView::event(QEvent* event) {
    // The first events (a child added while the base is built) come before
    // the model exists.
    if (m_lines != nullptr) m_lines->AnnouncePending();
    switch (event->type()) {
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::Polish:
        case QEvent::PolishRequest:
            // The rows' height is asked again at the next layout.
            m_rowHeightKnown = false;
            m_plainRowHeight = 0;
            break;
        default:
            break;
    }
    return QAbstractItemView::event(event);
}

bool AfxListView::viewportEvent(QEvent* event) {
    if (m_lines != nullptr) m_lines->AnnouncePending();
    switch (event->type()) {
        case QEvent::HoverEnter:
        case QEvent::HoverMove:
        case QEvent::HoverLeave: {
            const int row = event->type() == QEvent::HoverLeave
                                ? -1
                                : indexAt(static_cast<QHoverEvent*>(event)->position().toPoint()).row();
            if (row != m_hoverRow) {
                UpdateRow(m_hoverRow);
                m_hoverRow = row;
                UpdateRow(m_hoverRow);
            }
            break;
        }
        default:
            break;
    }
    return QAbstractItemView::viewportEvent(event);
}

QModelIndex AfxListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers) {
    const int rows = m_lines->rowCount();
    if (rows == 0) return {};
    const QModelIndex current = currentIndex();
    const int last = rows - 1;
    if (!current.isValid()) {
        // Nothing outlined yet: the move starts from the first line (End
        // from the last).
        return m_lines->index(cursorAction == MoveEnd ? last : 0, 0);
    }
    const int row = current.row();
    const int page = std::max(1, RowsPerPage() - 1);
    int to = row;
    switch (cursorAction) {
        case MoveUp:
        case MovePrevious:
            to = row - 1;
            break;
        case MoveDown:
        case MoveNext:
            to = row + 1;
            break;
        case MoveHome:
            to = 0;
            break;
        case MoveEnd:
            to = last;
            break;
        case MovePageUp:
            to = row - page;
            break;
        case MovePageDown:
            to = row + page;
            break;
        case MoveLeft:
        case MoveRight:
            // One column of lines: nothing lies beside a line.
            break;
    }
    return m_lines->index(std::clamp(to, 0, last), 0);
}

void AfxListView::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool noSelection = !selectionModel()->hasSelection();
    if (noSelection && m_lines->rowCount() > 0 && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        // Nothing chosen yet: the first arrow key chooses the outlined line,
        // as the user sees it, rather than the one after it.
        const QModelIndex outlined = currentIndex();
        SelectByUser(outlined.isValid() ? outlined : m_lines->index(0, 0));
        event->accept();
        return;
    }
    QAbstractItemView::keyPressEvent(event);
    // Home on the outlined first line (Page Up on it, Ctrl with an arrow)
    // moves nowhere or only the outline; the key still chooses that line.
    if (MovesTheSelection(key) && !selectionModel()->hasSelection() && currentIndex().isValid()) {
        SelectByUser(currentIndex());
    }
}

void AfxListView::SelectByUser(const QModelIndex& row) {
    selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
    scrollTo(row);
}

QItemSelectionModel::SelectionFlags AfxListView::selectionCommand(const QModelIndex& index,
                                                                 const QEvent* event) const {
    // Below the last line there is nothing to choose, and a list box has no
    // way to choose nothing: the selection stays.
    if (!index.isValid()) return QItemSelectionModel::NoUpdate;
    const QItemSelectionModel::SelectionFlags command = QAbstractItemView::selectionCommand(index, event);
    if (command == QItemSelectionModel::NoUpdate) return command;
    return QItemSelectionModel::ClearAndSelect;
}

void AfxListView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QAbstractItemView::selectionChanged(selected, deselected);
    if (!signalsBlocked() && m_notify) m_notify();
}
