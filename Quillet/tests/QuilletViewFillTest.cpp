// Fill In Data through the form: the dialog's defaults, the generated memos
// and their list lines, the window of memos left out, the logs, and every way
// a run is refused or fails (the view then stays as it was).
#include <QTest>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "AfxModal.h"
#include "FileSizeLimit.h"
#include "CDialog.h"
#include "QuilletViewFixture.h"
#include "TestMemoGenerator.h"

namespace {

using Strings = std::vector<std::string>;

// count printable characters, the same for every call (no CR or LF, which
// the source's CR LF reading would fold).
std::string RandomCharacters(std::size_t count) {
    // Fixed seed, so every call with the same count gives the same characters and a test can
    // rebuild any memo from source_. Each step keeps the state's high bits and maps them onto 95
    // values starting at 32, so every character lies between space and '~'.
    std::string characters(count, ' ');
    unsigned state = 12345;
    for (char& c : characters) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(32 + (state >> 16) % 95);
    }
    return characters;
}

std::string MemoText(int i, const std::string& source, int S) {
    char prefix[32];
    // Memo i's text is the 13-character prefix (the number padded to four digits, then four
    // spaces) followed by the i-th block of S source characters. For i = 3 and S = 10 that is
    // "MEMO#0003    " plus source characters 30 to 39. With S = 120 this gives the 133 characters
    // of the defaults test.
    std::snprintf(prefix, sizeof prefix, "MEMO#%.4d    ", i);
    return prefix + source.substr(static_cast<std::size_t>(i) * static_cast<std::size_t>(S),
                                  static_cast<std::size_t>(S));
}

// Fill In Data tests: each one scripts the dialog with AnswerDialog before clicking the button,
// and compares the view with the Snapshot taken at the end of SetUp.
class FillInDataTest : public QuilletViewTest {
protected:
    void SetUp() override {
        QuilletViewTest::SetUp();
        // Something in the view that a refused run must leave alone.
        SaveMemos({"old one", "old two"});
        ClickLine(1);
        Type("typed, not saved");
        // Taken after the typing, so before_.editIndex is 1 and before_.editor holds the unsaved
        // text.
        before_ = Snapshot();
    }

    void UseSource(std::size_t characters) {
        source_ = RandomCharacters(characters);
        WriteBytes(WorkFile(RANDOM_SOURCE_FILE), source_);
    }

    // Queues the user's answer to the dialog: the three fields (unless
    // empty: then the defaults stay) and a click on OK or Cancel.
    void AnswerDialog(const std::string& n, const std::string& s, const std::string& d,
                      int button = IDOK) {
        // The strings are copied into the script because it runs only when Click opens the dialog,
        // after AnswerDialog's arguments are gone.
        AfxTest::AnswerNextDialog([=, this](CDialog& dialog) {
            ++dialogsShown_;
            CString text;
            // The fields are read before any of them is changed, so shownValues_ holds what each
            // dialog opened with, three entries per dialog.
            for (int id : {IDC_MEMO_COUNT, IDC_MEMO_SIZE, IDC_DIFFERENCES}) {
                dialog.GetDlgItem(id)->GetWindowText(text);
                shownValues_.push_back(text.str());
            }
            if (!n.empty()) dialog.GetDlgItem(IDC_MEMO_COUNT)->SetWindowText(n.c_str());
            if (!s.empty()) dialog.GetDlgItem(IDC_MEMO_SIZE)->SetWindowText(s.c_str());
            if (!d.empty()) dialog.GetDlgItem(IDC_DIFFERENCES)->SetWindowText(d.c_str());
            // A real mouse click on the button, so the dialog's own OK or Cancel handling,
            // including its checks of the fields, decides what happens.
            QTest::mouseClick(dialog.GetDlgItem(button)->GetSafeHwnd(), Qt::LeftButton);
        });
    }

    struct ViewState {
        Strings memos, lines;
        std::string editor;
        int editIndex;
        // Defaulted comparison over all four members, so ExpectRefused can compare the whole state
        // at once.
        bool operator==(const ViewState&) const = default;
    };
    ViewState Snapshot() const { return {Memos(), Lines(), EditorText(), View().m_editIndex}; }

    // Both logs are on drive C. ReadBytes gives "<missing>" for an absent file, so an expected ""
    // means the log exists and is empty.
    std::string IdLog() const { return ReadBytes(DriveCFile("hashout.tst")); }
    std::string MemoLog() const { return ReadBytes(DriveCFile("memoout.txt")); }

