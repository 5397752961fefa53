// Print, Print Setup and Print Preview, printing to a PDF test printer.
#include <QFileInfo>
#include <QMainWindow>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "AfxModal.h"
#include "AfxPreviewPane.h"
#include "AfxPrinting.h"
#include "AfxRes.h"
#include "AppTestKit.h"
#include "WidgetShot.h"

namespace {
class PrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAppTestKit();
        ASSERT_TRUE(m_dir.isValid());
        m_pdf = m_dir.filePath("printed.pdf");
        qputenv("QUILLET_PDF_PRINTER", m_pdf.toLocal8Bit());
    }
    void TearDown() override { ResetAppTestKit(); }

    static AfxPreviewPane* Preview(AppRun& run) {
        return dynamic_cast<AfxPreviewPane*>(run.Frame()->GetPreviewWidget());
    }

    QTemporaryDir m_dir;
    QString m_pdf;
};

TEST_F(PrintTest, CancelInThePrintDialogPrintsNothing) {
    AppRun run;
    AfxTest::AnswerNextPrintDialog(false);
    run.Command(ID_FILE_PRINT);
    EXPECT_FALSE(QFileInfo::exists(m_pdf));
    EXPECT_TRUE(AfxTest::MessageBoxesShown().empty());
}

TEST_F(PrintTest, OkInThePrintDialogPrintsOneEmptyPage) {
    AppRun run;
    AfxTest::AnswerNextPrintDialog(true);
    run.Command(ID_FILE_PRINT);
    EXPECT_EQ(PdfPageCount(m_pdf), 1);
    EXPECT_TRUE(AfxTest::MessageBoxesShown().empty());
}

TEST_F(PrintTest, PrintWithoutTheDialogUsesTheDefaultPrinter) {
    AppRun run;
    run.Command(ID_FILE_PRINT_DIRECT);  // no answer queued: a dialog would cancel
    EXPECT_EQ(PdfPageCount(m_pdf), 1);
}

// With no printer at all (none installed, no PDF printer) every print
// command says so in a message box and shows no dialog: on Windows the
// system's Print dialog would not even open. The machine's own printers are
// hidden, so this runs alike everywhere.
TEST_F(PrintTest, WithNoPrinterEveryPrintCommandSaysSo) {
    qunsetenv("QUILLET_PDF_PRINTER");
    AfxTest::HideSystemPrinters(true);
    EXPECT_FALSE(AfxAnyPrinter());
    for (const int command :
         {ID_FILE_PRINT, ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_SETUP}) {
        SCOPED_TRACE(command);
        AfxTest::ClearRecords();
        AppRun run;
        AfxTest::AnswerNextPrintDialog(true);  // a dialog would print
        run.Command(static_cast<UINT>(command));
        EXPECT_TRUE(AfxTest::TakePrintDialogAnswer().has_value()) << "a print dialog was asked";
        ASSERT_EQ(AfxTest::MessageBoxesShown().size(), 1u);
        EXPECT_EQ(AfxTest::MessageBoxesShown()[0].text.rfind("No printer is installed", 0), 0u)
            << AfxTest::MessageBoxesShown()[0].text;
        EXPECT_NE(AfxTest::MessageBoxesShown()[0].text.find("QUILLET_PDF_PRINTER"),
                  std::string::npos);
        EXPECT_EQ(run.Frame()->GetPreviewWidget(), nullptr);
    }
    AfxTest::HideSystemPrinters(false);
}

TEST_F(PrintTest, PrintSetupCancelKeepsThePrinterAndOkChoosesIt) {
    AppRun run;
    run.Command(ID_FILE_PRINT_SETUP);  // Cancel
    EXPECT_FALSE(QFileInfo::exists(m_pdf));
    AfxTest::AnswerNextPrintDialog(true);
    run.Command(ID_FILE_PRINT_SETUP);
    qunsetenv("QUILLET_PDF_PRINTER");  // the chosen printer stays chosen
    run.Command(ID_FILE_PRINT_DIRECT);
    EXPECT_EQ(PdfPageCount(m_pdf), 1);
}

TEST_F(PrintTest, PreviewShowsInTheWindowTogglesPagesAndCloses) {
    {
        AppRun run;
        QMainWindow* window = run.Frame()->GetMainWindow();
        run.Command(ID_FILE_PRINT_PREVIEW);
        AfxPreviewPane* pane = Preview(run);
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(window->centralWidget(), pane);
        EXPECT_EQ(pane->PagesShown(), 1);  // PreviewPages never set
        EXPECT_EQ(pane->PageCount(), 1);
        EXPECT_FALSE(QFileInfo::exists(m_pdf));  // a preview prints nothing
        SaveWidgetPng(window, ScreenshotPath("app-print-preview.png"));

        run.Command(ID_FILE_PRINT_PREVIEW);  // already showing: stays
        EXPECT_EQ(Preview(run), pane);

        pane->PagesButton()->click();
        EXPECT_EQ(pane->PagesShown(), 2);
        EXPECT_EQ(run.App().m_nNumPreviewPages, 2u);
        pane->CloseButton()->click();
        FlushDeletes();
        EXPECT_EQ(run.Frame()->GetPreviewWidget(), nullptr);
        EXPECT_EQ(window->centralWidget(), run.View()->GetSafeHwnd());
        EXPECT_TRUE(run.View()->GetSafeHwnd()->isVisible());
    }
    EXPECT_EQ(AfxOpenProfile(TestProfile())->value("Settings/PreviewPages").toInt(), 2);

    AppRun again;
    EXPECT_EQ(again.App().m_nNumPreviewPages, 2u);
    again.Command(ID_FILE_PRINT_PREVIEW);
    ASSERT_NE(Preview(again), nullptr);
    EXPECT_EQ(Preview(again)->PagesShown(), 2);
    // Print... in the preview leaves it and prints through the Print dialog.
    AfxTest::AnswerNextPrintDialog(true);
    Preview(again)->PrintButton()->click();
    FlushDeletes();
    EXPECT_EQ(again.Frame()->GetPreviewWidget(), nullptr);
    EXPECT_EQ(PdfPageCount(m_pdf), 1);
}

TEST_F(PrintTest, ClosingTheWindowDuringPreviewLeavesNothingBehind) {
    AppRun run;
    run.Command(ID_FILE_PRINT_PREVIEW);
    ASSERT_NE(Preview(run), nullptr);
    run.Command(ID_FILE_NEW);  // a new document ends the preview
    FlushDeletes();
    EXPECT_EQ(run.Frame()->GetPreviewWidget(), nullptr);
    run.Command(ID_FILE_PRINT_PREVIEW);
    run.Finish();
}
}  // namespace
