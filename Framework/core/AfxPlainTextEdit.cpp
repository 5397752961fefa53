/*
 * Keeps a multi-line editor's code page 1252 bytes alongside what it shows. SetBytes converts the
 * bytes for display and records both the bytes and the raw text that resulted. Bytes returns those
 * stored bytes until the document is modified or its raw text differs, and otherwise rebuilds
 * bytes from the shown text. Pastes and drops pass through insertFromMimeData, which asks
 * AfxAgreeToCodePageLoss before taking text with characters the code page lacks.
 */
#include "AfxPlainTextEdit.h"

#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>

#include "AfxModal.h"
#include "AfxWidgetText.h"
#include "AfxCp1252QString.h"

namespace {

// A multi-line editor shows every CR LF, lone CR and lone LF as a line break.
QString MultiLineDisplay(std::string_view bytes) {
    QString shown;
    shown.reserve(static_cast<qsizetype>(bytes.size()));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char b = bytes[i];
        if (b == '\r' || b == '\n') {
            // A CR directly followed by LF is one break, so its LF is skipped: "a\r\nb" shows as
            // two lines, not three.
            if (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            shown.append(u'\n');
        } else {
            // Every other byte maps to exactly one character, so the shown text has one position
            // per byte apart from line breaks.
            shown.append(
                QChar(static_cast<char16_t>(Cp1252ToUnicode(static_cast<unsigned char>(b)))));
        }
    }
    return shown;
}

}  // namespace

AfxPlainTextEdit::AfxPlainTextEdit(QWidget* parent) : QPlainTextEdit(parent) {}

void AfxPlainTextEdit::SetBytes(std::string_view bytes) {
    setPlainText(MultiLineDisplay(bytes));
    // Cleared so ChangedByUser stays false until the user edits.
    document()->setModified(false);
    m_bytes.assign(bytes);
    // The raw text, where a line break is U+2029 and a no-break space stays one.
    m_shown = document()->toRawText();
}

bool AfxPlainTextEdit::ChangedByUser() const {
    return document()->isModified();
}

std::string AfxPlainTextEdit::Bytes() const {
    // Both tests are needed: text put there by code without setting the modified flag would pass
    // the flag test, but its raw text no longer equals m_shown.
    if (!ChangedByUser() && document()->toRawText() == m_shown) return m_bytes;
    return BytesOfShownText(*this);
}

std::string AfxPlainTextEdit::BytesOfShownText(const QPlainTextEdit& editor) {
    const QString raw = editor.document()->toRawText();
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(raw.size()));
    qsizetype start = 0;
    // i runs one past the end so the last line, which has no break after it, is flushed too: raw
    // "ab", U+2029, "c" gives "ab\r\nc".
    for (qsizetype i = 0; i <= raw.size(); ++i) {
        if (i < raw.size() && !AfxIsLineBreak(raw[i])) continue;
        bytes += QStringToCp1252(QStringView(raw).mid(start, i - start));
        if (i < raw.size()) {
            bytes += "\r\n";
            // A CR LF pair in the raw text is one break and yields one CR LF, not two.
            if (raw[i] == u'\r' && i + 1 < raw.size() && raw[i + 1] == u'\n') ++i;
        }
        start = i + 1;
    }
    return bytes;
}

void AfxPlainTextEdit::insertFromMimeData(const QMimeData* source) {
    // A read-only editor, or data with no text, takes nothing.
    if (source == nullptr || isReadOnly() || !source->hasText()) return;
    QString text = AfxWithPlainBreaks(source->text());
    const QString missing = Cp1252MissingCharacters(text);
    if (!missing.isEmpty()) {
        if (!AfxAgreeToCodePageLoss("The text to paste", missing, "Paste it",
                                    "No leaves the text as it was.")) {
            return;
        }
        // Each lacking character becomes '?' before insertion, so the shown text matches what
        // Bytes will give.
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
    // Nothing would be lost, so nothing is asked.
    if (missing.isEmpty()) return true;
    const AfxUiText question = holder + " holds characters that code page 1252 cannot hold: " +
                               AfxUiText::FromQString(missing) + ".\n\n" + action +
                               " with each of them replaced by \"?\"?\n\n" + whatNoDoes;
    // Only IDYES counts as agreement; No, or any other result, gives false.
    return AfxMessageBox(question, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDYES;
}
