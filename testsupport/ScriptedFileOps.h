// ScriptedFileOps: the real file system, with a hook before every step of
// the file layer, for the tests of every folder that saves through it.
// Test code only.
#pragma once

#include "FileOps.h"

#include <functional>
#include <string>
#include <system_error>
#include <vector>

// The real file system, with a hook before every step: a test can make a
// step fail (once, or from some call on), or do something in the middle of
// the save. Steps are counted in the order the save makes them.
class ScriptedFileOps final : public ForwardingFileOps {
public:
    // Called with the step's name before it runs; a non-empty code fails it.
    std::function<std::error_code(const std::string& step)> before;
    std::vector<std::string> steps;      // every step made, in order
    TempFile created;                    // the temporary file as the create step left it
    FileHandle oldFile = kNoFileHandle;  // the old file while the save holds it open

    std::error_code ReadLinkAt(const OpenFolder& folder, const std::string& name,
                               std::string& target) override {
        return Run("read link",
                   [&] { return ForwardingFileOps::ReadLinkAt(folder, name, target); });
    }
    std::error_code OpenChildFolder(const OpenFolder& parent, const std::string& name,
                                    OpenFolder& child) override {
        return Run("open child folder",
                   [&] { return ForwardingFileOps::OpenChildFolder(parent, name, child); });
    }
    std::error_code InspectFolder(const OpenFolder& folder, FileFacts& facts) override {
        return Run("inspect folder",
                   [&] { return ForwardingFileOps::InspectFolder(folder, facts); });
    }
    std::error_code OpenFolderAt(const std::string& path, OpenFolder& folder) override {
        return Run("open folder", [&] { return ForwardingFileOps::OpenFolderAt(path, folder); });
    }
    std::error_code Inspect(const OpenFolder& folder, const std::string& name,
                            FileFacts& facts) override {
        return Run("inspect", [&] { return ForwardingFileOps::Inspect(folder, name, facts); });
    }
    std::error_code ListFolder(const OpenFolder& folder, std::vector<std::string>& names) override {
        return Run("list folder", [&] { return ForwardingFileOps::ListFolder(folder, names); });
    }
    std::error_code OpenToLook(const OpenFolder& folder, const std::string& name,
                               FileHandle& handle) override {
        return Run("open old file", [&] {
            const std::error_code error = ForwardingFileOps::OpenToLook(folder, name, handle);
            oldFile = error ? kNoFileHandle : handle;
            return error;
        });
    }
    std::error_code CreateUnnamedTemp(const OpenFolder& folder, TempFile& temp) override {
        return Run("create unnamed", [&] {
            const std::error_code error = ForwardingFileOps::CreateUnnamedTemp(folder, temp);
            created = temp;
            return error;
        });
    }
    std::error_code CopyAttributes(FileHandle from, FileHandle to, bool groupKept) override {
        return Run("copy attributes",
                   [&] { return ForwardingFileOps::CopyAttributes(from, to, groupKept); });
    }
    std::error_code CreateTemp(const OpenFolder& folder, const std::string& target,
                               TempFile& temp) override {
        return Run("create", [&] {
            const std::error_code error = ForwardingFileOps::CreateTemp(folder, target, temp);
            created = temp;
            return error;
        });
    }
    std::error_code SetPermissions(FileHandle handle, unsigned permissions) override {
        return Run("set permissions",
                   [&] { return ForwardingFileOps::SetPermissions(handle, permissions); });
    }
    std::error_code Write(FileHandle handle, const ByteRange* ranges, std::size_t count) override {
        return Run("write", [&] { return ForwardingFileOps::Write(handle, ranges, count); });
    }
    std::error_code Sync(FileHandle handle) override {
        return Run("sync", [&] { return ForwardingFileOps::Sync(handle); });
    }
    std::error_code NameTemp(const OpenFolder& folder, const std::string& target,
                             TempFile& temp) override {
        return Run("name", [&] { return ForwardingFileOps::NameTemp(folder, target, temp); });
    }
    std::error_code Close(FileHandle handle) override {
        // A failed close has closed the handle all the same. The old file
        // is only looked at, so its close decides nothing.
        const bool old = handle == oldFile;
        const std::error_code failure =
            Run(old ? "close old file" : "close", [] { return std::error_code{}; });
        if (old) oldFile = kNoFileHandle;
        const std::error_code error = ForwardingFileOps::Close(handle);
        return failure ? failure : error;
    }
    std::error_code Replace(const OpenFolder& folder, const std::string& from,
                            const std::string& to) override {
        return Run("replace", [&] { return ForwardingFileOps::Replace(folder, from, to); });
    }
    std::error_code SyncFolder(const OpenFolder& folder) override {
        return Run("sync folder", [&] { return ForwardingFileOps::SyncFolder(folder); });
    }
    std::error_code Remove(const OpenFolder& folder, const std::string& name) override {
        return Run("remove", [&] { return ForwardingFileOps::Remove(folder, name); });
    }

private:
    template <typename Step>
    std::error_code Run(const std::string& name, Step step) {
        steps.push_back(name);
        if (before) {
            if (const std::error_code error = before(name)) {
                return error;
            }
        }
        return step();
    }
};
