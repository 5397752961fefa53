/*
 * Handles text pasted or dropped into a multi-line editor. Line breaks are normalised first. If
 * code page 1252 lacks some characters, the user is asked Yes/No, and on Yes those characters are
 * replaced before the text goes in as one undo step. AfxAgreeToCodePageLoss builds that question
 * from the caller's phrases and returns true without asking when nothing is missing.
 */
#include "AfxPlainTextEdit.h"

#include <QMimeData>
#include <QTextCursor>

#include "AfxModal.h"
#include "AfxWidgetText.h"
#include "Codepage1252.h"

AfxPlainTextEdit::AfxPlainTextEdit(QWidget* parent) : QPlainTextEdit(parent) {}

void AfxPlainTextEdit::insertFromMimeData(const QMimeData* source) {
    if (source == nullptr || isReadOnly() || !source->hasText()) return;
    // Breaks become plain \n before the check, so the check and the insert see the same text.
    QString text = AfxWithPlainBreaks(source->text());
    const QString missing = Cp1252MissingCharacters(text);
    if (!missing.isEmpty()) {
        if (!AfxAgreeToCodePageLoss("The text to paste", missing, "Paste it",
                                    "No leaves the text as it was.")) {
            return;
        }
        // The round trip through code page 1252 leaves exactly what the stored bytes will hold.
        text = AfxStorableText(text);
    }
    // One paste is one step of Undo, even right after another paste.
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.insertText(text);
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}

bool AfxAgreeToCodePageLoss(const AfxUiText& holder, const QString& missing,
                            const AfxUiText& action, const AfxUiText& whatNoDoes) {
    if (missing.isEmpty()) return true;
    const AfxUiText question = holder + " holds characters that code page 1252 cannot hold: " +
                               AfxUiText::FromQString(missing) + ".\n\n" + action +
                               " with each of them replaced by \"?\"?\n\n" + whatNoDoes;
    return AfxMessageBox(question, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDYES;
}
