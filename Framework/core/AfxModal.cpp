/*
 * Shows framework-style message boxes with QMessageBox and holds the shared state used for modal
 * dialogs. A module-wide ModalState, created on first use, holds the main-window and
 * application-name hooks, plus FIFO queues of scripted answers and records of what was shown. When
 * scripting is on, AfxMessageBox records the box and answers from the queue or with the default
 * button instead of showing anything. AfxModalFocusGuard captures the focused window and widget
 * when constructed and restores them when destroyed, so it must outlive the modal it surrounds.
 */
#include "AfxModal.h"

#include <deque>
#include <utility>

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include "CWnd.h"
#include "AfxCp1252QString.h"

namespace {

// The type bits are split by these masks into the button set, the icon and the default-button
// number, each decoded on its own.
constexpr UINT kTypeMask = 0x000F;
constexpr UINT kIconMask = 0x00F0;
constexpr UINT kDefButtonMask = 0x0F00;

// Everything a test queued or that was shown while scripted.
struct ModalState {
    bool scripted = false;
    std::deque<int> messageBoxAnswers;
    std::deque<std::function<void(CDialog&)>> dialogScripts;
    std::deque<std::optional<std::string>> fileDialogAnswers;
    std::deque<bool> printDialogAnswers;
    std::vector<AfxTest::MessageBoxRecord> messageBoxes;
    std::vector<AfxTest::FileDialogRecord> fileDialogs;
    // Set through AfxSetModalHooks. While unset, boxes have no owner and the caption comes from
    // Qt's application name.
    AfxMainWndHook mainWnd = nullptr;
    AfxAppNameHook appName = nullptr;
};

ModalState& State() {
    static ModalState state;
    return state;
}

struct BoxButton {
    QMessageBox::StandardButton button;
    int result;
};

// The buttons of a message box type, left to right.
std::vector<BoxButton> ButtonsFor(UINT type) {
    // Any button code not listed here, including plain MB_OK, gets a single OK button.
    switch (type & kTypeMask) {
    case MB_OKCANCEL:
        return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNOCANCEL:
        return {
            {QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    default:
        return {{QMessageBox::Ok, IDOK}};
    }
}

// The default button's index: the first, unless MB_DEFBUTTON2/3 says otherwise.
std::size_t DefaultIndex(UINT type, std::size_t count) {
    // MB_DEFBUTTON2 gives 1, the second button. A number past the last button, such as the third
    // of a two-button box, falls back to the first.
    const std::size_t wanted = (type & kDefButtonMask) >> 8;
    return wanted < count ? wanted : 0;
}

// The icon: the one asked for, else the framework's usual one for the buttons
// (an exclamation mark for OK boxes, a question mark for Yes/No boxes).
QMessageBox::Icon IconFor(UINT type) {
    switch (type & kIconMask) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        break;
    }
    switch (type & kTypeMask) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
        return QMessageBox::Question;
    default:
        return QMessageBox::Warning;
    }
}

int ShowMessageBox(const AfxUiText& text, UINT type) {
    // The guard is constructed before exec and destroyed after it returns, so focus goes back to
    // where it was when the box closes.
    const AfxModalFocusGuard focus;
    const std::vector<BoxButton> buttons = ButtonsFor(type);
    QMessageBox box(IconFor(type), Cp1252ToQString(AfxModalCaption()), text.Text(),
                    QMessageBox::NoButton, AfxModalOwner());
    std::vector<QPushButton*> made;
    for (const BoxButton& b : buttons)
        made.push_back(box.addButton(b.button));
    // made is never empty, because ButtonsFor always returns at least one button.
    box.setDefaultButton(made[DefaultIndex(type, made.size())]);
    // Esc and the close button answer Cancel where there is one, and OK in
    // an OK box.
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // In a one-button box, its only button is the escape button, so Esc and the close button
        // give IDOK.
        if (buttons[i].result == IDCANCEL || buttons.size() == 1) box.setEscapeButton(made[i]);
    }
    box.exec();
    for (std::size_t i = 0; i < made.size(); ++i) {
        if (box.clickedButton() == made[i]) return buttons[i].result;
    }
    // Reached only when the box closed with none of its buttons recorded as clicked.
    return IDCANCEL;
}

}  // namespace

