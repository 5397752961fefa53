// What Quillet does with each kind of command line: in-process, where every
// message and window can be seen, and as the real program run as a process.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QProcess>
#include <QSettings>

#include <gtest/gtest.h>

#include <ostream>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "AfxModal.h"
#include "ProjectVersion.h"
#include "Quillet.h"
#include "ShellTestKit.h"

namespace {
// Placeholders in a case's arguments.
constexpr const char* kDoc = "<doc>";          // an existing file, doc.txt
constexpr const char* kMissing = "<missing>";  // a file that does not exist
constexpr const char* kFifo = "<fifo>";        // a FIFO nobody writes to (POSIX)

// Records every window shown while it exists.
class ShowWatcher final : public QObject {
public:
    ShowWatcher() { QCoreApplication::instance()->installEventFilter(this); }
    ~ShowWatcher() override { QCoreApplication::instance()->removeEventFilter(this); }
    ShowWatcher(const ShowWatcher&) = delete;
    ShowWatcher& operator=(const ShowWatcher&) = delete;
    int mainWindowsShown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<QMainWindow*>(watched) != nullptr)
            ++mainWindowsShown;
        return false;
    }
};

class ShellCommandLineTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        doc_ = MakeFile("doc.txt", "document bytes");
        missing_ = TestPath("missing.txt");
        fifo_ = TestPath("pipe.txt");
        qputenv("QUILLET_PDF_PRINTER", pdf_.toLocal8Bit());
    }
    std::vector<std::string> Arguments(const std::vector<std::string>& pattern) const {
        std::vector<std::string> args;
        for (const std::string& a : pattern)
            args.push_back(a == kDoc ? doc_ : a == kMissing ? missing_ : a == kFifo ? fifo_ : a);
        return args;
    }
    // A profile as an earlier run leaves it.
    static void WriteEarlierProfile() {
        std::unique_ptr<QSettings> settings = AfxOpenProfile(Profile());
        settings->setValue("Recent File List/File1", "/earlier/run.txt");
        settings->setValue("Settings/PreviewPages", 2);
    }
    std::string doc_;
    std::string missing_;
    std::string fifo_;
};

// ---- In-process ------------------------------------------------------------------

struct StartCase {
    const char* name;
    std::vector<std::string> args;
    bool started;         // InitInstance's answer: the message loop would run
    const char* title;    // of the shown main window; null: none is shown
    const char* message;  // the one message box (kDoc/kMissing: one naming that file); null: none
    int pages;            // printed to the PDF printer
};

void PrintTo(const StartCase& c, std::ostream* out) {
    for (const std::string& a : c.args)
        *out << a << ' ';
}

class StartUp : public ShellCommandLineTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartUp, DoesWhatTheCommandLineSays) {
    const StartCase& c = GetParam();
    ShowWatcher watcher;
    QuilletRun run(Arguments(c.args));
    EXPECT_EQ(run.Started(), c.started);
    if (c.title != nullptr) {
        EXPECT_EQ(watcher.mainWindowsShown, 1);
        ASSERT_NE(run.Window(), nullptr);
        EXPECT_TRUE(run.Window()->isVisible());
        EXPECT_EQ(run.Title().toStdString(), c.title);
    } else {
        EXPECT_EQ(watcher.mainWindowsShown, 0);
        EXPECT_EQ(run.App().m_pMainWnd, nullptr);
    }
    if (c.message == nullptr) {
        EXPECT_TRUE(Messages().empty()) << Messages().front();
    } else {
        ASSERT_EQ(Messages().size(), 1u);
        const std::string& expected =
            c.message == std::string(kMissing) ? missing_ : std::string(c.message);
        EXPECT_NE(Messages()[0].find(expected), std::string::npos) << Messages()[0];
    }
    EXPECT_EQ(PdfPageCount(pdf_), c.pages);
    run.Finish();
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Shell, StartUp,
    ::testing::Values(
        StartCase{"NoArgument", {}, true, "Untitled - Quillet", nullptr, 0},
        StartCase{"Path", {kDoc}, true, "doc.txt - Quillet", nullptr, 0},
        StartCase{"PathThatCannotBeOpened", {kMissing}, false, nullptr, kMissing, 0},
        StartCase{"Print", {"-p", kDoc}, false, nullptr, nullptr, 1},
        StartCase{"PrintToAPrinterThatCannotBeOpened",
                  {"-pt", kDoc, "No Such Printer", "winspool", "Ne00:"},
                  false,
                  nullptr,
                  "Could not start print job.",
                  0},
        StartCase{"PrintOfAPathThatCannotBeOpened", {"-p", kMissing}, false, nullptr, kMissing, 0},
        StartCase{
            "Unregister",
            {"-Unregister"},
            false,
            nullptr,
            "System registry entries have been removed and the INI file (if any) was deleted.",
            0},
        StartCase{
            "UnregserverEmbedded", {"-UNREGSERVER", "-Embedding"}, false, nullptr, nullptr, 0},
        StartCase{"EmbeddingAndAutomationGoOn",
                  {"-Embedding", "-automation", kDoc},
                  true,
                  "doc.txt - Quillet",
                  nullptr,
                  0},
        StartCase{"Dde", {"-dde"}, true, "Untitled - Quillet", nullptr, 0},
        // "p" is matched with case: "-P" is an unknown flag, ignored.
        StartCase{"UpperCaseP", {"-P", kDoc}, true, "doc.txt - Quillet", nullptr, 0},
        StartCase{"UnknownFlag", {"-x"}, true, "Untitled - Quillet", nullptr, 0},
        StartCase{"ExtraArgumentsIgnored",
                  {kDoc, "more", "third"},
                  true,
                  "doc.txt - Quillet",
                  nullptr,
                  0},
        // "/" starts every absolute path here, so "/p" is a document's path.
        StartCase{"SlashIsAPath", {"/p", kDoc}, false, nullptr, "/p", 0}),
    CaseName<StartCase>);

