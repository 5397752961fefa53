// The Fill In Data parameters dialog on its own: its members, its template,
// the check of each field on OK, digits-only typing, Cancel, and a picture.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

#include "AfxModal.h"
#include "AfxResources.h"
#include "FillDialog.h"
#include "QuilletResources.h"
#include "WidgetShot.h"

namespace {

class FillDialogTest : public ::testing::Test {
protected:
    // Points the framework at the program's resources so DoModal can build the dialog from its
    // template, and clears the recorded message boxes so each test counts only its own; the
    // non-zero starting members make the values the fields show tell apart from a fresh dialog's
    // zeros.
    void SetUp() override {
        AfxSetResources(&QuilletResources());
        AfxTest::ClearRecords();
        dialog.m_numMemos = 200;
        dialog.m_memoSize = 120;
        dialog.m_numDiffs = 0;
    }

    // The line edit behind control id; qobject_cast gives null if that control is some other
    // widget, so callers rely on these ids naming edit fields.
    static QLineEdit* Field(CDialog& d, int id) {
        return qobject_cast<QLineEdit*>(d.GetDlgItem(id)->GetSafeHwnd());
    }
    static void ClickOk(CDialog& d) {
        QTest::mouseClick(d.GetDlgItem(IDOK)->GetSafeHwnd(), Qt::LeftButton);
    }

    CFillDialog dialog;
};

// Built on its own rather than taken from the fixture, so the zeros checked are the constructor's
// and not SetUp's values.
TEST_F(FillDialogTest, StartsAtZeroOnTheFillTemplate) {
    const CFillDialog fresh;
    EXPECT_EQ(fresh.m_numMemos, 0);
    EXPECT_EQ(fresh.m_memoSize, 0);
    EXPECT_EQ(fresh.m_numDiffs, 0);
    EXPECT_EQ(fresh.GetTemplateId(), static_cast<UINT>(IDD_FILL_DIALOG));
    // No run-time class of its own.
    EXPECT_EQ(fresh.GetRuntimeClass(), RUNTIME_CLASS(CDialog));
}

TEST_F(FillDialogTest, ShowsTheMembersAndTakesValidValues) {
    std::string shown[3];
    AfxTest::AnswerNextDialog([&](CDialog& d) {
        // Reads the three fields as IDC_MEMO_COUNT + 0, 1, 2, which works only while the count,
        // size and differences ids stay consecutive (1004, 1005, 1006).
        for (int i = 0; i < 3; ++i) {
            shown[i] = Field(d, IDC_MEMO_COUNT + i)->text().toStdString();
        }
        EXPECT_EQ(d.GetDialogWidget()->windowTitle(), "Dialog");
        // 10000 and 1000 are the largest values the count and differences checks accept, so this
        // also shows the upper bounds are inclusive.
        Field(d, IDC_MEMO_COUNT)->setText("10000");
        Field(d, IDC_MEMO_SIZE)->setText("4");
        Field(d, IDC_DIFFERENCES)->setText("1000");
        ClickOk(d);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(shown[0], "200");
    EXPECT_EQ(shown[1], "120");
    EXPECT_EQ(shown[2], "0");
    EXPECT_EQ(dialog.m_numMemos, 10000);
    EXPECT_EQ(dialog.m_memoSize, 4);
    EXPECT_EQ(dialog.m_numDiffs, 1000);
    EXPECT_TRUE(AfxTest::MessageBoxesShown().empty());
}

TEST_F(FillDialogTest, EachFieldIsCheckedInTurn) {
    struct Case {
        const char* count;
        const char* size;
        const char* diffs;
        int failing;
        const char* message;
    };
    // In each row only the named field is invalid and the fields before it are valid, so the
    // message shown comes from that field's check; the last row overflows an int and gets the
    // plain integer message, not the range one.
    const Case cases[] = {
        {"", "5", "0", IDC_MEMO_COUNT, "Please enter an integer."},
        {"10001", "5", "0", IDC_MEMO_COUNT, "Please enter an integer between 0 and 10000."},
        {"10", "", "0", IDC_MEMO_SIZE, "Please enter an integer."},
        {"10", "201", "0", IDC_MEMO_SIZE, "Please enter an integer between 0 and 200."},
        {"10", "5", "1001", IDC_DIFFERENCES, "Please enter an integer between 0 and 1000."},
        {"99999999999", "5", "0", IDC_MEMO_COUNT, "Please enter an integer."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        AfxTest::ClearRecords();
        AfxTest::AnswerNextDialog([&](CDialog& d) {
            Field(d, IDC_MEMO_COUNT)->setText(c.count);
            Field(d, IDC_MEMO_SIZE)->setText(c.size);
            Field(d, IDC_DIFFERENCES)->setText(c.diffs);
            ClickOk(d);
            ASSERT_NE(d.GetDialogWidget(), nullptr);
            EXPECT_TRUE(d.GetDialogWidget()->isVisible());  // still open
            QLineEdit* failing = Field(d, c.failing);
            EXPECT_EQ(d.GetDialogWidget()->focusWidget(), failing);
            // The failing field has the focus with its whole text selected, so the user's next
            // keystroke replaces the bad value.
            EXPECT_EQ(failing->selectedText(), failing->text());
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);  // left open by the script: cancelled
        ASSERT_EQ(AfxTest::MessageBoxesShown().size(), 1u);
        EXPECT_EQ(AfxTest::MessageBoxesShown()[0].text, c.message);
    }
}

TEST_F(FillDialogTest, FieldsTakeOnlyDigitsAsTyped) {
    AfxTest::AnswerNextDialog([&](CDialog& d) {
        QLineEdit* count = Field(d, IDC_MEMO_COUNT);
        // Selecting first makes the typed keys replace the "200" that SetUp put there; the
        // letters, minus sign and space are dropped, leaving 123.
        count->selectAll();
        QTest::keyClicks(count, "1a-2 3");
        EXPECT_EQ(count->text(), "123");
        ClickOk(d);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_numMemos, 123);
}

TEST_F(FillDialogTest, CancelKeepsTheMembers) {
    AfxTest::AnswerNextDialog([&](CDialog& d) {
        // The 7 typed here must not reach m_numMemos, since only OK copies the fields into the
        // members.
        Field(d, IDC_MEMO_COUNT)->setText("7");
        QTest::mouseClick(d.GetDlgItem(IDCANCEL)->GetSafeHwnd(), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.m_numMemos, 200);
    EXPECT_EQ(dialog.m_memoSize, 120);
    EXPECT_EQ(dialog.m_numDiffs, 0);
}

TEST_F(FillDialogTest, Screenshot) {
    // The script saves the picture and leaves the dialog open, which is why DoModal then reports
    // IDCANCEL.
    AfxTest::AnswerNextDialog([](CDialog& d) {
        QString error;
        EXPECT_TRUE(SaveWidgetPng(d.GetDialogWidget(), ScreenshotPath("fill-dialog.png"), &error))
            << error.toStdString();
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

}  // namespace
