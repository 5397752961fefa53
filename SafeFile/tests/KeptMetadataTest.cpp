// What a save keeps of the old file besides its bytes, and what it refuses:
// ACL and extended attributes, the group and the mode, a read-only file, a
// file changed or renamed over during the run, names near the length limit,
// the folder sync after the rename, the sweep's owner rule and the named copy
// where a file system has no unnamed files. Both writers of the layer: the
// whole-file replace (the memo database, the logs) and the rewrite of a
// header through EditedFile (Defshift). POSIX only (Linux for the ACL).
#include "AtomicFile.h"
#include "EditedFile.h"
#include "KeptAttributes.h"
#include "TempNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <grp.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The real file system, with a hook before every step that matters here: a
// test can fail a step or act in the middle of the run. Steps are recorded
// in order, with the folder handle of the folder steps.
class HookedOps final : public ForwardingFileOps {
public:
    std::function<std::error_code(const std::string& step)> before;
    // Changes what Inspect tells of a name (the sweep's owner check).
    std::function<void(const std::string& name, FileFacts& facts)> inspected;
    std::vector<std::string> steps;
    std::vector<FileHandle> folders;  // the folder of each folder step, else kNoFileHandle
    std::uint64_t groupId = ~std::uint64_t{0};  // GroupId() to report; the real one if unset

    std::error_code Inspect(const OpenFolder& folder, const std::string& name,
                            FileFacts& facts) override {
        const std::error_code error = Run("inspect", folder.handle, [&] {
            return ForwardingFileOps::Inspect(folder, name, facts);
        });
        if (!error && inspected) inspected(name, facts);
        return error;
    }
    std::error_code CreateUnnamedTemp(const OpenFolder& folder, TempFile& temp) override {
        return Run("create unnamed", folder.handle,
                   [&] { return ForwardingFileOps::CreateUnnamedTemp(folder, temp); });
    }
    std::error_code CreateTemp(const OpenFolder& folder, const std::string& target,
                               TempFile& temp) override {
        return Run("create", folder.handle,
                   [&] { return ForwardingFileOps::CreateTemp(folder, target, temp); });
    }
    std::error_code SetOwner(FileHandle handle, std::uint64_t owner, std::uint64_t group) override {
        return Run(owner == kKeepOwner ? "set group" : "set owner", kNoFileHandle,
                   [&] { return ForwardingFileOps::SetOwner(handle, owner, group); });
    }
    std::error_code Write(FileHandle handle, const ByteRange* ranges, std::size_t count) override {
        return Run("write", kNoFileHandle,
                   [&] { return ForwardingFileOps::Write(handle, ranges, count); });
    }
    std::error_code WriteAt(FileHandle handle, std::uint64_t offset, const char* data,
                            std::size_t size, std::size_t& written) override {
        return Run("write at", kNoFileHandle,
                   [&] { return ForwardingFileOps::WriteAt(handle, offset, data, size, written); });
    }
    std::error_code Replace(const OpenFolder& folder, const std::string& from,
                            const std::string& to) override {
        return Run("replace", folder.handle,
                   [&] { return ForwardingFileOps::Replace(folder, from, to); });
    }
    std::error_code SyncFolder(const OpenFolder& folder) override {
        return Run("sync folder", folder.handle,
                   [&] { return ForwardingFileOps::SyncFolder(folder); });
    }
    std::error_code Remove(const OpenFolder& folder, const std::string& name) override {
        return Run("remove", folder.handle,
                   [&] { return ForwardingFileOps::Remove(folder, name); });
    }
    std::uint64_t GroupId() override {
        return groupId != ~std::uint64_t{0} ? groupId : ForwardingFileOps::GroupId();
    }

private:
    template <typename Step>
    std::error_code Run(const char* name, FileHandle folder, Step step) {
        steps.emplace_back(name);
        folders.push_back(folder);
        if (before) {
            if (const std::error_code error = before(name)) return error;
        }
        return step();
    }
};

// The two writers of the layer, each replacing the whole file with text.
enum class Writer { kReplace, kRewrite };

const char* NameOf(Writer writer) {
    return writer == Writer::kReplace ? "whole-file replace" : "EditedFile rewrite";
}

