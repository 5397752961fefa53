/*
 * Tests how AfxMessageBox behaves with scripted modals, covering queued answers, default buttons
 * and the record of shown boxes, and how the modal hooks supply an owner and a caption. The last
 * test turns scripting off and drives a real QMessageBox from a timer. The queued answers, the
 * records and the hooks are shared state that lives across tests, so the fixture clears the
 * records before each test. After each test it turns scripting back on and removes the hooks.
 */
#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include "AfxModal.h"
#include "CWnd.h"

namespace {

class MessageBoxTest : public ::testing::Test {
protected:
    // Each test starts with an empty record, so counts such as the one checked at the end of the
    // default-button test see only that test's boxes.
    void SetUp() override {
        AfxTest::EnableScriptedModals(true);
        AfxTest::ClearRecords();
    }
    // Some tests turn scripting off or install hooks that point at this file's globals. Restoring
    // both here keeps those settings from leaking into later tests.
    void TearDown() override {
        AfxTest::EnableScriptedModals(true);
        AfxSetModalHooks(nullptr, nullptr);
    }
};

TEST_F(MessageBoxTest, ScriptedAnswerIsReturnedAndTheBoxRecorded) {
    AfxTest::AnswerNextMessageBox(IDCANCEL);
    // The argument holds a raw non-ASCII byte, but the text checked below is written in its
    // converted form. The record therefore holds the converted text, not the bytes that were
    // passed.
    EXPECT_EQ(AfxMessageBox("Too many \xE9!", MB_OKCANCEL | MB_ICONEXCLAMATION), IDCANCEL);
    ASSERT_EQ(AfxTest::MessageBoxesShown().size(), 1u);
    EXPECT_EQ(AfxTest::MessageBoxesShown()[0].text, "Too many \u00E9!");  // recorded as shown
    EXPECT_EQ(AfxTest::MessageBoxesShown()[0].type, MB_OKCANCEL | MB_ICONEXCLAMATION);
    AfxTest::ClearRecords();
    EXPECT_TRUE(AfxTest::MessageBoxesShown().empty());
}

// With no queued answer, the button chosen by MB_DEFBUTTONn answers. For example, MB_YESNOCANCEL |
// MB_DEFBUTTON2 takes the second button, No, so the call returns IDNO.
TEST_F(MessageBoxTest, WithoutAnswerTheDefaultButtonAnswers) {
    struct Case {
        UINT type;
        int answer;
    };
    const Case cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO, IDYES},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, IDNO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(AfxMessageBox("question", c.type), c.answer);
    }
    // A box answered by its default button is still recorded, so all six cases leave six records.
    EXPECT_EQ(AfxTest::MessageBoxesShown().size(), std::size(cases));
}

// Answers come off the queue in the order they were added: IDNO is queued first, so it answers the
// first box.
TEST_F(MessageBoxTest, AnswersAreTakenInOrder) {
    AfxTest::AnswerNextMessageBox(IDNO);
    AfxTest::AnswerNextMessageBox(IDYES);
    EXPECT_EQ(AfxMessageBox("one", MB_YESNO), IDNO);
    EXPECT_EQ(AfxMessageBox("two", MB_YESNO), IDYES);
    EXPECT_EQ(AfxMessageBox("three", MB_YESNO), IDYES);  // queue empty: default
}

// The hook calls this function each time an owner is needed. Setting g_mainWnd back to null later
// therefore changes the result, with no hook to reinstall.
CWnd* g_mainWnd = nullptr;
CWnd* MainWnd() {
    return g_mainWnd;
}
LPCTSTR AppName() {
    return "Quillet";
}

TEST_F(MessageBoxTest, HooksGiveOwnerAndCaption) {
    // With no hooks installed, there is no owner and the caption falls back to Qt's application
    // name.
    EXPECT_EQ(AfxModalOwner(), nullptr);
    EXPECT_EQ(AfxModalCaption(), QCoreApplication::applicationName().toStdString());
    QWidget mainWidget;
    CWnd main;
    main.Attach(&mainWidget, false);
    g_mainWnd = &main;
    AfxSetModalHooks(&MainWnd, &AppName);
    EXPECT_EQ(AfxModalOwner(), &mainWidget);
    EXPECT_EQ(AfxModalCaption(), "Quillet");
    g_mainWnd = nullptr;  // the main window may be gone: no owner then
    EXPECT_EQ(AfxModalOwner(), nullptr);
}

TEST_F(MessageBoxTest, RealBoxShowsCaptionTextAndButtons) {
    AfxTest::EnableScriptedModals(false);
    AfxSetModalHooks(nullptr, &AppName);
    QString caption, text;
    QStringList buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The lambda captures itself by reference so it can reschedule itself. If the box is not yet
    // the active modal widget, it tries again every 10 ms until the box's own event loop shows it.
    std::function<void()> answer = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            QTimer::singleShot(10, answer);
            return;
        }
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        for (QAbstractButton* b : box->buttons())
            buttons << b->text();
        // Clicking Cancel ends the box's modal loop, which is why the call returns IDCANCEL.
        box->button(QMessageBox::Cancel)->click();
    };
    // The timer must be started before the call, because AfxMessageBox blocks in the box's event
    // loop until a button is clicked.
    QTimer::singleShot(0, answer);
    EXPECT_EQ(AfxMessageBox("Caf\xE9", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(caption, "Quillet");
    EXPECT_EQ(text, QString::fromUtf8("Caf\u00E9"));
    EXPECT_EQ(icon, QMessageBox::Warning);  // the framework's icon for OK boxes
    EXPECT_EQ(buttons.size(), 2);
    EXPECT_TRUE(AfxTest::MessageBoxesShown().empty());  // only scripted boxes are recorded
}

}  // namespace
