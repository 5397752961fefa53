// Quillet's resources against their golden values: the accelerator table as
// the keys a user presses, the About box template, the strings the program
// shows or keeps, the icons and the version record. The menu is checked as
// the user sees it in ShellStartupTest.
#include <QIcon>
#include <QKeySequence>
#include <QMainWindow>
#include <QShortcut>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include "AfxKeys.h"
#include "AfxRes.h"
#include "AfxResources.h"
#include "CDocTemplate.h"
#include "CString.h"
#include "ProjectVersion.h"
#include "Quillet.h"
#include "QuilletDoc.h"
#include "QuilletResources.h"
#include "ShellTestKit.h"
#include "resource.h"

namespace {
using ShellResourcesTest = ShellTest;

using KeyCommand = std::pair<std::string, UINT>;

// The expected accelerator table in its stored order, each key spelled in PortableText. Copy,
// Paste, Cut and Undo each appear twice, under two different keys, so the 15 entries still hold 15
// distinct keys.
const std::vector<KeyCommand> kAccelerators{
    {"Ctrl+C", ID_EDIT_COPY},        {"Ctrl+N", ID_FILE_NEW},
    {"Ctrl+O", ID_FILE_OPEN},        {"Ctrl+P", ID_FILE_PRINT},
    {"Ctrl+S", ID_FILE_SAVE},        {"Ctrl+V", ID_EDIT_PASTE},
    {"Alt+Backspace", ID_EDIT_UNDO}, {"Shift+Del", ID_EDIT_CUT},
    {"F5", IDC_LOAD_FILE},           {"F6", ID_NEXT_PANE},
    {"Shift+F6", ID_PREV_PANE},      {"Ctrl+Ins", ID_EDIT_COPY},
    {"Shift+Ins", ID_EDIT_PASTE},    {"Ctrl+X", ID_EDIT_CUT},
    {"Ctrl+Z", ID_EDIT_UNDO}};

// Converts each stored entry to a key combination and spells it with QKeySequence in PortableText.
// The result does not depend on the locale and compares directly with kAccelerators, including
// order and count.
TEST_F(ShellResourcesTest, TheAcceleratorTableHoldsItsFifteenKeysInOrder) {
    const std::vector<AccelTemplate>* table = AfxFindAccelerators(IDR_MAINFRAME);
    ASSERT_NE(table, nullptr);
    std::vector<KeyCommand> keys;
    for (const AccelTemplate& accel : *table) {
        QKeyCombination key;
        // A conversion failure stops the test and names the command that had the key.
        ASSERT_TRUE(AfxAccelToKey(accel, key)) << accel.cmd;
        keys.emplace_back(QKeySequence(key).toString(QKeySequence::PortableText).toStdString(),
                          accel.cmd);
    }
    EXPECT_EQ(keys, kAccelerators);
}

// A set ignores order and collapses repeats. Equality therefore means each listed key has a
// shortcut and no other key does, whatever command it runs.
TEST_F(ShellResourcesTest, TheMainWindowListensForEveryAccelerator) {
    QuilletRun run;
    ASSERT_TRUE(run.Started());
    std::set<std::string> listening;
    for (QShortcut* shortcut : run.Window()->findChildren<QShortcut*>()) {
        listening.insert(shortcut->key().toString(QKeySequence::PortableText).toStdString());
    }
    std::set<std::string> expected;
    for (const KeyCommand& k : kAccelerators)
        expected.insert(k.first);
    EXPECT_EQ(listening, expected);
}

// Checks the caption, size, font, frame styles and its three controls, each against fixed values.
TEST_F(ShellResourcesTest, TheAboutBoxTemplate) {
    const DialogTemplate* about = AfxFindDialogTemplate(IDD_ABOUTBOX);
    ASSERT_NE(about, nullptr);
    EXPECT_STREQ(about->caption, "About Quillet");
    EXPECT_EQ(std::make_pair(about->cx, about->cy), std::make_pair(235, 55));
    EXPECT_STREQ(about->fontName, "MS Sans Serif");
    EXPECT_EQ(about->pointSize, 8);
    // Masking requires all three style bits to be set while allowing any others.
    EXPECT_EQ(about->style & (DS_MODALFRAME | WS_CAPTION | WS_SYSMENU),
              DS_MODALFRAME | WS_CAPTION | WS_SYSMENU);
    // Asserted first, so the loop's fixed bound of 3 and the items[0] read below stay in range.
    ASSERT_EQ(about->items.size(), 3u);
    struct Expected {
        int id;
        CtrlKind kind;
        const char* text;
        int x, y, cx, cy;
        DWORD styles;
    };
    // The icon carries no text, so nullptr stands for its text here.
    const Expected expected[] = {
        {IDC_STATIC, CtrlKind::Icon, nullptr, 11, 17, 20, 20, 0},
        {IDC_STATIC, CtrlKind::Static, "Quillet Version " TOOLS_VERSION_SHORT, 40, 10, 119, 8,
         SS_NOPREFIX | WS_GROUP},
        {IDOK, CtrlKind::DefPushButton, "OK", 178, 7, 50, 14, WS_GROUP | WS_TABSTOP},
    };
    for (size_t i = 0; i < 3; ++i) {
        const DlgItemTemplate& item = about->items[i];
        const Expected& e = expected[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(item.id, e.id);
        EXPECT_EQ(item.kind, e.kind);
        EXPECT_EQ(std::string(item.text ? item.text : "<none>"),
                  std::string(e.text ? e.text : "<none>"));
        EXPECT_EQ(std::vector<int>({item.x, item.y, item.cx, item.cy}),
                  std::vector<int>({e.x, e.y, e.cx, e.cy}));
        // Only the listed bits must be present; a control may carry more.
        EXPECT_EQ(item.style & e.styles, e.styles);
    }
    // The first item shows the main frame's icon.
    EXPECT_EQ(about->items[0].iconId, static_cast<UINT>(IDR_MAINFRAME));
}

// The strings the program shows or keeps, read the way the program reads
// them: its name (the title's end and the profile's key) and the document
// string's fields (the title, a new document's name, the file type it would
// register). The command prompts have no status bar to appear in here.
TEST_F(ShellResourcesTest, TheProgramAndDocumentStringsAsTheProgramReadsThem) {
    QuilletRun run;
    ASSERT_TRUE(run.Started());
    EXPECT_STREQ(run.App().m_pszAppName, "Quillet");
    CDocTemplate* docTemplate = run.Doc()->GetDocTemplate();
    ASSERT_NE(docTemplate, nullptr);
    // Each field of the document string with its expected value; an empty docName is the case the
    // comment names.
    const std::vector<std::pair<CDocTemplate::DocStringIndex, std::string>> fields{
        {CDocTemplate::windowTitle, "Quillet"},
        {CDocTemplate::docName, ""},  // so a new document is "Untitled"
        {CDocTemplate::fileNewName, "Quillet"},
        {CDocTemplate::filterName, ""},
        {CDocTemplate::filterExt, ""},
        {CDocTemplate::regFileTypeId, "Quillet.Document"},
        {CDocTemplate::regFileTypeName, "Quillet Document"},
    };
    // Each field must be found and match; the index is printed on failure to show which one
    // differed.
    for (const auto& [index, expected] : fields) {
        CString field;
        EXPECT_TRUE(docTemplate->GetDocString(field, index)) << index;
        EXPECT_EQ(field.str(), expected) << index;
    }
}

// Each icon must list a 32-pixel image first and then a 16-pixel one.
TEST_F(ShellResourcesTest, EachIconHasA32And16Image) {
    for (UINT id : {static_cast<UINT>(IDR_MAINFRAME), static_cast<UINT>(IDR_QUILLETTYPE)}) {
        const IconTemplate* icon = AfxFindIcon(id);
        ASSERT_NE(icon, nullptr) << id;
        std::vector<QSize> sizes;
        // An image path that does not load gives a null QImage whose size matches neither expected
        // size, so an unreadable image fails here.
        for (const char* image : icon->images)
            sizes.push_back(QImage(QString::fromUtf8(image)).size());
        EXPECT_EQ(sizes, (std::vector<QSize>{QSize(32, 32), QSize(16, 16)})) << id;
    }
}

// Checks the version numbers, the flag words, the string block and its strings, the language and
// the code page.
TEST_F(ShellResourcesTest, TheVersionRecord) {
    const VersionTemplate& v = QuilletResources().version;
    // The project's version (1.0.0.1 today), from the top CMakeLists.txt.
    const std::vector<int> project{TOOLS_VERSION_MAJOR, TOOLS_VERSION_MINOR, TOOLS_VERSION_PATCH,
                                   TOOLS_VERSION_TWEAK};
    // Both four-part versions must equal the project's four numbers in the same order.
    EXPECT_EQ(std::vector<int>(v.fileVersion, v.fileVersion + 4), project);
    EXPECT_EQ(std::vector<int>(v.productVersion, v.productVersion + 4), project);
    // The five words are compared as one vector so a failure prints them all.
    EXPECT_EQ(std::vector<DWORD>({v.flagsMask, v.flags, v.os, v.fileType, v.fileSubtype}),
              std::vector<DWORD>({0x3F, 0x1, 0x4, 0x1, 0}));
    EXPECT_STREQ(v.stringBlock, "040904B0");
    // Copying into std::string pairs makes the comparison below compare text, not pointers.
    std::vector<std::pair<std::string, std::string>> strings;
    for (const auto& [name, value] : v.strings)
        strings.emplace_back(name, value);
    // Order counts: the strings must appear in exactly this sequence.
    EXPECT_EQ(strings, (std::vector<std::pair<std::string, std::string>>{
                           {"CompanyName", ""},
                           {"FileDescription", "Quillet MFC Application"},
                           {"FileVersion", TOOLS_VERSION_COMMAS},
                           {"InternalName", "Quillet"},
                           {"LegalTrademarks", ""},
                           {"OriginalFilename", "Quillet.EXE"},
                           {"ProductName", "Quillet Application"},
                           {"ProductVersion", TOOLS_VERSION_COMMAS},
                       }));
    // Both sides are built as uint16_t pairs so the pair types match for EXPECT_EQ.
    EXPECT_EQ(std::make_pair(v.language, v.codePage),
              std::make_pair(std::uint16_t{0x0409}, std::uint16_t{1200}));
}
}  // namespace