FileStatus Save(Writer writer, const std::string& path, const std::string& text, FileOps& ops) {
    if (writer == Writer::kReplace) {
        const ByteRange range{text.data(), text.size()};
        return ReplaceFileContents(path, &range, 1, ops);
    }
    EditedFile file(ops);
    if (FileStatus opened = file.Open(path); !opened) return opened;
    std::uint64_t size = 0;
    char buffer[4096];
    for (std::size_t got = 1; got > 0;) {
        if (FileStatus read = file.Read(buffer, sizeof buffer, got); !read) return read;
        size += got;
    }
    return file.ReplaceRange(0, size, text);
}

// The access ACL as the kernel stores it: version 2, then (tag, permissions,
// id) entries in the kernel's order.
struct AclEntry {
    std::uint16_t tag;
    std::uint16_t permissions;
    std::uint32_t id;
};
constexpr std::uint16_t kUserObj = 0x01, kUser = 0x02, kGroupObj = 0x04, kMask = 0x10,
                        kOther = 0x20;
constexpr std::uint32_t kNoId = 0xFFFFFFFFu;
constexpr char kAccessAcl[] = "system.posix_acl_access";

std::string AclBytes(const std::vector<AclEntry>& entries) {
    std::string bytes;
    auto put = [&](std::uint32_t value, int width) {
        for (int i = 0; i < width; ++i)
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    put(2, 4);
    for (const AclEntry& e : entries) {
        put(e.tag, 2);
        put(e.permissions, 2);
        put(e.id, 4);
    }
    return bytes;
}

// The permissions of the entry with tag in ACL bytes; -1 when there is none.
int AclPermissions(const std::string& acl, std::uint16_t tag) {
    for (std::size_t at = 4; at + 8 <= acl.size(); at += 8) {
        const unsigned low = static_cast<unsigned char>(acl[at]);
        const unsigned high = static_cast<unsigned char>(acl[at + 1]);
        const unsigned got = low | (high << 8);
        if (got == tag) {
            return static_cast<unsigned char>(acl[at + 2]) |
                   (static_cast<unsigned char>(acl[at + 3]) << 8);
        }
    }
    return -1;
}

std::string Attribute(const std::string& path, const char* name) {
    std::string value(4096, '\0');
    const ssize_t n = ::getxattr(path.c_str(), name, value.data(), value.size());
    if (n < 0) return "<none: " + std::string(std::strerror(errno)) + ">";
    value.resize(static_cast<std::size_t>(n));
    return value;
}

long DeadProcessId() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return static_cast<long>(child);
}

class KeptMetadataTest : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> serial{0};
        static const unsigned run = std::random_device{}();
        folder = fs::temp_directory_path() /
                 ("kept_metadata_test_" + std::to_string(run) + "_" + std::to_string(serial++));
        fs::create_directories(folder);
        path = (folder / "limits.h").string();
        ::umask(022);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    static void Put(const std::string& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }
    static std::string Slurp(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::string bytes(static_cast<std::size_t>(fs::file_size(file)), '\0');
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return bytes;
    }
    static struct stat Stat(const std::string& file) {
        struct stat info {};
        EXPECT_EQ(::lstat(file.c_str(), &info), 0) << file;
        return info;
    }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // Whether this folder takes user.* attributes and ACLs; otherwise the
    // test is skipped with the reason.
    bool AttributesWork(std::string& why) {
        Put(path, "probe");
        if (::setxattr(path.c_str(), "user.probe", "1", 1, 0) != 0) {
            why =
                "no user.* extended attributes in " + folder.string() + ": " + std::strerror(errno);
            return false;
        }
        const std::string acl = AclBytes({{kUserObj, 6, kNoId},
                                          {kUser, 6, 4242},
                                          {kGroupObj, 4, kNoId},
                                          {kMask, 6, kNoId},
                                          {kOther, 0, kNoId}});
        if (::setxattr(path.c_str(), kAccessAcl, acl.data(), acl.size(), 0) != 0) {
            why = "no POSIX ACLs in " + folder.string() + ": " + std::strerror(errno);
            return false;
        }
        fs::remove(path);
        return true;
    }

    fs::path folder;
    std::string path;
};

