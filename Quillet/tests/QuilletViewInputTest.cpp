// What Save Memo and the editor accept: characters code page 1252 lacks
// (asked about before anything is stored or pasted), and texts longer than
// the memo file can carry (refused at once). A refused text always stays in
// the editor exactly as the user left it.
#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTest>

#include <string>
#include <vector>

#include "AfxModal.h"
#include "QuilletViewFixture.h"

namespace {

using Strings = std::vector<std::string>;

// Typed by a user whose keyboard has letters the handheld's code page lacks.
const QString kMixed = QString::fromUtf8("caf\u00E9 \u20AC5 \u0141\u00F3d\u017A");
// The same as code page 1252 keeps it: each missing letter a '?'.
const std::string kMixedStored =
    "caf\xE9 \x80"
    "5 ?\xF3"
    "d?";

// Types text into the editor key by key, each key event carrying one
// character, as a keyboard with these letters sends them.
void TypeKeys(QWidget* editor, const QString& text) {
    for (QChar ch : text) {
        QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

TEST_F(QuilletViewTest, SaveMemoAsksBeforeStoringCharactersTheCodePageLacks) {
    struct Case {
        const char* name;
        QString typed;
        int answer;  // 0: the default button
        bool asked;
        Strings memos;  // after Save Memo
        QString editorAfter;
    };
    const Case cases[] = {
        {"the default goes back to the editor", kMixed, 0, true, {}, kMixed},
        {"No goes back to the editor", kMixed, IDNO, true, {}, kMixed},
        {"Yes stores them as '?'", kMixed, IDYES, true, {kMixedStored}, ""},
        {"every character fits: nothing asked",
         QString::fromUtf8("caf\u00E9 \u20AC5"),
         0,
         false,
         {"caf\xE9 \x80"
          "5"},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AfxTest::ClearRecords();
        FreeMemoTexts(View().m_memos);  // each case starts from an empty table
        View().ClearMemoList();
        View().ResetMemoState();

        Editor()->setFocus();
        Editor()->clear();
        TypeKeys(Editor(), c.typed);
        if (c.answer != 0) AfxTest::AnswerNextMessageBox(c.answer);
        Click(IDC_SAVE_MEMO);

        EXPECT_EQ(Memos(), c.memos);
        EXPECT_EQ(Editor()->toPlainText(), c.editorAfter);
        if (!c.asked) {
            EXPECT_TRUE(Messages().empty());
            continue;
        }
        ASSERT_EQ(Messages().size(), 1u);
        const std::string message = Messages()[0];
        EXPECT_EQ(AfxTest::MessageBoxesShown()[0].type & 0xF0Fu, MB_YESNO | MB_DEFBUTTON2);
        // Only the missing letters are named, each once, with its code.
        EXPECT_NE(message.find("\u0141 (U+0141), \u017A (U+017A)."), std::string::npos) << message;
        EXPECT_EQ(message.find("U+00E9"), std::string::npos) << message;
        EXPECT_EQ(message.find("U+20AC"), std::string::npos) << message;
        if (c.memos.empty()) {
            EXPECT_EQ(View().m_editIndex, -1);
            // The text as it would have been stored ("?" for each missing
            // letter) is nowhere: the next exchange towards the editor (File
            // New, File Open) shows what the view held before.
            EXPECT_EQ(View().m_memoText.str(), "");
            EXPECT_EQ(QApplication::focusWidget(), Editor());  // back to the text
        }
    }
}

TEST_F(QuilletViewTest, SaveMemoRefusesATextLongerThanTheFileCarries) {
    // Bytes count: a line break is CR LF, two of them.
    struct Case {
        const char* name;
        QString text;
        std::size_t bytes;
        bool stored;
    };
    const Case cases[] = {
        {"at the limit", QString(32767, u'a'), 32767, true},
        {"one byte over", QString(32768, u'a'), 32768, false},
        {"over by its line break", QString(32766, u'a') + u'\n', 32768, false},
    };
    for (bool editing : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (editing ? ", editing" : ", new"));
            AfxTest::ClearRecords();
            FreeMemoTexts(View().m_memos);
            View().ClearMemoList();
            View().ResetMemoState();
            SaveMemos({"first"});
            if (editing) ClickLine(0);
            Editor()->setFocus();
            Editor()->setPlainText(c.text);
            Click(IDC_SAVE_MEMO);

            if (c.stored) {
                EXPECT_TRUE(Messages().empty());
                EXPECT_EQ(SlotText(editing ? 0 : 1).size(), c.bytes);
                continue;
            }
            ASSERT_EQ(Messages().size(), 1u);
            const std::string message = Messages()[0];
            EXPECT_NE(message.find(std::to_string(c.bytes) + " bytes long"), std::string::npos)
                << message;
            EXPECT_NE(message.find("at most 32767 bytes"), std::string::npos) << message;
            EXPECT_EQ(Memos(), Strings{"first"});
            EXPECT_EQ(Editor()->toPlainText(), c.text);
            EXPECT_EQ(View().m_editIndex, editing ? 0 : -1);
            EXPECT_EQ(QApplication::focusWidget(), Editor());
        }
    }
}

TEST_F(QuilletViewTest, APasteOfCharactersTheCodePageLacksAsksFirst) {
    struct Case {
        const char* name;
        QString clipboard;
        int answer;  // 0: the default button
        bool asked;
        QString editorAfter;
    };
    const QString before = QStringLiteral("memo: ");
    const Case cases[] = {
        {"the default pastes nothing", QString::fromUtf8("\u0141\u00F3d\u017A\r\nok"), 0, true,
         before},
        {"Yes pastes them as '?'", QString::fromUtf8("\u0141\u00F3d\u017A\r\nok"), IDYES, true,
         before + QString::fromUtf8("?\u00F3d?\nok")},
        {"a character outside the BMP is one '?'", QString::fromUtf8("a\U0001F600b"), IDYES, true,
         before + QStringLiteral("a?b")},
        {"every character fits: pasted as it is", QString::fromUtf8("caf\u00E9 \u20AC5"), 0, false,
         before + QString::fromUtf8("caf\u00E9 \u20AC5")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AfxTest::ClearRecords();
        Editor()->setFocus();
        Editor()->setPlainText(before);
        Editor()->moveCursor(QTextCursor::End);
        QGuiApplication::clipboard()->setText(c.clipboard);
        if (c.answer != 0) AfxTest::AnswerNextMessageBox(c.answer);
        QTest::keyClick(Editor(), Qt::Key_V, Qt::ControlModifier);

        EXPECT_EQ(Editor()->toPlainText(), c.editorAfter);
        EXPECT_EQ(Messages().size(), c.asked ? 1u : 0u);
        if (c.asked && !Messages().empty()) {
            EXPECT_EQ(AfxTest::MessageBoxesShown()[0].type & 0xF0Fu, MB_YESNO | MB_DEFBUTTON2);
        }
    }
    // What was pasted with '?' is what the code page holds: Save Memo stores
    // it without a second question.
    AfxTest::ClearRecords();
    Editor()->setPlainText(before);
    Editor()->moveCursor(QTextCursor::End);
    QGuiApplication::clipboard()->setText(QString::fromUtf8("\u0141\r\nok"));
    AfxTest::AnswerNextMessageBox(IDYES);
    QTest::keyClick(Editor(), Qt::Key_V, Qt::ControlModifier);
    Click(IDC_SAVE_MEMO);
    EXPECT_EQ(Messages().size(), 1u);  // the paste's question only
    EXPECT_EQ(Memos(), Strings{"memo: ?\r\nok"});
}

}  // namespace