int AfxMessageBox(const AfxUiText& text, UINT type, UINT /*helpId*/) {
    if (AfxTest::ScriptedModals()) {
        AfxTest::RecordMessageBox(text.Utf8(), type);
        // A queued answer is returned as is, even if it is not one of this box's buttons.
        if (std::optional<int> answer = AfxTest::TakeMessageBoxAnswer()) return *answer;
        const std::vector<BoxButton> buttons = ButtonsFor(type);
        // With nothing queued, the box answers as if its default button were pressed.
        return buttons[DefaultIndex(type, buttons.size())].result;
    }
    return ShowMessageBox(text, type);
}

AfxModalFocusGuard::AfxModalFocusGuard() {
    QWidget* focus = QApplication::focusWidget();
    // With no focused widget, the owner window is used and its own remembered focus widget is
    // taken instead.
    QWidget* window = focus ? focus->window() : AfxModalOwner();
    if (focus == nullptr && window != nullptr) focus = window->focusWidget();
    m_window = window;
    m_focus = focus;
}

AfxModalFocusGuard::~AfxModalFocusGuard() {
    QWidget* window = m_window.data();
    // The QPointer members read null if the window or widget was destroyed while the modal was
    // open, so nothing is touched then. A hidden window is left alone too.
    if (window == nullptr || !window->isVisible()) return;
    window->activateWindow();
    QWidget* focus = m_focus.data();
    // Focus is only given back to a widget that can still take it.
    if (focus != nullptr && focus->isVisible() && focus->isEnabled()) {
        focus->setFocus(Qt::OtherFocusReason);
    }
}

void AfxSetModalHooks(AfxMainWndHook mainWnd, AfxAppNameHook appName) {
    State().mainWnd = mainWnd;
    State().appName = appName;
}

QWidget* AfxModalOwner() {
    CWnd* main = State().mainWnd ? State().mainWnd() : nullptr;
    return main ? main->GetSafeHwnd() : nullptr;
}

std::string AfxModalCaption() {
    if (State().appName) {
        // An empty name counts as no name, so the Qt application name is used.
        if (LPCTSTR name = State().appName(); name && *name) return name;
    }
    return QStringToCp1252(QCoreApplication::applicationName());
}

namespace AfxTest {

void EnableScriptedModals(bool on) {
    State().scripted = on;
}
bool ScriptedModals() {
    return State().scripted;
}

void AnswerNextMessageBox(int result) {
    State().messageBoxAnswers.push_back(result);
}
void AnswerNextDialog(std::function<void(CDialog&)> script) {
    State().dialogScripts.push_back(std::move(script));
}
void AnswerNextFileDialog(std::optional<std::string> path) {
    State().fileDialogAnswers.push_back(std::move(path));
}
void AnswerNextPrintDialog(bool ok) {
    State().printDialogAnswers.push_back(ok);
}

const std::vector<MessageBoxRecord>& MessageBoxesShown() {
    return State().messageBoxes;
}
const std::vector<FileDialogRecord>& FileDialogsShown() {
    return State().fileDialogs;
}

void ClearRecords() {
    State().messageBoxes.clear();
    State().fileDialogs.clear();
}

namespace {
template <typename T>
std::optional<T> TakeFront(std::deque<T>& queue) {
    // An empty queue gives nullopt, so callers can tell that nothing was queued.
    if (queue.empty()) return std::nullopt;
    std::optional<T> front(std::move(queue.front()));
    queue.pop_front();
    return front;
}
}  // namespace

std::optional<int> TakeMessageBoxAnswer() {
    return TakeFront(State().messageBoxAnswers);
}
std::optional<std::function<void(CDialog&)>> TakeDialogScript() {
    return TakeFront(State().dialogScripts);
}
// The outer optional is empty when nothing was queued. Otherwise the inner value is exactly what
// the test queued, which may itself be empty.
std::optional<std::optional<std::string>> TakeFileDialogAnswer() {
    return TakeFront(State().fileDialogAnswers);
}
std::optional<bool> TakePrintDialogAnswer() {
    return TakeFront(State().printDialogAnswers);
}

void RecordMessageBox(const std::string& text, UINT type) {
    State().messageBoxes.push_back({text, type});
}
void RecordFileDialog(const std::string& title, const std::string& proposedName) {
    State().fileDialogs.push_back({title, proposedName});
}

}  // namespace AfxTest
