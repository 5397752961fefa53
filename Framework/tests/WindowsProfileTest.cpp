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
        m_companyExisted = KeyExists(kCompany);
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
    bool m_companyExisted = false;  // something else lives under the company key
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

// Both flag characters; a neighbour under the same company key survives, and
// the company key goes only when it is left empty.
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

    // Left empty, the company key goes too (seen only where nothing else
    // lives under it, as in CI's fresh Wine prefix).
    WindowsRegistry::DeleteTree(kNeighbour);
    SetStringValue(kApp + L"\\Settings", L"PreviewPages", L"2");
    {
        AppRun run({"/Unregister"});
        EXPECT_FALSE(run.Started());
    }
    EXPECT_FALSE(KeyExists(kApp));
    if (!m_companyExisted) {
        EXPECT_FALSE(KeyExists(kCompany));
    }
    EXPECT_TRUE(KeyExists(kSoftware));
}

// A slash starts a flag on Windows: "/dde" is the flag, not a file named
// "dde" that would fail to open.
TEST_F(WindowsProfileTest, ASlashStartsAFlag) {
    AppRun run({"/dde"});
    ASSERT_TRUE(run.Started());
    EXPECT_EQ(run.Title().toStdString(), "Untitled - Tester");
}
}  // namespace