TEST_F(ShellCommandLineTest, UnregisterRemovesTheProfileAndTheExitStepWritesNone) {
    WriteEarlierProfile();
    ASSERT_TRUE(QFileInfo::exists(ProfileFile()));
    {
        QuilletRun run({"-Unregister"});
        EXPECT_FALSE(QFileInfo::exists(ProfileFile()));
    }
    EXPECT_FALSE(QFileInfo::exists(ProfileFile()));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(ProfileFile()).path()));
}

TEST_F(ShellCommandLineTest, AnOpenedPathTopsTheRecentFilesWrittenAtExit) {
    WriteEarlierProfile();
    { QuilletRun run({doc_}); }
    EXPECT_EQ(ProfileRecentFiles(),
              QStringList({QString::fromStdString(doc_), "/earlier/run.txt"}));
    EXPECT_EQ(AfxOpenProfile(Profile())->value("Settings/PreviewPages").toInt(), 2);
}

// ---- The program as a process ----------------------------------------------------

struct ProcessCase {
    const char* name;
    std::vector<std::string> args;
    bool exitAfterShow;      // run as quillet_exit_after_show: ends once a window showed
    int pages;               // printed to the PDF printer
    const char* recentFile;  // File1 afterwards (kDoc or null: none); ignored after unregistering
    bool profileKept;        // false: the profile is gone after the run
    int status = 0;          // the exit status: 1 when a print was asked and nothing printed
    bool noPrinter = false;  // no PDF printer, and the system's printers out of reach
};

void PrintTo(const ProcessCase& c, std::ostream* out) {
    for (const std::string& a : c.args)
        *out << a << ' ';
}

class Program : public ShellCommandLineTest, public ::testing::WithParamInterface<ProcessCase> {
protected:
    // Runs the built program; its exit code, or -1000 when it had to be
    // killed (it did not end by itself).
    int Run(const std::vector<std::string>& args) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        if (GetParam().noPrinter) {
            // The printers are the print system's (CUPS; under Wine too):
            // a server that cannot be reached lists none.
            env.remove("QUILLET_PDF_PRINTER");
            env.insert("CUPS_SERVER", QString::fromStdString(TestPath("no-cups-server")));
        }
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(QFileInfo(QString::fromStdString(doc_)).path());
        QStringList arguments;
        for (const std::string& a : args)
            arguments << QString::fromStdString(a);
        process.start(GetParam().exitAfterShow ? QStringLiteral(QUILLET_EXIT_AFTER_SHOW_EXE)
                                               : QStringLiteral(QUILLET_EXE),
                      arguments);
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            return -1000;
        }
        stderr_ = process.readAllStandardError().toStdString();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1001;
    }
    std::string stderr_;
};

