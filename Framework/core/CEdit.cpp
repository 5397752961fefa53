/*
 * Maps an edit control's byte-based selection calls onto a QPlainTextEdit or a QLineEdit. Byte
 * positions are converted to and from widget positions by the AfxWidgetText helpers. Any other
 * widget is ignored.
 */
#include "CEdit.h"

#include <algorithm>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "AfxWidgetText.h"

IMPLEMENT_DYNAMIC(CEdit, CWnd)

CEdit::CEdit() = default;
CEdit::~CEdit() = default;

void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll) {
    QWidget* w = GetSafeHwnd();
    if (w == nullptr) return;
    const bool clear = nStartChar < 0;
    if (auto* edit = qobject_cast<QPlainTextEdit*>(w)) {
        QTextCursor cursor = edit->textCursor();
        if (clear) {
            cursor.clearSelection();
        } else {
            cursor.setPosition(AfxEditWidgetPosFromByte(w, nStartChar));
            cursor.setPosition(AfxEditWidgetPosFromByte(w, nEndChar), QTextCursor::KeepAnchor);
        }
        edit->setTextCursor(cursor);
        // bNoScroll is used only in the multiline branch.
        if (!bNoScroll) edit->ensureCursorVisible();
    } else if (auto* line = qobject_cast<QLineEdit*>(w)) {
        if (clear) {
            line->deselect();
            return;
        }
        const int start = AfxEditWidgetPosFromByte(w, nStartChar);
        const int end = AfxEditWidgetPosFromByte(w, nEndChar);
        // QLineEdit takes a start and a length, so the end is turned into a length here.
        line->setSelection(start, end - start);
    }
}

void CEdit::GetSel(int& nStartChar, int& nEndChar) const {
    nStartChar = nEndChar = 0;
    QWidget* w = GetSafeHwnd();
    int anchor = 0;
    int position = 0;
    if (auto* edit = qobject_cast<QPlainTextEdit*>(w)) {
        anchor = edit->textCursor().anchor();
        position = edit->textCursor().position();
    } else if (auto* line = qobject_cast<QLineEdit*>(w)) {
        position = line->cursorPosition();
        // QLineEdit reports no anchor, so the anchor is taken as whichever end of the selection
        // the cursor is not on.
        anchor = line->hasSelectedText()
                     ? (line->selectionStart() == position ? line->selectionEnd()
                                                           : line->selectionStart())
                     : position;
    } else {
        return;
    }
    // Ordered with min and max so that a selection made backwards still gives start no greater
    // than end.
    nStartChar = AfxEditByteFromWidgetPos(w, std::min(anchor, position));
    nEndChar = AfxEditByteFromWidgetPos(w, std::max(anchor, position));
}
