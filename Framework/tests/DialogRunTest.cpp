// Each DoModal builds its dialog from the template and destroys it before it
// returns. Whatever one run did to its window, the next run of the same
// dialog finds it as new: these tests compare what a script sees in the
// second run with what it saw in the first.
#include <functional>
#include <memory>
#include <string>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "AfxListBox.h"
#include "AfxModal.h"
#include "AfxWidgetText.h"
#include "CDataExchange.h"
#include "CDialog.h"
#include "CListBox.h"
#include "CoreTestResources.h"

namespace {

// The list dialog: OnInitDialog fills the list through a bound CListBox,
// and OK reads the selection back.
class CPickDialog : public CDialog {
public:
    explicit CPickDialog(CWnd* parent) : CDialog(kListDialog, parent) {}
    CListBox m_list;
    int m_picked = -2;

    // The base call comes first: it runs the exchange that binds m_list to the list control
    // (DDX_Control below), so the inserts have a control to go to.
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        // An index of -1 appends, so the rows stay in order: alpha 0, beta 1, gamma 2. The End key
        // in the second test picks row 2.
        for (const char* line : {"alpha", "beta", "gamma"})
            m_list.InsertString(-1, line);
        return TRUE;
    }
    void OnOK() override {
        // The selection is read before the base OnOK, because ending the dialog destroys the list
        // window. After that, m_list has no window left to ask.
        m_picked = m_list.GetCurSel();
        CDialog::OnOK();
    }

protected:
    void DoDataExchange(CDataExchange* pDX) override {
        CDialog::DoDataExchange(pDX);
        DDX_Control(pDX, kDialogList, m_list);
    }
};

// The test dialog with its two numbers and notes exchanged, or with
// nothing exchanged at all.
class CCountDialog : public CDialog {
public:
    // With exchange false, DoDataExchange does only the base work. initFocus is what OnInitDialog
    // hands back to DoModal.
    explicit CCountDialog(CWnd* parent, bool exchange = true, BOOL initFocus = TRUE)
        : CDialog(kTestDialog, parent), m_exchange(exchange), m_initFocus(initFocus) {}
    // These starting values are what the exchange writes into the controls. The loop below checks
    // that a second run gives back 200 and the two-line notes.
    int m_count = 200;
    int m_size = 120;
    CString m_notes = "first\r\nsecond";

    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        // TRUE lets DoModal put the focus. FALSE is the case where the dialog gets none from it.
        return m_initFocus;
    }

protected:
    void DoDataExchange(CDataExchange* pDX) override {
        CDialog::DoDataExchange(pDX);
        // Without the exchange, nothing is written to the controls or read back. Text typed in the
        // first run lives only in the widgets that run destroys.
        if (!m_exchange) return;
        DDX_Text(pDX, kCountEdit, m_count);
        // An entry of 99999 breaks the 0..10000 range, so the "invalid field" case has its OnOK
        // refused.
        DDV_MinMaxInt(pDX, m_count, 0, 10000);
        DDX_Text(pDX, kSizeEdit, m_size);
        // The starting size of 120 lies inside 0..200, so an unchanged second run passes
        // validation.
        DDV_MinMaxInt(pDX, m_size, 0, 200);
        DDX_Text(pDX, kDialogNotes, m_notes);
    }

private:
    bool m_exchange;
    BOOL m_initFocus;
};

// Everything a user or a program can see of a dialog and its controls.
std::string Describe(QDialog* dialog) {
    // Formats a rectangle as "x,y wxh". A dialog moved to 3,4 with size 200x100 gives "3,4
    // 200x100".
    auto rect = [](const QRect& r) {
        return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " +
               std::to_string(r.width()) + "x" + std::to_string(r.height());
    };
    auto yes = [](bool b) { return b ? std::string("1") : std::string("0"); };
    std::string out = "title=" + dialog->windowTitle().toStdString() +
                      " place=" + rect(dialog->geometry()) +
                      " visible=" + yes(dialog->isVisible()) + "\n";
    // The focus widget is taken once, before the loop, so every child is compared with the same
    // widget.
    QWidget* focus = dialog->focusWidget();
    // Only direct children are listed, in their order among the dialog's children. A control added
    // or deleted in the first run would therefore show up as a changed line.
    for (QObject* child : dialog->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        // Children that are not widgets carry nothing a user sees and are skipped.
        if (w == nullptr) continue;
        out += std::string(w->metaObject()->className()) + " " + rect(w->geometry()) +
               " shown=" + yes(w->isVisible()) + " enabled=" + yes(w->isEnabled()) +
               " focus=" + yes(w == focus) + " font=" + w->font().toString().toStdString() +
               " text=[" + AfxGetWidgetText(w) + "]";
        // Each widget gets at most one branch of type-specific details. The checks on QLabel and
        // the others follow after the edit types.
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            out += " sel=[" + e->selectedText().toStdString() +
                   "] cursor=" + std::to_string(e->cursorPosition()) +
                   " modified=" + yes(e->isModified()) + " undo=" + yes(e->isUndoAvailable()) +
                   " redo=" + yes(e->isRedoAvailable());
        } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
            out += " sel=[" + p->textCursor().selectedText().toStdString() +
                   "] cursor=" + std::to_string(p->textCursor().position()) +
                   " modified=" + yes(p->document()->isModified()) +
                   " undo=" + yes(p->document()->isUndoAvailable());
        } else if (auto* b = qobject_cast<QPushButton*>(w)) {
            out += " default=" + yes(b->isDefault()) + " down=" + yes(b->isDown());
        } else if (auto* l = qobject_cast<AfxListBox*>(w)) {
            // The current row is -1 when none is set. selected counts selected indexes, so a fresh
            // list reads rows=3 current=-1 selected=0.
            out += " rows=" + std::to_string(l->model()->rowCount()) +
                   " current=" + std::to_string(l->currentIndex().row()) +
                   " selected=" + std::to_string(l->selectionModel()->selectedIndexes().size());
        } else if (auto* s = qobject_cast<QLabel*>(w)) {
            out += " shown-text=[" + s->text().toStdString() +
                   "] buddy=" + yes(s->buddy() != nullptr) +
                   " image=" + yes(!s->pixmap().isNull()) + " wrap=" + yes(s->wordWrap());
        }
        out += "\n";
    }
    return out;
}

class DialogRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseCoreTestResources();
        // Scripted modals make DoModal run the script queued by AnswerNextDialog instead of
        // waiting for a user. The records are cleared so no earlier answer is left queued.
        AfxTest::EnableScriptedModals(true);
        AfxTest::ClearRecords();
        m_owner = std::make_unique<QWidget>();
        m_owner->resize(600, 400);
        m_owner->show();
        m_ownerWnd.Attach(m_owner.get(), false);
    }
    // Detaches the shown owner before m_owner deletes it, so m_ownerWnd does not keep the widget.
    void TearDown() override { m_ownerWnd.Detach(); }

    // Runs dialog with a script that first records what it sees and the
    // window, then does act; returns DoModal's answer.
    static int Run(CDialog& dialog, std::string& seen, QPointer<QDialog>& window,
                   const std::function<void(CDialog&)>& act) {
        // The script captures seen and window by reference. Describe runs before act, so seen is
        // the dialog as DoModal built it.
        AfxTest::AnswerNextDialog([&](CDialog& d) {
            seen = Describe(d.GetDialogWidget());
            // The QPointer goes null once the dialog widget is destroyed. The tests use that to
            // check that the window ended with its run.
            window = d.GetDialogWidget();
            act(d);
        });
        return dialog.DoModal();
    }

    std::unique_ptr<QWidget> m_owner;
    CWnd m_ownerWnd;
};

// Returns null if the control is not a QLineEdit; callers rely on the template giving one.
QLineEdit* LineEdit(CDialog& d, int id) {
    return qobject_cast<QLineEdit*>(d.GetDlgItem(id)->GetSafeHwnd());
}