    // The view as before, and both logs left empty.
    void ExpectRefused() {
        EXPECT_TRUE(Snapshot() == before_);
        EXPECT_EQ(IdLog(), "");
        EXPECT_EQ(MemoLog(), "");
    }

    std::string source_;
    ViewState before_;
    int dialogsShown_ = 0;
    Strings shownValues_;
};

TEST_F(FillInDataTest, TheDefaultsGenerate200MemosOf133Characters) {
    UseSource(24000);
    AnswerDialog("", "", "");
    Click(IDC_FILL_IN_DATA);
    // The dialog opened with 200 memos, 120 characters and 0 differences; 200 times 120 is the
    // 24000 characters the source holds.
    EXPECT_EQ(shownValues_, (Strings{"200", "120", "0"}));
    ASSERT_EQ(View().m_memoCount, 200);
    std::string idLog, memoLog;
    for (int i = 0; i < 200; ++i) {
        const std::string text = MemoText(i, source_, 120);
        ASSERT_EQ(SlotText(i), text) << i;
        ASSERT_EQ(SlotId(i), ComputeMemoId(text.c_str())) << i;
        // A list line is the first 40 characters followed by "..."; these texts are 133 characters
        // long.
        ASSERT_EQ(Lines()[static_cast<std::size_t>(i)], text.substr(0, 40) + "...") << i;
        // Expected logs: the memo log has each text, a tab and CR LF; the id log has the memo
        // number, a tab, the identifier and CR LF.
        memoLog += text + "\t\r\n";
        idLog += std::to_string(i) + "\t" + std::to_string(SlotId(i)) + "\r\n";
    }
    EXPECT_FALSE(HasText(200));
    EXPECT_EQ(View().m_memoList.GetCount(), 200);
    // The run clears the selection.
    EXPECT_EQ(View().m_editIndex, -1);
    EXPECT_EQ(EditorText(), before_.editor);  // the editor is left as it was
    EXPECT_EQ(MemoLog(), memoLog);
    EXPECT_EQ(IdLog(), idLog);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(FillInDataTest, EveryRunsDialogShowsTheDefaultsNotTheLastAnswer) {
    UseSource(24000);
    AnswerDialog("5", "6", "0");
    Click(IDC_FILL_IN_DATA);
    ASSERT_EQ(View().m_memoCount, 5);
    AnswerDialog("", "", "");
    Click(IDC_FILL_IN_DATA);
    // Six values: the second dialog showed 200, 120 and 0 again, not the 5, 6 and 0 typed the time
    // before.
    EXPECT_EQ(shownValues_, (Strings{"200", "120", "0", "200", "120", "0"}));
    EXPECT_EQ(View().m_memoCount, 200);
    EXPECT_EQ(dialogsShown_, 2);
}

TEST_F(FillInDataTest, DifferencesLeaveOutAWindowOfMemos) {
    // 200 memos of 10 characters use exactly the 2000 source characters.
    UseSource(2000);
    AnswerDialog("200", "10", "10");
    Click(IDC_FILL_IN_DATA);
    // Ten differences leave out five memos, numbers 190 to 194. The later memos move down, so slot
    // 190 holds memo 195 and slot 194 holds memo 199.
    ASSERT_EQ(View().m_memoCount, 195);
    EXPECT_EQ(SlotText(189), MemoText(189, source_, 10));
    EXPECT_EQ(SlotText(190), MemoText(195, source_, 10));
    EXPECT_EQ(SlotText(194), MemoText(199, source_, 10));
    EXPECT_EQ(Lines()[190], MemoText(195, source_, 10));  // 23 characters: shown whole
    std::string numbers;
    for (int i = 0; i < 200; ++i) {
        // The id log lists only the memos kept, each under its own number, so it jumps from 189 to
        // 195.
        if (i < 190 || i >= 195) {
            numbers += std::to_string(i) + "\t" +
                       std::to_string(ComputeMemoId(MemoText(i, source_, 10).c_str())) + "\r\n";
        }
    }
    EXPECT_EQ(IdLog(), numbers);
}

TEST_F(FillInDataTest, SizeZeroGivesThePrefixAlone) {
    // No source characters are needed when the size is 0.
    UseSource(0);
    AnswerDialog("10", "0", "0");
    Click(IDC_FILL_IN_DATA);
    ASSERT_EQ(View().m_memoCount, 10);
    EXPECT_EQ(SlotText(0), "MEMO#0000    ");
    // The identifier of the bare prefix is compared with a fixed value, and again in the id log's
    // first line, whose 8 characters are "0", a tab, "2595" and CR LF.
    EXPECT_EQ(SlotId(0), 2595);
    EXPECT_EQ(SlotText(9), "MEMO#0009    ");
    EXPECT_EQ(IdLog().substr(0, 8), "0\t2595\r\n");
}

TEST_F(FillInDataTest, NoMemosEmptiesTheView) {
    UseSource(0);
    AnswerDialog("0", "", "");
    // Zero memos still replace the two old ones, leaving an empty table and list; both logs exist
    // but hold nothing.
    Click(IDC_FILL_IN_DATA);
    EXPECT_EQ(View().m_memoCount, 0);
    EXPECT_TRUE(Lines().empty());
    EXPECT_FALSE(HasText(0));
    EXPECT_EQ(View().m_editIndex, -1);
    EXPECT_EQ(EditorText(), before_.editor);
    EXPECT_EQ(IdLog(), "");
    EXPECT_EQ(MemoLog(), "");
}

TEST_F(FillInDataTest, JustUnderTheCharacterLimitIsAccepted) {
    // 249 memos of 200 characters need 49800. The next test asks for 250 of 200, which is 50000
    // and is refused, so the limit lies between the two.
    UseSource(49800);
    AnswerDialog("249", "200", "0");
    Click(IDC_FILL_IN_DATA);
    EXPECT_EQ(View().m_memoCount, 249);
    EXPECT_EQ(SlotText(248), MemoText(248, source_, 200));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(FillInDataTest, TooManyCharactersIsRefusedWhicheverButton) {
    UseSource(60000);
    // The warning offers OK and Cancel, and the run is refused on either answer; the answer is
    // queued before the click so that the message box uses it.
    for (int answer : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(answer);
        AfxTest::ClearRecords();
        AnswerDialog("250", "200", "0");
        AfxTest::AnswerNextMessageBox(answer);
        Click(IDC_FILL_IN_DATA);
        ASSERT_EQ(AfxTest::MessageBoxesShown().size(), 1u);
        EXPECT_EQ(AfxTest::MessageBoxesShown()[0].text, "Too many characters required!!!");
        EXPECT_EQ(AfxTest::MessageBoxesShown()[0].type, MB_OKCANCEL);
        ExpectRefused();
    }
}

TEST_F(FillInDataTest, CancelLeavesTheViewAndEmptiesTheLogs) {
    UseSource(24000);
    // Logs from an earlier run are emptied even though Cancel ends this run, as ExpectRefused
    // checks.
    WriteBytes(DriveCFile("hashout.tst"), "from an earlier run\r\n");
    WriteBytes(DriveCFile("memoout.txt"), "from an earlier run\r\n");
    AnswerDialog("10", "5", "0", IDCANCEL);
    Click(IDC_FILL_IN_DATA);
    EXPECT_EQ(dialogsShown_, 1);
    ExpectRefused();
    EXPECT_TRUE(Messages().empty());
}

TEST_F(FillInDataTest, AShortSourceIsRefusedBeforeTheViewChanges) {
    // The defaults need 200 times 120 = 24000 characters. The message names the file, the 100
    // characters it holds and the 24000 needed.
    UseSource(100);
    AnswerDialog("", "", "");
    Click(IDC_FILL_IN_DATA);
    ASSERT_EQ(Messages().size(), 1u);
    const std::string message = Messages()[0];
    EXPECT_NE(message.find("random.dat"), std::string::npos) << message;
    EXPECT_NE(message.find("100 characters"), std::string::npos) << message;
    EXPECT_NE(message.find("24000"), std::string::npos) << message;
    ExpectRefused();
}

TEST_F(FillInDataTest, AMissingSourceIsReportedAndNoDialogShows) {
    // The message names the folder searched, the working folder, by its full
    // path, spelt as the system spells it (also outside ASCII).
    for (const char* folder : {"plain", "zo\u00EB"}) {
        SCOPED_TRACE(folder);
        AfxTest::ClearRecords();
        const std::filesystem::path work = std::filesystem::path(WorkFile(folder));
        std::filesystem::create_directory(work);
        // The working folder moves into the new subfolder, which holds no source file; the
        // sandbox's Leave puts the old working folder back.
        std::filesystem::current_path(work);
        AnswerDialog("", "", "");
        Click(IDC_FILL_IN_DATA);
        EXPECT_EQ(dialogsShown_, 0);
        // The source is found missing before the dialog opens, so the queued answer is removed
        // here; otherwise TearDown would report it unused.
        AfxTest::TakeDialogScript();  // the answer nobody asked for
        ASSERT_EQ(Messages().size(), 1u);
        const std::string expected = (work / RANDOM_SOURCE_FILE).string() + ": cannot open";
        EXPECT_NE(Messages()[0].find(expected), std::string::npos) << Messages()[0];
        ExpectRefused();
    }
}

TEST_F(FillInDataTest, ALogThatCannotBeCreatedIsReported) {
    UseSource(24000);
    // The logs are created before the dialog opens, so a log that cannot be created means no
    // dialog is shown, and the scripted answer is removed below.
    std::filesystem::create_directory(DriveCFile("memoout.txt"));  // a folder in its way
    AnswerDialog("", "", "");
    Click(IDC_FILL_IN_DATA);
    EXPECT_EQ(dialogsShown_, 0);
    AfxTest::TakeDialogScript();
    ASSERT_EQ(Messages().size(), 1u);
    // The log's path as the system spells it ("\" on Windows); the reason's
    // words are the system's.
    const std::string log =
        std::filesystem::path(DriveCFile("memoout.txt")).make_preferred().string();
    EXPECT_NE(Messages()[0].find(log), std::string::npos) << Messages()[0];
    // The view is compared, but the logs are not, since one of them is a folder.
    EXPECT_TRUE(Snapshot() == before_);
}

#ifdef __linux__
TEST_F(FillInDataTest, ALogWriteThatFailsIsReportedAfterTheRun) {
    // Ten memos of 5 characters need 50 source characters.
    UseSource(50);
    AnswerDialog("10", "5", "0");
    {
        // The disk fills up while the logs are written (ten lines of
        // either log do not fit in 64 bytes).
        const FileSizeLimit full(64);
        // The limit holds only during the click and ends with the block, before the checks read
        // the logs.
        Click(IDC_FILL_IN_DATA);
    }
    EXPECT_EQ(View().m_memoCount, 10);  // the memos themselves are fine
    EXPECT_EQ(Lines().size(), 10u);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("logs"), std::string::npos) << Messages()[0];
    // The message names the id log's path.
    EXPECT_NE(Messages()[0].find(DriveCFile("hashout.tst")), std::string::npos) << Messages()[0];
}
#endif

TEST_F(FillInDataTest, AnInvalidFieldKeepsTheDialogOpenUntilTheValuesAreValid) {
    UseSource(1000);
    // One script clicks OK three times. A dialog with an invalid field stays open and shows a
    // message, so the later clicks reach the same dialog.
    AfxTest::AnswerNextDialog([](CDialog& dialog) {
        auto ok = [&] {
            QTest::mouseClick(dialog.GetDlgItem(IDOK)->GetSafeHwnd(), Qt::LeftButton);
        };
        // An empty count gives "Please enter an integer."
        dialog.GetDlgItem(IDC_MEMO_COUNT)->SetWindowText("");
        ok();
        dialog.GetDlgItem(IDC_MEMO_COUNT)->SetWindowText("20");
        // 1001 differences is out of range and gives the second message.
        dialog.GetDlgItem(IDC_DIFFERENCES)->SetWindowText("1001");
        ok();
        dialog.GetDlgItem(IDC_MEMO_SIZE)->SetWindowText("30");
        // Now the fields are valid: 20 memos of 30 characters need 600 of the 1000 source
        // characters, and 4 differences leave out two memos.
        dialog.GetDlgItem(IDC_DIFFERENCES)->SetWindowText("4");
        ok();
    });
    Click(IDC_FILL_IN_DATA);
    EXPECT_EQ(Messages(),
              (Strings{"Please enter an integer.", "Please enter an integer between 0 and 1000."}));
    ASSERT_EQ(View().m_memoCount, 18);  // memos 16 and 17 of 20 left out
    // Slot 16 holds memo 18, the first memo after the window that was left out.
    EXPECT_EQ(SlotText(16), MemoText(18, source_, 30));
}

}  // namespace
