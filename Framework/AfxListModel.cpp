#include "AfxListModel.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>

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
    return row == 0 ? m_base : End(row - 1);
}

std::string_view AfxListModel::Line(int row) const {
    const std::size_t start = Start(row);
    return std::string_view(m_bytes).substr(start, End(row) - start);
}

void AfxListModel::Append(std::string_view bytes) {
    m_bytes.append(bytes);
    m_ends.push_back(m_bytes.size());
    if (!m_posted) {
        m_posted = true;
        QCoreApplication::postEvent(this, new QEvent(kAnnounceEvent));
    }
}

void AfxListModel::Insert(int row, std::string_view bytes) {
    if (row == Count()) return Append(bytes);
    AnnouncePending();
    beginInsertRows(QModelIndex(), row, row);
    Compact();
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
    const std::size_t length = End(row) - start;
    const auto at = m_ends.begin() + static_cast<std::ptrdiff_t>(m_head) + row;
    if (row < Count() / 2) {
        // The lines before it move on by its length, and their ends with them.
        const auto bytes = m_bytes.begin();
        std::copy_backward(bytes + static_cast<std::ptrdiff_t>(m_base),
                           bytes + static_cast<std::ptrdiff_t>(start),
                           bytes + static_cast<std::ptrdiff_t>(start + length));
        m_base += length;
        const auto first = m_ends.begin() + static_cast<std::ptrdiff_t>(m_head);
        for (auto end = first; end != at; ++end) *end += length;
        std::move_backward(first, at, at + 1);
        ++m_head;
    } else {
        m_bytes.erase(start, length);
        const auto later = m_ends.erase(at);
        for (auto end = later; end != m_ends.end(); ++end) *end -= length;
    }
    --m_announced;
    if (Count() == 0) {
        m_bytes.clear();
        m_ends.clear();
        m_base = 0;
        m_head = 0;
    } else if (m_base > m_bytes.size() - m_base) {
        Compact();
    }
    endRemoveRows();
}

void AfxListModel::Compact() {
    if (m_head == 0 && m_base == 0) return;
    m_bytes.erase(0, m_base);
    m_ends.erase(m_ends.begin(), m_ends.begin() + static_cast<std::ptrdiff_t>(m_head));
    for (std::size_t& end : m_ends) end -= m_base;
    m_base = 0;
    m_head = 0;
}

void AfxListModel::Clear() {
    beginResetModel();
    // The room stays: a list is emptied to be filled again, as Load File and
    // Fill In Data do.
    m_bytes.clear();
    m_ends.clear();
    m_base = 0;
    m_head = 0;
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
