// Windows only: the profile is the registry key
// HKEY_CURRENT_USER\Software\Local AppWizard-Generated Applications\<app>,
// read back here through the registry API itself (not QSettings, which the
// framework uses), and -Unregister or /Unregister removes that key and
// nothing beside it.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "AppTestKit.h"
#include "CRecentFileList.h"
#include "WindowsRegistry.h"

namespace {
using WindowsRegistry::KeyExists;
using WindowsRegistry::StringValue;

const std::wstring kSoftware = L"Software";
const std::wstring kCompany = L"Software\\Local AppWizard-Generated Applications";
const std::wstring kApp = kCompany + L"\\Tester";
const std::wstring kNeighbour = kCompany + L"\\Tester Neighbour";

void SetStringValue(const std::wstring& key, const std::wstring& name, const std::wstring& value) {
    ASSERT_TRUE(WindowsRegistry::SetStringValue(key, name, value));
}

class WindowsProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAppTestKit();
        // Only the test program's own keys: Quillet's settings may live
        // beside them on a developer's machine.
        WindowsRegistry::DeleteTree(kApp);
        WindowsRegistry::DeleteTree(kNeighbour);
        ASSERT_TRUE(m_dir.isValid());
        m_doc = QDir::toNativeSeparators(m_dir.filePath("doc.memo")).toStdString();
        QFile file(QString::fromStdString(m_doc));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    void TearDown() override {
        ResetAppTestKit();
        WindowsRegistry::DeleteTree(kApp);
        WindowsRegistry::DeleteTree(kNeighbour);
    }

    QTemporaryDir m_dir;
    std::string m_doc;
};

TEST_F(WindowsProfileTest, RecentFilesAreWrittenToTheRegistryKeyWithBackslashes) {
    {
        AppRun run({m_doc});
        ASSERT_TRUE(run.Started());
    }  // the exit step writes the profile
    const std::optional<std::wstring> first = StringValue(kApp + L"\\Recent File List", L"File1");
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first, QString::fromStdString(m_doc).toStdWString());
    EXPECT_NE(first->find(L":\\"), std::wstring::npos);
    EXPECT_EQ(first->find(L'/'), std::wstring::npos);
}

// Both flag characters; a neighbour under the same company key survives.
// (Whether the company key goes once empty is not checked: Quillet's own
// tests, running beside these, write under it.)
TEST_F(WindowsProfileTest, UnregisterRemovesTheApplicationsKeyAndNothingBesideIt) {
    for (const char* flag : {"-Unregister", "/Unregister", "/unregserver"}) {
        SCOPED_TRACE(flag);
        SetStringValue(kApp + L"\\Recent File List", L"File1", L"C:\\earlier\\run.memo");
        SetStringValue(kNeighbour, L"Kept", L"yes");
        {
            AppRun run({flag});
            EXPECT_FALSE(run.Started());
        }
        EXPECT_FALSE(KeyExists(kApp));
        EXPECT_EQ(StringValue(kNeighbour, L"Kept"), std::optional<std::wstring>(L"yes"));
        EXPECT_TRUE(KeyExists(kSoftware));
        ResetAppTestKit();
    }

    // The last section goes with the rest of the key.
    SetStringValue(kApp + L"\\Settings", L"PreviewPages", L"2");
    {
        AppRun run({"/Unregister"});
        EXPECT_FALSE(run.Started());
    }
    EXPECT_FALSE(KeyExists(kApp));
    EXPECT_TRUE(KeyExists(kSoftware));
}

// A slash starts a flag on Windows: "/dde" is the flag, not a file named
// "dde" that would fail to open.
TEST_F(WindowsProfileTest, ASlashStartsAFlag) {
    AppRun run({"/dde"});
    ASSERT_TRUE(run.Started());
    EXPECT_EQ(run.Title().toStdString(), "Untitled - Tester");
}

// Recent-file menu texts keep the drive or the UNC share and the name, with
// backslashes; the same file named in another case is one entry.
TEST(WindowsRecentFiles, DriveLettersUncRootsAndCase) {
    const struct {
        const char* path;
        int length;
        const char* shown;
    } cases[] = {
        {"C:\\Users\\ann\\work\\notes\\today.txt", 40, "C:\\Users\\ann\\work\\notes\\today.txt"},
        {"C:\\Users\\ann\\work\\notes\\today.txt", 30, "C:\\...\\work\\notes\\today.txt"},
        {"C:\\Users\\ann\\work\\notes\\today.txt", 20, "C:\\...\\today.txt"},
        {"C:/Users/ann/work/notes/today.txt", 20, "C:/...\\today.txt"},
        {"\\\\server\\share\\folder\\sub\\file.txt", 30, "\\\\server\\share\\...\\file.txt"},
        {"\\\\server\\share\\folder\\sub\\file.txt", 20, "file.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(AfxAbbreviateName(c.path, c.length), c.shown);
    }

    CRecentFileList list(4, "Recent File List", "File%d", 30);
    list.Add("C:\\Data\\Memo.dat");
    list.Add("c:/data/MEMO.DAT");
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list[0].str(), "C:\\data\\MEMO.DAT");
    list.Add("\\\\server\\share\\memo.dat");
    EXPECT_EQ(list[0].str(), "\\\\server\\share\\memo.dat");
}
}  // namespace
