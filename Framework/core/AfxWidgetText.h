// AfxWidgetText: the text of a window or control as the program's bytes
// (Windows-1252), whatever Qt widget shows it.
//
// Text that was set and has not been changed by the user since comes back
// byte for byte: every widget shows one character per byte (tabs, bytes
// 0x80-0xFF included), and the multi-line editor, which shows a lone LF or
// lone CR as a line break, keeps the bytes themselves (AfxPlainTextEdit).
// Text the user changed is read from the widget: in a multi-line editor
// every line break is CR LF, as typed; a character the code page lacks is
// '?'. The bytes live with the widget, so every CWnd wrapping it sees the
// same text.
#pragma once

#include <string>
#include <string_view>

#include <QString>

class QWidget;

// The widget's text: an edit's contents, a button's or label's caption, or
// the window title of anything else.
std::string AfxGetWidgetText(const QWidget* widget);
// Shows bytes as the widget's text; for an editor this also clears its
// modified flag and undo history.
void AfxSetWidgetText(QWidget* widget, std::string_view bytes);

// True for the characters that break a line in a multi-line editor's text:
// CR, LF, U+2028 and U+2029.
bool AfxIsLineBreak(QChar ch);

// True for the widgets that serve as edit controls (single- or multi-line).
bool AfxIsEditWidget(const QWidget* widget);

// Edit controls count positions in bytes, where CR LF is two; the widget
// counts characters, where a line break is one. These convert between the
// two for an edit widget's current text (clamped to the text's ends).
int AfxEditWidgetPosFromByte(const QWidget* edit, int bytePos);
int AfxEditByteFromWidgetPos(const QWidget* edit, int widgetPos);

// The characters of the widget's text that code page 1252 lacks, named for a
// person (Cp1252MissingCharacters); empty when its text converts to bytes
// without a loss (always so for text set and not changed since). Line breaks
// of a multi-line editor are never counted: they become CR LF.
QString AfxWidgetMissingCharacters(const QWidget* widget);

// text with every line break (CR LF, CR, LF, U+2028, U+2029) a single LF,
// the form in which text goes into a multi-line editor.
QString AfxWithPlainBreaks(QStringView text);
// text as the code page will keep it: each character it lacks becomes '?',
// line feeds stay.
QString AfxStorableText(QStringView text);
