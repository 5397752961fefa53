/*
 * Sets up each form test and gives the tests their ways to act on the form and read it back. SetUp
 * installs the program's resources, enters the sandbox, makes the view from its run-time class,
 * places it in a shown window whose frame owns the dialogs, and then runs the initial update.
 * TearDown undoes this in reverse order and fails the test if a queued dialog script or message
 * box answer was never used. The action helpers drive the controls with real mouse and key events
 * through QTest. The read helpers return the list lines, the editor text, the memo table's slots
 * and the message boxes recorded since the last ClearRecords.
 */
#include "QuilletViewFixture.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QTest>

#include <fstream>

#include "AfxListBox.h"
#include "AfxListModel.h"
#include "AfxModal.h"
#include "AfxResources.h"
#include "CDialog.h"
#include "AfxCp1252QString.h"
#include "DialogBuilder.h"
#include "QuilletResources.h"

namespace {

// The modal hook is given a plain function, MainFrame, so the frame it returns is kept here; SetUp
// sets it and TearDown clears it.
CWnd* g_mainFrame = nullptr;
CWnd* MainFrame() {
    return g_mainFrame;
}

}  // namespace

void QuilletViewTest::SetUp() {
    AfxSetResources(&QuilletResources());
    // Message boxes and scripts left over from an earlier test would otherwise show up in this
    // test's Messages.
    AfxTest::ClearRecords();

    // Drive C with the handheld user's folder, and a working folder of our own.
    ASSERT_TRUE(sandbox_.Enter());

    // The view as the framework makes it: from its run-time class.
    CObject* made = RUNTIME_CLASS(CQuilletView)->CreateObject();
    // dynamic_cast yields null if the object made is not a CQuilletView, and the next assertion
    // catches that.
    view_.reset(dynamic_cast<CQuilletView*>(made));
    ASSERT_NE(view_, nullptr);
    frame_.Attach(&window_, false);
    // The window owns the dialogs, as the program's main frame does.
    g_mainFrame = &frame_;
    AfxSetModalHooks(&MainFrame, nullptr);
    ASSERT_TRUE(view_->CreateView(&frame_));
    window_.setCentralWidget(view_->GetSafeHwnd());
    window_.resize(1400, 1000);  // larger than the form: the initial update shrinks it
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    // Called directly once the window is exposed, so the initial update sees the window already on
    // screen.
    view_->OnInitialUpdate();
}

void QuilletViewTest::TearDown() {
    // The view is released first, while the frame and modal hooks it was made with are still in
    // place.
    view_.reset();
    AfxSetModalHooks(nullptr, nullptr);
    g_mainFrame = nullptr;
    frame_.Detach();
    // Every scripted answer a test queued must have been used.
    EXPECT_FALSE(AfxTest::TakeDialogScript().has_value()) << "a dialog script was not used";
    // After the failure is reported, the rest of the queue is drained so that nothing carries over
    // into the next test.
    while (AfxTest::TakeDialogScript()) {
    }
    EXPECT_FALSE(AfxTest::TakeMessageBoxAnswer().has_value())
        << "a message box answer was not used";
    while (AfxTest::TakeMessageBoxAnswer()) {
    }
    sandbox_.Leave();
}

QWidget* QuilletViewTest::Control(int id) const {
    CWnd* control = view_->GetDlgItem(id);
    return control ? control->GetSafeHwnd() : nullptr;
}

AfxListBox* QuilletViewTest::List() const {
    return dynamic_cast<AfxListBox*>(Control(IDC_MEMO_LIST));
}

QPlainTextEdit* QuilletViewTest::Editor() const {
    return qobject_cast<QPlainTextEdit*>(Control(IDC_MEMO_TEXT));
}

void QuilletViewTest::Click(int id) {
    QWidget* button = Control(id);
    ASSERT_NE(button, nullptr) << id;
    QTest::mouseClick(button, Qt::LeftButton);
}

