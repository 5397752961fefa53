#include "CListBox.h"

#include <QSignalBlocker>

#include <cstdint>
#include <cstring>

#include "AfxListModel.h"
#include "AfxCp1252QString.h"
#include "AfxListBox.h"

namespace {

bool HasLine(const AfxListBox* list, int index) {
    return list != nullptr && index >= 0 && index < list->Lines().Count();
}

}  // namespace

IMPLEMENT_DYNAMIC(CListBox, CWnd)

CListBox::CListBox() = default;
CListBox::~CListBox() = default;

void CListBox::OnWidgetChanged() {
    m_list = qobject_cast<AfxListBox*>(GetSafeHwnd());
}

AfxListBox* CListBox::List() const {
    return m_list.data();
}

int CListBox::GetCount() const {
    const AfxListBox* list = List();
    return list ? list->Lines().Count() : 0;
}

int CListBox::GetCurSel() const {
    const AfxListBox* list = List();
    if (list == nullptr) return LB_ERR;
    // Only announced lines can be selected, and lines waiting to be announced
    // all come after them, so the row is the line's index.
    const QModelIndexList selected = list->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? LB_ERR : selected.first().row();
}

int CListBox::SetCurSel(int nSelect) {
    AfxListBox* list = List();
    if (list == nullptr) return LB_ERR;
    const QSignalBlocker quiet(list);
    if (!HasLine(list, nSelect)) {
        if (nSelect == -1) list->clearSelection();
        return LB_ERR;
    }
    const QModelIndex line = list->LineIndex(nSelect);
    list->selectionModel()->setCurrentIndex(line, QItemSelectionModel::ClearAndSelect);
    list->scrollTo(line);
    return nSelect;
}

int CListBox::GetTextLen(int nIndex) const {
    const AfxListBox* list = List();
    if (!HasLine(list, nIndex)) return LB_ERR;
    return static_cast<int>(list->Lines().Line(nIndex).size());
}

int CListBox::GetText(int nIndex, CString& rString) const {
    const AfxListBox* list = List();
    if (!HasLine(list, nIndex)) return LB_ERR;
    const std::string_view bytes = list->Lines().Line(nIndex);
    rString = CString(bytes.data(), static_cast<int>(bytes.size()));
    return rString.GetLength();
}

int CListBox::InsertString(int nIndex, LPCTSTR lpszItem) {
    AfxListBox* list = List();
    if (list == nullptr) return LB_ERR;
    AfxListModel& lines = list->Lines();
    const int count = lines.Count();
    if (nIndex == -1) nIndex = count;
    if (nIndex < 0 || nIndex > count) return LB_ERR;
    const std::string_view bytes = lpszItem ? std::string_view(lpszItem) : std::string_view();
    if (nIndex == count) {
        // Appended lines (a list being filled) wait to be announced with the
        // others: nothing reaches the widget now, so there is nothing to quiet.
        lines.Insert(nIndex, bytes);
        return nIndex;
    }
    const QSignalBlocker quiet(list);
    lines.Insert(nIndex, bytes);
    return nIndex;
}

int CListBox::AddStrings(const std::vector<std::string_view>& lines) {
    AfxListBox* list = List();
    if (list == nullptr) return LB_ERR;
    // Appended lines wait to be announced with the others, as InsertString's
    // at the end do: nothing reaches the widget now.
    const int first = list->Lines().Count();
    list->Lines().Append(lines);
    return first;
}

int CListBox::DeleteString(UINT nIndex) {
    AfxListBox* list = List();
    const int index = nIndex > static_cast<UINT>(INT32_MAX) ? -1 : static_cast<int>(nIndex);
    if (!HasLine(list, index)) return LB_ERR;
    const QSignalBlocker quiet(list);
    const bool wasSelected = list->selectionModel()->isSelected(list->LineIndex(index));
    list->Lines().Remove(index);
    // Qt moves the selection to a neighbour; the deleted line's selection
    // goes with it instead, so the list then has none.
    if (wasSelected) list->clearSelection();
    return list->Lines().Count();
}

void CListBox::SetLineTip(std::function<CString(int nIndex)> tip) {
    AfxListBox* list = List();
    if (list == nullptr) return;
    if (!tip) return list->Lines().SetToolTip(nullptr);
    list->Lines().SetToolTip([tip = std::move(tip)](int row) {
        const CString bytes = tip(row);
        if (bytes.IsEmpty()) return QString();
        // Rich text, so that a memo holding markup is shown as it is typed;
        // CR LF, lone CR and lone LF each break the line.
        QString text = Cp1252ToQString(bytes.str());
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() +
               QStringLiteral("</p>");
    });
}

void CListBox::ResetContent() {
    AfxListBox* list = List();
    if (list == nullptr) return;
    const QSignalBlocker quiet(list);
    list->Lines().Clear();
}
