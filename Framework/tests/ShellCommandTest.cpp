// What start-up does with each kind of command line.
#include <QDir>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <ostream>

#include "AfxModal.h"
#include "AppTestKit.h"
#include "CRecentFileList.h"

namespace {
// Fixture for start-up tests: each test gets a fresh temporary folder with an empty doc.memo in
// it, and ResetAppTestKit runs before and after each test so that nothing carries over between
// tests.
class ShellCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAppTestKit();
        ASSERT_TRUE(m_dir.isValid());
        // As the program spells a full path: with "\" on Windows.
        m_doc = QDir::toNativeSeparators(m_dir.filePath("doc.memo")).toLocal8Bit().toStdString();
        // The path is read back with the same 8-bit encoding it was built with, so the file
        // created here is the one the program is given; WriteOnly creates it empty.
        QFile file(QString::fromLocal8Bit(m_doc.c_str()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Only the path is set here; the print tests check whether a PDF appears there.
        m_pdf = m_dir.filePath("out.pdf");
    }
    void TearDown() override { ResetAppTestKit(); }

    // A profile with one recent file in it, as an earlier run leaves it.
    static QString WriteProfile() {
        // sync() puts the value on disk before the program starts, and the returned file name lets
        // a test check that the file is gone.
        std::unique_ptr<QSettings> settings = AfxOpenProfile(TestProfile());
        settings->setValue("Recent File List/File1", "/earlier/run.memo");
        settings->sync();
        return settings->fileName();
    }
    // Texts of the message boxes recorded so far, in the order they were shown.
    static std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        for (const AfxTest::MessageBoxRecord& r : AfxTest::MessageBoxesShown())
            texts.push_back(r.text);
        return texts;
    }

    QTemporaryDir m_dir;
    std::string m_doc;
    QString m_pdf;
};

TEST_F(ShellCommandTest, APathOpensTheDocument) {
    AppRun run({m_doc});
    ASSERT_TRUE(run.Started());
    EXPECT_EQ(run.Title().toStdString(), "doc.memo - Tester");
    EXPECT_TRUE(run.Frame()->GetSafeHwnd()->isVisible());
    // The recent-file entry must match m_doc byte for byte, native separators included.
    EXPECT_EQ((*run.App().GetRecentFileList())[0].str(), m_doc);
}

