#include "AfxListModel.h"

#include <QCoreApplication>
#include <QEvent>

#include "Codepage1252.h"

namespace {

const QEvent::Type kAnnounceEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

}  // namespace

AfxListModel::AfxListModel(QObject* parent) : QAbstractListModel(parent) {}

QString AfxListModel::Display(const std::string& bytes) {
    QString shown = Cp1252ToQString(bytes);
    for (QChar& ch : shown) {
        if (ch == u'\r' || ch == u'\n') ch = u' ';
    }
    return shown;
}

void AfxListModel::Insert(int row, std::string bytes) {
    if (row == Count()) {
        m_lines.push_back(std::move(bytes));
        if (!m_posted) {
            m_posted = true;
            QCoreApplication::postEvent(this, new QEvent(kAnnounceEvent));
        }
        return;
    }
    AnnouncePending();
    beginInsertRows(QModelIndex(), row, row);
    m_lines.insert(m_lines.begin() + row, std::move(bytes));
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
    // The room for the lines stays (32 bytes a line): a list is emptied to
    // be filled again, as Load File and Fill In Data do.
    m_lines.clear();
    m_announced = 0;
    endResetModel();
}

void AfxListModel::AnnouncePending() {
    if (m_announced == Count()) return;
    beginInsertRows(QModelIndex(), m_announced, Count() - 1);
    m_announced = Count();
    endInsertRows();
}

int AfxListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_announced;
}

QVariant AfxListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_announced) return {};
    return Display(Line(index.row()));
}

void AfxListModel::customEvent(QEvent* event) {
    if (event->type() != kAnnounceEvent) return QAbstractListModel::customEvent(event);
    m_posted = false;
    AnnouncePending();
}
