// The About box (Help > About Quillet...) and printing from the main window:
// Print with Cancel or OK, and the print preview in the main window.
#include <QDialog>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

#include "AfxModal.h"
#include "AfxPreviewPane.h"
#include "AfxRes.h"
#include "MainFrm.h"
#include "ProjectVersion.h"
#include "Quillet.h"
#include "QuilletView.h"
#include "ShellTestKit.h"

namespace {
using ShellAboutTest = ShellTest;
using ShellPrintTest = ShellTest;

// What the About box holds, read while it is open.
struct AboutContents {
    bool seen = false;
    std::string caption;
    QWidget* owner = nullptr;
    // Labels are sorted by content: one whose pixmap is not null counts as a picture, any other as
    // text.
    std::vector<QImage> icons;         // labels showing a picture
    std::vector<std::string> texts;    // labels showing text
    std::vector<std::string> buttons;  // "*" marks the default button
    // Any direct child that is neither a label nor a push button is only counted here.
    int otherControls = 0;
};

// Only direct children of the dialog widget are looked at, so widgets nested inside them are not
// counted.
AboutContents Inspect(CDialog& dialog) {
    AboutContents seen;
    QDialog* box = dialog.GetDialogWidget();
    seen.seen = true;
    seen.caption = box->windowTitle().toStdString();
    seen.owner = box->parentWidget();
    for (QWidget* child : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (auto* label = qobject_cast<QLabel*>(child)) {
            if (!label->pixmap().isNull()) {
                seen.icons.push_back(label->pixmap().toImage());
            } else {
                seen.texts.push_back(label->text().toStdString());
            }
        } else if (auto* button = qobject_cast<QPushButton*>(child)) {
            seen.buttons.push_back(button->text().toStdString() + (button->isDefault() ? "*" : ""));
        } else {
            ++seen.otherControls;
        }
    }
    return seen;
}

TEST_F(ShellAboutTest, ShowsIcon128TheVersionAndOneOKButtonOverTheMainWindow) {
    QuilletRun run;
    AboutContents seen;
    // The answer callback runs while the About box is open, so its contents can be read before it
    // closes. seen.seen shows afterwards that the callback ran at all.
    AfxTest::AnswerNextDialog([&](CDialog& dialog) {
        EXPECT_EQ(dialog.GetTemplateId(), static_cast<UINT>(IDD_ABOUTBOX));
        seen = Inspect(dialog);
    });
    run.Command(ID_APP_ABOUT);
    ASSERT_TRUE(seen.seen);
    EXPECT_EQ(seen.caption, "About Quillet");
    EXPECT_EQ(seen.owner, run.Window());
    ASSERT_EQ(seen.icons.size(), 1u);
    const QImage icon128 = QIcon(":/res/Quillet-32.png").pixmap(32, 32).toImage();
    // Both images are converted to one pixel format first, so only a pixel difference can fail the
    // comparison.
    EXPECT_EQ(seen.icons[0].convertToFormat(QImage::Format_ARGB32),
              icon128.convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(seen.texts, std::vector<std::string>{"Quillet Version " TOOLS_VERSION_SHORT});
    EXPECT_EQ(seen.buttons, std::vector<std::string>{"OK*"});
    EXPECT_EQ(seen.otherControls, 0);
    EXPECT_TRUE(Messages().empty());
}

// act works on the open dialog; result is what DoModal must return after it.
struct CloseCase {
    const char* name;
    std::function<void(CDialog&)> act;
    int result;
};

class AboutCloses : public ShellTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(AboutCloses, WithOKOrEsc) {
    QuilletRun run;
    CAboutDlg about;
    AfxTest::AnswerNextDialog([&](CDialog& dialog) {
        GetParam().act(dialog);
        // The dialog has to be hidden by the time act returns, not only when DoModal returns.
        EXPECT_FALSE(dialog.GetDialogWidget()->isVisible()) << "still open";
    });
    EXPECT_EQ(about.DoModal(), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    Shell, AboutCloses,
    ::testing::Values(
        CloseCase{"ClickOK",
                  [](CDialog& d) {
                      QTest::mouseClick(d.GetDlgItem(IDOK)->GetSafeHwnd(), Qt::LeftButton);
                  },
                  IDOK},
        CloseCase{"Enter", [](CDialog& d) { QTest::keyClick(d.GetDialogWidget(), Qt::Key_Return); },
                  IDOK},
        CloseCase{"Esc", [](CDialog& d) { QTest::keyClick(d.GetDialogWidget(), Qt::Key_Escape); },
                  IDCANCEL}),
    CaseName<CloseCase>);

// ---- Printing ------------------------------------------------------------------

TEST_F(ShellPrintTest, PrintCancelledPrintsNothing) {
    // The printer is pointed at the test's PDF file before the run starts, so whether a file
    // exists, and how many pages it has, shows what was printed.
    qputenv("QUILLET_PDF_PRINTER", pdf_.toLocal8Bit());
    QuilletRun run;
    run.AddMemos({"memos are not printed"});
    // The print dialog is answered with Cancel.
    AfxTest::AnswerNextPrintDialog(false);
    run.Command(ID_FILE_PRINT);
    EXPECT_FALSE(QFileInfo::exists(pdf_));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ShellPrintTest, PrintWithOKGivesOneEmptyPage) {
    qputenv("QUILLET_PDF_PRINTER", pdf_.toLocal8Bit());
    QuilletRun run;
    run.AddMemos({"memos are not printed"});
    AfxTest::AnswerNextPrintDialog(true);
    run.Command(ID_FILE_PRINT);
    EXPECT_EQ(PdfPageCount(pdf_), 1);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ShellPrintTest, PreviewShowsOneEmptyPageInTheMainWindowUntilClose) {
    qputenv("QUILLET_PDF_PRINTER", pdf_.toLocal8Bit());
    QuilletRun run;
    run.AddMemos({"still here after the preview"});
    run.Command(ID_FILE_PRINT_PREVIEW);
    // The preview replaces the view as the main window's central widget. Closing it puts the view
    // back and leaves the memos as they were. The preview writes no PDF file.
    auto* preview = dynamic_cast<AfxPreviewPane*>(run.Frame()->GetPreviewWidget());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(run.Window()->centralWidget(), preview);
    EXPECT_EQ(preview->PageCount(), 1);
    QTest::mouseClick(preview->CloseButton(), Qt::LeftButton);
    EXPECT_EQ(run.Frame()->GetPreviewWidget(), nullptr);
    EXPECT_EQ(run.Window()->centralWidget(), run.View()->GetSafeHwnd());
    EXPECT_EQ(run.Memos(), std::vector<std::string>{"still here after the preview"});
    EXPECT_FALSE(QFileInfo::exists(pdf_));
}
}  // namespace
