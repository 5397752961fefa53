// What a screen reader finds in Quillet's windows, asked the way one asks
// (QAccessible::queryAccessibleInterface): the memo list has one child per
// line with the line's text, every button is named by its caption without
// the '&', and every field the user types into has a name, taken from the
// label beside it.
#include <QAccessible>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AfxListBox.h"
#include "AfxModal.h"
#include "FillDialog.h"
#include "QuilletViewFixture.h"

namespace {

std::string Name(QWidget* widget) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    return iface ? iface->text(QAccessible::Name).toStdString() : "<no interface>";
}

// Each push button under window: its name against its caption without '&'.
void ExpectButtonsNamedByTheirCaptions(QWidget* window) {
    const QList<QPushButton*> buttons = window->findChildren<QPushButton*>();
    ASSERT_FALSE(buttons.isEmpty());
    for (QPushButton* button : buttons) {
        const std::string caption = button->text().remove(u'&').toStdString();
        EXPECT_EQ(Name(button), caption);
    }
}

using AccessibilityTest = QuilletViewTest;

TEST_F(AccessibilityTest, TheListHasOneChildPerLineWithTheLinesText) {
    SaveMemos({"first memo", "second\r\nline", std::string(41, 'x')});
    QCoreApplication::processEvents();
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(List());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    const std::vector<std::string> expected = {"first memo", "second  line",
                                               std::string(40, 'x') + "..."};
    ASSERT_EQ(list->childCount(), static_cast<int>(expected.size()));
    for (int i = 0; i < list->childCount(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(list->child(i), nullptr);
        EXPECT_EQ(list->child(i)->text(QAccessible::Name).toStdString(),
                  expected[static_cast<std::size_t>(i)]);
    }

    // After a delete, one child fewer. (The text of a child asked for
    // before the delete is not checked again here: Qt's list interface keeps
    // the cell it made for a row, and that cell reads empty once its row is
    // gone; see the note.)
    ClickLine(0);
    Click(IDC_DELETE_MEMO);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->childCount(), 2);
}

TEST_F(AccessibilityTest, FormButtonsAreNamedByTheirCaptionsAndFieldsByTheirLabels) {
    ExpectButtonsNamedByTheirCaptions(View().GetSafeHwnd());
    EXPECT_EQ(Name(Editor()), "Memo Text");
    EXPECT_EQ(Name(List()), "Memos In File");
}

TEST_F(AccessibilityTest, FillInDataFieldsAreNamedByTheirLabels) {
    bool ran = false;
    AfxTest::AnswerNextDialog([&](CDialog& d) {
        ran = true;
        QWidget* dialog = d.GetDialogWidget();
        ExpectButtonsNamedByTheirCaptions(dialog);
        const struct {
            int id;
            const char* name;
        } fields[] = {
            {IDC_MEMO_COUNT, "Number of memos to generate:"},
            {IDC_MEMO_SIZE, "Size of each memo (number of characters):"},
            {IDC_DIFFERENCES, "# Differences from PalmPilot:"},
        };
        for (const auto& field : fields) {
            SCOPED_TRACE(field.name);
            EXPECT_EQ(Name(d.GetDlgItem(field.id)->GetSafeHwnd()), field.name);
        }
        d.OnCancel();
    });
    CFillDialog dialog(&View());
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(ran);
}

}  // namespace
