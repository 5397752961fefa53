// The recent-file list: order, size limit, menu texts and the profile.
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

#include "AfxProfile.h"
#include "CRecentFileList.h"

namespace {
// One row of the table: a path, the length limit, and the text expected back.
struct AbbreviateCase {
    const char* path;
    int length;
    const char* shown;
};

// Google Test uses this to describe a failing row by its path and limit.
void PrintTo(const AbbreviateCase& c, std::ostream* out) {
    *out << c.path << " in " << c.length;
}

class Abbreviate : public ::testing::TestWithParam<AbbreviateCase> {};

TEST_P(Abbreviate, KeepsTheNameAndAsMuchOfThePathAsFits) {
    const AbbreviateCase& c = GetParam();
    EXPECT_EQ(AfxAbbreviateName(c.path, c.length), c.shown);
}

// "/home/ann/work/notes/today.txt" is 30 characters, so it fits the 30 limit unchanged. At 20,
// "/.../notes/today.txt" fits exactly. At 19 to 14, only "/.../today.txt" (14 characters) fits. At
// 13, only the name remains. A name longer than the limit, 32 characters against 30, is still
// shown whole. A relative path keeps no leading slash.
INSTANTIATE_TEST_SUITE_P(
    Table, Abbreviate,
    ::testing::Values(AbbreviateCase{"/home/ann/a.txt", 30, "/home/ann/a.txt"},
                      AbbreviateCase{"/home/ann/work/notes/today.txt", 30,
                                     "/home/ann/work/notes/today.txt"},
                      AbbreviateCase{"/home/ann/work/notes/today.txt", 20, "/.../notes/today.txt"},
                      AbbreviateCase{"/home/ann/work/notes/today.txt", 19, "/.../today.txt"},
                      AbbreviateCase{"/home/ann/work/notes/today.txt", 14, "/.../today.txt"},
                      AbbreviateCase{"/home/ann/work/notes/today.txt", 13, "today.txt"},
                      AbbreviateCase{"/a/a-very-long-file-name-indeed.txt", 30,
                                     "a-very-long-file-name-indeed.txt"},
                      AbbreviateCase{"relative/folder/and/file.txt", 16, ".../and/file.txt"}));

// The profile is removed before and after each test, so lists stored by one test never reach
// another.
class RecentFileListTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string reason;
        AfxRemoveProfile(m_profile, reason);
    }
    void TearDown() override {
        std::string reason;
        AfxRemoveProfile(m_profile, reason);
    }
    const AfxProfileName m_profile{"Framework Tests", "RecentFiles"};
};

TEST_F(RecentFileListTest, NewestFirstAtMostSizeAndNoDuplicates) {
    // Holds at most four entries, stored in the section "Recent File List" under keys File1, File2
    // and so on. Menu texts are abbreviated to 30 characters.
    CRecentFileList list(4, "Recent File List", "File%d", 30);
    for (const char* path : {"/d/1", "/d/2", "/d/3", "/d/4", "/d/5"})
        list.Add(path);
    // The fifth Add pushes the oldest, /d/1, out of the list.
    ASSERT_EQ(list.GetCount(), 4);
    EXPECT_EQ(list[0].str(), "/d/5");
    EXPECT_EQ(list[3].str(), "/d/2");

    list.Add("/d/3");  // moves up, nothing drops out
    ASSERT_EQ(list.GetCount(), 4);
    EXPECT_EQ(list[0].str(), "/d/3");
    EXPECT_EQ(list[1].str(), "/d/5");
    EXPECT_EQ(list[2].str(), "/d/4");
    EXPECT_EQ(list[3].str(), "/d/2");

    // Removing index 1 drops /d/5. Index 7 is out of range and changes nothing, so the count goes
    // from 4 to 3.
    list.Remove(1);
    list.Remove(7);
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list[1].str(), "/d/4");
}

TEST_F(RecentFileListTest, RelativePathsAreStoredAbsolute) {
    CRecentFileList list(4, "Recent File List", "File%d", 30);
    list.Add("notes.txt");
    // A relative path is resolved against the current folder when it is added.
    EXPECT_EQ(list[0].str(), (QDir::currentPath() + "/notes.txt").toStdString());
    // A file in the current folder shows by its name alone.
    EXPECT_EQ(list.GetMenuText(0).str(), "&1 notes.txt");
}

TEST_F(RecentFileListTest, MenuTextNumbersAbbreviatesAndDoublesAmpersands) {
    CRecentFileList list(4, "Recent File List", "File%d", 30);
    list.Add("/srv/A&B/x.txt");
    list.Add("/home/ann/work/notes/2024/today.txt");
    // The 35-character path is shortened to fit 30, and each text is prefixed with "&n " numbered
    // from 1.
    EXPECT_EQ(list.GetMenuText(0).str(), "&1 /.../work/notes/2024/today.txt");
    // The ampersand is doubled so that the menu shows it instead of taking it as a mnemonic.
    EXPECT_EQ(list.GetMenuText(1).str(), "&2 /srv/A&&B/x.txt");
}

TEST_F(RecentFileListTest, WritesFileNumbersFromOneAndReadsThemBack) {
    {
        CRecentFileList list(4, "Recent File List", "File%d", 30);
        list.Add("/d/old");
        list.Add("/d/new");
        // The newest entry is written as File1.
        list.WriteList(m_profile);
    }
    {
        std::unique_ptr<QSettings> settings = AfxOpenProfile(m_profile);
        EXPECT_EQ(settings->value("Recent File List/File1").toString(), "/d/new");
        EXPECT_EQ(settings->value("Recent File List/File2").toString(), "/d/old");
        EXPECT_FALSE(settings->contains("Recent File List/File3"));
        // The empty File3 is skipped on reading, so File4 becomes the third entry and the count is
        // 3, not 4.
        settings->setValue("Recent File List/File3", "");  // a gap is skipped
        settings->setValue("Recent File List/File4", "/d/oldest");
    }
    CRecentFileList list(4, "Recent File List", "File%d", 30);
    list.ReadList(m_profile);
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list[2].str(), "/d/oldest");

    // A shorter list rewrites the whole section.
    list.Remove(0);
    list.Remove(0);
    // Only /d/oldest is left. Writing removes the old File2 and later keys, so nothing stale
    // survives.
    list.WriteList(m_profile);
    std::unique_ptr<QSettings> settings = AfxOpenProfile(m_profile);
    EXPECT_EQ(settings->value("Recent File List/File1").toString(), "/d/oldest");
    EXPECT_FALSE(settings->contains("Recent File List/File2"));
}

// Removing the profile deletes the ini file and the folder left empty. Removing it again still
// returns true.
TEST_F(RecentFileListTest, RemovingTheProfileDeletesTheIniFileAndEmptyFolder) {
    QString fileName;
    {
        std::unique_ptr<QSettings> settings = AfxOpenProfile(m_profile);
        settings->setValue("Settings/PreviewPages", 2);
        settings->sync();
        fileName = settings->fileName();
    }
    ASSERT_TRUE(QFileInfo::exists(fileName));
    EXPECT_TRUE(fileName.endsWith("/Framework Tests/RecentFiles.ini")) << fileName.toStdString();
    std::string reason;
    ASSERT_TRUE(AfxRemoveProfile(m_profile, reason)) << reason;
    EXPECT_FALSE(QFileInfo::exists(fileName));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(fileName).path()));
    // Removing it again is no error.
    EXPECT_TRUE(AfxRemoveProfile(m_profile, reason));
}
}  // namespace
