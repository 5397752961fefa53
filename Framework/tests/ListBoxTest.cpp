#include <algorithm>
#include <cstdlib>
#include <functional>

#include <QCoreApplication>
#include <QImage>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "AfxListBox.h"
#include "AfxListModel.h"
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

// The first line in sight and how many lines fit the list whole.
int TopRow(const QListView* list) {
    return list->indexAt(QPoint(1, 1)).row();
}
int RowsPerPage(const AfxListBox* list) {
    const int height = list->visualRect(list->LineIndex(0)).height();
    return height > 0 ? list->viewport()->height() / height : 0;
}

class ListBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        BuildTestFormInto(host);
        CDataExchange dx(&host, FALSE);
        DDX_Control(&dx, kFormList, host.m_list);
        ASSERT_NE(host.m_list.GetSafeHwnd(), nullptr);
    }

    AfxListBox* Widget() { return dynamic_cast<AfxListBox*>(host.m_list.GetSafeHwnd()); }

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
    EXPECT_EQ(list().InsertString(1, "apple"), 1);   // at the count: appends
    EXPECT_EQ(list().InsertString(-1, "zebra"), 2);  // -1: appends
    EXPECT_EQ(list().InsertString(0, "melon"), 0);   // in front, others move down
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
    EXPECT_EQ(Widget()->LineIndex(0).data().toString(),
              QString::fromUtf8("tab\there  break \u00E9\u20AC\u0081"));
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

TEST_F(ListBoxTest, AnswersForTheWidgetItWrapsNow) {
    // The wrapper follows its widget: another list once attached to it,
    // nothing once the widget is gone or is no list.
    list().InsertString(-1, "on the form");
    AfxListBox other;
    other.Lines().Insert(0, "one");
    other.Lines().Insert(1, "two");
    CListBox wrapper;
    wrapper.Attach(Widget(), false);
    EXPECT_EQ(wrapper.GetCount(), 1);
    wrapper.Attach(&other, false);
    EXPECT_EQ(wrapper.GetCount(), 2);
    EXPECT_EQ(wrapper.InsertString(-1, "three"), 2);
    EXPECT_EQ(other.Lines().Count(), 3);
    QWidget notAList;
    wrapper.Attach(&notAList, false);
    EXPECT_EQ(wrapper.GetCount(), 0);
    EXPECT_EQ(wrapper.InsertString(-1, "lost"), LB_ERR);
    {
        AfxListBox shortLived;
        wrapper.Attach(&shortLived, false);
        wrapper.InsertString(-1, "x");
        EXPECT_EQ(wrapper.GetCount(), 1);
    }
    EXPECT_EQ(wrapper.GetSafeHwnd(), nullptr);
    EXPECT_EQ(wrapper.GetCount(), 0);
    EXPECT_EQ(wrapper.GetTextLen(0), LB_ERR);
    wrapper.Detach();
    EXPECT_EQ(list().GetCount(), 1);
}

TEST_F(ListBoxTest, DeleteMovesLaterLinesUpAndResetEmpties) {
    for (const char* s : {"a", "b", "c"})
        list().InsertString(-1, s);
    EXPECT_EQ(list().DeleteString(0), 2);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(list().DeleteString(1), 1);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"b"}));
    list().ResetContent();
    EXPECT_EQ(list().GetCount(), 0);
}

TEST_F(ListBoxTest, TheViewShowsOneRowPerLineAfterEveryChange) {
    // What the widget is told (the model's rows) against the lines, after
    // each kind of change, both before and after the batch of appended lines
    // is announced.
    const QAbstractItemModel* shown = Widget()->model();
    auto rows = [&] {
        std::vector<std::string> out;
        for (int row = 0; row < shown->rowCount(); ++row) {
            out.push_back(shown->index(row, 0).data().toString().toStdString());
        }
        return out;
    };
    const std::function<void()> changes[] = {
        [&] {
            for (const char* s : {"a", "b", "c"})
                list().InsertString(-1, s);
        },
        [&] { list().DeleteString(0); },
        [&] { list().InsertString(1, "x"); },
        [&] { list().DeleteString(2); },
        [&] {
            list().InsertString(-1, "d");
            list().DeleteString(0);
        },
        [&] { list().ResetContent(); },
    };
    for (const auto& change : changes) {
        change();
        Widget()->LineIndex(0);  // as the widget does before any event
        EXPECT_EQ(rows(), Lines());
        QCoreApplication::processEvents();
        EXPECT_EQ(rows(), Lines());
        EXPECT_EQ(shown->rowCount(), list().GetCount());
    }
}

