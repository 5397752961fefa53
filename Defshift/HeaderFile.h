// The header file on disk: opening it safely, reading it, and the two ways of
// changing it (a write in place, or a new copy renamed over it). Standard
// library and the operating system's file calls only, made through SysIo.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "DefinitionFinder.h"
#include "SysIo.h"

namespace defshift {

// What a change did to the header.
enum class WriteResult {
    // The header holds the new definition, and it is on disk.
    kDone,
    // The change failed and the header is as it was.
    kUnchanged,
    // The header holds the whole new definition, but a sync or close after
    // the write (or the sync of its folder after the rename) failed, so it
    // cannot be said to be on disk.
    kUnconfirmed,
    // The write in place stopped part way and the old bytes could not be put
    // back: the definition line may hold part of the new text.
    kPartlyWritten,
};

// One open header. Owns its file descriptors; the destructor closes them
// without reporting. Not copyable. `io` must outlive the object.
class HeaderFile final : public ByteSource {
public:
    explicit HeaderFile(SysIo& io = SystemIo()) : io_(io) {}
    ~HeaderFile() override;
    HeaderFile(const HeaderFile&) = delete;
    HeaderFile& operator=(const HeaderFile&) = delete;

    // Opens the existing file at `path` for reading and writing. Never creates
    // or truncates it. Refuses what is not a regular file (a folder, a device, a
    // pipe: opening those for writing could block or have effects of its own)
    // and a file whose permissions let nobody write it, even when the
    // operating system would let this user through: a header marked read-only
    // is not to be changed. `path` is copied.
    //
    // POSIX: the path is resolved once, symbolic links included, so that a
    // link to the header is edited through, not replaced. The folder that
    // resolution ends in is opened once and kept; the file is opened in it
    // without following a link, and every later step (the check before the
    // rename, the rename, the folder sync) goes through that folder, never
    // through the path again. Returns false with the reason in *error.
    bool Open(const std::string& path, std::string* error);

    // ByteSource: reads the header sequentially from its start. The first
    // reads are small and grow, so that a definition near the top costs no
    // more than the bytes up to it.
    bool Read(char* buffer, std::size_t capacity, std::size_t* got, std::string* error) override;

    // Writes `bytes` over `old_bytes` at `offset` (both of the same size),
    // syncs the header's data to disk and closes it. Only those bytes are
    // written. A write that stops part way puts `old_bytes` back. On any result
    // but kDone the reason is in *error. The header is closed either way.
    WriteResult OverwriteInPlace(std::uint64_t offset, std::string_view old_bytes,
                                 std::string_view bytes, std::string* error);

    // Replaces the header's bytes [offset, offset + old_length) by `bytes`
    // through a new copy: the copy is made in the header's folder (on Linux as
    // an unnamed file, named only just before the rename), given the header's
    // permissions and owner (see CopyAttributes in the .cpp), synced, checked
    // to still be replacing the very file that was read, and renamed over it.
    // Temporary files that earlier runs left in that folder for this header,
    // whose process has ended, are removed first. On kUnchanged the header is
    // as it was and no temporary file is left. The header is closed either way.
    WriteResult RewriteThroughTempFile(std::uint64_t offset, std::uint64_t old_length,
                                       std::string_view bytes, std::string* error);

    // Closes the header, reporting a failure. Does nothing when already closed.
    bool Close(std::string* error);

private:
    // Closes the kept folder, if open.
    void CloseFolder();

    SysIo& io_;
    std::string path_;           // as given, for messages
    int fd_ = -1;                // the header
    std::size_t next_read_ = 0;  // size of the next read; grows to a cap
#ifndef _WIN32
    int folder_fd_ = -1;        // the folder the header sits in, opened once
    std::string folder_;        // its resolved path, for messages
    std::string name_;          // the header's name in that folder
    std::uint64_t device_ = 0;  // the identity of the file that was opened
    std::uint64_t inode_ = 0;
#endif
};

}  // namespace defshift
