#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "AfxListView.h"
#include "CDataExchange.h"
#include "CListBox.h"
#include "CoreTestResources.h"

namespace {

// A window holding the test form's controls, counting list notifications.
class CListHost : public CWnd {
public:
    int selChanges = 0;
    int selAtNotify = LB_ERR;
    CListBox m_list;

    void OnSelChange() {
        ++selChanges;
        selAtNotify = m_list.GetCurSel();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CListHost, CWnd)
    ON_LBN_SELCHANGE(kFormList, OnSelChange)
END_MESSAGE_MAP()

class ListBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        BuildTestFormInto(host);
        CDataExchange dx(&host, FALSE);
        DDX_Control(&dx, kFormList, host.m_list);
        ASSERT_NE(host.m_list.GetSafeHwnd(), nullptr);
    }

    AfxListView* Widget() { return dynamic_cast<AfxListView*>(host.m_list.GetSafeHwnd()); }

    std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        for (int i = 0; i < list().GetCount(); ++i) {
            CString text;
            const int length = list().GetText(i, text);
            EXPECT_EQ(length, text.GetLength());
            lines.push_back(text.str());
        }
        return lines;
    }

    CListBox& list() { return host.m_list; }

    CListHost host;
};

TEST_F(ListBoxTest, InsertAtAnIndexNeverReorders) {
    // The list has LBS_SORT, yet inserting at an index keeps that place.
    EXPECT_EQ(list().InsertString(0, "pear"), 0);
    EXPECT_EQ(list().InsertString(1, "apple"), 1);       // at the count: appends
    EXPECT_EQ(list().InsertString(-1, "zebra"), 2);      // -1: appends
    EXPECT_EQ(list().InsertString(0, "melon"), 0);       // in front, others move down
    EXPECT_EQ(list().InsertString(5, "past the end"), LB_ERR);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"melon", "pear", "apple", "zebra"}));
    EXPECT_EQ(list().GetCount(), 4);
}

TEST_F(ListBoxTest, LinesKeepTheirBytes) {
    const std::string odd = "tab\there\r\nbreak \xE9\x80\x81";
    list().InsertString(0, odd.c_str());
    CString text;
    EXPECT_EQ(list().GetText(0, text), static_cast<int>(odd.size()));
    EXPECT_EQ(text.str(), odd);
    EXPECT_EQ(list().GetTextLen(0), static_cast<int>(odd.size()));
    // Shown on one row: line breaks as spaces, the rest through the code page.
    EXPECT_EQ(Widget()->LineIndex(0).data().toString(), QString::fromUtf8("tab\there  break \u00E9\u20AC\u0081"));
}

TEST_F(ListBoxTest, NoLineAnswersLbErr) {
    list().InsertString(0, "only");
    CString text = "unchanged";
    for (int index : {-1, 1, 99}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(list().GetTextLen(index), LB_ERR);
        EXPECT_EQ(list().GetText(index, text), LB_ERR);
        EXPECT_EQ(text, "unchanged");
    }
    EXPECT_EQ(list().DeleteString(1), LB_ERR);
    EXPECT_EQ(list().GetCurSel(), LB_ERR);
    EXPECT_EQ(list().SetCurSel(3), LB_ERR);
}

TEST_F(ListBoxTest, DeleteMovesLaterLinesUpAndResetEmpties) {
    for (const char* s : {"a", "b", "c"}) list().InsertString(-1, s);
    EXPECT_EQ(list().DeleteString(0), 2);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(list().DeleteString(1), 1);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"b"}));
    list().ResetContent();
    EXPECT_EQ(list().GetCount(), 0);
}

TEST_F(ListBoxTest, ProgramChangesNeverNotify) {
    for (const char* s : {"a", "b", "c"}) list().InsertString(-1, s);
    EXPECT_EQ(list().SetCurSel(1), 1);
    EXPECT_EQ(list().GetCurSel(), 1);
    list().InsertString(0, "front");          // the selected line moves down
    EXPECT_EQ(list().GetCurSel(), 2);
    list().DeleteString(2);                   // the selected line goes
    EXPECT_EQ(list().GetCurSel(), LB_ERR);
    list().SetCurSel(0);
    list().ResetContent();
    EXPECT_EQ(list().GetCurSel(), LB_ERR);
    EXPECT_EQ(list().SetCurSel(-1), LB_ERR);
    EXPECT_EQ(host.selChanges, 0);
}

TEST_F(ListBoxTest, UserSelectionNotifiesOnce) {
    for (const char* s : {"a", "b", "c"}) list().InsertString(-1, s);
    host.GetSafeHwnd()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.GetSafeHwnd()));
    AfxListView* widget = Widget();
    ASSERT_NE(widget, nullptr);
    const QPoint at = widget->visualRect(widget->LineIndex(2)).center();
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(host.selChanges, 1);
    EXPECT_EQ(host.selAtNotify, 2);
    EXPECT_EQ(list().GetCurSel(), 2);

    QTest::keyClick(widget, Qt::Key_Up);
    EXPECT_EQ(host.selChanges, 2);
    EXPECT_EQ(host.selAtNotify, 1);
}

