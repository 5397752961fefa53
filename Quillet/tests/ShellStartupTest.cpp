// Start-up without arguments: the application, its classes, the main window
// with its menus and no bars, and the profile it uses.
#include <QAction>
#include <QIcon>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>

#include "AfxRes.h"
#include "CFormView.h"
#include "CRecentFileList.h"
#include "MainFrm.h"
#include "Quillet.h"
#include "QuilletDoc.h"
#include "QuilletView.h"
#include "ShellTestKit.h"

namespace {
using ShellStartupTest = ShellTest;

// Started with no file argument, the run shows an untitled document named after the application,
// with no memos.
TEST_F(ShellStartupTest, NoArgumentShowsAnUntitledDocument) {
    QuilletRun run;
    ASSERT_TRUE(run.Started());
    EXPECT_STREQ(AfxGetAppName(), "Quillet");  // string 57344
    EXPECT_EQ(run.Title().toStdString(), "Untitled - Quillet");
    ASSERT_NE(run.Window(), nullptr);
    EXPECT_TRUE(run.Window()->isVisible());
    ASSERT_NE(run.View(), nullptr);
    ASSERT_NE(run.Doc(), nullptr);
    // The view's widget is the main window's central widget.
    EXPECT_EQ(run.Window()->centralWidget(), run.View()->GetSafeHwnd());
    EXPECT_TRUE(run.Memos().empty());
    // No message box was recorded during startup.
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ShellStartupTest, TheMainWindowHasNoToolbarAndNoStatusLine) {
    QuilletRun run;
    ASSERT_TRUE(run.Started());
    // findChildren searches at any depth, so no toolbar or status bar exists anywhere under the
    // window.
    EXPECT_TRUE(run.Window()->findChildren<QToolBar*>().isEmpty());
    EXPECT_TRUE(run.Window()->findChildren<QStatusBar*>().isEmpty());
}

TEST_F(ShellStartupTest, TheMainWindowBearsIcon128AtBothSizes) {
    QuilletRun run;
    ASSERT_TRUE(run.Started());
    // Either size may be listed in any order; only their presence is checked.
    const QList<QSize> sizes = run.Window()->windowIcon().availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
}

// SetUp removed the profile, so these are the values a run gets from an empty profile.
TEST_F(ShellStartupTest, TheProfileIsTheRegistryKeyWithFourRecentFiles) {
    QuilletRun run;
    ASSERT_TRUE(run.Started());
    const AfxProfileName profile = run.App().GetProfileName();
    EXPECT_EQ(profile.registryKey, "Local AppWizard-Generated Applications");
    EXPECT_EQ(profile.appName, "Quillet");
    ASSERT_NE(run.App().GetRecentFileList(), nullptr);
    // The recent file list has room for four files.
    EXPECT_EQ(run.App().GetRecentFileList()->GetSize(), 4);
    EXPECT_EQ(run.App().m_nNumPreviewPages, 0u);
}

// The value is written before the run is created, so the application reads 2 at startup. The
// temporary QSettings is destroyed at the end of the statement, which writes the value out first.
TEST_F(ShellStartupTest, PreviewPagesComesFromTheProfile) {
    AfxOpenProfile(Profile())->setValue("Settings/PreviewPages", 2);
    QuilletRun run;
    EXPECT_EQ(run.App().m_nNumPreviewPages, 2u);
}

// ---- Run-time classes ----------------------------------------------------------

struct ClassCase {
    // Each field is compared with what the run-time class itself reports.
    const CRuntimeClass* cls;
    const char* name;
    // Expected to equal sizeof of the class.
    int size;
    // Compared by pointer identity with the base's run-time class.
    const CRuntimeClass* base;
};

// Derives from ShellTest as well, so every case gets the same SetUp and TearDown as the other
// tests.
class RuntimeClass : public ShellTest, public ::testing::WithParamInterface<ClassCase> {};

TEST_P(RuntimeClass, NamesItsClassAndBaseAndCreatesAnObject) {
    const ClassCase& c = GetParam();
    EXPECT_STREQ(c.cls->m_lpszClassName, c.name);
    EXPECT_EQ(c.cls->m_nObjectSize, c.size);
    EXPECT_EQ(c.cls->m_wSchema, 0xFFFFu);
    EXPECT_EQ(c.cls->m_pBaseClass, c.base);
    // The unique_ptr owns the created object and deletes it when the test ends.
    std::unique_ptr<CObject> made(c.cls->CreateObject());
    ASSERT_NE(made, nullptr);
    // The object made must report the same run-time class it was created from.
    EXPECT_EQ(made->GetRuntimeClass(), c.cls);
}

INSTANTIATE_TEST_SUITE_P(Shell, RuntimeClass,
                         ::testing::Values(ClassCase{RUNTIME_CLASS(CMainFrame), "CMainFrame",
                                                     sizeof(CMainFrame), RUNTIME_CLASS(CFrameWnd)},
                                           ClassCase{RUNTIME_CLASS(CQuilletDoc), "CQuilletDoc",
                                                     sizeof(CQuilletDoc), RUNTIME_CLASS(CDocument)},
                                           ClassCase{RUNTIME_CLASS(CQuilletView), "CQuilletView",
                                                     sizeof(CQuilletView),
                                                     RUNTIME_CLASS(CFormView)}),
                         CaseName<ClassCase>);

// ---- Menus ------------------------------------------------------------------------

// One item as the user sees it once its menu has opened.
struct Item {
    // Text includes the mnemonic "&" and any "\t" key hint, exactly as the action holds it.
    std::string text;  // "-" for a separator
    bool enabled;
};

// Turns each action into an Item in menu order. Every separator becomes {"-", false}, whatever its
// enabled state, so it always equals kSeparator.
std::vector<Item> Items(const QList<QAction*>& actions) {
    std::vector<Item> items;
    for (QAction* action : actions) {
        if (action->isSeparator()) {
            items.push_back({"-", false});
        } else {
            items.push_back({action->text().toStdString(), action->isEnabled()});
        }
    }
    return items;
}

// Lets EXPECT_EQ compare whole vectors of Item.
bool operator==(const Item& a, const Item& b) {
    return a.text == b.text && a.enabled == b.enabled;
}

// Lets googletest print a differing item as its quoted text, with " (disabled)" when it is
// disabled.
void PrintTo(const Item& item, std::ostream* out) {
    *out << '"' << item.text << '"' << (item.enabled ? "" : " (disabled)");
}

// The form every separator takes after Items.
const Item kSeparator{"-", false};

TEST_F(ShellStartupTest, TheMenuBarIsFileEditHelp) {
    QuilletRun run;
    ASSERT_TRUE(run.Started());
    QStringList titles;
    for (QAction* action : run.Window()->menuBar()->actions())
        titles << action->text();
    // Titles keep their "&" mnemonics and must appear in this order.
    EXPECT_EQ(titles, QStringList({"&File", "&Edit", "&Help"}));
}

// OpenMenu runs each menu's update handlers first, so the states read here are those the user
// would see.
TEST_F(ShellStartupTest, EachMenuShowsItsItemsWithTheirStates) {
    QuilletRun run;
    ASSERT_TRUE(run.Started());
    // "Recent File" is a disabled placeholder item between two separators.
    const std::vector<Item> file{{"&New\tCtrl+N", true},
                                 {"&Open...\tCtrl+O", true},
                                 {"&Save\tCtrl+S", true},
                                 {"Save &As...", true},
                                 kSeparator,
                                 {"&Print...\tCtrl+P", true},
                                 {"Print Pre&view", true},
                                 {"P&rint Setup...", true},
                                 kSeparator,
                                 {"Recent File", false},
                                 kSeparator,
                                 {"E&xit", true}};
    // Nothing handles the Edit commands: disabled every time the menu opens.
    const std::vector<Item> edit{{"&Undo\tCtrl+Z", false},
                                 kSeparator,
                                 {"Cu&t\tCtrl+X", false},
                                 {"&Copy\tCtrl+C", false},
                                 {"&Paste\tCtrl+V", false}};
    // The one Help item is enabled.
    const std::vector<Item> help{{"&About Quillet...", true}};
    EXPECT_EQ(Items(run.OpenMenu("&File")), file);
    EXPECT_EQ(Items(run.OpenMenu("&Edit")), edit);
    EXPECT_EQ(Items(run.OpenMenu("&Help")), help);
}

// A focused editor holding a selected text still leaves every Edit item disabled.
TEST_F(ShellStartupTest, EditItemsStayDisabledWhileTheEditorHoldsASelection) {
    QuilletRun run;
    ASSERT_TRUE(run.Started());
    run.Editor()->setPlainText("some text");
    run.Editor()->selectAll();
    run.Editor()->setFocus();
    for (const Item& item : Items(run.OpenMenu("&Edit")))
        EXPECT_FALSE(item.enabled) << item.text;
}

// None of the pane or edit commands is taken by the frame's command routing; each call must return
// false, and the id is printed if one is handled.
TEST_F(ShellStartupTest, PaneCommandsHaveNoHandlerAnywhere) {
    QuilletRun run;
    ASSERT_TRUE(run.Started());
    for (UINT id : std::initializer_list<UINT>{ID_NEXT_PANE, ID_PREV_PANE, ID_EDIT_UNDO,
                                               ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE}) {
        EXPECT_FALSE(run.Frame()->OnCmdMsg(id, CN_COMMAND, true)) << id;
    }
}
}  // namespace
