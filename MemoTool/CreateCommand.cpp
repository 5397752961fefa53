#include "Commands.h"

#include "Console.h"
#include "FileAccess.h"
#include "GuardedOpen.h"
#include "PathNames.h"
#include "MemoToolExitStatus.h"
#include "ListingParser.h"
#include "ListingReadLimit.h"
#include "ListingUtf16.h"
#include "MemoStore.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>

namespace memotool {

namespace {

// Standard input is not ours to close.
int CloseUnlessStdin(std::FILE* file) {
    return file == stdin ? 0 : std::fclose(file);
}

// The whole file at path ("-" for standard input); false with reason (naming
// the path) when it cannot be read. Reading stops at the first sign that it
// is no listing (ListingReadLimit); then badListing is set as well. A
// listing saved as UTF-16 is read as the UTF-8 of the same characters.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& reason,
                   bool& badListing) {
    badListing = false;
    std::error_code ignored;
    if (std::filesystem::is_directory(FileSystemPath(path), ignored)) {
        reason = path + ": is a folder, not a listing";
        return false;
    }
    // Through the file layer: a regular file only, never waiting on a FIFO.
    std::FILE* opened = stdin;
    if (path != "-") {
        if (const FileStatus status = OpenGuarded(path, OpenFor::Reading, opened); !status) {
            reason = status.missing() ? path + ": no such file" : status.message;
            return false;
        }
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(opened, CloseUnlessStdin);
    // A listing's bytes as they are: CR LF stays two bytes.
    if (path == "-") UseBinaryMode(stdin);
    try {
        ListingUtf16 decoder;
        ListingReadLimit limit;
        auto take = [&](std::string_view text) {
            if (!limit.Feed(text, reason)) return false;
            bytes.append(text);
            return true;
        };
        char block[1 << 16];
        std::size_t got = 0;
        std::string_view text;
        while ((got = std::fread(block, 1, sizeof block, file.get())) > 0) {
            if (!decoder.Decode(std::string_view(block, got), text, reason) || !take(text)) {
                reason.insert(0, path + ": ");
                badListing = true;
                return false;
            }
        }
        if (!std::ferror(file.get()) && (!decoder.Finish(text, reason) || !take(text))) {
            reason.insert(0, path + ": ");
            badListing = true;
            return false;
        }
    } catch (const std::bad_alloc&) {
        reason = path + ": not enough memory to read the listing";
        return false;
    }
    if (std::ferror(file.get())) {
        reason = path + ": cannot read: " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

int RunCreate(const Request& request) {
    const std::string& listingPath = request.file;
    // The database must not be the listing itself (by identity: a link or a
    // second name counts): the listing would be lost to its own database.
    if (listingPath != "-" && NamesSameFile(listingPath, request.out)) {
        Complain(request.out + ": it is the listing " + listingPath +
                 " as well; no file was touched");
        return kExitBadParameter;
    }
    std::string listing;
    std::string reason;
    bool badListing = false;
    if (!ReadWholeFile(listingPath, listing, reason, badListing)) {
        Complain(badListing ? reason + "; nothing was written" : reason);
        return badListing ? kExitBadListing : kExitTrouble;
    }
    std::vector<ListedMemo> memos;
    if (!ParseListing(listing, memos, reason)) {
        Complain(listingPath + ": " + reason + "; nothing was written");
        return kExitBadListing;
    }
    // A grep that matched nothing gives an empty listing; replacing a
    // database with no memos is asked for by name, never by accident.
    if (memos.empty() && !request.allowEmpty) {
        Complain(listingPath +
                 ": the listing holds no memos; nothing was written (--allow-empty makes "
                 "an empty database)");
        return kExitBadListing;
    }
    listing.clear();
    listing.shrink_to_fit();

    std::unique_ptr<MemoTable> table(new (std::nothrow) MemoTable());
    if (!table) {
        Complain(request.out + ": not enough memory to build the memos");
        return kExitTrouble;
    }
    int count = 0;
    int recomputed = 0;
    for (const ListedMemo& memo : memos) {
        uint16_t id = ComputeMemoId(memo.text.c_str());
        if (request.keepIds) {
            if (!memo.hasId) {
                Complain(listingPath + ": line " + std::to_string(memo.line) +
                         ": --keep-ids needs an identifier for every memo; nothing was written");
                return kExitBadListing;
            }
            id = memo.id;
        } else if (memo.hasId && memo.id != id) {
            ++recomputed;
        }
        AppendMemo(memo.text.c_str(), id, count, *table);
    }
    if (const FileStatus saved = WriteMemoFile(request.out.c_str(), count, *table); !saved) {
        Complain(saved.message);
        if (const std::string hint = MissingDriveCFolder(request.out); !hint.empty())
            Complain(hint);
        return saved.unconfirmed() ? kExitUnconfirmed : kExitTrouble;
    }
    if (recomputed > 0) {
        // Not a failure (identifiers follow the texts unless asked), but a
        // round trip that was meant to be exact is not.
        Complain(listingPath + ": " + std::to_string(recomputed) +
                 (recomputed == 1 ? " listed identifier differs from its text and was"
                                  : " listed identifiers differ from their texts and were") +
                 " computed anew; --keep-ids keeps them");
    }
    return kExitOk;
}

}  // namespace memotool