const Writer kWriters[] = {Writer::kReplace, Writer::kRewrite};

// The ACL's entries and the extended attributes go with the new copy, and
// the owning group's entry is not widened to the mask (the mode's group bits
// are the mask where a file has an ACL): group::r-- with mask rw- stays
// r--, group::--- with mask r-- stays ---.
TEST_F(KeptMetadataTest, AclAndExtendedAttributesGoWithTheNewCopy) {
    std::string why;
    if (!AttributesWork(why)) GTEST_SKIP() << why;
    struct Case {
        const char* name;
        std::uint16_t group, mask;
        unsigned mode;  // what stat shows: the group bits are the mask
    };
    for (const Case c :
         {Case{"group r, mask rw", 4, 6, 0660}, Case{"group none, mask r", 0, 4, 0640}}) {
        for (const Writer writer : kWriters) {
            SCOPED_TRACE(std::string(c.name) + ", " + NameOf(writer));
            fs::remove(path);
            Put(path, "#define ALPHA 1\n");
            const std::string acl = AclBytes({{kUserObj, 6, kNoId},
                                              {kUser, 6, 4242},
                                              {kGroupObj, c.group, kNoId},
                                              {kMask, c.mask, kNoId},
                                              {kOther, 0, kNoId}});
            ASSERT_EQ(::setxattr(path.c_str(), kAccessAcl, acl.data(), acl.size(), 0), 0);
            ASSERT_EQ(::setxattr(path.c_str(), "user.note", "k", 1, 0), 0);
            ASSERT_EQ(::setxattr(path.c_str(), "user.empty", "", 0, 0), 0);
            ASSERT_EQ(Stat(path).st_mode & 07777, c.mode);

            HookedOps ops;
            const FileStatus status = Save(writer, path, "#define ALPHA 22\n", ops);
            ASSERT_TRUE(status) << status.message;
            EXPECT_EQ(Slurp(path), "#define ALPHA 22\n");
            const std::string kept = Attribute(path, kAccessAcl);
            EXPECT_EQ(kept, acl);
            EXPECT_EQ(AclPermissions(kept, kGroupObj), c.group);
            EXPECT_EQ(AclPermissions(kept, kUser), 6);
            EXPECT_EQ(Attribute(path, "user.note"), "k");
            EXPECT_EQ(Attribute(path, "user.empty"), "");
            EXPECT_EQ(Stat(path).st_mode & 07777, c.mode);
            EXPECT_EQ(Entries(), std::vector<std::string>{"limits.h"});
        }
    }
}

// An attribute that cannot be given to the new copy fails the save, and the
// old file stays as it was with its attributes: a copy that silently lost
// them would take away the access of the users the ACL names.
TEST_F(KeptMetadataTest, AnAttributeThatCannotBeCopiedFailsTheSave) {
    std::string why;
    if (!AttributesWork(why)) GTEST_SKIP() << why;
    for (const Writer writer : kWriters) {
        SCOPED_TRACE(NameOf(writer));
        fs::remove(path);
        Put(path, "old\n");
        ASSERT_EQ(::setxattr(path.c_str(), "user.note", "k", 1, 0), 0);
        // The real copy, failing as a full file system would.
        class FailingCopy final : public ForwardingFileOps {
            std::error_code CopyAttributes(FileHandle, FileHandle, bool) override {
                return std::make_error_code(std::errc::no_space_on_device);
            }
        } ops;
        const FileStatus status = Save(writer, path, "new\n", ops);
        EXPECT_FALSE(status);
        EXPECT_NE(status.message.find("extended attributes"), std::string::npos) << status.message;
        EXPECT_EQ(Slurp(path), "old\n");
        EXPECT_EQ(Attribute(path, "user.note"), "k");
        EXPECT_EQ(Entries(), std::vector<std::string>{"limits.h"});
    }
}

