/*
 * Stores list-box lines as one concatenated byte string plus a vector of start offsets with a
 * trailing sentinel, and reports them to Qt views. Appends at the end update the storage at once.
 * The insert-row notification is deferred to one batch, triggered by a posted custom event or an
 * explicit AnnouncePending. Changes that renumber rows announce the pending tail first, then
 * notify Qt for their own row, so m_announced always matches what the views were told.
 */
#include "AfxListModel.h"

#include <QCoreApplication>
#include <QEvent>

#include "AfxCp1252QString.h"

namespace {

// A type registered at startup, so customEvent can tell its own announcement apart from other
// custom events.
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
        m_bytes.append(bytes);
        m_starts.push_back(m_bytes.size());
        // m_posted keeps one event in flight per batch, however many lines are appended before it
        // arrives.
        if (!m_posted) {
            m_posted = true;
            QCoreApplication::postEvent(this, new QEvent(kAnnounceEvent));
        }
        return;
    }
    // The pending tail is announced first so that row numbers given to beginInsertRows refer to
    // rows the views already know.
    AnnouncePending();
    beginInsertRows(QModelIndex(), row, row);
    const auto at = static_cast<std::size_t>(row);
    // Example: starts {0,3,5} and inserting "ab" at row 1 puts the bytes at offset 3; the loop
    // turns 5 into 7, and the new entry is 3+2=5, giving {0,3,5,7}.
    m_bytes.insert(m_starts[at], bytes);
    // The lines from row on move along by the new line's length, and the new
    // line ends where the old line row now starts.
    for (auto start = m_starts.begin() + row + 1; start != m_starts.end(); ++start)
        *start += bytes.size();
    m_starts.insert(m_starts.begin() + row + 1, m_starts[at] + bytes.size());
    // This row is announced by the begin/end pair itself, so it joins the announced count.
    ++m_announced;
    endInsertRows();
}

void AfxListModel::Append(const std::vector<std::string_view>& lines) {
    std::size_t size = m_bytes.size();
    for (const std::string_view line : lines)
        size += line.size();
    // One reservation for the whole batch, so appending many lines does not regrow the string
    // repeatedly.
    m_bytes.reserve(size);
    m_starts.reserve(m_starts.size() + lines.size());
    for (const std::string_view line : lines) {
        m_bytes.append(line);
        m_starts.push_back(m_bytes.size());
    }
    if (!lines.empty() && !m_posted) {
        m_posted = true;
        QCoreApplication::postEvent(this, new QEvent(kAnnounceEvent));
    }
}

void AfxListModel::Remove(int row) {
    AnnouncePending();
    beginRemoveRows(QModelIndex(), row, row);
    const auto at = static_cast<std::size_t>(row);
    const std::size_t length = m_starts[at + 1] - m_starts[at];
    m_bytes.erase(m_starts[at], length);
    // Example: starts {0,3,5,7}, removing row 1 (length 2) drops the 5, giving {0,3,7}, and the
    // loop shifts 7 to 5, giving {0,3,5}.
    m_starts.erase(m_starts.begin() + row + 1);
    for (auto start = m_starts.begin() + row + 1; start != m_starts.end(); ++start)
        *start -= length;
    --m_announced;
    endRemoveRows();
}

void AfxListModel::Clear() {
    beginResetModel();
    // Released, not kept for the next fill.
    m_bytes = std::string();
    // The single 0 sentinel is what makes Count() zero.
    m_starts = {0};
    m_announced = 0;
    endResetModel();
}

void AfxListModel::AnnouncePending() {
    if (m_announced == Count()) return;
    // Rows m_announced through Count()-1 are the ones appended since the last announcement.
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
    // Cleared before announcing, so lines appended afterwards post a fresh event.
    m_posted = false;
    AnnouncePending();
}
