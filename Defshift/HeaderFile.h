// The header file on disk: opening it safely, reading it, and the two ways of
// changing it (a write in place, or a new copy renamed over it). Standard
// library and the operating system's file calls only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "DefinitionFinder.h"

namespace defshift {

// One open header. Owns its file descriptor; the destructor closes it without
// reporting (call Close() to learn of a failure). Not copyable.
class HeaderFile final : public ByteSource {
 public:
  HeaderFile() = default;
  ~HeaderFile() override;
  HeaderFile(const HeaderFile&) = delete;
  HeaderFile& operator=(const HeaderFile&) = delete;

  // Opens the existing file at `path` for reading and writing. Never creates
  // or truncates it. Refuses what is not a regular file (a folder, a device, a
  // pipe: opening those for writing could block or have effects of its own)
  // and a file whose permissions let nobody write it, even when the
  // operating system would let this user through: a header marked read-only
  // is not to be changed. `path` is copied. Returns false with the reason in
  // *error.
  bool Open(const std::string& path, std::string* error);

  // ByteSource: reads the header sequentially from its start.
  bool Read(char* buffer, std::size_t capacity, std::size_t* got,
            std::string* error) override;

  // Writes `bytes` over the header at `offset` and syncs the header to disk.
  // Only those bytes are written. A failure is reported; a write that fails
  // part way may have changed some of those bytes.
  bool OverwriteInPlace(std::uint64_t offset, std::string_view bytes,
                        std::string* error);

  // Replaces the header's bytes [offset, offset + old_length) by `bytes`
  // through a new copy: the copy is written to a temporary file in the
  // header's folder (the folder of the file that a symbolic link leads to, so
  // that the link stays a link), given the header's permissions (and owner,
  // where this user may), synced, and renamed over the header, which is
  // closed first. On failure the header is left as it was, the temporary file
  // is removed, and the reason is in *error. The header is closed either way.
  bool RewriteThroughTempFile(std::uint64_t offset, std::uint64_t old_length,
                              std::string_view bytes, std::string* error);

  // Closes the header, reporting a failure. Does nothing when already closed.
  bool Close(std::string* error);

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace defshift
