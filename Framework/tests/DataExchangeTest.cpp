/*
 * Tests dialog data exchange on CCountDialog, which is built from the kTestDialog template. It
 * covers controls filled from members when the dialog opens, and validation that keeps the dialog
 * open and shows one message box. It also covers values copied back on a valid OK, the ways a
 * dialog ends, and the wrappers GetDlgItem returns. Most tests use scripted modals:
 * AnswerNextDialog gives a callback that acts on the open dialog, and DoModal returns IDCANCEL
 * when the script leaves it open or none was given. The last test turns scripting off and clicks
 * OK in a real modal loop.
 */
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "AfxModal.h"
#include "CDataExchange.h"
#include "CDialog.h"
#include "CEdit.h"
#include "CoreTestResources.h"

namespace {

// Two validated integer fields and a free text, like the generator's dialog.
class CCountDialog : public CDialog {
public:
    CCountDialog() : CDialog(kTestDialog) {}
    // These starting values are what the controls must show when the dialog opens.
    int m_count = 200;
    int m_size = 120;
    CString m_notes = "first\r\nsecond";
    int initCalls = 0;

    // Counts the calls so that tests can check that each DoModal builds the dialog once.
    BOOL OnInitDialog() override {
        ++initCalls;
        return CDialog::OnInitDialog();
    }

protected:
    // Each DDV follows its own DDX, so a failing check stops the exchange before the later fields
    // are read into their members.
    void DoDataExchange(CDataExchange* pDX) override {
        CDialog::DoDataExchange(pDX);
        DDX_Text(pDX, kCountEdit, m_count);
        DDV_MinMaxInt(pDX, m_count, 0, 10000);
        DDX_Text(pDX, kSizeEdit, m_size);
        DDV_MinMaxInt(pDX, m_size, 0, 200);
        DDX_Text(pDX, kDialogNotes, m_notes);
    }
};

// The wrapper's window is a QWidget here; the cast gives null if the control is not a QLineEdit.
QLineEdit* Field(CDialog& dlg, int id) {
    return qobject_cast<QLineEdit*>(dlg.GetDlgItem(id)->GetSafeHwnd());
}

class DataExchangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseCoreTestResources();
        AfxTest::EnableScriptedModals(true);
        AfxTest::ClearRecords();
    }
    // Turns scripting back on after the test that runs a real modal loop.
    void TearDown() override { AfxTest::EnableScriptedModals(true); }
};

TEST_F(DataExchangeTest, InitialisesControlsFromMembers) {
    CCountDialog dlg;
    std::string count, size, notes;
    // The script runs while the dialog is open, after OnInitDialog has filled the controls.
    AfxTest::AnswerNextDialog([&](CDialog& d) {
        CString text;
        d.GetDlgItem(kCountEdit)->GetWindowText(text);
        count = text.str();
        d.GetDlgItem(kSizeEdit)->GetWindowText(text);
        size = text.str();
        d.GetDlgItem(kDialogNotes)->GetWindowText(text);
        notes = text.str();
        // The first control that takes the focus has it.
        EXPECT_EQ(d.GetDialogWidget()->focusWidget(), d.GetDlgItem(IDOK)->GetSafeHwnd());
    });
    // The script does not close the dialog, so DoModal gives IDCANCEL.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.initCalls, 1);
    EXPECT_EQ(count, "200");
    EXPECT_EQ(size, "120");
    EXPECT_EQ(notes, "first\r\nsecond");
}

TEST_F(DataExchangeTest, InvalidFieldsKeepTheDialogOpenAndPointAtTheField) {
    struct Case {
        const char* count;
        const char* size;
        const char* message;
        int failing;
    };
    // Empty text, trailing letters and a number too large for an int all fail parsing and get the
    // plain message. Numbers that parse but fall out of range get the message with the bounds,
    // even for -1.
    const Case cases[] = {
        {"", "5", "Please enter an integer.", kCountEdit},
        {"12x", "5", "Please enter an integer.", kCountEdit},
        {"99999999999", "5", "Please enter an integer.", kCountEdit},
        {"10001", "5", "Please enter an integer between 0 and 10000.", kCountEdit},
        {"-1", "5", "Please enter an integer between 0 and 10000.", kCountEdit},
        {"12", "", "Please enter an integer.", kSizeEdit},
        {"12", "201", "Please enter an integer between 0 and 200.", kSizeEdit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.count) + " / " + c.size);
        // Cleared for each case, so the single message box counted below belongs to that case
        // alone.
        AfxTest::ClearRecords();
        CCountDialog dlg;
        AfxTest::AnswerNextDialog([&](CDialog& d) {
            d.GetDlgItem(kCountEdit)->SetWindowText(c.count);
            d.GetDlgItem(kSizeEdit)->SetWindowText(c.size);
            d.OnOK();
            ASSERT_NE(d.GetDialogWidget(), nullptr);
            EXPECT_TRUE(d.GetDialogWidget()->isVisible());  // still open
            QLineEdit* failing = Field(d, c.failing);
            EXPECT_EQ(d.GetDialogWidget()->focusWidget(), failing);
            // The whole text of the failing field is selected, ready to be typed over.
            EXPECT_EQ(failing->selectedText(), failing->text());
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);                  // the script left it open
        ASSERT_EQ(AfxTest::MessageBoxesShown().size(), 1u);  // later fields skipped
        EXPECT_EQ(AfxTest::MessageBoxesShown()[0].text, c.message);
        // The exchange stopped at the failing field: later fields untouched.
        if (c.failing == kCountEdit) {
            // Only cases that fail on the count are checked here, since a failure on the size
            // comes after the count was already read.
            EXPECT_EQ(dlg.m_size, 120);
        }
    }
}

