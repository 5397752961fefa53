// AfxListBox: the widget of a list box control: a QListView with uniform
// row heights over an AfxListModel of its own, behaving as a
// single-selection list box of a desktop program:
//  - the user can move the one selection but never take it away: clicking
//    below the lines or Ctrl+clicking the selected line leaves it selected;
//  - the keys select: Up, Down, Home, End, Page Up and Page Down select the
//    line they move to; with no line selected, Up and Down select the
//    outlined line (line 1 after tabbing into the list, or when no line is
//    outlined) instead of moving past it;
//  - each change of the selection the user makes is reported through the
//    notify function; while the widget's signals are blocked (CListBox
//    changing the lines or the selection) nothing is reported.
//
// Before it handles any event the view announces the lines its model holds
// but has not announced yet, so what it paints and what a click or key hits
// always matches the lines.
#pragma once

#include <QListView>

#include <functional>

class AfxListModel;

class AfxListBox : public QListView {
    Q_OBJECT
public:
    explicit AfxListBox(QWidget* parent = nullptr);

    // The lines; owned by the view.
    AfxListModel& Lines() const { return *m_lines; }
    // The model index of line row (invalid when there is no such line),
    // announcing pending lines first so the index is one the view knows.
    QModelIndex LineIndex(int row) const;

    // Called after each selection change the user makes.
    void SetSelectionNotify(std::function<void()> notify) { m_notify = std::move(notify); }

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;

private:
    // Selects line row as the user's choice: outlined, selected, in sight.
    void SelectByUser(const QModelIndex& row);

    AfxListModel* m_lines = nullptr;
    std::function<void()> m_notify;
};