TEST_F(ListBoxTest, UserCannotTakeTheSelectionAway) {
    for (const char* s : {"a", "b"}) list().InsertString(-1, s);
    host.GetSafeHwnd()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.GetSafeHwnd()));
    AfxListView* widget = Widget();
    ASSERT_NE(widget, nullptr);
    const QPoint onB = widget->visualRect(widget->LineIndex(1)).center();
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, Qt::NoModifier, onB);
    ASSERT_EQ(host.selChanges, 1);
    // Below the last line, and Ctrl on the selected line: nothing changes.
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(onB.x(), widget->viewport()->height() - 2));
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, Qt::ControlModifier, onB);
    EXPECT_EQ(list().GetCurSel(), 1);
    EXPECT_EQ(host.selChanges, 1);
}

TEST_F(ListBoxTest, AnswersStayExactWhileAppendedLinesWaitForTheWidget) {
    // Lines appended during one command reach the widget in one batch, once
    // the event loop runs; the list's answers and the program's changes in
    // between never wait for that.
    for (const char* s : {"a", "b", "c"}) list().InsertString(-1, s);
    EXPECT_EQ(list().GetCount(), 3);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(list().SetCurSel(2), 2);         // a line appended a moment ago
    list().InsertString(-1, "d");
    list().InsertString(1, "x");               // in the middle, after an append
    EXPECT_EQ(list().GetCurSel(), 3);
    EXPECT_EQ(list().DeleteString(4), 4);      // "d", never shown yet
    list().InsertString(-1, "e");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"a", "x", "b", "c", "e"}));
    EXPECT_EQ(list().GetCurSel(), 3);
    EXPECT_EQ(host.selChanges, 0);

    QCoreApplication::processEvents();
    const QAbstractItemModel* shown = Widget()->model();
    std::vector<QString> rows;
    for (int row = 0; row < shown->rowCount(); ++row) rows.push_back(shown->index(row, 0).data().toString());
    EXPECT_EQ(rows, (std::vector<QString>{"a", "x", "b", "c", "e"}));
}

TEST_F(ListBoxTest, AClickHitsALineAppendedInTheSameCommand) {
    host.GetSafeHwnd()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.GetSafeHwnd()));
    for (const char* s : {"a", "b", "c"}) list().InsertString(-1, s);
    AfxListView* widget = Widget();
    ASSERT_NE(widget, nullptr);
    const QPoint at = widget->visualRect(widget->LineIndex(2)).center();
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(host.selAtNotify, 2);
    EXPECT_EQ(list().GetCurSel(), 2);
}

// Keys pressed after tabbing into a list of five lines with none selected.
struct KeyCase {
    const char* name;
    std::vector<Qt::Key> keys;
    int selected;        // the line selected at the end
    int notifications;   // selection changes reported
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class ListBoxKeys : public ListBoxTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ListBoxKeys, SelectAsInAnyList) {
    for (const char* s : {"l1", "l2", "l3", "l4", "l5"}) list().InsertString(-1, s);
    QWidget* window = host.GetSafeHwnd();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QWidget* save = host.GetDlgItem(kFormSave)->GetSafeHwnd();
    save->setFocus();
    QTest::keyClick(save, Qt::Key_Tab);
    AfxListView* widget = Widget();
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(widget->hasFocus());
    ASSERT_EQ(list().GetCurSel(), LB_ERR);   // line 1 is outlined, not selected

    for (Qt::Key key : GetParam().keys) QTest::keyClick(widget, key);
    EXPECT_EQ(list().GetCurSel(), GetParam().selected);
    EXPECT_EQ(host.selChanges, GetParam().notifications);
    EXPECT_EQ(host.selAtNotify, GetParam().selected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ListBoxKeys,
    ::testing::Values(KeyCase{"Down", {Qt::Key_Down}, 0, 1},
                      KeyCase{"Up", {Qt::Key_Up}, 0, 1},
                      KeyCase{"Home", {Qt::Key_Home}, 0, 1},
                      KeyCase{"End", {Qt::Key_End}, 4, 1},
                      KeyCase{"PageUp", {Qt::Key_PageUp}, 0, 1},
                      KeyCase{"PageDown", {Qt::Key_PageDown}, 4, 1},
                      KeyCase{"DownDown", {Qt::Key_Down, Qt::Key_Down}, 1, 2},
                      KeyCase{"HomeHome", {Qt::Key_Home, Qt::Key_Home}, 0, 1},
                      KeyCase{"EndUp", {Qt::Key_End, Qt::Key_Up}, 3, 2},
                      KeyCase{"EndHome", {Qt::Key_End, Qt::Key_Home}, 0, 2},
                      KeyCase{"EndPageUp", {Qt::Key_End, Qt::Key_PageUp}, 0, 2}),
    [](const ::testing::TestParamInfo<KeyCase>& c) { return std::string(c.param.name); });

}  // namespace
