#include "AfxListBox.h"

#include <QKeyEvent>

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

AfxListBox::AfxListBox(QWidget* parent) : QListView(parent) {
    m_lines = new AfxListModel(this);
    setModel(m_lines);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
}

QModelIndex AfxListBox::LineIndex(int row) const {
    m_lines->AnnouncePending();
    return m_lines->index(row, 0);
}

bool AfxListBox::event(QEvent* event) {
    // The first events (a child added while the base is built) come before
    // the model exists.
    if (m_lines != nullptr) m_lines->AnnouncePending();
    return QListView::event(event);
}

bool AfxListBox::viewportEvent(QEvent* event) {
    if (m_lines != nullptr) m_lines->AnnouncePending();
    return QListView::viewportEvent(event);
}

void AfxListBox::keyPressEvent(QKeyEvent* event) {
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
    QListView::keyPressEvent(event);
    // Home on the outlined first line (Page Up on it, Ctrl with an arrow)
    // moves nowhere or only the outline; the key still chooses that line.
    if (MovesTheSelection(key) && !selectionModel()->hasSelection() && currentIndex().isValid()) {
        SelectByUser(currentIndex());
    }
}

void AfxListBox::SelectByUser(const QModelIndex& row) {
    selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
    scrollTo(row);
}

QItemSelectionModel::SelectionFlags AfxListBox::selectionCommand(const QModelIndex& index,
                                                                 const QEvent* event) const {
    // Below the last line there is nothing to choose, and a list box has no
    // way to choose nothing: the selection stays.
    if (!index.isValid()) return QItemSelectionModel::NoUpdate;
    const QItemSelectionModel::SelectionFlags command = QListView::selectionCommand(index, event);
    if (command == QItemSelectionModel::NoUpdate) return command;
    return QItemSelectionModel::ClearAndSelect;
}

void AfxListBox::selectionChanged(const QItemSelection& selected,
                                  const QItemSelection& deselected) {
    QListView::selectionChanged(selected, deselected);
    if (!signalsBlocked() && m_notify) m_notify();
}
