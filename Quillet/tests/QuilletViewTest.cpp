// The memo form: list lines, Save Memo, selection, Delete Memo, STOP, the full
// table and the byte-exact round trip through the editor.
#include <QFile>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTest>

#include "AfxRes.h"
#include "AfxResources.h"

#include <string>
#include <vector>

#include "AfxListBox.h"
#include "AfxModal.h"
#include "QuilletViewFixture.h"
#include "WidgetShot.h"

namespace {

using Strings = std::vector<std::string>;

// Five distinct texts whose list line is the whole text, so each shows unshortened and a wrong
// order or slot is easy to spot.
const Strings kFive = {"zero", "one", "two", "three", "four"};

// Besides the run-time class data, this checks the state a freshly built view starts in and what
// its initial update did to the list and the window.
TEST_F(QuilletViewTest, IsMadeFromItsRunTimeClassOnTheFormTemplate) {
    const CRuntimeClass* rc = View().GetRuntimeClass();
    EXPECT_STREQ(rc->m_lpszClassName, "CQuilletView");
    EXPECT_EQ(rc->m_wSchema, 0xFFFFu);
    EXPECT_EQ(rc->m_pBaseClass, RUNTIME_CLASS(CFormView));
    EXPECT_EQ(View().GetTemplateId(), static_cast<UINT>(IDD_QUILLET_FORM));
    EXPECT_EQ(View().GetDocument(), nullptr);
    // A new view: no memos, a new memo in an empty editor, every slot empty.
    EXPECT_EQ(View().m_memoCount, 0);
    EXPECT_EQ(View().m_editIndex, -1);
    EXPECT_EQ(View().m_memoText, "");
    EXPECT_EQ(EditorText(), "");
    EXPECT_TRUE(Lines().empty());
    EXPECT_FALSE(HasText(0));
    EXPECT_FALSE(HasText(MAX_MEMOS - 1));
    // The initial update bound the list and fitted the window to the form.
    EXPECT_EQ(View().m_memoList.GetSafeHwnd(), Control(IDC_MEMO_LIST));
    // The view's widget has exactly the form's total size, so no scroll bars are needed for a form
    // this size.
    EXPECT_EQ(View().GetSafeHwnd()->size(), View().GetTotalSize());
}

// Every form button and print command, plus the list's selection change, must be handled by the
// view itself; the command id is printed when one is not.
TEST_F(QuilletViewTest, TheMessageMapRoutesEveryControlAndPrintCommand) {
    for (int id : {IDC_SAVE_MEMO, IDC_STOP, IDC_DELETE_MEMO, IDC_SAVE_FILE, IDC_LOAD_FILE,
                   IDC_FILL_IN_DATA, ID_FILE_PRINT, ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_PREVIEW}) {
        EXPECT_TRUE(View().OnCmdMsg(static_cast<UINT>(id), CN_COMMAND, true)) << id;
    }
    EXPECT_TRUE(View().OnCmdMsg(IDC_MEMO_LIST, LBN_SELCHANGE, true));
    EXPECT_FALSE(
        View().OnCmdMsg(ID_FILE_SAVE, CN_COMMAND, true));  // the document's, not the view's

    // Command 1006 (the F5 key) is a press of Load File.
    WriteMemoFile(MemoFile().c_str(), 0, View().m_memos);
    // This memo is in the table but not in the empty file written just before, so after the load
    // an empty table and list prove the file's contents replaced it.
    SaveMemos({"gone after the load"});
    EXPECT_TRUE(View().OnCmdMsg(IDC_LOAD_FILE, CN_COMMAND));
    EXPECT_EQ(View().m_memoCount, 0);
    EXPECT_TRUE(Lines().empty());
}

// Every image of both icons must exist on disk and load as a pixmap; an icon with no entry stops
// the test for that id.
TEST_F(QuilletViewTest, TheProgramsIconsAreLinkedIn) {
    for (UINT id : {UINT{IDR_MAINFRAME}, UINT{IDR_QUILLETTYPE}}) {
        const IconTemplate* icon = AfxFindIcon(id);
        ASSERT_NE(icon, nullptr) << id;
        for (const char* image : icon->images) {
            EXPECT_TRUE(QFile::exists(image)) << image;
            EXPECT_FALSE(QPixmap(image).isNull()) << image;
        }
    }
}

// The line keeps the first 40 bytes, not characters. The CR LF case takes 39 'a' plus CR to reach
// 40 and then adds "...". The two tabs make exactly 40 bytes, so nothing is added. Two hundred
// 0xE9 bytes become forty and "...".
TEST_F(QuilletViewTest, ListLineShowsFortyBytesThenAnEllipsis) {
    const std::string forty(40, 'x');
    struct Case {
        std::string text;
        std::string line;
    };
    const Case cases[] = {
        {"", ""},
        {forty, forty},
        {forty + "y", forty + "..."},
        {std::string(39, 'a') + "\r\nb", std::string(39, 'a') + "\r..."},  // CR LF counts as two
        {std::string(38, 'a') + "\t\t", std::string(38, 'a') + "\t\t"},
        {std::string(200, '\xE9'), std::string(40, '\xE9') + "..."},
    };
    // Memos are saved in case order, so line k of the list belongs to case k.
    for (const Case& c : cases)
        SaveMemos({c.text});
    std::vector<std::string> expected;
    for (const Case& c : cases)
        expected.push_back(c.line);
    EXPECT_EQ(Lines(), expected);
}

// With "first" saved, nothing is being edited (edit index -1), so the new text goes to slot 1 and
// not over slot 0.
TEST_F(QuilletViewTest, SaveMemoAppendsANewMemo) {
    SaveMemos({"first"});
    Type("Hello, world!");
    Click(IDC_SAVE_MEMO);
    EXPECT_EQ(View().m_memoCount, 2);
    EXPECT_EQ(Memos(), (Strings{"first", "Hello, world!"}));
    EXPECT_EQ(SlotId(1), 17481);
    EXPECT_EQ(Lines(), (Strings{"first", "Hello, world!"}));
    EXPECT_EQ(EditorText(), "");
    EXPECT_EQ(View().m_memoText, "");
    EXPECT_EQ(View().m_editIndex, -1);
}

// An empty text still fills a slot: HasText tells it apart from an unused slot whose text also
// reads "".
TEST_F(QuilletViewTest, AnEmptyEditorSavesAnEmptyMemo) {
    Click(IDC_SAVE_MEMO);
    EXPECT_EQ(View().m_memoCount, 1);
    EXPECT_TRUE(HasText(0));
    EXPECT_EQ(SlotText(0), "");
    EXPECT_EQ(SlotId(0), 151);
    EXPECT_EQ(Lines(), (Strings{""}));
}

// Clicking a line loads its memo for editing. Saving then overwrites that slot, so the count stays
// 5 and slot 5 stays unused.
TEST_F(QuilletViewTest, SaveMemoReplacesTheSelectedMemoInPlace) {
    SaveMemos(kFive);
    ClickLine(2);
    EXPECT_EQ(View().m_editIndex, 2);
    EXPECT_EQ(EditorText(), "two");
    Type("abc");
    Click(IDC_SAVE_MEMO);
    EXPECT_EQ(View().m_memoCount, 5);
    EXPECT_EQ(Memos(), (Strings{"zero", "one", "abc", "three", "four"}));
    EXPECT_EQ(SlotId(2), 25090);
    EXPECT_EQ(Lines(), (Strings{"zero", "one", "abc", "three", "four"}));
    EXPECT_EQ(View().m_memoList.GetCurSel(), LB_ERR);  // the replaced line lost its selection
    EXPECT_EQ(EditorText(), "");
    EXPECT_EQ(View().m_editIndex, -1);
    EXPECT_FALSE(HasText(5));
}

TEST_F(QuilletViewTest, SelectingAnotherMemoDropsUnsavedTyping) {
    SaveMemos(kFive);
    ClickLine(1);
    Type("changed but not saved");
    ClickLine(3);
    EXPECT_EQ(View().m_editIndex, 3);
    EXPECT_EQ(EditorText(), "three");
    EXPECT_EQ(View().m_memoText, "three");
    EXPECT_EQ(Memos(), kFive);
    EXPECT_EQ(Lines(), kFive);
}

// The identifier is computed over the stored bytes, CR included, so it differs from the identifier
// of the text without the break.
TEST_F(QuilletViewTest, ALineBreakTypedInTheEditorIsStoredAsCrLf) {
    Type("first line\nsecond line");
    Click(IDC_SAVE_MEMO);
    EXPECT_EQ(SlotText(0), "first line\r\nsecond line");
    EXPECT_EQ(SlotId(0), ComputeMemoId("first line\r\nsecond line"));
    EXPECT_NE(SlotId(0), ComputeMemoId("first linesecond line"));
}

// AppendMemo and ShowMemoLine place these bytes directly, since typing could not produce them.
// Saving without a change must give the same bytes and identifier back.
TEST_F(QuilletViewTest, AnUneditedMemoKeepsItsBytesAndIdentifier) {
    // Bytes an editor cannot show as they are: lone LF, lone CR, tabs, bytes
    // of 0x80 and above, the five the code page leaves undefined.
    const Strings texts = {"a\nb\rc\xE9", "tab\there\r", "\x81\x8D\x8F\x90\x9D\x80\xFF", "\n\n\r\r",
                           "x\r\n\r\ny"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        FreeMemoTexts(View().m_memos);
        View().ResetMemoState();
        View().ClearMemoList();
        const uint16_t id = ComputeMemoId(text.c_str());
        AppendMemo(text.c_str(), id, View().m_memoCount, View().m_memos);
        View().ShowMemoLine(0);
        ClickLine(0);
        ASSERT_EQ(View().m_editIndex, 0);
        Click(IDC_SAVE_MEMO);
        EXPECT_EQ(SlotText(0), text);
        EXPECT_EQ(SlotId(0), id);
        EXPECT_EQ(View().m_memoCount, 1);
        EXPECT_EQ(Lines(), (Strings{text}));
    }
}

// With no line clicked the edit index is -1, so Delete Memo has no slot to remove and only clears
// the editor.
TEST_F(QuilletViewTest, DeleteWithNothingBeingEditedOnlyEmptiesTheEditor) {
    SaveMemos({"a", "b"});
    Type("typed");
    Click(IDC_DELETE_MEMO);
    EXPECT_EQ(EditorText(), "");
    EXPECT_EQ(View().m_memoCount, 2);
    EXPECT_EQ(Memos(), (Strings{"a", "b"}));
    EXPECT_EQ(Lines(), (Strings{"a", "b"}));
}

// Deleting line k moves the later memos down one slot. The last slot is emptied to no text and
// identifier 0, and the list loses the matching line.
TEST_F(QuilletViewTest, DeleteMemoClosesTheGapInTableAndList) {
    struct Case {
        int line;
        Strings left;
    };
    const Case cases[] = {{0, {"b", "c"}}, {1, {"a", "c"}}, {2, {"a", "b"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        FreeMemoTexts(View().m_memos);
        View().ResetMemoState();
        View().ClearMemoList();
        SaveMemos({"a", "b", "c"});
        ClickLine(c.line);
        Click(IDC_DELETE_MEMO);
        EXPECT_EQ(View().m_memoCount, 2);
        EXPECT_EQ(Memos(), c.left);
        EXPECT_EQ(Lines(), c.left);
        EXPECT_EQ(SlotId(1), ComputeMemoId(c.left[1].c_str()));
        EXPECT_FALSE(HasText(2));
        EXPECT_EQ(SlotId(2), 0);
        EXPECT_EQ(View().m_editIndex, -1);
        EXPECT_EQ(EditorText(), "");
    }
    // A memo saved next goes into the freed slot.
    SaveMemos({"d"});
    EXPECT_EQ(Memos(), (Strings{"a", "b", "d"}));
    EXPECT_EQ(Lines(), (Strings{"a", "b", "d"}));
}

// Even with memo 4 selected and text typed, STOP leaves the table, the list, the edit index and
// the editor's text as they were, and shows no message.
TEST_F(QuilletViewTest, StopChangesNothing) {
    SaveMemos(kFive);
    ClickLine(4);
    Type("unsaved");
    Click(IDC_STOP);
    EXPECT_EQ(Memos(), kFive);
    EXPECT_EQ(Lines(), kFive);
    EXPECT_EQ(View().m_editIndex, 4);
    EXPECT_EQ(EditorText(), "unsaved");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(QuilletViewTest, ASelectionChangeWithoutASelectedLineReadsNoSlot) {
    SaveMemos({"a", "b"});
    ClickLine(1);
    Type("typed");
    // With no line selected, the selection change handler gets LB_ERR. SelectMemo(2) asks for a
    // slot past the two memos. Neither may replace the editor's text or the edit index.
    View().m_memoList.SetCurSel(-1);
    View().OnSelchangeMemoList();  // GetCurSel answers LB_ERR
    View().SelectMemo(2);          // beyond the count
    EXPECT_EQ(View().m_editIndex, 1);
    EXPECT_EQ(EditorText(), "typed");
    EXPECT_EQ(Memos(), (Strings{"a", "b"}));
}

TEST_F(QuilletViewTest, KeysInTheListShowTheMemoInTheEditor) {
    SaveMemos({"first", "second", "third"});
    // Key clicks reach the list only when the window is active, so the test stops if it never
    // becomes active.
    window_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    QWidget* stop = Control(IDC_STOP);
    stop->setFocus();
    // Tab from STOP must land on the list; the steps below rely on the list having focus.
    QTest::keyClick(stop, Qt::Key_Tab);
    ASSERT_TRUE(List()->hasFocus());
    struct Step {
        Qt::Key key;
        std::string shown;
        int editIndex;
    };
    // Each key moves the selection, and the selection change loads that memo: Down from no
    // selection picks the first line, and PageDown jumps to the last of the three.
    const Step steps[] = {{Qt::Key_Down, "first", 0},
                          {Qt::Key_End, "third", 2},
                          {Qt::Key_Up, "second", 1},
                          {Qt::Key_Home, "first", 0},
                          {Qt::Key_PageDown, "third", 2}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.shown);
        QTest::keyClick(List(), step.key);
        EXPECT_EQ(EditorText(), step.shown);
        EXPECT_EQ(View().m_editIndex, step.editIndex);
    }
}

TEST_F(QuilletViewTest, AFullTableRefusesANewMemoAndKeepsTheText) {
    // The table is filled directly, MAX_MEMOS appends, instead of clicking Save Memo that many
    // times.
    for (int i = 0; i < MAX_MEMOS; ++i) {
        const std::string text = "memo " + std::to_string(i);
        AppendMemo(text.c_str(), ComputeMemoId(text.c_str()), View().m_memoCount, View().m_memos);
        View().ShowMemoLine(i);
    }
    Type("one too many");
    Click(IDC_SAVE_MEMO);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("10000"), std::string::npos) << Messages()[0];
    EXPECT_EQ(View().m_memoCount, MAX_MEMOS);
    EXPECT_EQ(View().m_memoList.GetCount(), MAX_MEMOS);
    EXPECT_EQ(SlotText(MAX_MEMOS - 1), "memo 9999");
    EXPECT_EQ(EditorText(), "one too many");
    EXPECT_EQ(View().m_editIndex, -1);

    // The memos it holds can still be edited.
    View().SelectMemo(MAX_MEMOS - 1);
    View().GetDlgItem(IDC_MEMO_TEXT)->SetWindowText("last, edited");
    Click(IDC_SAVE_MEMO);
    EXPECT_EQ(SlotText(MAX_MEMOS - 1), "last, edited");
    EXPECT_EQ(Lines().back(), "last, edited");
    EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(QuilletViewTest, Screenshot) {
    SaveMemos({"Shopping: bread, milk, eggs", "Call the dentist on Tuesday",
               "MEMO#0007    q8Zr!fT0 +b=Kw;Lx3a,Pd'Y0~mNc uRv^", "Two lines\r\nin one memo",
               "Caf\xE9 na\xEFve \x80 5"});
    // The long memo is opened and longer text typed over it but not saved, so the picture shows a
    // selected line and wrapped text in the editor.
    ClickLine(2);
    Type(
        "MEMO#0007    q8Zr!fT0 +b=Kw;Lx3a,Pd'Y0~mNc uRv^ and more text typed "
        "after it,\nwrapping at the editor's width.");
    QString error;
    EXPECT_TRUE(SaveWidgetPng(&window_, ScreenshotPath("quillet-form.png"), &error))
        << error.toStdString();
}

}  // namespace