TEST_F(ListBoxTest, DeletesFromEitherHalfAndInsertsAfterThemKeepEveryOtherLine) {
    // Lines of different lengths (an empty one among them), changed in every
    // way, against the same changes to a plain vector.
    std::vector<std::string> expected;
    auto append = [&](const std::string& line) {
        list().InsertString(-1, line.c_str());
        expected.push_back(line);
    };
    for (int i = 0; i < 12; ++i)
        append(std::string(static_cast<std::size_t>(i % 5), static_cast<char>('a' + i)));
    struct Step {
        char what;  // 'd' delete, 'i' insert, 'a' append
        int index;
    };
    const Step steps[] = {{'d', 0}, {'d', 0}, {'d', 2}, {'d', 8}, {'i', 1}, {'d', 0}, {'a', 0},
                          {'d', 3}, {'d', 1}, {'i', 0}, {'d', 0}, {'d', 0}, {'a', 0}, {'d', 4},
                          {'i', 2}, {'d', 0}, {'d', 0}, {'d', 0}, {'d', 0}, {'d', 0}, {'d', 0}};
    int made = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(1, step.what) + std::to_string(step.index));
        const std::string line = "new " + std::to_string(++made);
        if (step.what == 'd') {
            ASSERT_LT(static_cast<std::size_t>(step.index), expected.size());
            EXPECT_EQ(list().DeleteString(static_cast<UINT>(step.index)),
                      static_cast<int>(expected.size()) - 1);
            expected.erase(expected.begin() + step.index);
        } else if (step.what == 'i') {
            EXPECT_EQ(list().InsertString(step.index, line.c_str()), step.index);
            expected.insert(expected.begin() + step.index, line);
        } else {
            append(line);
        }
        EXPECT_EQ(Lines(), expected);
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(list().GetTextLen(static_cast<int>(i)), static_cast<int>(expected[i].size()));
        }
    }
    while (!expected.empty()) {
        list().DeleteString(0);
        expected.erase(expected.begin());
        EXPECT_EQ(Lines(), expected);
    }
    append("after all");
    EXPECT_EQ(Lines(), expected);
}

TEST_F(ListBoxTest, ProgramChangesNeverNotify) {
    for (const char* s : {"a", "b", "c"})
        list().InsertString(-1, s);
    EXPECT_EQ(list().SetCurSel(1), 1);
    EXPECT_EQ(list().GetCurSel(), 1);
    list().InsertString(0, "front");  // the selected line moves down
    EXPECT_EQ(list().GetCurSel(), 2);
    list().DeleteString(2);  // the selected line goes
    EXPECT_EQ(list().GetCurSel(), LB_ERR);
    list().SetCurSel(0);
    list().ResetContent();
    EXPECT_EQ(list().GetCurSel(), LB_ERR);
    EXPECT_EQ(list().SetCurSel(-1), LB_ERR);
    EXPECT_EQ(host.selChanges, 0);
}

TEST_F(ListBoxTest, UserSelectionNotifiesOnce) {
    for (const char* s : {"a", "b", "c"})
        list().InsertString(-1, s);
    host.GetSafeHwnd()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.GetSafeHwnd()));
    AfxListBox* widget = Widget();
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
    for (const char* s : {"a", "b"})
        list().InsertString(-1, s);
    host.GetSafeHwnd()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.GetSafeHwnd()));
    AfxListBox* widget = Widget();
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
    for (const char* s : {"a", "b", "c"})
        list().InsertString(-1, s);
    EXPECT_EQ(list().GetCount(), 3);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(list().SetCurSel(2), 2);  // a line appended a moment ago
    list().InsertString(-1, "d");
    list().InsertString(1, "x");  // in the middle, after an append
    EXPECT_EQ(list().GetCurSel(), 3);
    EXPECT_EQ(list().DeleteString(4), 4);  // "d", never shown yet
    list().InsertString(-1, "e");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"a", "x", "b", "c", "e"}));
    EXPECT_EQ(list().GetCurSel(), 3);
    EXPECT_EQ(host.selChanges, 0);

    QCoreApplication::processEvents();
    const QAbstractItemModel* shown = Widget()->model();
    std::vector<QString> rows;
    for (int row = 0; row < shown->rowCount(); ++row)
        rows.push_back(shown->index(row, 0).data().toString());
    EXPECT_EQ(rows, (std::vector<QString>{"a", "x", "b", "c", "e"}));
}