// The owning group's ACL entry of a copy that could not keep the group gets
// no more than everyone else, as the group bits of the mode do.
TEST(KeptAttributesTest, TheOwningGroupEntryIsCutToEveryoneElses) {
    std::string acl = AclBytes({{kUserObj, 6, kNoId},
                                {kUser, 6, 4242},
                                {kGroupObj, 6, kNoId},
                                {kMask, 6, kNoId},
                                {kOther, 4, kNoId}});
    ASSERT_TRUE(LimitOwningGroupEntry(acl));
    EXPECT_EQ(AclPermissions(acl, kGroupObj), 4);
    EXPECT_EQ(AclPermissions(acl, kUser), 6);
    EXPECT_EQ(AclPermissions(acl, kMask), 6);
    for (std::string bad : {std::string(), std::string("\x02\0\0", 3), std::string(12, '\0'),
                            AclBytes({{kUserObj, 6, kNoId}, {kOther, 4, kNoId}})}) {
        const std::string before = bad;
        EXPECT_FALSE(LimitOwningGroupEntry(bad));
        EXPECT_EQ(bad, before);
    }
}

// A group the save may give is kept, and with it the group's write bit: by
// a member of the group (a chown of the group alone, when giving the owner
// too is refused) or by root. The save is told its own group is another, so
// that the old file's group (the real one) is one to give.
TEST_F(KeptMetadataTest, AGroupItMayGiveIsKeptWithItsBits) {
    for (const bool ownerRefused : {false, true}) {
        for (const Writer writer : kWriters) {
            SCOPED_TRACE(std::string(ownerRefused ? "owner refused, " : "") + NameOf(writer));
            fs::remove(path);
            Put(path, "old\n");
            ASSERT_EQ(::chmod(path.c_str(), 0664), 0);
            HookedOps ops;
            ops.groupId = static_cast<std::uint64_t>(::getegid()) + 1;
            ops.before = [&](const std::string& step) -> std::error_code {
                if (ownerRefused && step == "set owner") {
                    return std::make_error_code(std::errc::operation_not_permitted);
                }
                return {};
            };
            const FileStatus status = Save(writer, path, "new\n", ops);
            ASSERT_TRUE(status) << status.message;
            EXPECT_EQ(Stat(path).st_gid, ::getegid());
            EXPECT_EQ(Stat(path).st_mode & 07777, 0664u);
        }
    }
}

// A real second group, where this user has one to give (root has any): the
// new copy is in that group, not the user's own.
TEST_F(KeptMetadataTest, AFilesOtherGroupIsKept) {
    gid_t other = 0;
    if (::geteuid() == 0) {
        other = 4243;
    } else {
        std::vector<gid_t> groups(static_cast<std::size_t>(::getgroups(0, nullptr)) + 1);
        groups.resize(
            static_cast<std::size_t>(::getgroups(static_cast<int>(groups.size()), groups.data())));
        for (const gid_t g : groups) {
            if (g != ::getegid()) other = g;
        }
        if (other == 0) GTEST_SKIP() << "this user is in no second group, and is not root";
    }
    for (const Writer writer : kWriters) {
        SCOPED_TRACE(NameOf(writer));
        fs::remove(path);
        Put(path, "old\n");
        ASSERT_EQ(::chown(path.c_str(), static_cast<uid_t>(-1), other), 0);
        ASSERT_EQ(::chmod(path.c_str(), 0664), 0);
        HookedOps ops;
        const FileStatus status = Save(writer, path, "new\n", ops);
        ASSERT_TRUE(status) << status.message;
        EXPECT_EQ(Stat(path).st_gid, other);
        EXPECT_EQ(Stat(path).st_mode & 07777, 0664u);
    }
}

