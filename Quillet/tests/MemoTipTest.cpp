// The tooltip of a memo's list line: more of the memo than the line shows,
// as typed (line breaks kept, markup shown as text), at most 500 bytes.
#include <QCoreApplication>
#include <QHelpEvent>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AfxListBox.h"
#include "QuilletViewFixture.h"

namespace {

using MemoTipTest = QuilletViewTest;

// Rests the mouse on list line index and returns the tooltip shown, as
// plain text ("" when none is shown).
std::string TipOver(AfxListBox* list, int index) {
    // A tooltip goes a moment after it is told to.
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000)) {
        return "(an earlier tooltip did not go)";
    }
    const QModelIndex line = list->LineIndex(index);
    list->scrollTo(line);
    QCoreApplication::processEvents();
    const QPoint at = list->visualRect(line).center();
    QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(list->viewport(), &help);
    if (!QToolTip::isVisible()) return "";
    QTextDocument shown;
    shown.setHtml(QToolTip::text());
    return shown.toPlainText().toStdString();
}

TEST_F(MemoTipTest, ALinesTooltipShowsTheMemosFirstFiveHundredBytes) {
    std::string longMemo;
    for (int i = 0; longMemo.size() < 700; ++i)
        longMemo += "line " + std::to_string(i) + " <b>x</b>\r\n";
    const std::string shortMemo = "first\r\nsecond & <i>third</i>";
    SaveMemos({shortMemo, longMemo});
    ASSERT_EQ(View().m_memoList.GetCount(), 2);

    // Line breaks as typed (CR LF as one break), markup as its characters.
    EXPECT_EQ(TipOver(List(), 0), "first\nsecond & <i>third</i>");
    std::string cut = longMemo.substr(0, CQuilletView::MEMO_TIP_LENGTH) + "...";
    std::string expected;
    for (std::size_t i = 0; i < cut.size(); ++i) {
        if (cut[i] == '\r' && i + 1 < cut.size() && cut[i + 1] == '\n') continue;
        expected += cut[i];
    }
    EXPECT_EQ(TipOver(List(), 1), expected);
    QToolTip::hideText();
}

TEST_F(MemoTipTest, TheTooltipChangesNothingTheFormDoes) {
    SaveMemos({"one", "two"});
    const std::vector<std::string> before = Lines();
    EXPECT_EQ(TipOver(List(), 1), "two");
    EXPECT_EQ(Lines(), before);
    EXPECT_EQ(View().m_memoList.GetCurSel(), LB_ERR);
    EXPECT_EQ(View().m_editIndex, -1);
    // An empty memo has no tooltip.
    SaveMemos({""});
    EXPECT_EQ(TipOver(List(), 2), "");
    QToolTip::hideText();
}

}  // namespace
