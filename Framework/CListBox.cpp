/*
 * Wraps a list widget as a list box whose lines are byte strings. Each item keeps its exact bytes
 * under a user data role and shows them decoded from code page 1252 on one row. Every method
 * reaches the list through the bound widget and returns LB_ERR (or 0 for the count) when there is
 * none or the index is out of range. Changes to contents and selection run under a QSignalBlocker,
 * so the list emits no signals while they happen.
 */
#include "CListBox.h"

#include <QListWidget>
#include <QSignalBlocker>

#include "Codepage1252.h"

namespace {

// The line's bytes, kept beside what the widget shows.
constexpr int kBytesRole = Qt::UserRole;

// Null when the window has no widget or its widget is not a QListWidget.
QListWidget* List(QWidget* widget) { return qobject_cast<QListWidget*>(widget); }

// Also false for a null list, so callers need only this one check.
bool HasLine(const QListWidget* list, int index) {
    return list != nullptr && index >= 0 && index < list->count();
}

// What a line shows: its characters on one row, CR and LF as spaces.
QString LineDisplay(const std::string& bytes) {
    QString shown = Cp1252ToQString(bytes);
    for (QChar& ch : shown) {
        if (ch == u'\r' || ch == u'\n') ch = u' ';
    }
    return shown;
}

}  // namespace

IMPLEMENT_DYNAMIC(CListBox, CWnd)

CListBox::CListBox() = default;
CListBox::~CListBox() = default;

int CListBox::GetCount() const {
    const QListWidget* list = List(GetSafeHwnd());
    return list ? list->count() : 0;
}

// Reads the selection model, not the current row, so a current row that is not selected gives
// LB_ERR.
int CListBox::GetCurSel() const {
    const QListWidget* list = List(GetSafeHwnd());
    if (list == nullptr) return LB_ERR;
    const QModelIndexList selected = list->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? LB_ERR : selected.first().row();
}

int CListBox::SetCurSel(int nSelect) {
    QListWidget* list = List(GetSafeHwnd());
    if (list == nullptr) return LB_ERR;
    const QSignalBlocker quiet(list);
    if (!HasLine(list, nSelect)) {
        if (nSelect == -1) list->clearSelection();
        return LB_ERR;
    }
    list->setCurrentRow(nSelect, QItemSelectionModel::ClearAndSelect);
    list->scrollToItem(list->item(nSelect));
    return nSelect;
}

// Counts the stored bytes, not the shown characters, so a CR or LF counts even though it is shown
// as a space.
int CListBox::GetTextLen(int nIndex) const {
    const QListWidget* list = List(GetSafeHwnd());
    if (!HasLine(list, nIndex)) return LB_ERR;
    return static_cast<int>(list->item(nIndex)->data(kBytesRole).toByteArray().size());
}

int CListBox::GetText(int nIndex, CString& rString) const {
    const QListWidget* list = List(GetSafeHwnd());
    if (!HasLine(list, nIndex)) return LB_ERR;
    const QByteArray bytes = list->item(nIndex)->data(kBytesRole).toByteArray();
    rString = CString(bytes.constData(), static_cast<int>(bytes.size()));
    return rString.GetLength();
}

// -1 and count both append: on a three-line list, -1 becomes 3 and returns 3, while 4 fails. A
// null lpszItem is stored as an empty line.
int CListBox::InsertString(int nIndex, LPCTSTR lpszItem) {
    QListWidget* list = List(GetSafeHwnd());
    if (list == nullptr) return LB_ERR;
    if (nIndex == -1) nIndex = list->count();
    if (nIndex < 0 || nIndex > list->count()) return LB_ERR;
    const std::string bytes = lpszItem ? lpszItem : "";
    auto* item = new QListWidgetItem(LineDisplay(bytes));
    item->setData(kBytesRole, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    const QSignalBlocker quiet(list);
    list->insertItem(nIndex, item);
    return nIndex;
}

int CListBox::DeleteString(UINT nIndex) {
    QListWidget* list = List(GetSafeHwnd());
    // Values above INT32_MAX would turn negative in the cast, so they become -1, which HasLine
    // rejects.
    const int index = nIndex > static_cast<UINT>(INT32_MAX) ? -1 : static_cast<int>(nIndex);
    if (!HasLine(list, index)) return LB_ERR;
    const QSignalBlocker quiet(list);
    const bool wasSelected = list->item(index)->isSelected();
    delete list->takeItem(index);
    // Qt moves the selection to a neighbour; the deleted line's selection
    // goes with it instead, so the list then has none.
    if (wasSelected) list->clearSelection();
    // The number of lines that remain.
    return list->count();
}

void CListBox::ResetContent() {
    QListWidget* list = List(GetSafeHwnd());
    if (list == nullptr) return;
    const QSignalBlocker quiet(list);
    list->clear();
}