// A group the save cannot give leaves the copy in this user's group, which
// must not get the old group's write bit (nor more than everyone else has),
// neither in the mode nor in the ACL's entry for the owning group.
TEST_F(KeptMetadataTest, AGroupItCannotGiveLosesTheGroupsWriteBit) {
    std::string why;
    const bool acls = AttributesWork(why);
    for (const bool withAcl : {false, true}) {
        if (withAcl && !acls) {
            std::printf("ACL row left out: %s\n", why.c_str());
            continue;
        }
        for (const Writer writer : kWriters) {
            SCOPED_TRACE(std::string(withAcl ? "with an ACL, " : "") + NameOf(writer));
            fs::remove(path);
            Put(path, "old\n");
            ASSERT_EQ(::chmod(path.c_str(), 0664), 0);
            if (withAcl) {
                const std::string acl = AclBytes({{kUserObj, 6, kNoId},
                                                  {kUser, 6, 4242},
                                                  {kGroupObj, 6, kNoId},
                                                  {kMask, 6, kNoId},
                                                  {kOther, 4, kNoId}});
                ASSERT_EQ(::setxattr(path.c_str(), kAccessAcl, acl.data(), acl.size(), 0), 0);
            }
            HookedOps ops;
            ops.groupId = static_cast<std::uint64_t>(::getegid()) + 1;
            ops.before = [&](const std::string& step) -> std::error_code {
                if (step == "set owner" || step == "set group") {
                    return std::make_error_code(std::errc::operation_not_permitted);
                }
                return {};
            };
            const FileStatus status = Save(writer, path, "new\n", ops);
            ASSERT_TRUE(status) << status.message;
            EXPECT_EQ(Slurp(path), "new\n");
            if (withAcl) {
                const std::string kept = Attribute(path, kAccessAcl);
                EXPECT_EQ(AclPermissions(kept, kGroupObj), 4);
                EXPECT_EQ(AclPermissions(kept, kUser), 6);  // a named user keeps access
            } else {
                EXPECT_EQ(Stat(path).st_mode & 07777, 0644u);
            }
        }
    }
}

// A file nobody may write is refused by every writer, root's too, and is
// left as it was.
TEST_F(KeptMetadataTest, AReadOnlyFileIsRefused) {
    for (const unsigned mode : {0444u, 0400u, 0555u}) {
        for (const Writer writer : kWriters) {
            SCOPED_TRACE(NameOf(writer) + std::string(" over mode ") + std::to_string(mode));
            fs::remove(path);
            Put(path, "old\n");
            ASSERT_EQ(::chmod(path.c_str(), mode), 0);
            HookedOps ops;
            const FileStatus status = Save(writer, path, "new\n", ops);
            EXPECT_FALSE(status);
            EXPECT_EQ(status.message.rfind(path + ": ", 0), 0u) << status.message;
            EXPECT_NE(status.message.find("read-only"), std::string::npos) << status.message;
            EXPECT_EQ(Slurp(path), "old\n");
            EXPECT_EQ(Stat(path).st_mode & 07777, mode);
            EXPECT_EQ(Entries(), std::vector<std::string>{"limits.h"});
        }
    }
}

// A name that fits the folder's limit saves, with an unnamed copy and with
// a named one, however close to the limit it is; a long name's leftover is
// still recognised and swept.
TEST_F(KeptMetadataTest, NamesUpToTheLimitAreSaved) {
    std::string accented;
    for (int i = 0; i < 120; ++i)
        accented += "\xc3\xa9";  // 240 bytes of "é"
    const long dead = DeadProcessId();
    for (const std::string& name :
         {std::string(200, 'n'), std::string(240, 'n'), std::string(255, 'n'), accented}) {
        for (const bool named : {false, true}) {
            for (const Writer writer : kWriters) {
                SCOPED_TRACE(std::to_string(name.size()) + " bytes, " + NameOf(writer) +
                             (named ? ", named copy" : ""));
                const std::string target = (folder / name).string();
                fs::remove_all(folder);
                fs::create_directories(folder);
                Put(target, "old\n");
                const std::string leftover = TempFileName(name, dead, "a1B2c3");
                ASSERT_LE(leftover.size(), kFileNameLimit);
                Put((folder / leftover).string(), "left over");
                HookedOps ops;
                ops.before = [&](const std::string& step) -> std::error_code {
                    if (named && step == "create unnamed") {
                        return std::make_error_code(std::errc::operation_not_supported);
                    }
                    return {};
                };
                const FileStatus status = Save(writer, target, "new\n", ops);
                ASSERT_TRUE(status) << status.message;
                EXPECT_EQ(Slurp(target), "new\n");
                EXPECT_EQ(Entries(), std::vector<std::string>{name});
            }
        }
    }
}

