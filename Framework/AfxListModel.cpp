/*
 * Holds the list's lines as byte strings and serves them to Qt views, which see only the first
 * m_announced rows. A line appended at the end is stored at once but announced later in one batch
 * by a posted event. Every other change first announces the pending lines, so the row numbers
 * given to beginInsertRows and beginRemoveRows match what the views already know.
 */
#include "AfxListModel.h"

#include <QCoreApplication>
#include <QEvent>

#include "Codepage1252.h"

namespace {

const QEvent::Type kAnnounceEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

}  // namespace

AfxListModel::AfxListModel(QObject* parent) : QAbstractListModel(parent) {}

QString AfxListModel::Display(std::string_view bytes) {
    QString shown = Cp1252ToQString(bytes);
    for (QChar& ch : shown) {
        if (ch == u'\r' || ch == u'\n') ch = u' ';
    }
    return shown;
}

void AfxListModel::Insert(int row, std::string_view bytes) {
    if (row == Count()) {
        m_lines.emplace_back(bytes);
        // Posts at most one event per batch: three appends to an empty list leave Count() at 3,
        // m_announced at 0, and one event that announces rows 0 to 2.
        if (!m_posted) {
            m_posted = true;
            QCoreApplication::postEvent(this, new QEvent(kAnnounceEvent));
        }
        return;
    }
    // With rows 5 to 7 pending, inserting at row 2 first announces them, so the inserted row is
    // numbered against all 8 rows.
    AnnouncePending();
    beginInsertRows(QModelIndex(), row, row);
    m_lines.emplace(m_lines.begin() + row, bytes);
    ++m_announced;
    endInsertRows();
}

void AfxListModel::Remove(int row) {
    AnnouncePending();
    beginRemoveRows(QModelIndex(), row, row);
    m_lines.erase(m_lines.begin() + row);
    --m_announced;
    endRemoveRows();
}

void AfxListModel::Clear() {
    beginResetModel();
    m_lines.clear();
    // Pending lines go too. An event still queued then finds nothing to announce.
    m_announced = 0;
    endResetModel();
}

void AfxListModel::AnnouncePending() {
    // For example, with 3 rows announced and a Count() of 5, rows 3 and 4 are announced.
    if (m_announced == Count()) return;
    beginInsertRows(QModelIndex(), m_announced, Count() - 1);
    m_announced = Count();
    endInsertRows();
}

QModelIndex AfxListModel::index(int row, int column, const QModelIndex& parent) const {
    // The base asks the two counts through virtual calls for each index.
    if (parent.isValid() || column != 0 || row < 0 || row >= m_announced) return {};
    return createIndex(row, 0);
}

int AfxListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_announced;
}

QVariant AfxListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_announced) return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return Display(Line(index.row()));
    case Qt::ToolTipRole:
        // The tooltip comes from an optional callback, and an empty tip means none.
        if (m_toolTip) {
            const QString tip = m_toolTip(index.row());
            if (!tip.isEmpty()) return tip;
        }
        return {};
    default:
        return {};
    }
}

void AfxListModel::customEvent(QEvent* event) {
    if (event->type() != kAnnounceEvent) return QAbstractListModel::customEvent(event);
    // Cleared before announcing, so the next append posts a fresh event.
    m_posted = false;
    AnnouncePending();
}
