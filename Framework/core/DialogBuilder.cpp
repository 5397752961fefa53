#include "DialogBuilder.h"

#include <algorithm>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QValidator>

#include "AfxListModel.h"
#include "AfxListBox.h"
#include "AfxListLineDelegate.h"
#include "AfxPlainTextEdit.h"
#include "AfxWidgetText.h"
#include "CWnd.h"
#include "AfxCp1252QString.h"

namespace {

// Marks the template's BS_DEFPUSHBUTTON. Qt's own default flag does not do:
// outside a QDialog it is dropped when an auto-default button loses focus.
constexpr char kDefaultProperty[] = "afxDefPushButton";
// The system icon size (SM_CXICON), which an SS_ICON control takes.
constexpr int kIconSize = 32;
// Default tab stops of list boxes and multi-line edits: every 32 dialog units.
constexpr int kTabStopUnits = 32;

// a * b / c rounded half away from zero, as the platform's MulDiv.
int MulDiv(int a, int b, int c) {
    const long long p = static_cast<long long>(a) * b;
    const long long q = p >= 0 ? (2 * p + c) / (2 * c) : -((-2 * p + c) / (2 * c));
    return static_cast<int>(q);
}

#ifdef _WIN32
// "MS Sans Serif" and "MS Shell Dlg" (2) in a dialog template name the
// system's dialog face, which Windows itself maps to its current one. Taken
// literally they give the old raster face, or under Wine its TrueType copy,
// whose larger cell (8 x 16 base units instead of 6 x 13) no longer fits the
// form to the window the template was drawn for.
bool NamesTheSystemDialogFace(const QString& family) {
    for (const char* legacy : {"MS Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2"}) {
        if (family.compare(QLatin1String(legacy), Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}
#endif

// The template's font where the system has it. On Windows the system's own
// dialog and menu font (Qt asks Windows for its message font) stands in for
// the old dialog face names and for a family Windows does not know, which
// would otherwise fall to whatever face GDI lists first, often a serif or a
// fixed one. Elsewhere the fontconfig sans-serif stands in.
//
// Whether the family is there is asked of the font database's list of
// families, which Qt reads once anyway: resolving a font of a family the
// system lacks (QFontInfo) would start fontconfig's search for a fallback,
// only for the font to be replaced. The font is then made once, as it stays.
QFont DialogFont(const char* name, int pointSize) {
    const QString family = QString::fromLatin1(name ? name : "");
    // The list as it is, not hasFamily(), which first runs the name through
    // fontconfig's substitution rules to resolve an alias.
    const bool present =
        !family.isEmpty() && QFontDatabase::families().contains(family, Qt::CaseInsensitive);
#ifdef _WIN32
    if (!present || NamesTheSystemDialogFace(family)) {
        QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        font.setPointSize(pointSize);
        return font;
    }
    return QFont(family, pointSize);
#else
    QFont font(present ? family : QStringLiteral("sans-serif"), pointSize);
    if (!present) font.setStyleHint(QFont::SansSerif);
    return font;
#endif
}

// The keys of a multi-line editor inside a dialog or form, as on the
// original platform: Tab moves to the next control (Qt does that once the
// editor's tabChangesFocus is on) and Ctrl+Tab types a tab; without
// ES_WANTRETURN, Enter presses the dialog's default button and Ctrl+Enter
// breaks the line.
class MultiLineKeys : public QObject {
public:
    MultiLineKeys(bool wantReturn, QPlainTextEdit* edit)
        : QObject(edit), m_wantReturn(wantReturn) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* edit = qobject_cast<QPlainTextEdit*>(watched);
        if (edit == nullptr || event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const bool control = (key->modifiers() & Qt::ControlModifier) != 0;
        if (key->key() == Qt::Key_Tab && control) {
            if (!edit->isReadOnly()) edit->insertPlainText(QStringLiteral("\t"));
            return true;
        }
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (!enter || m_wantReturn) return false;
        if (control) {
            if (!edit->isReadOnly()) edit->insertPlainText(QStringLiteral("\n"));
            return true;
        }
        for (QPushButton* b : edit->window()->findChildren<QPushButton*>()) {
            if (b->property(kDefaultProperty).toBool() && b->isEnabled() && b->isVisible()) {
                b->click();
                return true;
            }
        }
        return true;  // no default button: the key does nothing, as there
    }

private:
    bool m_wantReturn;
};

Qt::FocusPolicy FocusFor(DWORD style) {
    return (style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus;
}

Qt::ScrollBarPolicy ScrollFor(DWORD style, DWORD bar) {
    return (style & bar) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
}

// A static's '&' marks a mnemonic ("&&" is a plain '&'). With no control to
// move to, the text is shown without the marks.
QString WithoutMnemonics(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        else if (text[i] == u'&')
            continue;
        out.append(text[i]);
    }
    return out;
}

QWidget* MakeButton(const DlgItemTemplate& item, QWidget* host,
                    const DialogBuilder::Notify& notify) {
    auto* button = new QPushButton(Cp1252ToQString(item.text ? item.text : ""), host);
    // A focused push button answers Enter, as in a dialog of the platform.
    button->setAutoDefault(true);
    if (item.kind == CtrlKind::DefPushButton) {
        button->setDefault(true);
        button->setProperty(kDefaultProperty, true);
    }
    button->setFocusPolicy(FocusFor(item.style));
    const int id = item.id;
    QObject::connect(button, &QPushButton::clicked, button,
                     [notify, id] { notify(id, BN_CLICKED); });
    return button;
}

// What a number edit takes: the digits 0 to 9 and nothing else, an empty
// text included. A regular expression would do the same, but each dialog's
// validator then compiles its pattern again on the first text set.
class DigitsOnly final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        for (const QChar ch : input) {
            if (ch < u'0' || ch > u'9') return Invalid;
        }
        return Acceptable;
    }
};

QWidget* MakeEdit(const DlgItemTemplate& item, QWidget* host, const DialogBuilder& builder) {
    if (item.style & ES_MULTILINE) {
        auto* edit = new AfxPlainTextEdit(host);
        edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        edit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        edit->setVerticalScrollBarPolicy(ScrollFor(item.style, WS_VSCROLL));
        edit->setHorizontalScrollBarPolicy(ScrollFor(item.style, WS_HSCROLL));
        // Tab moves between the dialog's controls; Ctrl+Tab types one.
        edit->setTabChangesFocus(true);
        edit->setTabStopDistance(builder.MapX(kTabStopUnits));
        edit->document()->setDocumentMargin(2);
        if (!(item.style & WS_BORDER)) edit->setFrameShape(QFrame::NoFrame);
        edit->installEventFilter(new MultiLineKeys((item.style & ES_WANTRETURN) != 0, edit));
        edit->setFocusPolicy(FocusFor(item.style));
        AfxSetWidgetText(edit, item.text ? item.text : "");
        return edit;
    }
    auto* edit = new QLineEdit(host);
    // A new edit is empty already; setting "" would lay its text out again.
    if (item.text != nullptr && *item.text != '\0') AfxSetWidgetText(edit, item.text);
    edit->setFrame((item.style & WS_BORDER) != 0);
    if (item.style & ES_NUMBER) edit->setValidator(new DigitsOnly(edit));
    edit->setFocusPolicy(FocusFor(item.style));
    return edit;
}

QWidget* MakeListBox(const DlgItemTemplate& item, QWidget* host, const DialogBuilder& builder,
                     const DialogBuilder::Notify& notify) {
    auto* list = new AfxListBox(host);
    list->setVerticalScrollBarPolicy(ScrollFor(item.style, WS_VSCROLL));
    list->setHorizontalScrollBarPolicy(ScrollFor(item.style, WS_HSCROLL));
    list->setTextElideMode(Qt::ElideNone);
    list->setWordWrap(false);
    if (!(item.style & WS_BORDER)) list->setFrameShape(QFrame::NoFrame);
    list->setFocusPolicy(FocusFor(item.style));
    list->setItemDelegate(new AfxListLineDelegate(
        (item.style & LBS_USETABSTOPS) ? builder.MapX(kTabStopUnits) : 0, list));
    if (item.style & LBS_NOTIFY) {
        // CListBox blocks this widget's signals while the program changes the
        // lines, so only the user's selection changes reach the parent.
        const int id = item.id;
        list->SetSelectionNotify([notify, id] { notify(id, LBN_SELCHANGE); });
    }
    return list;
}

QWidget* MakeIcon(const DlgItemTemplate& item, QWidget* host) {
    auto* label = new QLabel(host);
    if (const IconTemplate* icon = AfxFindIcon(item.iconId)) {
        QIcon images;
        for (const char* path : icon->images)
            images.addFile(QString::fromUtf8(path));
        label->setPixmap(images.pixmap(kIconSize, kIconSize));
    }
    label->setFocusPolicy(Qt::NoFocus);
    return label;
}

QWidget* MakeStatic(const DlgItemTemplate& item, QWidget* host, bool oneLine) {
    auto* label = new QLabel(host);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A static one line high keeps its text on one line (Places gives it
    // the width); a taller one wraps its text at its width.
    label->setWordWrap(!oneLine);
    label->setText(Cp1252ToQString(item.text ? item.text : ""));
    label->setFocusPolicy(Qt::NoFocus);
    return label;
}

// The width a static's label needs to show its text on one line in font,
// measured as QLabel measures it: without the '&' marks, unless SS_NOPREFIX.
int StaticTextWidth(const DlgItemTemplate& item, const QFont& font) {
    const QString text = Cp1252ToQString(item.text ? item.text : "");
    int flags = Qt::AlignLeft | Qt::AlignTop;
    if (!(item.style & SS_NOPREFIX)) flags |= Qt::TextShowMnemonic;
    return QFontMetrics(font).boundingRect(QRect(0, 0, 2000, 2000), flags, text).width();
}

// Whether a control placed at `other` lies at the right of a static placed
// at `label`, on the same line: it starts where the static's rectangle ends
// or further right, and their rows overlap.
bool AtRightOnLine(const QRect& label, const QRect& other) {
    return other.left() >= label.left() + label.width() && other.top() <= label.bottom() &&
           label.top() <= other.bottom();
}

// The right edge of the rightmost place.
int RightEdge(const std::vector<QRect>& places) {
    int right = 0;
    for (const QRect& place : places)
        right = std::max(right, place.left() + place.width());
    return right;
}

// Gives a static with a mnemonic the next control that can take the focus
// as its buddy, or shows its text without marks when there is none.
void BindMnemonic(QLabel* label, DWORD style, QWidget* next) {
    if ((style & SS_NOPREFIX) || !label->text().contains(u'&')) return;
    if (next != nullptr)
        label->setBuddy(next);
    else
        label->setText(WithoutMnemonics(label->text()));
}

// The static that labels item, or null: the nearest static on its row
// ending at or before its left edge, else one ending just above its top edge
// over its left part, as a reader of the dialog pairs them.
const DlgItemTemplate* LabelBeside(const std::vector<DlgItemTemplate>& items,
                                   const DlgItemTemplate& item) {
    constexpr int kSlack = 2;  // dialog units a label may reach into its field
    constexpr int kAbove = 6;  // dialog units between a label and the field under it
    const DlgItemTemplate* left = nullptr;
    const DlgItemTemplate* above = nullptr;
    for (const DlgItemTemplate& label : items) {
        if (label.kind != CtrlKind::Static || label.text == nullptr || *label.text == '\0')
            continue;
        const int right = label.x + label.cx;
        const int bottom = label.y + label.cy;
        const bool sameRow = label.y < item.y + item.cy && item.y < bottom;
        if (sameRow && right <= item.x + kSlack &&
            (left == nullptr || right > left->x + left->cx)) {
            left = &label;
        }
        const bool overLeftEdge = label.x <= item.x + kSlack && item.x < right;
        if (overLeftEdge && bottom <= item.y && item.y - bottom <= kAbove) above = &label;
    }
    return left != nullptr ? left : above;
}

// Gives each edit and list the text of the label beside it as its
// accessible name, so that a screen reader says what the field is for (Qt
// finds a label only through a mnemonic's buddy, which few templates have).
void NameFieldsByTheirLabels(const std::vector<DlgItemTemplate>& items,
                             const std::vector<QWidget*>& made) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        const DlgItemTemplate& item = items[i];
        if (item.kind != CtrlKind::Edit && item.kind != CtrlKind::ListBox) continue;
        if (const DlgItemTemplate* label = LabelBeside(items, item)) {
            made[i]->setAccessibleName(WithoutMnemonics(Cp1252ToQString(label->text)));
        }
    }
}

}  // namespace

