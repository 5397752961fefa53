// AfxListView: the widget of a list box control: an item view over an
// AfxListModel of its own, behaving as a single-selection list box of a
// desktop program:
//  - the user can move the one selection but never take it away: clicking
//    below the lines or Ctrl+clicking the selected line leaves it selected;
//  - the keys select: Up, Down, Home, End, Page Up and Page Down select the
//    line they move to (Page Up and Page Down move by one page less one
//    line, so the line the user was looking at stays in sight); with no line
//    selected, Up and Down select the outlined line (line 1 after tabbing
//    into the list, or when no line is outlined) instead of moving past it;
//  - each change of the selection the user makes is reported through the
//    notify function; while the widget's signals are blocked (CListBox
//    changing the lines or the selection) nothing is reported.
//
// Every line is one row of the same height, as wide as the view, so where a
// row is follows from its number: adding or removing lines costs the view a
// new scroll range, never a walk over the lines, and painting asks the model
// only for the rows in sight. The view scrolls by whole rows and never
// sideways: a line longer than the view is cut at its right edge.
//
// Before it handles any event the view announces the lines its model holds
// but has not announced yet, so what it paints and what a click or key hits
// always matches the lines.
#pragma once

#include <QAbstractItemView>
#include <QPointer>

#include <functional>

class AfxListModel;

class AfxListView final : public QAbstractItemView {
    Q_OBJECT
public:
    explicit AfxListView(QWidget* parent = nullptr);

    // The lines; owned by the view.
    AfxListModel& Lines() const { return *m_lines; }
    // The number of lines (announced or not).
    int LineCount() const;
    // The model index of line row (invalid when there is no such line),
    // announcing pending lines first so the index is one the view knows.
    QModelIndex LineIndex(int row) const;

    // Called after each selection change the user makes.
    void SetSelectionNotify(std::function<void()> notify) { m_notify = std::move(notify); }

    // Whether a line's text may wrap inside its row (off by default; a row
    // keeps its height either way).
    void setWordWrap(bool on);
    bool wordWrap() const { return m_wordWrap; }

    // The height of every row, in pixels: the height the item delegate asked
    // for the first line when the list was last filled from empty (or after
    // the font or style changed); the font's height while there is no line.
    // A first line whose characters all come from the font's own face (no
    // stand-in face for a missing character) is as high as the last such
    // line measured, so refilling the list asks the delegate only once.
    int RowHeight() const { return m_rowHeight; }
    // The first row in sight (the top row of the viewport).
    int TopRow() const;
    // How many rows fit the viewport whole (at least 1).
    int RowsPerPage() const;

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    void initViewItemOption(QStyleOptionViewItem* option) const override;

    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;

private:
    // Selects line row as the user's choice: outlined, selected, in sight.
    void SelectByUser(const QModelIndex& row);
    // After the lines changed: the row height, the scroll range, a repaint.
    void LinesChanged();
    // The row under viewport position y, which may lie outside the lines.
    int RowAt(int y) const;
    // The viewport rectangle of rows first..last (clipped to the lines).
    QRect RowsRect(int first, int last) const;
    // Repaints row (nothing for -1).
    void UpdateRow(int row);
    // Whether every character of text (not empty) is in the face of the
    // view's font, so that no stand-in face sets the line's height.
    bool InPrimaryFace(const QString& text) const;

    AfxListModel* m_lines = nullptr;
    std::function<void()> m_notify;
    int m_rowHeight = 1;
    bool m_rowHeightKnown = false;   // m_rowHeight was asked of the delegate
    int m_plainRowHeight = 0;        // a line in the font's own face, 0: not yet asked
    QPointer<QAbstractItemDelegate> m_plainDelegate;   // who answered it
    int m_hoverRow = -1;        // the row under the mouse, -1 for none
    bool m_wordWrap = false;
};