void QuilletViewTest::ClickLine(int index) {
    AfxListBox* list = List();
    ASSERT_NE(list, nullptr);
    // A line past the end has no rectangle for the click to land on.
    ASSERT_LT(index, list->Lines().Count());
    const QModelIndex line = list->LineIndex(index);
    // The line is scrolled into view first, so visualRect lies inside the viewport and the click
    // lands on it.
    list->scrollTo(line);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualRect(line).center());
}

void QuilletViewTest::Type(const std::string& text) {
    QPlainTextEdit* editor = Editor();
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    // Select-all followed by Delete empties the editor, so the typed text replaces whatever was
    // there.
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    std::string run;
    auto flush = [&] {
        // Texts are bytes in code page 1252 and are turned into characters for the key clicks;
        // each '\n' is sent as a Return key press between runs.
        if (!run.empty()) QTest::keyClicks(editor, Cp1252ToQString(run));
        run.clear();
    };
    for (char c : text) {
        if (c == '\n') {
            flush();
            QTest::keyClick(editor, Qt::Key_Return);
        } else {
            run += c;
        }
    }
    flush();
}

std::string QuilletViewTest::EditorText() const {
    CString text;
    view_->GetDlgItem(IDC_MEMO_TEXT)->GetWindowText(text);
    return text.str();
}

std::vector<std::string> QuilletViewTest::Lines() const {
    std::vector<std::string> lines;
    for (int i = 0; i < view_->m_memoList.GetCount(); ++i) {
        CString line;
        view_->m_memoList.GetText(i, line);
        lines.push_back(line.str());
    }
    return lines;
}

std::string QuilletViewTest::SlotText(int k) const {
    const char* text = GetMemoText(view_->m_memos, k);
    // A slot with no text reads as ""; HasText tells that case apart from an empty memo.
    return text ? text : "";
}

bool QuilletViewTest::HasText(int k) const {
    return GetMemoText(view_->m_memos, k) != nullptr;
}

int QuilletViewTest::SlotId(int k) const {
    // k must lie inside m_memos.
    return view_->m_memos[static_cast<std::size_t>(k)].id;
}

std::vector<std::string> QuilletViewTest::Memos() const {
    std::vector<std::string> memos;
    for (int k = 0; k < view_->m_memoCount; ++k)
        memos.push_back(SlotText(k));
    return memos;
}

void QuilletViewTest::SaveMemos(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
        // Each text goes through OnSaveMemo as if it had been typed and saved, without mouse
        // events.
        view_->GetDlgItem(IDC_MEMO_TEXT)->SetWindowText(text.c_str());
        view_->OnSaveMemo();
    }
}

std::string QuilletViewTest::MemoFile() {
    // MemoFilePath is asked each time, so a test that moves drive C gets the new path.
    return MemoFilePath();
}

std::string QuilletViewTest::WorkFile(const std::string& name) const {
    return (sandbox_.WorkDir() + "/").toStdString() + name;
}

std::string QuilletViewTest::DriveCFile(const std::string& name) const {
    return (sandbox_.DriveC() + "/").toStdString() + name;
}

void QuilletViewTest::WriteBytes(const std::string& path, const std::string& bytes) {
    // Binary and truncating: the file holds exactly these bytes, with no line-end translation, and
    // replaces any older content.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

std::string QuilletViewTest::ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // An absent file reads as "<missing>", so comparing it with "" fails.
    if (!in) return "<missing>";
    std::string bytes;
    char block[4096];
    // The last block is partial: read fails but gcount is still above zero. A 5000-byte file is
    // therefore read as 4096 bytes and then 904.
    while (in.read(block, sizeof block) || in.gcount() > 0) {
        bytes.append(block, static_cast<std::size_t>(in.gcount()));
    }
    return bytes;
}

std::vector<std::string> QuilletViewTest::Messages() {
    std::vector<std::string> texts;
    // Only the texts of the boxes recorded since the last ClearRecords.
    for (const AfxTest::MessageBoxRecord& box : AfxTest::MessageBoxesShown()) {
        texts.push_back(box.text);
    }
    return texts;
}
