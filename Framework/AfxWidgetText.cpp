/*
 * Moves a widget's text between Qt strings and code page 1252 bytes. AfxSetWidgetText shows the
 * bytes and keeps two dynamic properties: the bytes themselves and the text the widget then holds.
 * AfxGetWidgetText returns the kept bytes while the user has not edited and the text still
 * matches; otherwise it encodes the current text again. In a multi-line editor a line break is one
 * character on screen and CR LF in bytes, and the position converters count it that way.
 */
#include "AfxWidgetText.h"

#include <QAbstractButton>
#include <QByteArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QVariant>

#include "Codepage1252.h"

namespace {

// Dynamic properties that hold what was last set on a widget.
constexpr char kBytesProperty[] = "afxTextBytes";
// If the text is changed other than through AfxSetWidgetText, it no longer matches this property,
// so the kept bytes are ignored.
constexpr char kShownProperty[] = "afxTextShown";

// What the widget holds now, as Qt keeps it. For a multi-line editor this is
// the raw text, where a line break is U+2029 and a no-break space stays one.
QString CurrentText(const QWidget* w) {
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w)) return e->document()->toRawText();
    if (auto* line = qobject_cast<const QLineEdit*>(w)) return line->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    return w->windowTitle();
}

// Only editors track user edits; labels, buttons and titles always report unchanged.
bool ChangedByUser(const QWidget* w) {
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w)) return e->document()->isModified();
    if (auto* line = qobject_cast<const QLineEdit*>(w)) return line->isModified();
    return false;
}

// Each of the four counts as a line break, whether it comes from Qt's raw text or from pasted
// text.
bool IsBreak(QChar ch) {
    return ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator || ch == u'\n' ||
           ch == u'\r';
}

// A multi-line editor shows every CR LF, lone CR and lone LF as a line break.
QString MultiLineDisplay(std::string_view bytes) {
    QString shown;
    shown.reserve(static_cast<qsizetype>(bytes.size()));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char b = bytes[i];
        if (b == '\r' || b == '\n') {
            // CR LF is one break, so its LF is skipped. Example: bytes a CR LF b CR c show as a \n
            // b \n c.
            if (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            shown.append(u'\n');
        } else {
            shown.append(QChar(static_cast<char16_t>(Cp1252ToUnicode(static_cast<unsigned char>(b)))));
        }
    }
    return shown;
}

// The bytes of a multi-line editor's text: each line break is CR LF.
std::string MultiLineBytes(const QString& raw) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(raw.size()));
    qsizetype start = 0;
    // The loop runs to raw.size() inclusive, so the text after the last break is encoded too.
    // Example: a U+2029 b gives a CR LF b.
    for (qsizetype i = 0; i <= raw.size(); ++i) {
        if (i < raw.size() && !IsBreak(raw[i])) continue;
        bytes += QStringToCp1252(QStringView(raw).mid(start, i - start));
        if (i < raw.size()) {
            bytes += "\r\n";
            if (raw[i] == u'\r' && i + 1 < raw.size() && raw[i + 1] == u'\n') ++i;
        }
        start = i + 1;
    }
    return bytes;
}

void ShowText(QWidget* w, const QString& text) {
    if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
        e->setPlainText(text);
        // Cleared so that the modified flag, which ChangedByUser reads, reflects only later edits.
        e->document()->setModified(false);
    } else if (auto* line = qobject_cast<QLineEdit*>(w)) {
        line->setText(text);
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->setText(text);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(text);
    } else {
        w->setWindowTitle(text);
    }
}

}  // namespace

bool AfxIsEditWidget(const QWidget* widget) {
    return qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QLineEdit*>(widget);
}

std::string AfxGetWidgetText(const QWidget* widget) {
    if (widget == nullptr) return {};
    const QString now = CurrentText(widget);
    const QVariant shown = widget->property(kShownProperty);
    if (!ChangedByUser(widget) && shown.isValid() && shown.toString() == now) {
        const QByteArray kept = widget->property(kBytesProperty).toByteArray();
        return std::string(kept.constData(), static_cast<std::size_t>(kept.size()));
    }
    if (qobject_cast<const QPlainTextEdit*>(widget)) return MultiLineBytes(now);
    return QStringToCp1252(now);
}

void AfxSetWidgetText(QWidget* widget, std::string_view bytes) {
    if (widget == nullptr) return;
    const bool multiLine = qobject_cast<QPlainTextEdit*>(widget) != nullptr;
    ShowText(widget, multiLine ? MultiLineDisplay(bytes) : Cp1252ToQString(bytes));
    widget->setProperty(kBytesProperty,
                        QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    // Read back after showing, because an editor holds raw text (with U+2029) rather than what was
    // passed, and AfxGetWidgetText compares in that form.
    widget->setProperty(kShownProperty, CurrentText(widget));
}

int AfxEditWidgetPosFromByte(const QWidget* edit, int bytePos) {
    const std::string bytes = AfxGetWidgetText(edit);
    const int end = static_cast<int>(bytes.size());
    // Out-of-range positions clamp to the end; outside a multi-line editor a byte is one
    // character.
    if (bytePos < 0 || bytePos > end) bytePos = end;
    if (!qobject_cast<const QPlainTextEdit*>(edit)) return bytePos;
    int pos = 0;
    // Example: in bytes a CR LF b, byte 3 (b) maps to position 2, because the CR LF pair advances
    // one position.
    for (int i = 0; i < bytePos; ++i, ++pos) {
        const auto at = static_cast<std::size_t>(i);
        if (bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') ++i;
    }
    return pos;
}

int AfxEditByteFromWidgetPos(const QWidget* edit, int widgetPos) {
    const std::string bytes = AfxGetWidgetText(edit);
    if (!qobject_cast<const QPlainTextEdit*>(edit)) {
        const int end = static_cast<int>(bytes.size());
        return widgetPos < 0 || widgetPos > end ? end : widgetPos;
    }
    int i = 0;
    const int end = static_cast<int>(bytes.size());
    // The inverse walk: position 2 in a CR LF b gives byte 3; a position past the end stops at the
    // byte length.
    for (int pos = 0; pos < widgetPos && i < end; ++pos, ++i) {
        const auto at = static_cast<std::size_t>(i);
        if (bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') ++i;
    }
    return i;
}

QString AfxWithPlainBreaks(QStringView text) {
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!IsBreak(text[i])) {
            plain.append(text[i]);
            continue;
        }
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        plain.append(u'\n');
    }
    return plain;
}

QString AfxStorableText(QStringView text) {
    return Cp1252ToQString(QStringToCp1252(text));
}

QString AfxWidgetMissingCharacters(const QWidget* widget) {
    // Only text the user edited is checked, so labels and buttons never report missing characters.
    if (widget == nullptr || !ChangedByUser(widget)) return {};
    return Cp1252MissingCharacters(AfxWithPlainBreaks(CurrentText(widget)));
}
