/*
 * Tests CFormView through a small view built from the kTestForm template, which holds a list, a
 * text editor and a save button. The fixture attaches a hidden QMainWindow to a CWnd frame,
 * creates the view under that frame, makes it the window's central widget and runs
 * OnInitialUpdate. By the time a test body runs, m_list is bound to the form's list and the editor
 * shows m_text. The tests cover how the form is built, how control notifications reach the view's
 * message map, ResizeParentToFit and when scroll bars appear.
 */
#include <QLayout>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "AfxListBox.h"
#include "CDataExchange.h"
#include "CFormView.h"
#include "CListBox.h"
#include "CoreTestResources.h"
#include "DialogBuilder.h"
#include "WidgetShot.h"

namespace {

// A form view shaped like the memo view: a list, an editor and a button.
class CTestFormView : public CFormView {
public:
    // The template id given here decides which controls CreateView builds;
    // MissingTemplateMakesNoView shows an unknown id makes no view at all.
    CTestFormView() : CFormView(kTestForm) {}
    CListBox m_list;
    // InitialUpdateFillsControlsAndBindsTheList expects exactly this text in the editor, so it
    // proves data went from member to control.
    CString m_text = "from member";
    // Handlers append here, so a test can check both which handlers ran and in what order.
    std::vector<std::string> events;

    // UpdateData(TRUE) copies the editor's text into m_text before it is recorded; without it the
    // event would read "save:from member" instead of the typed text.
    void OnSave() {
        UpdateData(TRUE);
        events.push_back("save:" + m_text.str());
    }
    void OnSelChange() { events.push_back("select:" + std::to_string(m_list.GetCurSel())); }

protected:
    // The base exchange runs first; DDX_Control then binds m_list to the kFormList control and
    // DDX_Text moves m_text to or from the kFormText editor, depending on the direction UpdateData
    // asks for.
    void DoDataExchange(CDataExchange* pDX) override {
        CFormView::DoDataExchange(pDX);
        DDX_Control(pDX, kFormList, m_list);
        DDX_Text(pDX, kFormText, m_text);
    }
    DECLARE_MESSAGE_MAP()
};

// A click on kFormSave reaches OnSave and a selection change in kFormList reaches OnSelChange
// through this map.
BEGIN_MESSAGE_MAP(CTestFormView, CFormView)
ON_BN_CLICKED(kFormSave, OnSave)
ON_LBN_SELCHANGE(kFormList, OnSelChange)
END_MESSAGE_MAP()

class FormViewTest : public ::testing::Test {
protected:
    // The order matters: the frame must wrap the window before CreateView so the form gets the
    // window as parent (checked by FormIsBuiltFromItsTemplateAsAChild), and OnInitialUpdate runs
    // last, once the controls exist.
    void SetUp() override {
        UseCoreTestResources();
        frame.Attach(&window, false);
        ASSERT_TRUE(view.CreateView(&frame));
        window.setCentralWidget(view.GetSafeHwnd());
        view.OnInitialUpdate();
    }

    // Lays the (hidden) main window out now.
    void LayOut() {
        window.layout()->invalidate();
        window.layout()->activate();
    }

    // Members are destroyed in reverse order, so the view and the frame go before the window that
    // holds their widgets.
    QMainWindow window;
    CWnd frame;
    CTestFormView view;
};

TEST_F(FormViewTest, FormIsBuiltFromItsTemplateAsAChild) {
    QScrollArea* area = view.GetScrollArea();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->parentWidget(), &window);
    EXPECT_EQ(area->frameShape(), QFrame::NoFrame);
    const DialogBuilder builder(*AfxFindDialogTemplate(kTestForm));
    // The view's total size is the template's client size as DialogBuilder measures it, the same
    // size ResizeParentToFit aims for.
    EXPECT_EQ(view.GetTotalSize(), builder.ClientSize());
    EXPECT_NE(view.GetDlgItem(kFormSave), nullptr);
    EXPECT_EQ(view.GetTemplateId(), kTestForm);
}

TEST_F(FormViewTest, InitialUpdateFillsControlsAndBindsTheList) {
    ASSERT_NE(view.m_list.GetSafeHwnd(), nullptr);
    CString text;
    view.GetDlgItem(kFormText)->GetWindowText(text);
    EXPECT_EQ(text, "from member");
}

// The window is shown and exposed first so the clicks land on laid-out widgets; clicking row 1,
// then typing, then clicking Save must record select:1 before save:typed.
TEST_F(FormViewTest, ControlNotificationsReachTheViewsMessageMap) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    view.m_list.InsertString(-1, "one");
    view.m_list.InsertString(-1, "two");
    auto* list = dynamic_cast<AfxListBox*>(view.m_list.GetSafeHwnd());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualRect(list->LineIndex(1)).center());
    view.GetDlgItem(kFormText)->SetWindowText("typed");
    QTest::mouseClick(view.GetDlgItem(kFormSave)->GetSafeHwnd(), Qt::LeftButton);
    EXPECT_EQ(view.events, (std::vector<std::string>{"select:1", "save:typed"}));
}

