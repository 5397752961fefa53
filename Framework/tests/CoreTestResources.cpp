/*
 * Defines the window core's test resources: three dialog templates and one icon whose image file
 * is written on first use. UseCoreTestResources builds the set once and installs it.
 * BuildTestFormInto installs the set, gives the host a new widget and fills it from the form
 * template. The form's controls send their notifications to that widget's window.
 */
#include "CoreTestResources.h"

#include <string>

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QImage>
#include <QWidget>

#include "CWnd.h"
#include "DialogBuilder.h"

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// A 32x32 icon image written once, in a folder of this process's own. Test
// processes run side by side: with one file name for all of them, one
// process rewrote the image while another built a dialog from it, and that
// dialog's icon came out empty.
const std::string& IconFile() {
    // QTemporaryDir makes a folder of its own for this process and removes it with its contents
    // when the static is destroyed at exit.
    static const QTemporaryDir folder;
    // Built once. If the folder or the image cannot be written, the test records a non-fatal
    // failure but the path is still returned, so the icon file is then missing.
    static const std::string path = [] {
        const QString file = folder.filePath(QStringLiteral("afx_core_test_icon.png"));
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(Qt::darkBlue);
        if (!folder.isValid() || !image.save(file)) {
            ADD_FAILURE() << "cannot write the test icon at " << file.toStdString();
        }
        return file.toUtf8().toStdString();
    }();
    return path;
}

AfxResourceSet MakeSet() {
    AfxResourceSet set;
    // Each item gives id, kind, text, x, y, width and height in dialog units, then the style; -1
    // marks statics with no number. Item order is also the tab order, as DialogBuilderTest checks.
    set.dialogs[kTestDialog] = {
        "Fill Test",
        186,
        117,
        "MS Sans Serif",
        8,
        DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT,
        {
            {IDOK, CtrlKind::DefPushButton, "OK", 129, 7, 50, 14,
             kChild | BS_DEFPUSHBUTTON | WS_TABSTOP},
            {IDCANCEL, CtrlKind::PushButton, "Cancel", 129, 24, 50, 14, kChild | WS_TABSTOP},
            {-1, CtrlKind::Static, "&Count:", 7, 45, 98, 8, kChild | SS_LEFT | WS_GROUP},
            {kCountEdit, CtrlKind::Edit, nullptr, 112, 45, 28, 12,
             kChild | ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
            {-1, CtrlKind::Static, "Size & shape:", 7, 60, 136, 8,
             kChild | SS_LEFT | SS_NOPREFIX | WS_GROUP},
            {kSizeEdit, CtrlKind::Edit, nullptr, 145, 60, 28, 12,
             kChild | ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
            {kDialogNotes, CtrlKind::Edit, nullptr, 7, 80, 100, 30,
             kChild | ES_MULTILINE | WS_BORDER | WS_TABSTOP},
            {-1, CtrlKind::Icon, nullptr, 150, 80, 20, 20, kChild | SS_ICON, kTestIcon},
        }};
    // No title and WS_CHILD rather than WS_POPUP: this template is built into a host widget, not
    // shown as its own window.
    set.dialogs[kTestForm] = {
        nullptr,
        300,
        200,
        "MS Sans Serif",
        8,
        WS_CHILD | DS_SETFONT,
        {
            {kFormText, CtrlKind::Edit, nullptr, 150, 24, 140, 150,
             kChild | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_BORDER | WS_TABSTOP},
            {kFormSave, CtrlKind::PushButton, "Save", 230, 180, 59, 14, kChild | WS_TABSTOP},
            {kFormList, CtrlKind::ListBox, nullptr, 10, 24, 130, 150,
             kChild | LBS_NOTIFY | LBS_SORT | LBS_USETABSTOPS | LBS_NOINTEGRALHEIGHT | WS_VSCROLL |
                 WS_BORDER | WS_TABSTOP},
            {-1, CtrlKind::Static, "Lines", 10, 14, 44, 8, kChild | SS_LEFT | WS_GROUP},
        }};
    set.dialogs[kListDialog] = {
        "Pick a Line",
        160,
        100,
        "MS Sans Serif",
        8,
        DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT,
        {
            {-1, CtrlKind::Static, "&Lines:", 7, 7, 60, 8, kChild | SS_LEFT},
            {kDialogList, CtrlKind::ListBox, nullptr, 7, 18, 100, 70,
             kChild | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
            {IDOK, CtrlKind::DefPushButton, "OK", 112, 7, 40, 14,
             kChild | BS_DEFPUSHBUTTON | WS_TABSTOP},
        }};
    // Calling IconFile here is what writes the image, so MakeSet needs the temporary folder to be
    // writable.
    set.icons[kTestIcon] = {{IconFile().c_str()}};
    return set;
}

}  // namespace

void UseCoreTestResources() {
    // Built on the first call only; later calls install the same object again, so repeated calls
    // are harmless.
    static const AfxResourceSet set = MakeSet();
    AfxSetResources(&set);
}

void BuildTestFormInto(CWnd& host) {
    UseCoreTestResources();
    auto* widget = new QWidget;
    // Passes true to Attach, which the header describes as making host the owner of the widget.
    host.Attach(widget, true);
    // The template is dereferenced without a check; it is found because the resources were
    // installed just above.
    const DialogBuilder builder(*AfxFindDialogTemplate(kTestForm));
    builder.BuildControls(widget, DialogBuilder::NotifyWindow(widget));
    // Sizes the widget to the template's client size in pixels of the builder's font.
    widget->resize(builder.ClientSize());
}
