// AfxPlainTextEdit: the widget behind a multi-line edit control, and the
// keeper of its bytes.
//
// The control's text is bytes of code page 1252. SetBytes shows them (every
// CR LF, lone CR and lone LF as a line break) and keeps them; Bytes gives
// them back byte for byte as long as the shown text is still what SetBytes
// put there and the user has not changed it, even where the widget cannot
// show them exactly (a lone LF or lone CR, bytes 0x80-0xFF). Text the user
// changed, or that was put there any other way, is read from the widget:
// every line break is CR LF, as typed; a character the code page lacks is
// '?'.
//
// Everything the user pastes or drops into it arrives through
// insertFromMimeData, and that is where the code page is kept: text holding
// characters the code page lacks is not taken silently. A message box names
// those characters and asks whether to insert the text with each of them
// replaced by "?" (what the bytes will hold anyway); No, the default,
// inserts nothing and leaves the text as it was.
//
// Owned by its parent widget (the dialog or form that built it).
#pragma once

#include <string>
#include <string_view>

#include <QPlainTextEdit>
#include <QString>

#include "AfxUiText.h"

class AfxPlainTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit AfxPlainTextEdit(QWidget* parent = nullptr);

    // Shows bytes and keeps them; clears the modified flag and the undo history.
    void SetBytes(std::string_view bytes);
    // The control's text as bytes (see above).
    std::string Bytes() const;
    // True when the user changed the text since SetBytes.
    bool ChangedByUser() const;

    // The bytes of any multi-line editor's text as it shows now: each line
    // break is CR LF, a character the code page lacks '?'.
    static std::string BytesOfShownText(const QPlainTextEdit& editor);

protected:
    // Inserts the text of source (its plain text; nothing else is ever
    // taken), after the question above when the code page lacks some of
    // its characters.
    void insertFromMimeData(const QMimeData* source) override;

private:
    std::string m_bytes;  // what SetBytes was given last
    QString m_shown;      // the raw text that showed them
};

// The one question before text loses the characters code page 1252 lacks:
// `holder` (what holds them, e.g. "This memo"), the characters `missing`
// (Cp1252MissingCharacters), whether to `action` with each replaced by "?",
// and what No does. Yes/No, No the default. True when the user said Yes;
// nothing is asked, and true returned, when missing is empty.
bool AfxAgreeToCodePageLoss(const AfxUiText& holder, const QString& missing,
                            const AfxUiText& action, const AfxUiText& whatNoDoes);
