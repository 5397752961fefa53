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

std::size_t AfxListModel::Start(int row) const {
    return row == 0 ? 0 : m_ends[static_cast<std::size_t>(row) - 1];
}

std::string_view AfxListModel::Line(int row) const {
    const std::size_t start = Start(row);
    return std::string_view(m_bytes).substr(start, m_ends[static_cast<std::size_t>(row)] - start);
}

void AfxListModel::Insert(int row, std::string_view bytes) {
    if (row == Count()) {
        m_bytes.append(bytes);
        m_ends.push_back(m_bytes.size());
        if (!m_posted) {
            m_posted = true;
            QCoreApplication::postEvent(this, new QEvent(kAnnounceEvent));
        }
        return;
    }
    AnnouncePending();
    beginInsertRows(QModelIndex(), row, row);
    const std::size_t at = Start(row);
    m_bytes.insert(at, bytes);
    const auto later = m_ends.insert(m_ends.begin() + row, at);
    for (auto end = later; end != m_ends.end(); ++end) *end += bytes.size();
    ++m_announced;
    endInsertRows();
}

void AfxListModel::Remove(int row) {
    AnnouncePending();
    beginRemoveRows(QModelIndex(), row, row);
    const std::size_t start = Start(row);
    const std::size_t length = m_ends[static_cast<std::size_t>(row)] - start;
    m_bytes.erase(start, length);
    const auto later = m_ends.erase(m_ends.begin() + row);
    for (auto end = later; end != m_ends.end(); ++end) *end -= length;
    --m_announced;
    endRemoveRows();
}

void AfxListModel::Clear() {
    beginResetModel();
    // The room stays: a list is emptied to be filled again, as Load File and
    // Fill In Data do.
    m_bytes.clear();
    m_ends.clear();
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