TEST_F(ListBoxTest, AClickHitsALineAppendedInTheSameCommand) {
    host.GetSafeHwnd()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.GetSafeHwnd()));
    for (const char* s : {"a", "b", "c"})
        list().InsertString(-1, s);
    AfxListBox* widget = Widget();
    ASSERT_NE(widget, nullptr);
    const QPoint at = widget->visualRect(widget->LineIndex(2)).center();
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(host.selAtNotify, 2);
    EXPECT_EQ(list().GetCurSel(), 2);
}

// A list longer than its window: the keys move by lines and pages, and the
// line they select is always in sight.
class ListBoxLongList : public ListBoxTest {
protected:
    static constexpr int kLines = 200;

    void SetUp() override {
        ListBoxTest::SetUp();
        for (int i = 0; i < kLines; ++i)
            list().InsertString(-1, ("line " + std::to_string(i)).c_str());
        QWidget* window = host.GetSafeHwnd();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        ASSERT_NE(Widget(), nullptr);
        Widget()->setFocus();
        ASSERT_LT(RowsPerPage(Widget()), kLines / 4);
    }

    // Whether line row is shown whole.
    bool InSight(int row) {
        const AfxListBox* widget = Widget();
        if (widget == nullptr) return false;
        const QRect shown = widget->visualRect(widget->LineIndex(row));
        return widget->viewport()->rect().contains(shown);
    }
};

TEST_F(ListBoxLongList, KeysMoveByLinesAndPagesAndKeepTheLineInSight) {
    AfxListBox* widget = Widget();
    ASSERT_NE(widget, nullptr);
    const int page = RowsPerPage(widget);
    struct Step {
        Qt::Key key;
        int selected;
    };
    // Page Down and Page Up move by a page less one line, so the line the
    // user was on stays in sight.
    const Step steps[] = {
        {Qt::Key_Down, 0},
        {Qt::Key_PageDown, page - 1},
        {Qt::Key_PageDown, 2 * (page - 1)},
        {Qt::Key_Down, 2 * (page - 1) + 1},
        {Qt::Key_PageUp, page},
        {Qt::Key_End, kLines - 1},
        {Qt::Key_PageDown, kLines - 1},
        {Qt::Key_Up, kLines - 2},
        {Qt::Key_PageUp, kLines - 1 - page},
        {Qt::Key_Home, 0},
        {Qt::Key_PageUp, 0},
        {Qt::Key_Up, 0},
        {Qt::Key_Left, 0},
        {Qt::Key_Right, 0},
    };
    int notifications = 0;
    int before = LB_ERR;
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const Step& step = steps[i];
        SCOPED_TRACE("step " + std::to_string(i));
        QTest::keyClick(widget, step.key);
        if (step.selected != before) ++notifications;
        before = step.selected;
        EXPECT_EQ(list().GetCurSel(), step.selected);
        EXPECT_EQ(widget->currentIndex().row(), step.selected);
        EXPECT_TRUE(InSight(step.selected));
        EXPECT_EQ(host.selChanges, notifications);
    }
}

TEST_F(ListBoxLongList, TheProgramsSelectionIsBroughtIntoSightWithoutNotice) {
    // Also straight after filling, before the event loop ran again.
    list().ResetContent();
    for (int i = 0; i < kLines; ++i)
        list().InsertString(-1, "again");
    for (int line : {150, 3, kLines - 1, kLines / 2}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(list().SetCurSel(line), line);
        EXPECT_TRUE(InSight(line));
    }
    EXPECT_EQ(host.selChanges, 0);
}

TEST_F(ListBoxLongList, AClickHitsTheLineShownUnderIt) {
    AfxListBox* widget = Widget();
    ASSERT_NE(widget, nullptr);
    list().SetCurSel(120);
    // Every line in sight, at its left edge, middle and right edge.
    const int top = TopRow(widget);
    for (int row = top; row < top + RowsPerPage(widget); ++row) {
        const QRect shown = widget->visualRect(widget->LineIndex(row));
        for (const QPoint& at : {shown.topLeft(), shown.center(), shown.bottomRight()}) {
            EXPECT_EQ(widget->indexAt(at).row(), row);
        }
    }
    const QPoint onLine = widget->visualRect(widget->LineIndex(top + 2)).center();
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, Qt::NoModifier, onLine);
    EXPECT_EQ(list().GetCurSel(), top + 2);
    EXPECT_EQ(host.selAtNotify, top + 2);
    EXPECT_EQ(host.selChanges, 1);
}