TEST_F(DialogRunTest, ADialogRunAgainIsAsNewWhateverTheLastRunDidToIt) {
    struct Case {
        const char* name;
        std::function<void(CDialog&)> act;  // the last run's user and program
        bool exchange = true;               // whether the dialog exchanges its fields
        BOOL initFocus = TRUE;              // whether DoModal puts the focus
    };
    // Each case acts on the first run and ends it in its own way: OK, Cancel, Esc, EndDialog, or a
    // refused OK.
    const Case cases[] = {
        {"typed into fields that are not exchanged",
         [](CDialog& d) {
             QLineEdit* count = LineEdit(d, kCountEdit);
             QTest::keyClicks(count, "123");
             count->setSelection(1, 1);
             auto* notes = qobject_cast<QPlainTextEdit*>(d.GetDlgItem(kDialogNotes)->GetSafeHwnd());
             QTest::keyClicks(notes, "words");
             d.OnOK();
         },
         false},
        {"focus left on Cancel, with no focus put by DoModal",
         [](CDialog& d) {
             d.GetDlgItem(IDCANCEL)->SetFocus();
             d.OnCancel();
         },
         true, FALSE},
        {"typed, undone, selected, then cancelled",
         [](CDialog& d) {
             QLineEdit* count = LineEdit(d, kCountEdit);
             count->setFocus();
             QTest::keyClicks(count, "77");
             QTest::keyClick(count, Qt::Key_Z, Qt::ControlModifier);
             auto* notes = qobject_cast<QPlainTextEdit*>(d.GetDlgItem(kDialogNotes)->GetSafeHwnd());
             notes->setFocus();
             QTest::keyClicks(notes, "more");
             notes->selectAll();
             QTest::mouseClick(qobject_cast<QPushButton*>(d.GetDlgItem(IDCANCEL)->GetSafeHwnd()),
                               Qt::LeftButton);
         }},
        {"texts changed and controls hidden by the program",
         [](CDialog& d) {
             d.SetWindowText("Another title");
             d.GetDlgItem(IDOK)->SetWindowText("Go");
             d.GetDlgItem(kCountEdit)->ShowWindow(SW_HIDE);
             for (QLabel* label : d.GetDialogWidget()->findChildren<QLabel*>()) {
                 if (label->pixmap().isNull())
                     label->setText(QStringLiteral("A much longer label than it was"));
             }
             d.GetDialogWidget()->move(3, 4);
             d.EndDialog(IDCANCEL);
         }},
        {"focus on Cancel (the default moves with it), a control disabled, Esc",
         [](CDialog& d) {
             d.GetDlgItem(IDCANCEL)->SetFocus();
             d.GetDlgItem(kSizeEdit)->GetSafeHwnd()->setEnabled(false);
             qobject_cast<QPushButton*>(d.GetDlgItem(IDCANCEL)->GetSafeHwnd())->setDown(true);
             QTest::keyClick(d.GetDialogWidget(), Qt::Key_Escape);
         }},
        {"an invalid field refused, then left open by the script",
         [](CDialog& d) {
             LineEdit(d, kCountEdit)->setText(QStringLiteral("99999"));
             d.OnOK();  // refused: the field is selected and keeps the focus
         }},
        {"an edit given its own font",
         [](CDialog& d) {
             LineEdit(d, kSizeEdit)->setFont(QFont(QStringLiteral("monospace"), 20));
             d.OnOK();
         }},
        {"an edit made read-only",
         [](CDialog& d) {
             LineEdit(d, kSizeEdit)->setReadOnly(true);
             d.OnOK();
         }},
        {"a control added",
         [](CDialog& d) {
             new QLabel(QStringLiteral("extra"), d.GetDialogWidget());
             d.OnOK();
         }},
        {"a control deleted",
         [](CDialog& d) {
             for (QLabel* label : d.GetDialogWidget()->findChildren<QLabel*>()) {
                 if (!label->pixmap().isNull()) delete label;
             }
             d.OnOK();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string fresh, again;
        QPointer<QDialog> first, second;
        {
            // A new owner: its first dialog is a new one.
            m_ownerWnd.Detach();
            // Each case gets a freshly made and shown owner, so the first run is that owner's
            // first dialog and its description is the baseline.
            m_owner = std::make_unique<QWidget>();
            m_owner->show();
            m_ownerWnd.Attach(m_owner.get(), false);
            CCountDialog dialog(&m_ownerWnd, c.exchange, c.initFocus);
            // The first run's answer is not checked, because the cases end with different results.
            Run(dialog, fresh, first, c.act);
            // Gone with its run, before the CDialog object is.
            EXPECT_TRUE(first.isNull());
        }
        CCountDialog dialog(&m_ownerWnd, c.exchange, c.initFocus);
        // The second run only presses OK. If it came back refused or cancelled, something from the
        // first run would have reached the validation.
        EXPECT_EQ(Run(dialog, again, second, [](CDialog& d) { d.OnOK(); }), IDOK);
        // The whole description must match: title, place, visibility, focus, fonts, texts,
        // selections, undo state and the set of children.
        EXPECT_EQ(again, fresh);
        EXPECT_TRUE(second.isNull());
        // The members came from the second dialog's own exchange.
        EXPECT_EQ(dialog.m_count, 200);
        EXPECT_EQ(dialog.m_notes, CString("first\r\nsecond"));
    }
}

TEST_F(DialogRunTest, AListRunAgainIsFilledOnlyByItsNewRun) {
    std::string fresh, again;
    QPointer<QDialog> first, second;
    CPickDialog one(&m_ownerWnd);
    EXPECT_EQ(Run(one, fresh, first,
                  [](CDialog& d) {
                      auto* list =
                          qobject_cast<AfxListBox*>(d.GetDlgItem(kDialogList)->GetSafeHwnd());
                      list->setFocus();
                      // End moves the current row to the last of the three, so OnOK stores index
                      // 2.
                      QTest::keyClick(list, Qt::Key_End);  // the user picks the last line
                      d.OnOK();
                  }),
              IDOK);
    EXPECT_EQ(one.m_picked, 2);
    // The bound list let go of the window with the dialog.
    EXPECT_TRUE(first.isNull());
    // The bound CListBox has no window once the dialog is gone, so it cannot point at a destroyed
    // widget.
    EXPECT_EQ(one.m_list.GetSafeHwnd(), nullptr);

    CPickDialog two(&m_ownerWnd);
    EXPECT_EQ(Run(two, again, second, [](CDialog& d) { d.OnOK(); }), IDOK);
    // rows=3 in both descriptions shows that the second OnInitDialog filled a new list, rather
    // than adding three lines to the first run's.
    EXPECT_EQ(again, fresh);  // three lines, none selected
    // Nothing was selected in the second run, so GetCurSel answers LB_ERR.
    EXPECT_EQ(two.m_picked, LB_ERR);
}

}  // namespace
