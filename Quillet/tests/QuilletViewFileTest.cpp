// Save File and Load File through the form: the bytes written, the list after
// a load, a missing file, a damaged file, a failed save, and the edit index a
// load leaves behind.
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "AfxModal.h"
#include "FileOps.h"
#include "DrivePath.h"
#include "TestMemoGenerator.h"
#include "QuilletViewFixture.h"

namespace {

using Strings = std::vector<std::string>;

// The file of two memos, "abc" (identifier 0x6202) and an empty one (0x0097).
const std::string kTwoMemoFile(
    "\x02\x00"
    "\x02\x62\x03\x00\x12\x00\x00\x00"
    "\x97\x00\x00\x00\x16\x00\x00\x00"
    "abc\0"
    "\0",
    23);

// Writes texts straight to the memo file, with their identifiers.
void WriteMemoFileOf(const Strings& texts) {
    auto table = std::make_unique<MemoTable>();
    int count = 0;
    for (const std::string& text : texts) {
        AppendMemo(text.c_str(), ComputeMemoId(text.c_str()), count, *table);
    }
    const FileStatus written = WriteMemoFile(MemoFilePath().c_str(), count, *table);
    ASSERT_TRUE(written) << written.message;
}

TEST_F(QuilletViewTest, SaveFileWritesEveryMemo) {
    SaveMemos({"abc", ""});
    Click(IDC_SAVE_FILE);
    EXPECT_EQ(ReadBytes(MemoFile()), kTwoMemoFile);
    EXPECT_TRUE(Messages().empty());
    // List, editor and edit index stay.
    ClickLine(0);
    Type("typed");
    Click(IDC_SAVE_FILE);
    EXPECT_EQ(View().m_editIndex, 0);
    EXPECT_EQ(EditorText(), "typed");
    EXPECT_EQ(Lines(), (Strings{"abc", ""}));
}

TEST_F(QuilletViewTest, LoadFileShowsOneLinePerMemoAndKeepsTheEditor) {
    WriteBytes(MemoFile(), kTwoMemoFile);
    SaveMemos({"x", "y", "z"});
    ClickLine(1);
    Type("typed");
    for (int press = 0; press < 2; ++press) {  // twice: the list is cleared first
        SCOPED_TRACE(press);
        Click(IDC_LOAD_FILE);
        EXPECT_EQ(View().m_memoCount, 2);
        EXPECT_EQ(Memos(), (Strings{"abc", ""}));
        EXPECT_EQ(SlotId(0), 0x6202);
        EXPECT_EQ(SlotId(1), 0x0097);
        EXPECT_FALSE(HasText(2));
        EXPECT_EQ(Lines(), (Strings{"abc", ""}));
        EXPECT_EQ(View().m_editIndex, 1);
        EXPECT_EQ(EditorText(), "typed");
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(QuilletViewTest, LoadFileWithNoFileGivesAnEmptyListSilently) {
    SaveMemos({"x", "y"});
    ClickLine(0);
    Click(IDC_LOAD_FILE);
    EXPECT_EQ(View().m_memoCount, 0);
    EXPECT_TRUE(Lines().empty());
    EXPECT_FALSE(HasText(0));
    EXPECT_EQ(View().m_editIndex, 0);
    EXPECT_EQ(EditorText(), "x");
    EXPECT_TRUE(Messages().empty());
}

#ifndef _WIN32
// A mistyped QUILLET_DRIVE_C: each command that wanted a file on drive C:
// says which folder is missing, that QUILLET_DRIVE_C named it (and its
// value), and how to make it, as memotool does. Load File, silent when only
// the file is missing, speaks up when its folder is missing too.
TEST_F(QuilletViewTest, AMissingDriveCFolderIsNamedWithQuilletDriveC) {
    const std::string typo = sandbox_.Path().toStdString() + "/drive_cc";
    qputenv("QUILLET_DRIVE_C", typo.c_str());
    SetDriveCFolderForTests(typo);
    WriteBytes(WorkFile(RANDOM_SOURCE_FILE), std::string(24000, 'x'));
    SaveMemos({"kept"});
    struct Case {
        int button;
        std::string folder;  // the folder the message must name
    };
    for (const Case& c :
         {Case{IDC_FILL_IN_DATA, typo}, Case{IDC_SAVE_FILE, typo + "/Palm/UserA/ostrel"},
          Case{IDC_LOAD_FILE, typo + "/Palm/UserA/ostrel"}}) {
        SCOPED_TRACE(c.button);
        AfxTest::ClearRecords();
        Click(c.button);
        ASSERT_EQ(Messages().size(), 1u);
        const std::string advice =
            c.folder + ": no such folder (drive C: is the folder QUILLET_DRIVE_C names, " + typo +
            "); create it with mkdir -p";
        EXPECT_NE(Messages()[0].find(advice), std::string::npos) << Messages()[0];
        // Said once, though both logs lie in the missing folder.
        EXPECT_EQ(Messages()[0].find(advice), Messages()[0].rfind(advice)) << Messages()[0];
    }
    EXPECT_FALSE(std::filesystem::exists(typo));
}
#endif

TEST_F(QuilletViewTest, SavedMemosLoadBackExactly) {
    const Strings texts = {"a\nb\rc\xE9", "", std::string(300, 'q'), "line\r\nline"};
    SaveMemos(texts);
    Click(IDC_SAVE_FILE);
    FreeMemoTexts(View().m_memos);
    View().ResetMemoState();
    View().ClearMemoList();
    Click(IDC_LOAD_FILE);
    EXPECT_EQ(Memos(), texts);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(SlotId(k), ComputeMemoId(texts[static_cast<std::size_t>(k)].c_str()));
}

TEST_F(QuilletViewTest, LoadFileOfADamagedFileShowsTheDiagnosis) {
    struct Case {
        const char* name;
        std::string bytes;
        Strings loaded;
        const char* told;
    };
    // The third text loses its NUL, then the count claims more than 10,000.
    const std::string cut = kTwoMemoFile.substr(0, 22);
    const std::string threeCut = [] {
        auto table = std::make_unique<MemoTable>();
        int count = 0;
        for (const char* text : {"one", "two", "three"})
            AppendMemo(text, 1, count, *table);
        WriteMemoFile(MemoFilePath().c_str(), count, *table);
        std::string bytes = ReadBytes(MemoFilePath());
        bytes.pop_back();
        return bytes;
    }();
    const Case cases[] = {
        {"text without its NUL",
         threeCut,
         {"one", "two"},
         "The 2 memos before the damage were loaded."},
        {"second text cut", cut, {"abc"}, "The 1 memo before the damage was loaded."},
        {"count too large",
         std::string("\x11\x27", 2) + kTwoMemoFile.substr(2),
         {},
         "No memo was loaded."},
        {"empty file", "", {}, "No memo was loaded."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AfxTest::ClearRecords();
        WriteBytes(MemoFile(), c.bytes);
        FileStatus expected;
        auto probe = std::make_unique<MemoTable>();
        ReadMemoFile(*probe, MemoFile().c_str(), expected);
        ASSERT_FALSE(expected);

        Click(IDC_LOAD_FILE);
        EXPECT_EQ(Memos(), c.loaded);
        EXPECT_EQ(Lines(), c.loaded);
        ASSERT_EQ(Messages().size(), 1u);
        const std::string message = Messages()[0];
        EXPECT_NE(message.find(expected.message), std::string::npos) << message;
        EXPECT_NE(message.find(MemoFile()), std::string::npos) << message;
        EXPECT_NE(message.find(c.told), std::string::npos) << message;
    }
}

TEST_F(QuilletViewTest, AFailedSaveFileIsReportedAndKeepsTheOldFile) {
    // A memo longer than the file's length field can carry (Save Memo
    // refuses one, so it goes straight into the table): refused whole.
    WriteBytes(MemoFile(), kTwoMemoFile);
    SaveMemos({"fine"});
    const std::string tooLong(40000, 'L');
    AppendMemo(tooLong.c_str(), ComputeMemoId(tooLong.c_str()), View().m_memoCount, View().m_memos);
    View().ShowMemoLine(1);
    Click(IDC_SAVE_FILE);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find(MemoFile()), std::string::npos) << Messages()[0];
    EXPECT_NE(Messages()[0].find("40000 bytes long"), std::string::npos) << Messages()[0];
    EXPECT_EQ(ReadBytes(MemoFile()), kTwoMemoFile);
    EXPECT_EQ(View().m_memoCount, 2);  // nothing in the view changes

    // The handheld user's folder is missing: no file appears, and the reason
    // names the file and the missing folder, and claims no old file.
    AfxTest::ClearRecords();
    ClickLine(1);
    Click(IDC_DELETE_MEMO);
    const std::string folder = std::filesystem::path(MemoFile()).parent_path().string();
    std::filesystem::remove_all(folder);
    Click(IDC_SAVE_FILE);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find(MemoFile()), std::string::npos) << Messages()[0];
    EXPECT_NE(Messages()[0].find("the folder " + folder + " does not exist; nothing was saved"),
              std::string::npos)
        << Messages()[0];
    EXPECT_EQ(Messages()[0].find("old file"), std::string::npos) << Messages()[0];
    EXPECT_FALSE(std::filesystem::exists(MemoFile()));
}

// Every step of the save works but the last: syncing the folder after the
// rename. The memos are in the file then, and the user hears exactly that,
// not that the save failed.
class FolderSyncFails : public ForwardingFileOps {
public:
    std::error_code SyncFolder(const OpenFolder&) override {
        ++calls;
        return std::make_error_code(std::errc::io_error);
    }
    int calls = 0;
};

TEST_F(QuilletViewTest, SaveFileWhoseFolderSyncFailsSaysTheMemosMayNotBeOnDiskYet) {
    WriteBytes(MemoFile(), "old memo file");
    SaveMemos({"abc", ""});
    FolderSyncFails ops;
    View().UseFileOps(ops);
    Click(IDC_SAVE_FILE);

    EXPECT_EQ(ops.calls, 1);
    EXPECT_EQ(ReadBytes(MemoFile()), kTwoMemoFile);
    ASSERT_EQ(Messages().size(), 1u);
    const std::string message = Messages()[0];
    EXPECT_EQ(message.rfind("Save File saved the memos, but they may not be on disk yet.\n\n", 0),
              0u)
        << message;
    EXPECT_NE(message.find(MemoFile()), std::string::npos) << message;
    EXPECT_NE(message.find("could not be synced"), std::string::npos) << message;
    EXPECT_EQ(message.find("could not save"), std::string::npos) << message;
    // Nothing but the memo file in its folder, and the form as it was.
    const std::filesystem::path file(MemoFile());
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, Strings{file.filename().string()});
    EXPECT_EQ(Lines(), (Strings{"abc", ""}));
    EXPECT_EQ(View().m_memoCount, 2);
}

// Paths are in the system's encoding (UTF-8 here), memo texts in code page
// 1252: a message names a path as the system spells it, never as the bytes
// of a memo would read ("zoë", not "zoÃ«").
TEST_F(QuilletViewTest, MessagesNamePathsOutsideAsciiAsTheSystemSpellsThem) {
    const std::string driveC = sandbox_.Path().toStdString() + "/zo\u00EB/drive_c";
    std::filesystem::create_directories(driveC + "/Palm/UserA/ostrel");
    SetDriveCFolderForTests(driveC);  // the sandbox puts it back
    const std::string memoFile = MemoFilePath();
    ASSERT_EQ(memoFile.rfind(driveC, 0), 0u) << memoFile;

    WriteBytes(memoFile, "");  // damaged: Load File names the file
    Click(IDC_LOAD_FILE);
    std::filesystem::remove(memoFile);
    std::filesystem::create_directory(memoFile);  // in the way: Save File names it
    Click(IDC_SAVE_FILE);

    ASSERT_EQ(Messages().size(), 2u);
    for (const std::string& message : Messages()) {
        EXPECT_NE(message.find(memoFile), std::string::npos) << message;
        EXPECT_EQ(message.find("zo\u00C3\u00AB"), std::string::npos) << message;
    }
}

// A memo was selected, then a file with fewer memos was loaded: the edit
// index now lies beyond the count.
class EditIndexBeyondCount : public QuilletViewTest {
protected:
    void SetUp() override {
        QuilletViewTest::SetUp();
        WriteMemoFileOf({"loaded 0", "loaded 1"});
        SaveMemos({"a", "b", "c", "d", "e"});
        ClickLine(4);
        Click(IDC_LOAD_FILE);
        ASSERT_EQ(View().m_memoCount, 2);
        ASSERT_EQ(View().m_editIndex, 4);
        ASSERT_EQ(EditorText(), "e");
    }
};

TEST_F(EditIndexBeyondCount, SaveMemoStoresTheTextAsANewMemo) {
    Type("kept");
    Click(IDC_SAVE_MEMO);
    EXPECT_EQ(Memos(), (Strings{"loaded 0", "loaded 1", "kept"}));
    EXPECT_EQ(Lines(), (Strings{"loaded 0", "loaded 1", "kept"}));
    EXPECT_FALSE(HasText(3));
    EXPECT_FALSE(HasText(4));
    EXPECT_EQ(View().m_editIndex, -1);
    EXPECT_EQ(EditorText(), "");
}

TEST_F(EditIndexBeyondCount, DeleteMemoOnlyEmptiesTheEditor) {
    Click(IDC_DELETE_MEMO);
    EXPECT_EQ(View().m_memoCount, 2);
    EXPECT_EQ(Memos(), (Strings{"loaded 0", "loaded 1"}));
    EXPECT_EQ(Lines(), (Strings{"loaded 0", "loaded 1"}));
    EXPECT_EQ(View().m_editIndex, -1);
    EXPECT_EQ(EditorText(), "");
}

TEST_F(QuilletViewTest, AnEditIndexStillBelowTheCountEditsTheLoadedMemo) {
    WriteMemoFileOf({"loaded 0", "loaded 1", "loaded 2"});
    SaveMemos({"a", "b"});
    ClickLine(1);
    Click(IDC_LOAD_FILE);
    Type("replaced");
    Click(IDC_SAVE_MEMO);
    EXPECT_EQ(Memos(), (Strings{"loaded 0", "replaced", "loaded 2"}));
    EXPECT_EQ(Lines(), (Strings{"loaded 0", "replaced", "loaded 2"}));
}

}  // namespace