TEST_F(ListBoxLongList, DeletingLinesShortensTheScrollRangeAndKeepsTheRest) {
    AfxListBox* widget = Widget();
    ASSERT_NE(widget, nullptr);
    list().SetCurSel(kLines - 1);
    ASSERT_GT(TopRow(widget), 0);
    while (list().GetCount() > 3)
        list().DeleteString(0);
    // Three lines fit: once laid out again (Qt does it before it paints),
    // the view shows them from the top.
    QCoreApplication::processEvents();
    EXPECT_EQ(TopRow(widget), 0);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"line 197", "line 198", "line 199"}));
    EXPECT_EQ(list().GetCurSel(), 2);
    EXPECT_TRUE(InSight(2));
    EXPECT_EQ(host.selChanges, 0);
}

TEST_F(ListBoxLongList, TheOutlinedLineShowsTheFocusRectangleOnlyWithTheFocus) {
    AfxListBox* widget = Widget();
    ASSERT_NE(widget, nullptr);
    list().SetCurSel(5);
    const QRect outlined = widget->visualRect(widget->LineIndex(5));
    ASSERT_TRUE(widget->hasFocus());
    const QImage focused = widget->viewport()->grab().toImage();
    CWnd* save = host.GetDlgItem(kFormSave);
    ASSERT_NE(save, nullptr);
    save->GetSafeHwnd()->setFocus();
    ASSERT_FALSE(widget->hasFocus());
    const QImage unfocused = widget->viewport()->grab().toImage();
    // The pictures differ on the outlined line and nowhere else.
    const qreal ratio = focused.devicePixelRatio();
    const QRect rowPixels(outlined.topLeft() * ratio, outlined.size() * ratio);
    ASSERT_EQ(focused.size(), unfocused.size());
    bool rowDiffers = false;
    bool elsewhereDiffers = false;
    for (int y = 0; y < focused.height(); ++y) {
        for (int x = 0; x < focused.width(); ++x) {
            if (focused.pixel(x, y) == unfocused.pixel(x, y)) continue;
            (rowPixels.contains(x, y) ? rowDiffers : elsewhereDiffers) = true;
        }
    }
    EXPECT_TRUE(rowDiffers);
    EXPECT_FALSE(elsewhereDiffers);
}

// The ink of a painted line: per column of the row's picture that has ink
// (a pixel far from the list's background), the ink's height; runs of
// columns with ink, left to right, are the glyphs (and dots) drawn.
struct InkRun {
    int left, right;  // columns, in the picture
    int top, bottom;  // the ink's rows
};
std::vector<InkRun> InkRuns(const QImage& picture, const QRect& row, QRgb background) {
    std::vector<InkRun> runs;
    bool inRun = false;
    for (int x = row.left(); x <= row.right(); ++x) {
        int top = -1, bottom = -1;
        for (int y = row.top(); y <= row.bottom(); ++y) {
            if (std::abs(qGray(picture.pixel(x, y)) - qGray(background)) < 96) continue;
            if (top < 0) top = y;
            bottom = y;
        }
        if (top < 0) {
            inRun = false;
            continue;
        }
        if (!inRun) runs.push_back({x, x, top, bottom});
        InkRun& run = runs.back();
        run.right = x;
        run.top = std::min(run.top, top);
        run.bottom = std::max(run.bottom, bottom);
        inRun = true;
    }
    return runs;
}

