// AfxPlainTextEdit: the widget behind a multi-line edit control.
//
// Everything the user pastes or drops into it arrives through
// insertFromMimeData, and that is where the code page is kept: the control's
// text becomes bytes of code page 1252, so text holding characters the code
// page lacks is not taken silently. A message box names those characters
// and asks whether to insert the text with each of them replaced by "?"
// (what the bytes will hold anyway); No, the default, inserts nothing and
// leaves the text as it was.
//
// Owned by its parent widget (the dialog or form that built it).
#pragma once

#include <QPlainTextEdit>
#include <QString>

#include "AfxUiText.h"

class AfxPlainTextEdit : public QPlainTextEdit {
public:
    explicit AfxPlainTextEdit(QWidget* parent = nullptr);

protected:
    // Inserts the text of source (its plain text; nothing else is ever
    // taken), after the question above when the code page lacks some of
    // its characters.
    void insertFromMimeData(const QMimeData* source) override;
};

// The one question before text loses the characters code page 1252 lacks:
// `holder` (what holds them, e.g. "This memo"), the characters `missing`
// (Cp1252MissingCharacters), whether to `action` with each replaced by "?",
// and what No does. Yes/No, No the default. True when the user said Yes;
// nothing is asked, and true returned, when missing is empty.
bool AfxAgreeToCodePageLoss(const AfxUiText& holder, const QString& missing,
                            const AfxUiText& action, const AfxUiText& whatNoDoes);
