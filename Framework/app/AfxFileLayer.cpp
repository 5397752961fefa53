#include "AfxFileLayer.h"

#include <QFile>
#include <QFileInfo>

#include <cctype>
#include <cstdio>

#include "AfxPath.h"
#include "GuardedOpen.h"
#include "PathWalk.h"
#include "RegularFile.h"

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
    // Qt writes the file too: the link rule of a replace first, at every hop;
    // then what the name leads to is opened without waiting and must be a
    // regular file, or nothing yet.
    WalkedPath walked;
    if (const FileStatus rule = WalkPath(path, WriteWay::kReplace, SystemFileOps(), walked);
        rule.refused()) {
        reason = AfxReasonAfterPath(rule.message, path);
        return false;
    }
    walked.Close();
    const FileStatus readable = CheckReadableFile(path);
    if (readable || readable.missing()) return true;
    // Only for the wording: the check above decided on what it opened.
    reason = QFileInfo(AfxPathToQString(path.c_str())).isDir()
                 ? "it is a folder"
                 : AfxReasonAfterPath(readable.message, path);
    return false;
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
