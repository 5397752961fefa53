// AfxModal: every modal interaction of the program (message boxes, dialogs,
// the file dialogs, the print dialogs, the About box) goes through here, so a
// test can answer it in advance and never block.
//
// Normal runs show real Qt dialogs. After AfxTest::EnableScriptedModals(),
// nothing modal is ever shown: each interaction takes the next scripted
// answer of its kind, or its default answer when none is queued (message box:
// its first button; dialog: Cancel; file dialog: Cancel; print dialog: Cancel),
// and every message box text is recorded.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "AfxTypes.h"
#include "AfxUiText.h"

class CDialog;
class CWnd;

// Shows a message box with the application's name as caption. type holds the
// buttons (MB_OK, MB_OKCANCEL, MB_YESNO) and icon. Returns IDOK, IDCANCEL, ...
// The text names the encoding of each of its parts (AfxUiText), so a path
// shows as the system spells it and a memo's bytes as code page 1252.
int AfxMessageBox(const AfxUiText& text, UINT type = MB_OK, UINT helpId = 0);

// Who owns modal windows that are given no parent, and the caption of message
// boxes. The application side installs its own (e.g.
// AfxSetModalHooks(&AfxGetMainWnd, &AfxGetAppName)); either may be null.
// Until then dialogs have no owner and message boxes take
// QCoreApplication::applicationName() as caption. The hooks are called
// each time a modal window opens, so they may answer null at any time.
using AfxMainWndHook = CWnd* (*)();
using AfxAppNameHook = LPCTSTR (*)();
void AfxSetModalHooks(AfxMainWndHook mainWnd, AfxAppNameHook appName);
// The owner widget for a modal window with no parent (the main window's
// widget, or null), and the message box caption as the program's bytes.
QWidget* AfxModalOwner();
std::string AfxModalCaption();

// Kept around every modal window the framework shows (message boxes,
// dialogs, the file and print dialogs). It remembers the control that has
// the focus and its window; when the modal window has gone, it makes that
// window the active one again and gives the control its focus back. A window
// manager would usually do this; without one (a bare X server such as Xvfb)
// nothing does, and keys would go to no window or to the wrong control.
// With no focused control, the main window (AfxModalOwner) and its last
// focused control are used. Lives on the stack of the code that runs the
// modal window.
class AfxModalFocusGuard {
public:
    AfxModalFocusGuard();
    ~AfxModalFocusGuard();
    AfxModalFocusGuard(const AfxModalFocusGuard&) = delete;
    AfxModalFocusGuard& operator=(const AfxModalFocusGuard&) = delete;

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_focus;
};

namespace AfxTest {

struct MessageBoxRecord {
    std::string text;  // as shown, in UTF-8
    UINT type;
};

// Turns scripted mode on (for tests); off again with false.
void EnableScriptedModals(bool on = true);
bool ScriptedModals();

// The next AfxMessageBox returns result.
void AnswerNextMessageBox(int result);

// The next CDialog::DoModal builds the dialog and its controls, runs
// OnInitDialog, then calls script with the dialog. The script acts as the
// user: sets control texts, presses buttons (e.g. via OnOK/OnCancel or a
// QTest click). If the dialog is still open when the script returns, it ends
// with IDCANCEL.
void AnswerNextDialog(std::function<void(CDialog&)> script);

// The next file dialog (Open or Save As) returns path; nullopt is Cancel.
// The dialog's title and proposed name are recorded.
void AnswerNextFileDialog(std::optional<std::string> path);

// The next Print or Print Setup dialog ends with OK (true) or Cancel.
void AnswerNextPrintDialog(bool ok);

// What message boxes were shown since the last ClearRecords, oldest first.
const std::vector<MessageBoxRecord>& MessageBoxesShown();
struct FileDialogRecord {
    std::string title;
    std::string proposedName;
};
const std::vector<FileDialogRecord>& FileDialogsShown();
void ClearRecords();

// Framework-internal: the queued answers, taken in order.
std::optional<int> TakeMessageBoxAnswer();
std::optional<std::function<void(CDialog&)>> TakeDialogScript();
std::optional<std::optional<std::string>> TakeFileDialogAnswer();
std::optional<bool> TakePrintDialogAnswer();
void RecordMessageBox(const std::string& text, UINT type);
void RecordFileDialog(const std::string& title, const std::string& proposedName);

}  // namespace AfxTest
