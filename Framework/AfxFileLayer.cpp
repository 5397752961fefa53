#include "AfxFileLayer.h"

#include <QFile>
#include <QFileInfo>

#include <cctype>
#include <cerrno>
#include <cstdio>

#include "AfxPath.h"
#include "FileAccess.h"
#include "GuardedOpen.h"
#include "SharedFolder.h"

bool AfxOpenFileForReading(const std::string& path, QFile& file, std::string& reason) {
    // Only for the wording: the open below decides, on what it opened.
    if (QFileInfo(AfxPathToQString(path.c_str())).isDir()) {
        reason = "it is a folder";
        return false;
    }
    std::FILE* stream = nullptr;
    if (const FileStatus opened = OpenGuarded(path, OpenFor::Reading, stream); !opened) {
        reason = AfxReasonAfterPath(opened.message, path);
        return false;
    }
    // Qt reads through the stream the layer opened and closes it with the file.
    if (!file.open(stream, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        reason = file.errorString().toStdString();
        std::fclose(stream);
        return false;
    }
    return true;
}

bool AfxCheckFileForQt(const std::string& path, std::string& reason) {
    // The link rule first, as for any replace; then what the name leads to
    // is opened without waiting and must be a regular file, or nothing.
    std::string resolved;
    if (const FileStatus rule = ResolveForWriting(path, WriteWay::kReplace, resolved); !rule) {
        reason = AfxReasonAfterPath(rule.message, path);
        return false;
    }
    PositionalFile file;
    switch (file.Open(resolved)) {
    case 0:
    case ENOENT:
        return true;
    case EISDIR:
        reason = "it is a folder";
        return false;
    case ENODEV:
        reason = "it is not a regular file (a FIFO or a device, say)";
        return false;
    default:
        // Qt meets the same error when it opens the file and copes with it
        // (a settings file it cannot read is an empty one).
        return true;
    }
}

std::string AfxReasonAfterPath(const std::string& message, const std::string& path) {
    const std::string prefix = path + ": ";
    return message.rfind(prefix, 0) == 0 ? message.substr(prefix.size()) : message;
}

std::string AfxReasonSentence(std::string reason) {
    if (reason.empty()) reason = "unknown error";
    reason[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(reason[0])));
    if (reason.back() != '.') reason += '.';
    return reason;
}
