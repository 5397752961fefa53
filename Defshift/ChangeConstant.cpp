#include "ChangeConstant.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "DefinitionEdit.h"

namespace defshift {
namespace {

// The first read of the search. Each read doubles the next one up to
// kLargestRead.
constexpr std::size_t kFirstRead = 4096;
constexpr std::size_t kLargestRead = std::size_t{1} << 20;

// The exit status a change's file status stands for.
ExitStatus ExitFor(const FileStatus& written) {
    switch (written.code) {
    case FileCode::kOk:
        return kExitChanged;
    case FileCode::kUnconfirmed:
        return kExitUnconfirmed;
    case FileCode::kPartly:
        return kExitPartlyWritten;
    case FileCode::kMissing:
    case FileCode::kRefused:
    case FileCode::kDeclined:
    case FileCode::kFailed:
        break;
    }
    return kExitFileError;
}

}  // namespace

FileStatus HeaderReader::Read(char* buffer, std::size_t capacity, std::size_t& got) {
    if (nextRead_ == 0) nextRead_ = kFirstRead;
    const std::size_t want = std::min(capacity, nextRead_);
    nextRead_ = std::min(nextRead_ * 2, kLargestRead);
    return file_.Read(buffer, want, got);
}

Outcome ChangeConstant(const Request& request, FileOps& ops) {
    EditedFile header(ops);
    if (FileStatus opened = header.Open(request.path); !opened) {
        return {kExitFileError, std::move(opened.message)};
    }

    HeaderReader reader(header);
    FoundConstant found = FindConstant(reader, request.name);
    switch (found.result) {
    case FindResult::kFound:
        break;
    case FindResult::kNotFound:
        return {kExitNotFound, {}};  // the header closes unchanged
    case FindResult::kReadError:
        return {kExitFileError, std::move(found.reason)};
    case FindResult::kLineTooLong:
        return {kExitBadValue, request.path + ": " + found.reason};  // unchanged
    }

    const PlannedEdit plan =
        PlanEdit(found.definition, request.name, request.operation, request.amount);
    if (!plan.ready) return {kExitBadValue, request.path + ": " + plan.reason};

    // In place, the old bytes are the start of the line: the same number of
    // bytes as the new text.
    const Edit& edit = plan.edit;
    FileStatus written =
        edit.FitsInPlace()
            ? header.OverwriteInPlace(
                  edit.offset,
                  std::string_view(found.definition.content).substr(0, edit.text.size()), edit.text)
            : header.ReplaceRange(edit.offset, edit.oldLength, edit.text);
    return {ExitFor(written), written ? std::string() : std::move(written.message)};
}

}  // namespace defshift