// The first OnOK fails on "oops" and shows the one message box counted below. The second succeeds:
// " 250 " is read as 250, 200 is accepted at the upper bound, and the notes keep a bare "\n" as
// typed.
TEST_F(DataExchangeTest, ValidValuesCloseWithOk) {
    CCountDialog dlg;
    AfxTest::AnswerNextDialog([](CDialog& d) {
        d.GetDlgItem(kCountEdit)->SetWindowText("oops");
        d.OnOK();
        d.GetDlgItem(kCountEdit)->SetWindowText(" 250 ");
        d.GetDlgItem(kSizeEdit)->SetWindowText("200");
        d.GetDlgItem(kDialogNotes)->SetWindowText("a\nb");
        d.OnOK();
        EXPECT_EQ(d.GetDialogWidget()->isVisible(), false);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_count, 250);
    EXPECT_EQ(dlg.m_size, 200);
    EXPECT_EQ(dlg.m_notes, "a\nb");
    EXPECT_EQ(AfxTest::MessageBoxesShown().size(), 1u);
    // After DoModal returns, the dialog no longer has a window.
    EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);  // the window is gone after DoModal
}

TEST_F(DataExchangeTest, ButtonsAndKeysEndTheDialog) {
    struct Case {
        const char* what;
        std::function<void(CDialog&)> act;
        int result;
    };
    const Case cases[] = {
        {"Cancel button",
         [](CDialog& d) {
             QTest::mouseClick(d.GetDlgItem(IDCANCEL)->GetSafeHwnd(), Qt::LeftButton);
         },
         IDCANCEL},
        {"OK button",
         [](CDialog& d) { QTest::mouseClick(d.GetDlgItem(IDOK)->GetSafeHwnd(), Qt::LeftButton); },
         IDOK},
        {"Esc", [](CDialog& d) { QTest::keyClick(d.GetDialogWidget(), Qt::Key_Escape); }, IDCANCEL},
        {"Enter in a field presses the default button",
         [](CDialog& d) {
             // Return in a one-line field presses the default button, which is OK in the template.
             QTest::keyClick(d.GetDlgItem(kCountEdit)->GetSafeHwnd(), Qt::Key_Return);
         },
         IDOK},
        {"EndDialog", [](CDialog& d) { d.EndDialog(IDOK); }, IDOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCountDialog dlg;
        AfxTest::AnswerNextDialog(c.act);
        EXPECT_EQ(dlg.DoModal(), c.result);
    }
}

TEST_F(DataExchangeTest, WithoutScriptTheAnswerIsCancel) {
    CCountDialog dlg;
    dlg.m_count = 7;
    // With no script there is no OK, so m_count keeps its value 7 instead of being read back from
    // the control.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.initCalls, 1);
    EXPECT_EQ(dlg.m_count, 7);
    // A second run builds the dialog again.
    AfxTest::AnswerNextDialog([](CDialog& d) { d.OnOK(); });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

TEST_F(DataExchangeTest, MissingTemplateFails) {
    CDialog dlg(kMissingTemplate);
    // DoModal returns -1 when no template exists for the number.
    EXPECT_EQ(dlg.DoModal(), -1);
}

TEST_F(DataExchangeTest, GetDlgItemHandsOutTypedWrappersOwnedByTheDialog) {
    CCountDialog dlg;
    AfxTest::AnswerNextDialog([](CDialog& d) {
        CWnd* edit = d.GetDlgItem(kCountEdit);
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->IsKindOf(RUNTIME_CLASS(CEdit)));
        // Repeated calls hand back the same wrapper, and an unknown number gives null.
        EXPECT_EQ(d.GetDlgItem(kCountEdit), edit);
        EXPECT_FALSE(d.GetDlgItem(IDOK)->IsKindOf(RUNTIME_CLASS(CEdit)));
        EXPECT_EQ(d.GetDlgItem(4242), nullptr);
        EXPECT_EQ(edit->GetParent(), &d);
        // A member bound with DDX_Control is what GetDlgItem answers then.
        CEdit member;
        // FALSE asks for the direction from members to controls. DDX_Control binds the member to
        // the control so that GetDlgItem returns the member from then on.
        CDataExchange dx(&d, FALSE);
        DDX_Control(&dx, kSizeEdit, member);
        EXPECT_EQ(d.GetDlgItem(kSizeEdit), &member);
        // Unbinds the member before it goes out of scope while the dialog is still open.
        member.Detach();
    });
    dlg.DoModal();
}

TEST_F(DataExchangeTest, RealModalLoopEndsThroughTheButtons) {
    // Real modal loop: nothing answers the dialog except the timer below.
    AfxTest::EnableScriptedModals(false);
    CCountDialog dlg;
    bool sawDialog = false;
    // Acts once the modal loop runs; retries until the dialog is up.
    std::function<void()> press = [&] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (modal == nullptr) {
            // Tries again every 10 ms until a modal QDialog is active.
            QTimer::singleShot(10, press);
            return;
        }
        sawDialog = true;
        EXPECT_EQ(modal->windowTitle(), "Fill Test");
        for (QPushButton* b : modal->findChildren<QPushButton*>()) {
            // Clicks the button by its text, since the real dialog gives no script access.
            if (b->text() == "OK") b->click();
        }
    };
    // A zero timeout fires once the event loop runs, and by then DoModal's loop is running.
    QTimer::singleShot(0, press);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(sawDialog);
}

}  // namespace
