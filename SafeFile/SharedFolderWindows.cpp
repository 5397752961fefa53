// Windows has no sticky folders shared the POSIX way: every entry passes.
#include "SharedFolder.h"

FileStatus CheckSharedFolderEntry(const std::string&, WriteWay) {
    return FileStatus::Ok();
}

FileStatus CheckOpenedEntry(const std::string&, int, WriteWay) {
    return FileStatus::Ok();
}

FileStatus ResolveForWriting(const std::string& path, WriteWay, std::string& resolved) {
    resolved = path;
    return FileStatus::Ok();
}