DialogBuilder::DialogBuilder(const DialogTemplate& tmpl)
    : m_template(tmpl), m_font(DialogFont(tmpl.fontName, tmpl.pointSize)) {
    const QFontMetrics metrics(m_font);
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    m_baseX = (letters / 26 + 1) / 2;
    m_baseY = metrics.height();
}

int DialogBuilder::MapX(int dialogUnits) const {
    return MulDiv(dialogUnits, m_baseX, 4);
}
int DialogBuilder::MapY(int dialogUnits) const {
    return MulDiv(dialogUnits, m_baseY, 8);
}

QRect DialogBuilder::MapDialogRect(int x, int y, int cx, int cy) const {
    return QRect(MapX(x), MapY(y), MapX(cx), MapY(cy));
}

QSize DialogBuilder::ClientSize() const {
    QSize size(MapX(m_template.cx), MapY(m_template.cy));
    // Controls that a static's text pushed past the template's rightmost
    // edge keep the margin the template left at the right.
    const int pushed = RightEdge(Places()) - RightEdge(TemplatePlaces());
    if (pushed > 0) size.rwidth() += pushed;
    return size;
}

QPushButton* DialogBuilder::BuildControls(QWidget* host, const Notify& notify) const {
    host->setFont(m_font);
    QPushButton* defaultButton = nullptr;
    const std::vector<QRect> places = Places();
    std::vector<QWidget*> made;
    made.reserve(m_template.items.size());
    for (const DlgItemTemplate& item : m_template.items) {
        QWidget* control = nullptr;
        switch (item.kind) {
        case CtrlKind::PushButton:
        case CtrlKind::DefPushButton:
            control = MakeButton(item, host, notify);
            if (item.kind == CtrlKind::DefPushButton && defaultButton == nullptr) {
                defaultButton = static_cast<QPushButton*>(control);
            }
            break;
        case CtrlKind::Edit:
            control = MakeEdit(item, host, *this);
            break;
        case CtrlKind::ListBox:
            control = MakeListBox(item, host, *this, notify);
            break;
        case CtrlKind::Static:
            control = MakeStatic(item, host, IsOneLine(item));
            break;
        case CtrlKind::Icon:
            control = MakeIcon(item, host);
            break;
        }
        AfxSetControlIdentity(control, item.id, item.style);
        control->setGeometry(places[made.size()]);
        if (!(item.style & WS_VISIBLE)) control->setHidden(true);
        made.push_back(control);
    }

    // Template order is tab order; a static's mnemonic leads to the next
    // control that takes the focus.
    QWidget* previous = nullptr;
    for (std::size_t i = 0; i < made.size(); ++i) {
        QWidget* control = made[i];
        if (auto* label = qobject_cast<QLabel*>(control); label && label->pixmap().isNull()) {
            QWidget* next = nullptr;
            for (std::size_t j = i + 1; j < made.size() && next == nullptr; ++j) {
                if (made[j]->focusPolicy() != Qt::NoFocus) next = made[j];
            }
            BindMnemonic(label, m_template.items[i].style, next);
        }
        if (control->focusPolicy() == Qt::NoFocus) continue;
        if (previous != nullptr) QWidget::setTabOrder(previous, control);
        previous = control;
    }
    NameFieldsByTheirLabels(m_template.items, made);
    return defaultButton;
}