// Each run must end by itself: a case run as the program itself shows no
// window; one run as quillet_exit_after_show ends only once a window (main
// window or message box) has been shown, so a run that shows nothing would
// hang and fail.
TEST_P(Program, EndsAsTheCommandLineSays) {
    const ProcessCase& c = GetParam();
    WriteEarlierProfile();
#ifndef _WIN32
    // A FIFO nobody writes to: a program that waited on it would be killed
    // at the deadline (-1000) and fail.
    ASSERT_EQ(mkfifo(fifo_.c_str(), 0600), 0);
#endif
    EXPECT_EQ(Run(Arguments(c.args)), c.status) << stderr_;
    EXPECT_EQ(PdfPageCount(pdf_), c.pages);
    EXPECT_EQ(QFileInfo::exists(ProfileFile()), c.profileKept);
    if (c.profileKept) {
        const QString first = ProfileRecentFiles().value(0);
        EXPECT_EQ(first.toStdString(), c.recentFile != nullptr ? doc_ : "/earlier/run.txt");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shell, Program,
    ::testing::Values(
        ProcessCase{"NoArgument", {}, true, 0, nullptr, true},
        ProcessCase{"Path", {kDoc}, true, 0, kDoc, true},
        ProcessCase{"PathThatCannotBeOpened", {kMissing}, true, 0, nullptr, true},
        ProcessCase{"Print", {"-p", kDoc}, false, 1, kDoc, true},
        ProcessCase{"PrintToAPrinterThatCannotBeOpened",
                    {"-pt", kDoc, "No Such Printer", "winspool", "Ne00:"},
                    true,
                    0,
                    kDoc,
                    true,
                    1},
        ProcessCase{"PrintOfAPathThatCannotBeOpened", {"-p", kMissing}, true, 0, nullptr, true, 1},
        // The message that says so shows (and is closed unanswered).
        ProcessCase{"PrintWithNoPrinter", {"-p", kDoc}, true, 0, kDoc, true, 1, true},
        ProcessCase{"Unregister", {"-Unregister"}, true, 0, nullptr, false},

        ProcessCase{
            "UnregserverEmbedded", {"-Unregserver", "-Embedding"}, false, 0, nullptr, false}),
    CaseName<ProcessCase>);

#ifndef _WIN32
// A document that is a FIFO nobody writes to is reported (the message box
// ends the run), never waited on; printing it prints nothing and ends with
// status 1.
INSTANTIATE_TEST_SUITE_P(
    ShellFifo, Program,
    ::testing::Values(ProcessCase{"FifoDocument", {kFifo}, true, 0, nullptr, true},
                      ProcessCase{"PrintAFifoDocument", {"-p", kFifo}, true, 0, nullptr, true, 1}),
    CaseName<ProcessCase>);
#endif

#ifndef _WIN32
// A settings file that is a FIFO nobody writes to: the program says so (the
// message box ends quillet_exit_after_show's wait for a window) and goes
// on, never waiting on it: the document prints, and the exit step leaves
// the FIFO alone. A program that waited would be killed at the deadline.
TEST_F(ShellCommandLineTest, AFifoSettingsFileIsReportedAndTheProgramGoesOn) {
    RemoveProfile();
    const std::string file = AfxProfileFile(Profile());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(QString::fromStdString(file)).path()));
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(QUILLET_EXIT_AFTER_SHOW_EXE),
                  {"-p", QString::fromStdString(doc_)});
    const bool ended = process.waitForFinished(60000);
    if (!ended) {
        process.kill();
        process.waitForFinished();
    }
    struct stat info {};
    const bool stillAFifo = lstat(file.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
    unlink(file.c_str());
    ASSERT_TRUE(ended) << "waited on the settings file";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_EQ(PdfPageCount(pdf_), 1);
    EXPECT_TRUE(stillAFifo);
}

// "--version" prints the suite's version and ends, with no window and no
// display to open one on.
TEST_F(ShellCommandLineTest, VersionPrintsTheSuitesVersionWithoutAWindow) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(name);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(QUILLET_EXE), {"--version"});
    ASSERT_TRUE(process.waitForFinished(60000)) << "did not end";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_EQ(process.readAllStandardOutput().toStdString(),
              std::string("Quillet ") + TOOLS_VERSION_TEXT + "\n");
}

// Under a file-size limit (ulimit -f) a write past it raises SIGXFSZ, which
// ends a process that has not set it aside, and leaves its files half
// written. The program ignores it, so the write fails like one on a full
// disk and takes the normal failure path: the PDF is not put in place, the
// user is told (the program runs as quillet_exit_after_show, which ends
// once that message shows) and the print ends with status 1. The child
// starts with the signal's default handling, whatever the test runner's
// is, and a limit of 16 bytes; printing writes a PDF file far larger than that.
TEST_F(ShellCommandLineTest, AFileSizeLimitDoesNotKillTheProgram) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    process.setChildProcessModifier([] {
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 16;
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    process.start(QStringLiteral(QUILLET_EXIT_AFTER_SHOW_EXE),
                  {"-p", QString::fromStdString(doc_)});
    ASSERT_TRUE(process.waitForFinished(60000)) << "did not end";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit)
        << "ended by a signal: " << process.exitCode();
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_FALSE(QFileInfo::exists(pdf_));
}
#endif

}  // namespace
