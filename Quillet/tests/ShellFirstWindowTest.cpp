// The first window as a user meets it: the cursor is in the memo editor, so
// typing goes there at once; and the window holds the whole form, without a
// scroll bar, on every screen that can hold it, at every scale.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "AfxRes.h"
#include "CWnd.h"
#include "DialogBuilder.h"
#include "QuilletView.h"
#include "ShellTestKit.h"

namespace {
using ShellFirstWindowTest = ShellTest;

// Keys sent to the window as the window system sends them: to whatever has
// the focus, or to nothing.
void TypeIntoWindow(QMainWindow* window, const char* text) {
    for (const char* c = text; *c != '\0'; ++c)
        QTest::keyClick(window->windowHandle(), *c);
}

TEST_F(ShellFirstWindowTest, TypingRightAfterStartUpGoesIntoTheEditor) {
    QuilletRun run;
    ASSERT_TRUE(run.Activate());
    EXPECT_EQ(QApplication::focusWidget(), run.Editor());
    TypeIntoWindow(run.Window(), "hello");
    EXPECT_EQ(run.Editor()->toPlainText(), "hello");
}

TEST_F(ShellFirstWindowTest, TabGoesRoundTheFormsControlsWithoutAStopOfItsOwn) {
    QuilletRun run;
    ASSERT_TRUE(run.Activate());
    // Template order: the editor, then the seven other controls that take
    // the focus, then the editor again.
    const int order[] = {IDC_SAVE_MEMO, IDC_STOP,      IDC_MEMO_LIST,    IDC_DELETE_MEMO,
                         IDC_SAVE_FILE, IDC_LOAD_FILE, IDC_FILL_IN_DATA, IDC_MEMO_TEXT};
    for (int id : order) {
        QTest::keyClick(run.Window()->windowHandle(), Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(AfxControlId(QApplication::focusWidget()), id);
    }
}

// ---- The first size, at several scales and screens ---------------------------

struct ScreenCase {
    const char* name;
    const char* scale;  // QT_SCALE_FACTOR
    int width, height;  // the screen, in device pixels
    bool holdsForm;     // whether the screen can hold the window with the whole form
};

void PrintTo(const ScreenCase& c, std::ostream* out) {
    *out << c.name;
}

// What quillet_exit_after_show reports of its first window (logical pixels).
struct FirstWindow {
    QRect available, frame;
    QSize view, form;
    bool horizontalBar = false, verticalBar = false;
};

class FirstSize : public ShellTest, public ::testing::WithParamInterface<ScreenCase> {
protected:
    // Starts Quillet on an offscreen screen of the case's size and scale, and
    // reads its report; false when it did not run or report.
    bool Start(FirstWindow& shown) {
        const ScreenCase& c = GetParam();
        QTemporaryDir folder;
        QFile config(folder.filePath("screen.json"));
        if (!config.open(QIODevice::WriteOnly)) return false;
        config.write(
            QStringLiteral(
                R"({"screens": [{"name": "Screen", "x": 0, "y": 0, "width": %1, "height": %2}]})")
                .arg(c.width)
                .arg(c.height)
                .toUtf8());
        config.close();
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A path relative to the working folder: a drive letter's ':' would
        // end the platform's argument.
        env.insert("QT_QPA_PLATFORM", "offscreen:configfile=screen.json");
        env.insert("QT_SCALE_FACTOR", c.scale);
        env.insert("QUILLET_REPORT_FIRST_WINDOW", "1");
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(folder.path());
        // Found beside this test program, where the build puts both: the
        // build's own path for it is a Linux path in the Windows build, which
        // under Wine names a folder on the working folder's drive.
        const QString program =
            QDir(QCoreApplication::applicationDirPath())
                .filePath(QFileInfo(QStringLiteral(QUILLET_EXIT_AFTER_SHOW_EXE)).fileName());
        process.start(program, {});
        if (!process.waitForFinished(60000)) {
            report_ = program.toStdString() + ": " + process.errorString().toStdString();
            process.kill();
            process.waitForFinished();
            return false;
        }
        report_ = process.readAllStandardOutput().toStdString();
        std::istringstream in(report_);
        std::string word;
        int ax, ay, aw, ah, fx, fy, fw, fh, vw, vh, ow, oh, hb, vb;
        in >> word >> ax >> ay >> aw >> ah >> word >> fx >> fy >> fw >> fh >> word >> vw >> vh >>
            word >> ow >> oh >> word >> hb >> vb;
        if (!in) return false;
        shown = {QRect(ax, ay, aw, ah),
                 QRect(fx, fy, fw, fh),
                 QSize(vw, vh),
                 QSize(ow, oh),
                 hb != 0,
                 vb != 0};
        return true;
    }
    std::string report_;
};

TEST_P(FirstSize, TheWindowHoldsTheWholeFormWhereverTheScreenCan) {
    FirstWindow shown;
    ASSERT_TRUE(Start(shown)) << report_;
    SCOPED_TRACE(report_);
    // Around the form: the window's title bar, borders and menu bar.
    const QSize around = shown.frame.size() - shown.view;
    const bool fits = shown.form.width() + around.width() <= shown.available.width() &&
                      shown.form.height() + around.height() <= shown.available.height();
#ifndef _WIN32
    // The form's size in pixels depends on the fonts, which the offscreen
    // platform has here (under Wine it has none, and every form fits).
    EXPECT_EQ(fits, GetParam().holdsForm);
#endif
    if (fits) {
        EXPECT_EQ(shown.view, shown.form);
        EXPECT_FALSE(shown.horizontalBar);
        EXPECT_FALSE(shown.verticalBar);
        EXPECT_TRUE(shown.available.contains(shown.frame));
    } else {
        // The most of the form the screen can show, in a window that is
        // no larger than the screen.
        EXPECT_LE(shown.frame.width(), shown.available.width());
        EXPECT_LE(shown.frame.height(), shown.available.height());
        EXPECT_TRUE(shown.horizontalBar || shown.verticalBar);
    }
}

INSTANTIATE_TEST_SUITE_P(Shell, FirstSize,
                         ::testing::Values(ScreenCase{"At100On1280x1024", "1", 1280, 1024, true},
                                           ScreenCase{"At150On1280x1024", "1.5", 1280, 1024, true},
                                           ScreenCase{"At200On1280x1024", "2", 1280, 1024, false},
                                           ScreenCase{"At200On2560x1440", "2", 2560, 1440, true}),
                         CaseName<ScreenCase>);

}  // namespace