bool DialogBuilder::IsOneLine(const DlgItemTemplate& item) const {
    // The label has the dialog font, whose line height is BaseUnitY.
    return MapY(item.cy) < 2 * m_baseY;
}

std::vector<QRect> DialogBuilder::TemplatePlaces() const {
    std::vector<QRect> places;
    places.reserve(m_template.items.size());
    for (const DlgItemTemplate& item : m_template.items) {
        QRect place = MapDialogRect(item.x, item.y, item.cx, item.cy);
        if (item.kind == CtrlKind::Icon) place.setSize(QSize(kIconSize, kIconSize));
        places.push_back(place);
    }
    return places;
}

std::vector<QRect> DialogBuilder::Places() const {
    std::vector<QRect> places = TemplatePlaces();
    const std::vector<DlgItemTemplate>& items = m_template.items;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].kind != CtrlKind::Static || !IsOneLine(items[i])) continue;
        const QRect before = places[i];
        const int growth = StaticTextWidth(items[i], m_font) - before.width();
        if (growth <= 0) continue;
        places[i].setWidth(before.width() + growth);
        // Free space at its right takes the longer text as it is; a control
        // the text would run under moves right, with all at its right on
        // the line, so that the gap between them stays as drawn.
        const QRect& grown = places[i];
        bool runsUnder = false;
        for (std::size_t j = 0; j < items.size(); ++j) {
            if (j != i && AtRightOnLine(before, places[j]) && places[j].intersects(grown))
                runsUnder = true;
        }
        if (!runsUnder) continue;
        for (std::size_t j = 0; j < items.size(); ++j) {
            if (j != i && AtRightOnLine(before, places[j])) places[j].translate(growth, 0);
        }
    }
    return places;
}

DialogBuilder::Notify DialogBuilder::NotifyWindow(QWidget* ownerWidget) {
    QPointer<QWidget> owner(ownerWidget);
    return [owner](int id, UINT code) {
        if (owner.isNull()) return;
        if (CWnd* wnd = CWnd::FromHandle(owner.data())) wnd->OnCommand(static_cast<UINT>(id), code);
    };
}
