// DialogBuilder: turns a dialog template (kept as data in the program's
// resources) into Qt widgets, the way the original platform lays a dialog
// out.
//
// Positions and sizes are in dialog units: x * (average character width of
// the dialog font) / 4 and y * (character height) / 8, rounded. The dialog
// font is the template's ("MS Sans Serif" 8 pt); where that font is missing,
// the system's sans-serif at the same size. On Windows the old dialog face
// names ("MS Sans Serif", "MS Shell Dlg") and a missing font give the
// system's dialog font at the template's size, as Windows maps them itself. The average width is
// computed as Windows does: the width of "A".."Z" "a".."z", / 26, + 1, / 2. A static one line high
// shows its text on one line, whole, whatever the font: where the text runs wider than the
// template's rectangle (the font is wider than the one the template was drawn for, as Tahoma is
// beside MS Sans Serif), the static grows to its text. Into free space at its right it just runs
// on; if it would run under a control, that control and all at its right on the same line move
// right by as much, and the dialog grows to keep its right margin (ClientSize). Nothing else moves.
//
// Controls are created in template order, which is the tab order. Their
// styles are honoured: WS_TABSTOP, WS_BORDER, WS_VSCROLL, WS_VISIBLE;
// ES_NUMBER (digits only), ES_MULTILINE (wraps at its width, no scroll bars
// unless WS_VSCROLL/WS_HSCROLL, tab stops every 32 dialog units, Tab moves to
// the next control and Ctrl+Tab types a tab), ES_WANTRETURN (without it Enter
// presses the default button); LBS_NOTIFY, LBS_USETABSTOPS (tabs expanded
// every 32 dialog units); a list's selection can be moved but not removed by
// the user; BS_DEFPUSHBUTTON; SS_NOPREFIX (else '&' marks a mnemonic); SS_ICON
// (the icon resource, at the system icon size). LBS_SORT has no effect: lines
// are only ever inserted at a given index. LBS_NOINTEGRALHEIGHT is what Qt
// does anyway; without it the height is still not rounded to whole lines.
#pragma once

#include <functional>
#include <vector>

#include <QFont>
#include <QRect>
#include <QSize>

#include "AfxResources.h"

class QPushButton;
class QWidget;

class DialogBuilder {
public:
    // A control notification: the control's number and the code (BN_CLICKED,
    // LBN_SELCHANGE).
    using Notify = std::function<void(int id, UINT code)>;

    // tmpl is borrowed and must outlive the builder (resource tables do).
    explicit DialogBuilder(const DialogTemplate& tmpl);

    const QFont& Font() const { return m_font; }
    int BaseUnitX() const { return m_baseX; }  // average character width, pixels
    int BaseUnitY() const { return m_baseY; }  // character height, pixels

    // Dialog units to pixels, each value rounded as the platform does.
    int MapX(int dialogUnits) const;
    int MapY(int dialogUnits) const;
    QRect MapDialogRect(int x, int y, int cx, int cy) const;
    // The template's client area in pixels, wider where statics pushed
    // controls past the template's rightmost control (see above).
    QSize ClientSize() const;

    // Creates every control of the template as a child of host (owned by
    // host), placed in pixels, with host's font set to the dialog font and
    // the tab order following the template. Each notification is passed to
    // notify, which is copied into the controls' connections. Returns the
    // default push button, or null when the template has none.
    QPushButton* BuildControls(QWidget* host, const Notify& notify) const;

    // A Notify that hands each notification to the CWnd bound to ownerWidget
    // at that moment (CWnd::OnCommand), and drops it once no CWnd is bound or
    // the widget is gone.
    static Notify NotifyWindow(QWidget* ownerWidget);

private:
    // Whether item is a static one line high (in the dialog font).
    bool IsOneLine(const DlgItemTemplate& item) const;
    // Each control's rectangle as the template draws it, in pixels and
    // template order (an icon at the system icon size).
    std::vector<QRect> TemplatePlaces() const;
    // Where each control goes: TemplatePlaces, with one-line statics grown
    // to their texts and the controls they would run under moved right.
    std::vector<QRect> Places() const;

    const DialogTemplate& m_template;
    QFont m_font;
    int m_baseX = 0;
    int m_baseY = 0;
};

// A control's number and style, and the lookup of a control by number, are
// CWnd's (CWnd.h): every window asks them, not only the builder.