TEST_F(FormViewTest, ResizeParentToFitShrinksOnly) {
    const QSize form = view.GetTotalSize();
    struct Case {
        QSize inside;    // the view's size before
        QSize expected;  // the view's size after
    };
    const Case cases[] = {
        {form + QSize(120, 80), form},                   // larger: shrinks
        {form - QSize(100, 60), form - QSize(100, 60)},  // smaller: kept
        {QSize(form.width() + 50, form.height() - 40),
         QSize(form.width(), form.height() - 40)},  // one of each
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inside.width());
        QWidget* area = view.GetSafeHwnd();
        LayOut();
        // Grows or shrinks the window by the gap between the area's current size and the wanted
        // one, so the central area ends up exactly at c.inside; LayOut before and after makes both
        // sizes current without showing the window.
        window.resize(window.size() + (c.inside - area->size()));
        LayOut();
        ASSERT_EQ(area->size(), c.inside);
        // With TRUE each side only shrinks, to the smaller of its current size and the form's: for
        // inside = form + (50, -40) the width drops to the form's and the height stays 40 short.
        view.ResizeParentToFit(TRUE);
        EXPECT_EQ(area->size(), c.expected);
    }
    // The form scrolls inside a view smaller than it.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_GT(view.GetScrollArea()->horizontalScrollBar()->maximum(), 0);
    // With FALSE the view takes the form's size on both sides, growing where it was smaller.
    view.ResizeParentToFit(FALSE);
    EXPECT_EQ(view.GetSafeHwnd()->size(), form);
}

// At a fractional scale a window's edges round to whole device pixels where
// the window system places it, and the view can come out a pixel short of
// the form. The form's margin takes that pixel: no scroll bar shows. Two
// pixels short, the form scrolls as any form larger than its view.
TEST_F(FormViewTest, AViewOnePixelShortOfTheFormShowsNoScrollBar) {
    const QSize form = view.GetTotalSize();
    QScrollArea* area = view.GetScrollArea();
    ASSERT_NE(area, nullptr);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    struct Case {
        QSize shortBy;
        bool scrolls;
    };
    const Case cases[] = {
        {QSize(0, 0), false}, {QSize(1, 0), false}, {QSize(0, 1), false},
        {QSize(1, 1), false}, {QSize(2, 0), true},  {QSize(0, 2), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.shortBy.width()) + "x" + std::to_string(c.shortBy.height()));
        // Resizes so the area comes out exactly shortBy smaller than the form; processEvents then
        // lets the layout and the scroll bars react before they are read.
        window.resize(window.size() + (form - c.shortBy - area->size()));
        QCoreApplication::processEvents();
        ASSERT_EQ(area->size(), form - c.shortBy);
        const bool bars =
            area->horizontalScrollBar()->isVisible() || area->verticalScrollBar()->isVisible();
        EXPECT_EQ(bars, c.scrolls);
        if (!c.scrolls) {
            // Without bars the form's widget fills the viewport exactly, so the missing pixel is
            // taken from the form's margin rather than hidden under an edge.
            EXPECT_EQ(area->widget()->size(), area->viewport()->size());
        }
    }
    // The fit still measures the form as drawn.
    EXPECT_EQ(view.GetTotalSize(), form);
}

TEST_F(FormViewTest, MissingTemplateMakesNoView) {
    class CMissingView : public CFormView {
    public:
        CMissingView() : CFormView(kMissingTemplate) {}
    } missing;
    // With no template found CreateView fails and leaves the view without a widget.
    EXPECT_FALSE(missing.CreateView(&frame));
    EXPECT_EQ(missing.GetSafeHwnd(), nullptr);
}

TEST_F(FormViewTest, Screenshot) {
    for (const char* line : {"First memo", "Second\tmemo with a tab", "Caf\xE9 \x80 5"}) {
        view.m_list.InsertString(-1, line);
    }
    view.m_list.SetCurSel(1);
    view.GetDlgItem(kFormText)->SetWindowText(
        "Second\tmemo with a tab\r\nand a second line "
        "long enough to wrap at the editor's width");
    window.resize(view.GetTotalSize() + QSize(0, 40));
    const QString path = ScreenshotPath("core-test-form.png");
    QString error;
    EXPECT_TRUE(SaveWidgetPng(&window, path, &error)) << error.toStdString();
}

}  // namespace
