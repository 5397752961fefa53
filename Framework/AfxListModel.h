// AfxListModel: the lines of a list box control, kept as the program's bytes
// one after another in one buffer (with each line's end beside it, so a line
// costs its bytes and one offset, and no allocation of its own), for the
// list view that shows them. The view
// asks for a line's shown text (through Windows-1252, CR and LF as spaces so
// that each line stays one row) only for the rows it paints, so a line costs
// its bytes and nothing more until it is on screen.
//
// Removing a line moves the shorter side of the buffer: a line in the first
// half is removed by moving the lines before it one place on, leaving room
// at the front, so deleting the first of 10,000 lines moves nothing. That
// room is given back when it outgrows the lines, and whenever a line is
// inserted anywhere but at the end, or the list is emptied.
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

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class AfxListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit AfxListModel(QObject* parent = nullptr);

    // The number of lines, announced or not.
    int Count() const { return static_cast<int>(m_ends.size() - m_head); }
    // The bytes of line row (0 <= row < Count()). Lent until the next change.
    std::string_view Line(int row) const;
    // Inserts a copy of bytes before row (0 <= row <= Count(); Count()
    // appends).
    void Insert(int row, std::string_view bytes);
    // Appends a copy of bytes as the last line; the views hear of it with
    // the batch. Emits no signal.
    void Append(std::string_view bytes);
    // Removes line row (0 <= row < Count()).
    void Remove(int row);
    // Removes every line.
    void Clear();
    // Announces the lines appended since the last announcement, if any.
    void AnnouncePending();

    // What a line shows: its characters on one row, CR and LF as spaces.
    static QString Display(std::string_view bytes);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

protected:
    // The posted announcement.
    void customEvent(QEvent* event) override;

private:
    // Where line row starts and ends in m_bytes.
    std::size_t Start(int row) const;
    std::size_t End(int row) const { return m_ends[m_head + static_cast<std::size_t>(row)]; }
    // Gives back the room at the front: the lines move to the start of the
    // buffers.
    void Compact();

    // Line row's bytes are m_bytes[Start(row), End(row)); the bytes before
    // m_base and the offsets before m_head are room left by removed lines.
    std::string m_bytes;
    std::vector<std::size_t> m_ends;    // m_ends[m_head + row]: where line row ends in m_bytes
    std::size_t m_base = 0;             // where line 0 starts
    std::size_t m_head = 0;             // where line 0's end is in m_ends
    int m_announced = 0;                // rows the views know about: 0..m_announced-1
    bool m_posted = false;   // an announcement event is on its way
};
