/*
 * Tests that a CEdit over a Qt text widget hands back exactly the bytes it was given until the
 * text is edited. Once edited, every line break reads back as CR LF and some characters read back
 * as question marks. Selection offsets count bytes, with CR LF as two. The fixture builds the test
 * form, shows it and fetches the text control before each test.
 */
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "CEdit.h"
#include "CoreTestResources.h"

namespace {

class EditTextTest : public ::testing::Test {
protected:
    // Key clicks need a window that is shown and exposed, so the fixture waits for that before
    // handing out the editor.
    void SetUp() override {
        BuildTestFormInto(host);
        host.GetSafeHwnd()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.GetSafeHwnd()));
        editor = static_cast<CEdit*>(host.GetDlgItem(kFormText));
        ASSERT_TRUE(editor->IsKindOf(RUNTIME_CLASS(CEdit)));
    }

    std::string Text() {
        CString text;
        editor->GetWindowText(text);
        return text.str();
    }
    QPlainTextEdit* Widget() { return qobject_cast<QPlainTextEdit*>(editor->GetSafeHwnd()); }

    // Focus and the cursor move first so the keys land after the existing text; with no keys it
    // only focuses and places the cursor.
    void TypeAtEnd(const char* keys) {
        Widget()->setFocus();
        Widget()->moveCursor(QTextCursor::End);
        QTest::keyClicks(Widget(), keys);
    }

    CWnd host;
    CEdit* editor = nullptr;
};

TEST_F(EditTextTest, UnmodifiedTextComesBackByteForByte) {
    const std::string cases[] = {
        "a\nb\rc\t\xE9", "crlf\r\nlone lf\nlone cr\r", "\x80\x81\x8D\x8F\x90\x9D\xA0\xFF", "",
        "\n\n\r\r\n",
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes);
        editor->SetWindowText(bytes.c_str());
        EXPECT_EQ(Text(), bytes);
    }
}

TEST_F(EditTextTest, TypedLineBreakIsCrLf) {
    editor->SetWindowText("ab");
    TypeAtEnd("c");
    QTest::keyClick(Widget(), Qt::Key_Return);
    TypeAtEnd("d");
    EXPECT_EQ(Text(), "abc\r\nd");
}

TEST_F(EditTextTest, CtrlTabTypesATabAndTabMovesOn) {
    editor->SetWindowText("a");
    // This only gives the widget focus, so that the Ctrl+Tab below reaches it.
    TypeAtEnd("");
    QTest::keyClick(Widget(), Qt::Key_Tab, Qt::ControlModifier);
    TypeAtEnd("b");
    EXPECT_EQ(Text(), "a\tb");
    QTest::keyClick(Widget(), Qt::Key_Tab);
    EXPECT_EQ(Text(), "a\tb");
    EXPECT_FALSE(Widget()->hasFocus());
}

TEST_F(EditTextTest, EditedTextUsesCrLfForEveryBreakAndQuestionMarksForStrangers) {
    editor->SetWindowText("a\nb\rc\t\xE9");
    TypeAtEnd("x");
    Widget()->insertPlainText(QString::fromUtf8("\u20AC\u03A9\u00A0"));
    EXPECT_EQ(Text(), "a\r\nb\r\nc\t\xE9x\x80?\xA0");
}

TEST_F(EditTextTest, UndoingEveryChangeGivesTheOriginalBytesBack) {
    editor->SetWindowText("lone\nlf");
    TypeAtEnd("x");
    EXPECT_EQ(Text(), "lone\r\nlfx");
    // A single undo removes the typed "x", and the lone LF comes back as it was set rather than as
    // CR LF.
    Widget()->undo();
    EXPECT_EQ(Text(), "lone\nlf");
}

TEST_F(EditTextTest, TextReplacedBehindTheFrameworksBackIsReadAfresh) {
    editor->SetWindowText("lone\nlf");
    Widget()->setPlainText("other");
    EXPECT_EQ(Text(), "other");
}

TEST_F(EditTextTest, SelectionCountsBytesWithCrLfAsTwo) {
    editor->SetWindowText("ab\r\ncd");
    // "ab\r\ncd" is 6 bytes (2, then 2 for CR LF, then 2), so a whole selection ends at 6 and
    // bytes 4 to 6 are "cd".
    editor->SetSel(0, -1);
    EXPECT_EQ(Widget()->textCursor().selectedText(),
              QString("ab") + QChar::ParagraphSeparator + "cd");
    int start = -1, end = -1;
    editor->GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 6);
    editor->SetSel(4, 6);
    EXPECT_EQ(Widget()->textCursor().selectedText(), "cd");
    editor->GetSel(start, end);
    EXPECT_EQ(start, 4);
    EXPECT_EQ(end, 6);
    editor->SetSel(-1, 0);
    EXPECT_FALSE(Widget()->textCursor().hasSelection());
}

TEST_F(EditTextTest, SingleLineEditKeepsBytesToo) {
    QLineEdit line;
    CEdit edit;
    edit.Attach(&line, false);
    edit.SetWindowText("x\xE9\x81y");
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, "x\xE9\x81y");
    // Bytes 1 to 3 are the two bytes between x and y, which the widget shows as two characters.
    edit.SetSel(1, 3);
    EXPECT_EQ(line.selectedText(), QString::fromUtf8("\u00E9\u0081"));
}

}  // namespace
