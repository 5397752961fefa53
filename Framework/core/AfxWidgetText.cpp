/*
 * Reads and writes a widget's text as code page 1252 bytes by dispatching on its Qt type, testing
 * AfxPlainTextEdit first so its kept bytes win over what it shows. The position converters re-read
 * those bytes and walk them, counting each CR LF as one widget position in multi-line editors.
 * AfxWidgetMissingCharacters checks only text the user changed, with line breaks made plain first.
 */
#include "AfxWidgetText.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>

#include "AfxPlainTextEdit.h"
#include "AfxCp1252QString.h"

namespace {

// What the widget shows now, as Qt keeps it. For a multi-line editor this is
// the raw text, where a line break is U+2029 and a no-break space stays one.
QString CurrentText(const QWidget* w) {
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w)) return e->document()->toRawText();
    if (auto* line = qobject_cast<const QLineEdit*>(w)) return line->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    // Any other widget: its window title, the same place AfxSetWidgetText writes to.
    return w->windowTitle();
}

bool ChangedByUser(const QWidget* w) {
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w)) return e->document()->isModified();
    if (auto* line = qobject_cast<const QLineEdit*>(w)) return line->isModified();
    // Buttons, labels and other widgets never count as changed by the user.
    return false;
}

}  // namespace

bool AfxIsLineBreak(QChar ch) {
    return ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator || ch == u'\n' ||
           ch == u'\r';
}

bool AfxIsEditWidget(const QWidget* widget) {
    return qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QLineEdit*>(widget);
}

std::string AfxGetWidgetText(const QWidget* widget) {
    // No widget reads as no bytes.
    if (widget == nullptr) return {};
    // The multi-line editor keeps its own bytes: what it shows may not
    // say them exactly (a lone CR or LF shows as a line break).
    if (auto* editor = qobject_cast<const AfxPlainTextEdit*>(widget)) return editor->Bytes();
    // A plain QPlainTextEdit keeps no bytes, so it is read from what it shows, each break as CR
    // LF.
    if (auto* e = qobject_cast<const QPlainTextEdit*>(widget))
        return AfxPlainTextEdit::BytesOfShownText(*e);
    // Every other widget shows one character per byte and keeps it as shown.
    return QStringToCp1252(CurrentText(widget));
}

void AfxSetWidgetText(QWidget* widget, std::string_view bytes) {
    if (widget == nullptr) return;
    if (auto* editor = qobject_cast<AfxPlainTextEdit*>(widget)) {
        editor->SetBytes(bytes);
        return;
    }
    const QString text = Cp1252ToQString(bytes);
    if (auto* e = qobject_cast<QPlainTextEdit*>(widget)) {
        e->setPlainText(AfxWithPlainBreaks(text));
        // Cleared so AfxWidgetMissingCharacters ignores text set here until the user edits it.
        e->document()->setModified(false);
    } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        line->setText(text);
    } else if (auto* b = qobject_cast<QAbstractButton*>(widget)) {
        b->setText(text);
    } else if (auto* l = qobject_cast<QLabel*>(widget)) {
        l->setText(text);
    } else {
        widget->setWindowTitle(text);
    }
}

int AfxEditWidgetPosFromByte(const QWidget* edit, int bytePos) {
    const std::string bytes = AfxGetWidgetText(edit);
    const int end = static_cast<int>(bytes.size());
    // Out-of-range positions, negatives included, clamp to the end: bytePos -3 on 5 bytes becomes
    // 5.
    if (bytePos < 0 || bytePos > end) bytePos = end;
    // A single-line edit shows one character per byte, so the positions are equal.
    if (!qobject_cast<const QPlainTextEdit*>(edit)) return bytePos;
    int pos = 0;
    for (int i = 0; i < bytePos; ++i, ++pos) {
        const auto at = static_cast<std::size_t>(i);
        // A CR LF is one widget position: in "a\r\nb", byte 3 (the b) is position 2, and byte 2,
        // between CR and LF, also maps to 2.
        if (bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') ++i;
    }
    return pos;
}

int AfxEditByteFromWidgetPos(const QWidget* edit, int widgetPos) {
    const std::string bytes = AfxGetWidgetText(edit);
    if (!qobject_cast<const QPlainTextEdit*>(edit)) {
        const int end = static_cast<int>(bytes.size());
        // Outside 0..size the answer is the end.
        return widgetPos < 0 || widgetPos > end ? end : widgetPos;
    }
    int i = 0;
    const int end = static_cast<int>(bytes.size());
    // The loop stops at the end of the bytes, so a position past the text gives the byte count,
    // and a negative one gives 0.
    for (int pos = 0; pos < widgetPos && i < end; ++pos, ++i) {
        const auto at = static_cast<std::size_t>(i);
        // One widget position steps over both bytes of CR LF: position 2 in "a\r\nb" is byte 3.
        if (bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') ++i;
    }
    return i;
}

QString AfxWithPlainBreaks(QStringView text) {
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!AfxIsLineBreak(text[i])) {
            plain.append(text[i]);
            continue;
        }
        // CR LF becomes one LF, not two, so the text gains no empty line.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        plain.append(u'\n');
    }
    return plain;
}

QString AfxStorableText(QStringView text) {
    // Made by converting to bytes and back, so it equals exactly what storing the text would give.
    return Cp1252ToQString(QStringToCp1252(text));
}

QString AfxWidgetMissingCharacters(const QWidget* widget) {
    if (widget == nullptr || !ChangedByUser(widget)) return {};
    // Breaks are made plain first so U+2028 and U+2029 from the raw text are never named as
    // missing.
    return Cp1252MissingCharacters(AfxWithPlainBreaks(CurrentText(widget)));
}
