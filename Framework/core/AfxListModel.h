// AfxListModel: the lines of a list box control, kept as the program's bytes
// (all lines back to back in one string, with where each one starts), for the
// list view that shows them. A list of 10,000 lines is two allocations, not
// 10,000; inserting or removing a line in the middle moves the bytes after
// it, as a vector of strings moves the strings after it. The view
// asks for a line's shown text (through Windows-1252, CR and LF as spaces so
// that each line stays one row) only for the rows it paints, so a line costs
// its bytes and nothing more until it is on screen.
//
// Lines appended at the end are kept at once, so Count() and Line() are exact
// at every moment, but they are announced to the views (rowsInserted) in one
// batch: a list filled line by line during one command costs one model
// change, not one per line. The batch is announced before the event loop
// runs again (a posted event), before any other change to the lines, and
// whenever AnnouncePending() is called (the list view calls it before it
// handles any event). rowCount() answers the rows announced so far, as a
// model must, so the views never see a row they were not told about.
//
// Owned by its parent (the list view).
#pragma once

#include <QAbstractListModel>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class AfxListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit AfxListModel(QObject* parent = nullptr);

    // The number of lines, announced or not.
    int Count() const { return static_cast<int>(m_starts.size()) - 1; }
    // The bytes of line row (0 <= row < Count()). Lent until the next change.
    std::string_view Line(int row) const {
        const auto at = static_cast<std::size_t>(row);
        return std::string_view(m_bytes).substr(m_starts[at], m_starts[at + 1] - m_starts[at]);
    }
    // Inserts a copy of bytes before row (0 <= row <= Count(); Count()
    // appends, and the views hear of it with the batch).
    void Insert(int row, std::string_view bytes);
    // Appends a copy of each of lines, in order, in one change (the views
    // hear of them with the batch). The views are borrowed for the call.
    void Append(const std::vector<std::string_view>& lines);
    // Removes line row (0 <= row < Count()).
    void Remove(int row);
    // Removes every line.
    void Clear();
    // Announces the lines appended since the last announcement, if any.
    void AnnouncePending();

    // What a line's tooltip shows, asked with the line's index when the
    // mouse rests on it (an empty text: no tooltip). Unset, lines have none.
    void SetToolTip(std::function<QString(int row)> toolTip) { m_toolTip = std::move(toolTip); }

    // What a line shows: its characters on one row, CR and LF as spaces.
    static QString Display(std::string_view bytes);

    // The index of an announced row. Answered straight from the row count:
    // the view asks for every row of the list each time it lays it out.
    QModelIndex index(int row, int column = 0,
                      const QModelIndex& parent = QModelIndex()) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

protected:
    // The posted announcement.
    void customEvent(QEvent* event) override;

private:
    std::string m_bytes;                   // every line's bytes, in order, back to back
    std::vector<std::size_t> m_starts{0};  // line i is m_bytes[m_starts[i], m_starts[i + 1])
    int m_announced = 0;                   // rows the views know about: 0..m_announced-1
    bool m_posted = false;                 // an announcement event is on its way
    std::function<QString(int row)> m_toolTip;
};
