// The real modal windows of the running program (not scripted): each is
// answered by a timer acting as the user. After every one the focus is back
// in the control that had it and the main window is the active window; Save
// As onto a file that holds data asks once, with the question that tells
// the truth; Print Setup's button says OK.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QListWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "AfxListBox.h"
#include "AfxModal.h"
#include "AfxRes.h"
#include "AfxSignals.h"
#include "CDialog.h"
#include "ShellTestKit.h"

namespace {

// Answers every modal window that opens until it is stopped: hands it to
// `answer`, which must close it. Polls, since a modal loop gives no other
// way in.
class ModalAnswerer {
public:
    explicit ModalAnswerer(std::function<void(QWidget*)> answer) : answer_(std::move(answer)) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) answer_(modal);
        });
        timer_.start();
    }

private:
    std::function<void(QWidget*)> answer_;
    QTimer timer_;
};

// Lets the window system's events through (activation is delivered as one)
// until done() holds; returns done(). The deadline is there only for a
// failure: a loaded machine may take its time.
bool Settles(const std::function<bool()>& done) {
    return QTest::qWaitFor(done, 10000);
}

class ShellModalTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        AfxTest::EnableScriptedModals(false);
    }
    void TearDown() override {
        AfxTest::EnableScriptedModals(true);
        ShellTest::TearDown();
    }
};

TEST_F(ShellModalTest, AfterEveryModalWindowTheFocusIsBackAndTheMainWindowActive) {
    struct Case {
        const char* name;
        std::function<void(QuilletRun&)> open;
    };
    const Case cases[] = {
        {"About box", [](QuilletRun& run) { run.Command(ID_APP_ABOUT); }},
        {"Save As", [](QuilletRun& run) { run.Command(ID_FILE_SAVE_AS); }},
        {"Open", [](QuilletRun& run) { run.Command(ID_FILE_OPEN); }},
        {"message box", [](QuilletRun&) { AfxMessageBox("Something to read."); }},
    };
    QuilletRun run;
    ASSERT_TRUE(run.Activate());
    int answered = 0;
    const ModalAnswerer user([&](QWidget* modal) {
        ++answered;
        if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    });
    for (const Case& c : cases) {
        for (QWidget* control :
             {static_cast<QWidget*>(run.Editor()), static_cast<QWidget*>(run.List())}) {
            SCOPED_TRACE(std::string(c.name) + (control == run.Editor() ? ", editor" : ", list"));
            control->setFocus();
            ASSERT_TRUE(Settles([&] { return QApplication::focusWidget() == control; }));
            const int before = answered;
            c.open(run);
            EXPECT_GT(answered, before);
            EXPECT_TRUE(Settles([&] {
                return QApplication::activeWindow() == run.Window() &&
                       QApplication::focusWidget() == control;
            })) << "active window "
                << QApplication::activeWindow() << ", focus " << QApplication::focusWidget();
        }
    }
}

TEST_F(ShellModalTest, ScriptedDialogsGiveTheFocusBackToo) {
    AfxTest::EnableScriptedModals(true);
    QuilletRun run;
    ASSERT_TRUE(run.Activate());
    run.Editor()->setFocus();
    AfxTest::AnswerNextDialog([](CDialog& about) { about.EndDialog(IDOK); });
    run.Command(ID_APP_ABOUT);
    EXPECT_TRUE(Settles([&] {
        return QApplication::activeWindow() == run.Window() &&
               QApplication::focusWidget() == run.Editor();
    }));
}

TEST_F(ShellModalTest, SaveAsOntoAFileThatHoldsDataAsksOnceDefaultingToNo) {
    const std::string target = MakeFile("kept.txt", "data");
    QuilletRun run;
    ASSERT_TRUE(run.Activate());
    std::vector<std::string> questions;
    bool dialogAsksItself = true;
    bool defaultIsNo = false;
    const ModalAnswerer user([&](QWidget* modal) {
        if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            dialogAsksItself = !files->testOption(QFileDialog::DontConfirmOverwrite);
            files->selectFile(QString::fromLocal8Bit(target.c_str()));
            static_cast<QDialog*>(files)->accept();  // as the Save button does
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            questions.push_back(box->text().toStdString());
            QAbstractButton* no = box->button(QMessageBox::No);
            defaultIsNo =
                no != nullptr && static_cast<QAbstractButton*>(box->defaultButton()) == no;
            if (no != nullptr)
                no->click();
            else
                box->reject();
        }
    });
    run.Command(ID_FILE_SAVE_AS);
    EXPECT_FALSE(dialogAsksItself);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_NE(questions[0].find("holds 4 bytes"), std::string::npos) << questions[0];
    EXPECT_NE(questions[0].find("empty file"), std::string::npos) << questions[0];
    EXPECT_TRUE(defaultIsNo);
    EXPECT_EQ(ReadBytes(target), "data");
}

TEST_F(ShellModalTest, PrintSetupsButtonSaysOK) {
#ifndef _WIN32
    // A printer to set up: with none at all the command only says so.
    qputenv("QUILLET_PDF_PRINTER", pdf_.toLocal8Bit());
#endif
    QuilletRun run;
    ASSERT_TRUE(run.Activate());
    QStringList buttons;
    QString title;
    const ModalAnswerer user([&](QWidget* modal) {
        if (auto* dialog = qobject_cast<QPrintDialog*>(modal)) {
            title = dialog->windowTitle();
            for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
                if (b->isVisible()) buttons << b->text();
            }
        }
        if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    });
    run.Command(ID_FILE_PRINT_SETUP);
    EXPECT_EQ(title, QStringLiteral("Print Setup"));
    EXPECT_TRUE(buttons.contains(QStringLiteral("OK"))) << buttons.join(u'|').toStdString();
    EXPECT_FALSE(buttons.contains(QStringLiteral("&Print"))) << buttons.join(u'|').toStdString();
}

#ifndef _WIN32
// `kill`, Ctrl+C or a closing session: the program closes as Exit does. An
// open question is answered as by Esc first (never Yes), then the close runs.
TEST_F(ShellModalTest, ATerminationRequestAnswersAnOpenQuestionThenCloses) {
    QuilletRun run;
    ASSERT_TRUE(run.Activate());
    int closes = 0;
    AfxCloseOnTerminationSignals([&] { ++closes; });

    QTimer::singleShot(0, [] { std::raise(SIGTERM); });
    const int answer = AfxMessageBox("Replace it?", MB_YESNO | MB_DEFBUTTON2);
    EXPECT_NE(answer, IDYES);
    EXPECT_TRUE(Settles([&] { return closes == 1; })) << closes;

    std::raise(SIGINT);  // with nothing modal open: closes at once
    EXPECT_TRUE(Settles([&] { return closes == 2; })) << closes;
    EXPECT_NE(run.Window(), nullptr);  // the stand-in close left the window alone
}
#endif

}  // namespace