// A line wider than the list (wide letters, or a tab that takes it far)
// shows its start and ends in "..." inside the list, left of the vertical
// scroll bar; a line that fits is drawn whole, as it is. The list never
// scrolls sideways, so this is the only sign that a line goes on.
TEST_F(ListBoxLongList, ALineWiderThanTheListEndsInDotsInSight) {
    AfxListBox* widget = Widget();
    ASSERT_NE(widget, nullptr);
    struct Case {
        const char* name;
        std::string line;
        bool cut;  // wider than the list
    };
    const Case cases[] = {
        {"wide letters, the program's own dots", std::string(40, 'W') + "...", true},
        {"wide letters, no dots of its own", std::string(40, 'M'), true},
        {"a tab first", "MEMO#0001\t" + std::string(34, '@') + "...", true},
        {"short", "abc", false},
        {"narrow and long", std::string(38, 'i') + "x", false},
    };
    // At the top of the list, which is in sight.
    const int first = 0;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        list().InsertString(static_cast<int>(i), cases[i].line.c_str());
    ASSERT_EQ(TopRow(widget), first);
    // No focus frame on the outlined line: it would be ink of its own.
    host.GetDlgItem(kFormSave)->GetSafeHwnd()->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(widget->verticalScrollBar()->isVisible());
    ASSERT_EQ(widget->horizontalScrollBar()->maximum(), 0);  // no sideways scrolling

    const QImage picture = widget->viewport()->grab().toImage();
    const qreal ratio = picture.devicePixelRatio();
    const QRgb background = widget->palette().color(QPalette::Base).rgb();
    // A dot's ink is a small square at the foot of the line, far lower than
    // a letter's.
    const int dotHeight = std::max(2, qRound(widget->fontMetrics().ascent() * ratio / 3));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const QRect shown = widget->visualRect(widget->LineIndex(first + static_cast<int>(i)));
        const QRect row =
            QRect(shown.topLeft() * ratio, shown.size() * ratio).intersected(picture.rect());
        const std::vector<InkRun> runs = InkRuns(picture, row, background);
        ASSERT_GE(runs.size(), 3u);
        int dotsAtTheEnd = 0;
        for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
            if (run->bottom - run->top + 1 > dotHeight) break;
            ++dotsAtTheEnd;
        }
        if (c.cut) {
            EXPECT_EQ(dotsAtTheEnd, 3);
            // Ink right up to the dots: the line itself, cut short.
            EXPECT_GT(runs.size(), 6u);
        } else {
            EXPECT_EQ(dotsAtTheEnd, 0);
        }
        // Nothing runs out at the viewport's right edge.
        EXPECT_LT(runs.back().right, picture.width() - 1);
    }
}

// Keys pressed after tabbing into a list of five lines with none selected.
struct KeyCase {
    const char* name;
    std::vector<Qt::Key> keys;
    int selected;       // the line selected at the end
    int notifications;  // selection changes reported
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class ListBoxKeys : public ListBoxTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ListBoxKeys, SelectAsInAnyList) {
    for (const char* s : {"l1", "l2", "l3", "l4", "l5"})
        list().InsertString(-1, s);
    QWidget* window = host.GetSafeHwnd();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QWidget* save = host.GetDlgItem(kFormSave)->GetSafeHwnd();
    save->setFocus();
    QTest::keyClick(save, Qt::Key_Tab);
    AfxListBox* widget = Widget();
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(widget->hasFocus());
    ASSERT_EQ(list().GetCurSel(), LB_ERR);  // line 1 is outlined, not selected

    for (Qt::Key key : GetParam().keys)
        QTest::keyClick(widget, key);
    EXPECT_EQ(list().GetCurSel(), GetParam().selected);
    EXPECT_EQ(host.selChanges, GetParam().notifications);
    EXPECT_EQ(host.selAtNotify, GetParam().selected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ListBoxKeys,
    ::testing::Values(KeyCase{"Down", {Qt::Key_Down}, 0, 1}, KeyCase{"Up", {Qt::Key_Up}, 0, 1},
                      KeyCase{"Home", {Qt::Key_Home}, 0, 1}, KeyCase{"End", {Qt::Key_End}, 4, 1},
                      KeyCase{"PageUp", {Qt::Key_PageUp}, 0, 1},
                      KeyCase{"PageDown", {Qt::Key_PageDown}, 4, 1},
                      KeyCase{"DownDown", {Qt::Key_Down, Qt::Key_Down}, 1, 2},
                      KeyCase{"HomeHome", {Qt::Key_Home, Qt::Key_Home}, 0, 1},
                      KeyCase{"EndUp", {Qt::Key_End, Qt::Key_Up}, 3, 2},
                      KeyCase{"EndHome", {Qt::Key_End, Qt::Key_Home}, 0, 2},
                      KeyCase{"EndPageUp", {Qt::Key_End, Qt::Key_PageUp}, 0, 2}),
    [](const ::testing::TestParamInfo<KeyCase>& c) { return std::string(c.param.name); });

}  // namespace
