// CrlfText: text files that keep CR LF line ends on disk on every platform.
//
// The random source and the generator's two logs are text files in the
// Windows sense: a line end is CR LF on disk and a single LF in the program.
// We open them in binary and translate ourselves, so a Linux build and a
// Windows build read and write exactly the same bytes.
//
//  - CrlfReader gives the file's characters with each CR LF pair turned into
//    one LF, as a Windows text stream does. A CR not followed by LF, and an LF
//    not preceded by CR, come through unchanged. Every other byte (NUL, 0x1A,
//    bytes 0x80..0xFF) is an ordinary character.
//  - CrlfWriter writes what it is given with each LF turned into CR LF; every
//    other byte, a lone CR included, goes to the file unchanged.
//
// Reading a writer's output back with a reader gives exactly what was written.
// Neither class throws; failures come back as a FileStatus whose reason names
// the file. Standard library only.
#pragma once

#include "CharSource.h"
#include "MemoStore.h"

#include <array>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

class CrlfReader final : public CharSource {
public:
    CrlfReader() = default;
    ~CrlfReader() override;  // closes the file if still open
    CrlfReader(const CrlfReader&) = delete;
    CrlfReader& operator=(const CrlfReader&) = delete;

    // Opens path for reading, closing any file opened before; only a regular
    // file, and no link of someone else's in a shared folder (GuardedOpen.h).
    // On failure the reader stays closed and Get() gives EOF.
    FileStatus Open(const std::string& path);

    bool IsOpen() const { return file_ != nullptr; }

    // The next character with CR LF read as LF, or EOF at the end of the file,
    // after a read error, or when no file is open. A read error is kept for
    // Status().
    int Get() override;

    // Ok unless a read error stopped the reading; the reason names the file.
    FileStatus Status() const;

    // Closes the file (nothing happens when none is open). Reports a read
    // error met before, if any.
    FileStatus Close();

    // The path given to the last Open.
    const std::string& Path() const { return path_; }

private:
    // The next raw byte without consuming it, or EOF.
    int Peek();

    std::FILE* file_ = nullptr;
    std::string path_;
    int readError_ = 0;   // errno of the first read error, 0 for none
    bool atEnd_ = false;  // the file has given its last byte: later reads give EOF
    std::array<unsigned char, 8192> buffer_{};
    std::size_t next_ = 0;  // first unread byte in buffer_
    std::size_t end_ = 0;   // one past the last valid byte in buffer_
};

class CrlfWriter {
public:
    CrlfWriter() = default;
    ~CrlfWriter();  // closes the file if still open, dropping any failure
    CrlfWriter(const CrlfWriter&) = delete;
    CrlfWriter& operator=(const CrlfWriter&) = delete;

    // Creates path (0644 less the umask), or empties it if it exists, for
    // writing; only a regular file, and no link of someone else's in a shared
    // folder (GuardedOpen.h). Closes any file opened before (its failures are
    // dropped: call Close first to see them).
    FileStatus Open(const std::string& path);

    bool IsOpen() const { return file_ != nullptr; }

    // Writes text with each LF as CR LF. Returns false when no file is open or
    // when this or an earlier write failed; the first failure is kept and
    // reported by Status(), Flush() and Close(). text may hold NUL bytes.
    bool Write(std::string_view text);

    // Ok unless a write (or flush) has failed since Open.
    FileStatus Status() const;

    // Pushes buffered bytes to the file; reports the first failure since Open.
    FileStatus Flush();

    // Flushes and closes the file, reporting the first failure since Open
    // (the close's own included). Nothing happens when no file is open.
    FileStatus Close();

    const std::string& Path() const { return path_; }

private:
    // Hands the translated bytes gathered so far to the file.
    bool Drain();
    void Remember(const char* what, int error);

    std::FILE* file_ = nullptr;
    std::string path_;
    std::string failure_;  // the first failure since Open, empty for none
    // Translated bytes not yet handed to the file: one fwrite per block
    // instead of one per piece of text keeps small writes cheap.
    std::array<char, 8192> pending_{};
    std::size_t used_ = 0;
};
