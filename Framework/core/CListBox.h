// CListBox: a list box control (an AfxListBox, a QListView, built from a
// template) seen through the framework. Lines are the program's bytes, kept
// once in the view's AfxListModel; the widget shows them through Windows-1252, with line
// breaks shown as spaces so that each line stays one row, and tabs expanded
// when the list has LBS_USETABSTOPS.
//
// Every answer (GetCount, GetText, GetTextLen, GetCurSel) is exact at every
// moment, also while lines appended during one command are still waiting to
// be announced to the widget in one batch (see AfxListModel). Appending a
// line costs its bytes and no widget work, so filling a list of 10,000
// lines costs about as much as one bulk insertion.
//
// Changes the program makes (InsertString, DeleteString, ResetContent,
// SetCurSel) never notify the parent; only the user's selection changes
// (mouse, keyboard) send LBN_SELCHANGE, and only with LBS_NOTIFY.
//
// A CListBox wraps a control its dialog or form owns (Attach with owns =
// false, DDX_Control or GetDlgItem); it never deletes the control.
#pragma once

#include <string_view>
#include <vector>

#include <QPointer>

#include <functional>

#include "CWnd.h"

class AfxListBox;

class CListBox : public CWnd {
    DECLARE_DYNAMIC(CListBox)
public:
    CListBox();
    ~CListBox() override;

    // The number of lines (0 without a control).
    int GetCount() const;
    // The selected line, or LB_ERR when none is selected.
    int GetCurSel() const;
    // Selects line nSelect (-1: none). LB_ERR when there is no such line
    // (and for -1, as the platform answers).
    int SetCurSel(int nSelect);
    // The length in bytes of line nIndex, or LB_ERR when there is no such line.
    int GetTextLen(int nIndex) const;
    // Line nIndex into rString; returns its length, or LB_ERR (rString
    // unchanged) when there is no such line.
    int GetText(int nIndex, CString& rString) const;
    // Inserts a line at nIndex (-1 or the count: at the end); later lines move
    // down and nothing is ever re-sorted. Returns the index, or LB_ERR when
    // nIndex is past the end.
    int InsertString(int nIndex, LPCTSTR lpszItem);
    // Appends lines at the end in one change, as a list filled at once is;
    // their views are borrowed for the call. Returns the index of the first,
    // or LB_ERR when the control has no window.
    int AddStrings(const std::vector<std::string_view>& lines);
    // Removes line nIndex; later lines move up. Returns the lines left, or
    // LB_ERR when there is no such line.
    int DeleteString(UINT nIndex);
    // Removes every line.
    void ResetContent();
    // Shows tip(nIndex) as the tooltip of line nIndex while the mouse rests
    // on it: bytes through Windows-1252, as plain text with its line breaks;
    // an empty text shows none. Set again after the control changes.
    void SetLineTip(std::function<CString(int nIndex)> tip);

protected:
    void OnWidgetChanged() override;

private:
    // The list view this object wraps, or null (no widget, another kind of
    // widget, or Qt destroyed it). Looked up once per Attach: a list filled
    // with 10,000 lines asks for it twice a line.
    AfxListBox* List() const;

    QPointer<AfxListBox> m_list;
};
