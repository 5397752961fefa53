// Pictures of Quillet's windows for a person to look at: the main window
// with memos, each menu opened, the About box and the print preview. They are
// written as PNG files to the build's "screenshots" folder (or
// $AFX_SCREENSHOT_DIR). The checks here only make sure each picture was made.
#include <QAction>
#include <QDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QTest>

#include <gtest/gtest.h>

#include "AfxListBox.h"
#include "AfxModal.h"
#include "AfxRes.h"
#include "CDialog.h"
#include "MainFrm.h"
#include "ShellTestKit.h"
#include "WidgetShot.h"

namespace {
class ShellScreenshotTest : public ShellTest {
protected:
    // A run with a few memos in the list, the second one being edited. The
    // offscreen screen is small (800 x 600), so the window starts as it would
    // on a desktop-sized screen: larger than the form, which New then fits it
    // to.
    void Fill(QuilletRun& run) {
        run.Window()->resize(1400, 1000);
        run.Command(ID_FILE_NEW);
        run.AddMemos({"Call the handheld team about the sync log",
                      "Shopping: paper, toner, two spare styluses for the test units", "Short one",
                      "Meeting moved to Thursday 10:00"});
        QTest::mouseClick(run.List()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          run.List()->visualRect(run.List()->LineIndex(1)).center());
    }
    static void Save(QWidget* widget, const QString& name) {
        QString error;
        EXPECT_TRUE(SaveWidgetPng(widget, ScreenshotPath(name), &error)) << error.toStdString();
    }
    // The main window with popup title opened below its menu bar entry.
    static void SaveWithMenu(const QuilletRun& run, const QString& title, const QString& name) {
        QMainWindow* window = run.Window();
        run.OpenMenu(title);
        QMenu* menu = run.Popup(title);
        QAction* entry = menu->menuAction();
        const QRect at = window->menuBar()->actionGeometry(entry);
        menu->adjustSize();
        const QPixmap frame = window->grab();
        const QPixmap popup = menu->grab();
        const QPoint corner = window->menuBar()->mapTo(window, at.bottomLeft());
        QPixmap picture(frame.size().expandedTo(
            QSize(corner.x() + popup.width(), corner.y() + popup.height())));
        picture.fill(Qt::darkGray);
        QPainter painter(&picture);
        painter.drawPixmap(0, 0, frame);
        painter.drawPixmap(corner, popup);
        painter.end();
        EXPECT_TRUE(picture.save(ScreenshotPath(name), "PNG")) << name.toStdString();
    }
};

TEST_F(ShellScreenshotTest, MainWindowWithMemos) {
    QuilletRun run;
    Fill(run);
    Save(run.Window(), "quillet-main-window.png");
}

TEST_F(ShellScreenshotTest, EachMenuOpened) {
    const std::string recent = MakeFile("notes.txt");
    QuilletRun run;
    Fill(run);
    SaveWithMenu(run, "&File", "quillet-menu-file.png");
    SaveWithMenu(run, "&Edit", "quillet-menu-edit.png");
    SaveWithMenu(run, "&Help", "quillet-menu-help.png");
    AfxTest::AnswerNextFileDialog(recent);
    run.Command(ID_FILE_OPEN);
    SaveWithMenu(run, "&File", "quillet-menu-file-recent.png");
}

TEST_F(ShellScreenshotTest, AboutBox) {
    QuilletRun run;
    bool saved = false;
    AfxTest::AnswerNextDialog([&](CDialog& dialog) {
        Save(dialog.GetDialogWidget(), "quillet-about.png");
        saved = true;
    });
    run.Command(ID_APP_ABOUT);
    EXPECT_TRUE(saved);
}

TEST_F(ShellScreenshotTest, PrintPreview) {
    qputenv("QUILLET_PDF_PRINTER", pdf_.toLocal8Bit());
    QuilletRun run;
    Fill(run);
    run.Command(ID_FILE_PRINT_PREVIEW);
    ASSERT_NE(run.Frame()->GetPreviewWidget(), nullptr);
    Save(run.Window(), "quillet-print-preview.png");
}
}  // namespace