// The temporary name stays within the limit and recognisable, and a name
// cut short is never cut inside a character.
TEST(TempFileNameTest, ALongTargetsNameIsCutWithinTheLimit) {
    std::string accented;
    for (int i = 0; i < 127; ++i)
        accented += "\xc3\xa9";  // 254 bytes
    for (const std::string& target :
         {std::string(232, 'x'), std::string(240, 'x'), std::string(255, 'x'), accented}) {
        SCOPED_TRACE(target.size());
        const std::string name = TempFileName(target, 4194303, "aB3dE6");
        EXPECT_LE(name.size(), kFileNameLimit);
        const std::string suffix = ".save-4194303-aB3dE6";
        ASSERT_GT(name.size(), suffix.size());
        EXPECT_EQ(name.substr(name.size() - suffix.size()), suffix);
        const std::string stem = name.substr(0, name.size() - suffix.size());
        EXPECT_EQ(target.compare(0, stem.size(), stem), 0);
        if (stem.size() < target.size()) {
            EXPECT_NE(static_cast<unsigned char>(target[stem.size()]) & 0xC0, 0x80u)
                << "cut inside a character";
        }
        long pid = 0;
        EXPECT_TRUE(IsTempFileName(name, target, pid)) << name;
        EXPECT_EQ(pid, 4194303);
        // Another file whose name is a part of this one's is not ours to
        // sweep, nor one whose name goes on where this one's was not cut.
        EXPECT_FALSE(IsTempFileName(name, stem.substr(0, stem.size() - 2), pid));
        if (stem == target) {
            EXPECT_FALSE(IsTempFileName(name, target + "x", pid));
        }
    }
}

// An append, a mode change or a new file renamed over the target while the
// copy is written is reported, and what the other program did is kept.
TEST_F(KeptMetadataTest, AChangeDuringTheRunIsReportedNotLost) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> act;
        const char* reason;
        const char* left;  // what the file holds afterwards
    };
    const Case cases[] = {
        {"a line appended",
         [](const std::string& p) { std::ofstream(p, std::ios::app) << "#define BETA 2\n"; },
         "changed by someone else", "#define ALPHA 1\n#define BETA 2\n"},
        {"its mode changed", [](const std::string& p) { ::chmod(p.c_str(), 0600); },
         "changed by someone else", "#define ALPHA 1\n"},
        {"a new file renamed over it",
         [](const std::string& p) {
             Put(p + ".editor", "#define ALPHA 7\n");
             ::rename((p + ".editor").c_str(), p.c_str());
         },
         "replaced by another file", "#define ALPHA 7\n"},
    };
    for (const Case& c : cases) {
        for (const Writer writer : kWriters) {
            SCOPED_TRACE(std::string(c.name) + ", " + NameOf(writer));
            fs::remove(path);
            Put(path, "#define ALPHA 1\n");
            HookedOps ops;
            bool acted = false;
            ops.before = [&](const std::string& step) -> std::error_code {
                if (step == "write" && !acted) {
                    acted = true;
                    c.act(path);
                }
                return {};
            };
            const FileStatus status = Save(writer, path, "#define ALPHA 22\n", ops);
            ASSERT_TRUE(acted);
            EXPECT_FALSE(status);
            EXPECT_NE(status.message.find(c.reason), std::string::npos) << status.message;
            EXPECT_EQ(Slurp(path), c.left);
            EXPECT_EQ(Entries(), std::vector<std::string>{"limits.h"});
        }
    }
}

// Defshift's change in place: a header renamed over before or during the
// write is reported (Defshift's "unchanged, run again"), and the file under
// the name is the one the other program put there.
TEST_F(KeptMetadataTest, AnInPlaceChangeOfAFileRenamedOverIsReported) {
    for (const char* when : {"before the write", "during the write"}) {
        SCOPED_TRACE(when);
        fs::remove(path);
        Put(path, "#define ALPHA 1\n");
        HookedOps ops;
        auto renameOver = [&] {
            Put(path + ".editor", "#define ALPHA 7\n");
            ASSERT_EQ(::rename((path + ".editor").c_str(), path.c_str()), 0);
        };
        bool during = std::string(when) == "during the write";
        ops.before = [&](const std::string& step) -> std::error_code {
            if (during && step == "write at") {
                during = false;
                renameOver();
            }
            return {};
        };
        EditedFile file(ops);
        ASSERT_TRUE(file.Open(path));
        if (!during) renameOver();
        const FileStatus status = file.OverwriteInPlace(14, "1", "2");
        EXPECT_EQ(status.code, FileCode::kFailed) << status.message;
        EXPECT_NE(status.message.find("replaced by another file"), std::string::npos)
            << status.message;
        EXPECT_EQ(Slurp(path), "#define ALPHA 7\n");
    }
}