TEST_F(ShellCommandTest, APathThatCannotBeOpenedEndsTheProgramAfterTheMessage) {
    // missing.memo is never created, so opening it fails.
    const std::string missing = m_dir.filePath("missing.memo").toStdString();
    {
        AppRun run({missing});
        EXPECT_FALSE(run.Started());
        EXPECT_EQ(run.App().m_pMainWnd, nullptr);
        ASSERT_EQ(AfxTest::MessageBoxesShown().size(), 1u);
        EXPECT_NE(Messages()[0].find(missing), std::string::npos);
    }
    // Runs after the AppRun has been destroyed, so it checks that nothing was left open once the
    // program ended.
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

TEST_F(ShellCommandTest, DdeStartsLikeNoArgument) {
    AppRun run({"-dde"});
    ASSERT_TRUE(run.Started());
    EXPECT_EQ(run.Title().toStdString(), "Untitled - Tester");
    EXPECT_TRUE(run.Frame()->GetSafeHwnd()->isVisible());
}

TEST_F(ShellCommandTest, EmbeddingAndAutomationGoOnAsTheRestSays) {
    // The two flags change nothing here: the path after them still opens the document.
    AppRun run({"-Embedding", "-automation", m_doc});
    ASSERT_TRUE(run.Started());
    EXPECT_EQ(run.Title().toStdString(), "doc.memo - Tester");
}

struct UnregisterCase {
    std::vector<std::string> args;
    // Whether the confirmation box is expected; with -Embedding it is not.
    bool message;
};

// Lets gtest name each case by its command line, e.g. "-unregserver -Embedding".
void PrintTo(const UnregisterCase& c, std::ostream* out) {
    for (size_t i = 0; i < c.args.size(); ++i)
        *out << (i ? " " : "") << c.args[i];
}

class Unregister : public ShellCommandTest, public ::testing::WithParamInterface<UnregisterCase> {};

TEST_P(Unregister, RemovesTheProfileAndWritesNoneAtExit) {
    const QString ini = WriteProfile();
    ASSERT_TRUE(QFileInfo::exists(ini));
    {
        AppRun run(GetParam().args);
        EXPECT_FALSE(run.Started());
        EXPECT_EQ(run.App().m_pMainWnd, nullptr);
        // The profile is already gone while the run is still alive, before its exit step.
        EXPECT_FALSE(QFileInfo::exists(ini));
    }  // the exit step has run
    EXPECT_FALSE(QFileInfo::exists(ini));
    // The folder that held the INI file must be gone as well.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(ini).path()));
    if (GetParam().message) {
        EXPECT_EQ(Messages(), std::vector<std::string>{"System registry entries have been removed "
                                                       "and the INI file (if any) was deleted."});
    } else {
        EXPECT_TRUE(Messages().empty());
    }
}

// Flag spellings differ in letter case, so the match must not depend on case.
INSTANTIATE_TEST_SUITE_P(Forms, Unregister,
                         ::testing::Values(UnregisterCase{{"-Unregister"}, true},
                                           UnregisterCase{{"-UNREGSERVER"}, true},
                                           UnregisterCase{{"-unregserver", "-Embedding"}, false}));

TEST_F(ShellCommandTest, PrintFlagPrintsOnePageWithoutShowingTheWindow) {
    // Sends printed pages to m_pdf, so that the page count can be checked afterwards.
    qputenv("QUILLET_PDF_PRINTER", m_pdf.toLocal8Bit());
    {
        AppRun run({"-p", m_doc});
        EXPECT_FALSE(run.Started());
        EXPECT_EQ(run.App().m_pMainWnd, nullptr);
    }
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(PdfPageCount(m_pdf), 1);
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

TEST_F(ShellCommandTest, PrintToAPrinterThatCannotBeOpenedSaysSo) {
    qputenv("QUILLET_PDF_PRINTER", m_pdf.toLocal8Bit());
    // After the document come a printer name that does not exist, a driver and a port.
    AppRun run({"-pt", m_doc, "No Such Printer", "winspool", "Ne00:"});
    EXPECT_FALSE(run.Started());
    EXPECT_EQ(Messages(), std::vector<std::string>{"Could not start print job."});
    // The failed job must not leave even an empty PDF behind.
    EXPECT_FALSE(QFileInfo::exists(m_pdf));
}

TEST_F(ShellCommandTest, TheExitStepWritesTheProfileOfANormalRun) {
    {
        AppRun run({m_doc});
        // Changed while the program runs, so the 2 read back below can only have come from the
        // exit step.
        run.App().m_nNumPreviewPages = 2;
    }
    std::unique_ptr<QSettings> settings = AfxOpenProfile(TestProfile());
    EXPECT_EQ(settings->value("Recent File List/File1").toString().toStdString(), m_doc);
    EXPECT_EQ(settings->value("Settings/PreviewPages").toInt(), 2);
}
}  // namespace

namespace {
// The same program run through the framework's entry point, as a process.
class EntryPointTest : public ShellCommandTest {
protected:
    // Runs the demo program with these arguments on the offscreen platform and returns its exit
    // code: -1000 when it is still running after 60 s (it is then killed), -1001 when it crashed.
    // Standard error is kept for failure messages.
    int Run(const QStringList& args) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QUILLET_PDF_PRINTER", m_pdf);
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(AFX_APP_DEMO), args);
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            return -1000;
        }
        m_stderr = process.readAllStandardError();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1001;
    }
    QByteArray m_stderr;
};

TEST_F(EntryPointTest, PrintFlagPrintsAndEndsWithoutAWindow) {
    EXPECT_EQ(Run({"-p", QString::fromStdString(m_doc)}), 0) << m_stderr.toStdString();
    EXPECT_EQ(PdfPageCount(m_pdf), 1);
    // The exit step wrote the recent-file list of that run.
    EXPECT_EQ(
        AfxOpenProfile(TestProfile())->value("Recent File List/File1").toString().toStdString(),
        m_doc);
}

TEST_F(EntryPointTest, UnregisterWhenEmbeddedEndsSilentlyWithoutAProfile) {
    const QString ini = WriteProfile();
    // Embedded, the unregister step shows no box, so the process ends on its own and returns 0.
    EXPECT_EQ(Run({"-Unregserver", "-Embedding"}), 0) << m_stderr.toStdString();
    EXPECT_FALSE(QFileInfo::exists(ini));
}
}  // namespace