// The rename is followed by a sync of the very folder it was made in, or a
// power loss could take the new name back.
TEST_F(KeptMetadataTest, TheFolderIsSyncedAfterTheRename) {
    for (const bool oldFile : {true, false}) {
        for (const Writer writer : kWriters) {
            if (writer == Writer::kRewrite && !oldFile) continue;
            SCOPED_TRACE(std::string(NameOf(writer)) + (oldFile ? "" : ", no old file"));
            fs::remove(path);
            if (oldFile) Put(path, "old\n");
            HookedOps ops;
            ASSERT_TRUE(Save(writer, path, "new\n", ops));
            const auto replace = std::find(ops.steps.begin(), ops.steps.end(), "replace");
            ASSERT_NE(replace, ops.steps.end());
            const auto sync = std::find(replace, ops.steps.end(), "sync folder");
            ASSERT_NE(sync, ops.steps.end()) << "no folder sync after the rename";
            EXPECT_EQ(ops.folders[static_cast<std::size_t>(sync - ops.steps.begin())],
                      ops.folders[static_cast<std::size_t>(replace - ops.steps.begin())]);
        }
    }
}

// The sweep removes only this user's leftovers: one of someone else's, of a
// dead process, stays. A leftover of this user's beside it is removed, so
// the sweep did run.
TEST_F(KeptMetadataTest, TheSweepLeavesAnotherUsersLeftover) {
    const long dead = DeadProcessId();
    for (const Writer writer : kWriters) {
        SCOPED_TRACE(NameOf(writer));
        fs::remove_all(folder);
        fs::create_directories(folder);
        Put(path, "old\n");
        const std::string theirs = TempFileName("limits.h", dead, "theirs");
        const std::string ours = TempFileName("limits.h", dead, "oursss");
        Put((folder / theirs).string(), "someone else's");
        Put((folder / ours).string(), "ours");
        // As root a real stranger's file (no account is needed to own one);
        // otherwise Inspect says the file is someone else's.
        const bool real = ::geteuid() == 0;
        if (real) {
            ASSERT_EQ(::chown((folder / theirs).c_str(), 4244, 4244), 0);
        }
        HookedOps ops;
        ops.inspected = [&](const std::string& name, FileFacts& facts) {
            if (!real && name == theirs) facts.owner = static_cast<std::uint64_t>(::geteuid()) + 1;
        };
        ASSERT_TRUE(Save(writer, path, "new\n", ops));
        std::vector<std::string> expected = {"limits.h", theirs};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Entries(), expected);
        EXPECT_EQ(Slurp((folder / theirs).string()), "someone else's");
    }
}

// Where the file system has no unnamed files, each of the ways the kernel
// says so makes a named copy; a real failure of the create fails the save.
TEST_F(KeptMetadataTest, NoUnnamedFilesMeansANamedCopy) {
    for (const std::errc answer : {std::errc::operation_not_supported, std::errc::is_a_directory,
                                   std::errc::invalid_argument, std::errc::no_space_on_device}) {
        const bool saves = answer != std::errc::no_space_on_device;
        for (const Writer writer : kWriters) {
            SCOPED_TRACE(std::string(NameOf(writer)) + ": " +
                         std::make_error_code(answer).message());
            fs::remove_all(folder);
            fs::create_directories(folder);
            Put(path, "old\n");
            HookedOps ops;
            ops.before = [&](const std::string& step) -> std::error_code {
                return step == "create unnamed" ? std::make_error_code(answer) : std::error_code{};
            };
            const FileStatus status = Save(writer, path, "new\n", ops);
            EXPECT_EQ(static_cast<bool>(status), saves) << status.message;
            EXPECT_EQ(Slurp(path), saves ? "new\n" : "old\n");
            EXPECT_EQ(std::count(ops.steps.begin(), ops.steps.end(), "create"), saves ? 1 : 0);
            EXPECT_EQ(Entries(), std::vector<std::string>{"limits.h"});
        }
    }
}

}  // namespace
