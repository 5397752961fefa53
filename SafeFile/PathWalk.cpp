/*
 * Resolves a path by opening its root (or ".") as a folder and then taking its components one at a
 * time from a queue: each is inspected in the folder that is open, judged by the shared-folder
 * rule, and then returned as the final entry, opened as the next folder, or, if it is a link,
 * replaced by its target's components. State passes between hops only through walked: the open
 * folder, its facts and the resolved text. Each folder or link is checked again by device and
 * inode after it is opened or read.
 */
#include "PathWalk.h"

#include "PathNames.h"
#include "ThisSystem.h"

#include <deque>
#include <initializer_list>
#include <string_view>
#include <system_error>

namespace {

// Links followed before a walk gives up, as the kernel does (ELOOP).
constexpr int kMaxLinkHops = 40;

// The components of part (no root), in order; empty ones ("a//b") and "."
// are dropped.
void PushComponents(const std::string& part, std::deque<std::string>& into, bool front) {
    std::deque<std::string> found;
    std::string current;
    for (const char c : part) {
        if (IsFolderSeparator(c)) {
            if (!current.empty() && current != ".") {
                found.push_back(current);
            }
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty() && current != ".") {
        found.push_back(current);
    }
    // Components are gathered in found first so that, pushed at the front, they keep their own
    // order ahead of what is left: into {f} with part "x/y" becomes {x, y, f}.
    if (front) {
        into.insert(into.begin(), found.begin(), found.end());
    } else {
        into.insert(into.end(), found.begin(), found.end());
    }
}

// The parts, joined: a message built in one buffer.
std::string Said(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (const std::string_view part : parts) {
        text += part;
    }
    return text;
}

std::string Joined(const std::string& folder, const std::string& name) {
    // A relative walk starts at ".", so this keeps "a/b" from being reported as "./a/b"; a folder
    // already ending in a separator gets none added, so Joined("/", "etc") is "/etc".
    if (folder.empty() || folder == ".") {
        return name;
    }
    const std::string separator(1, NativeFolderSeparator());
    return IsFolderSeparator(folder.back()) ? Said({folder, name})
                                            : Said({folder, separator, name});
}

bool EndsInSeparator(const std::string& path) {
    return !path.empty() && IsFolderSeparator(path.back());
}

}  // namespace

void WalkedPath::Close() {
    // Closing goes through the FileOps that opened the folder; with none recorded there is nothing
    // to close.
    if (ops != nullptr) {
        ops->CloseFolder(folder);
    }
}

FileStatus WalkPath(const std::string& path, WriteWay way, FileOps& ops, WalkedPath& walked) {
    // Resets walked so one object can be reused, and records ops before any folder opens so the
    // destructor closes through the same ops.
    walked.Close();
    walked.ops = &ops;
    walked.name.clear();
    walked.facts = {};
    if (path.empty()) {
        return FileStatus::Fail("no file name given");
    }
    // Opens root (a root like "/" or "C:\", or "." for the current folder)
    // as the folder the walk stands in.
    auto startAt = [&](const std::string& root) -> FileStatus {
        // Closes the current folder first, because an absolute link target restarts the walk from
        // a new root.
        walked.Close();
        if (const std::error_code error = ops.OpenFolderAt(root, walked.folder)) {
            return FileStatus::Fail(
                Said({path, ": cannot open the folder ", root, ": ", error.message()}));
        }
        if (const std::error_code error = ops.InspectFolder(walked.folder, walked.folderFacts)) {
            return FileStatus::Fail(
                Said({path, ": cannot look at the folder ", root, ": ", error.message()}));
        }
        walked.resolved = root;
        return FileStatus::Ok();
    };

    std::deque<std::string> left;
    const std::size_t rootLength = PathRootLength(path);
    // For "/etc/x" the root length is 1, so the walk opens "/" and queues "etc" and "x"; for "a/b"
    // it is 0 and the walk opens ".".
    if (FileStatus status = startAt(rootLength > 0 ? path.substr(0, rootLength) : "."); !status) {
        return status;
    }
    PushComponents(path.substr(rootLength), left, false);
    const std::uint64_t user = ops.UserId();
    int links = 0;
    while (!left.empty()) {
        const std::string name = left.front();
        left.pop_front();
        // Taken before any link is expanded: if this entry is a link, its target's components
        // refill left and the next pass works out last again.
        const bool last = left.empty();
        const std::string here = Joined(walked.resolved, name);
        if (IsDeviceName(name)) {
            return FileStatus::Refused(Said({path, ": ", name,
                                             " names a device (like NUL, CON or COM1), not a file; "
                                             "not used"}));
        }
        FileFacts facts;
        if (const std::error_code error = ops.Inspect(walked.folder, name, facts)) {
            return FileStatus::Fail(Said({path, ": cannot look at ", here, ": ", error.message()}));
        }
        if (!facts.exists) {
            // A missing final entry still succeeds with exists false, so a writer can create it in
            // the open folder; a missing folder on the way, or "a/b/" with b missing, gives
            // Missing.
            if (last && !EndsInSeparator(path)) {
                walked.name = name;
                walked.facts = facts;
                walked.resolved = here;
                return FileStatus::Ok();
            }
            return FileStatus::Missing(Said({path, ": the folder ", here, " does not exist"}));
        }
        // For "/etc/x" without links here equals path and the message names it once; after a link
        // it reads "path (where the walk was)".
        const std::string label = here == path ? path : Said({path, " (", here, ")"});
        // Judged before anything is followed or opened, so the rule covers every folder on the
        // way, every link and the final entry.
        if (FileStatus status = JudgeSharedFolderEntry(walked.folderFacts, facts, way, user, label);
            !status) {
            return status;
        }
        if (facts.link) {
            std::string target;
            const std::error_code error = ops.ReadLinkAt(walked.folder, name, target);
            // A link the system cannot read as one (a Windows reparse point)
            // is taken as what the system makes of it.
            const bool unreadable = error == std::errc::invalid_argument && kThisSystemIsWindows;
            if (error && !unreadable) {
                return FileStatus::Fail(
                    Said({path, ": cannot follow the link ", here, ": ", error.message()}));
            }
            if (!unreadable) {
                // Each link read counts, so the 41st link in one walk fails.
                if (++links > kMaxLinkHops) {
                    return FileStatus::Fail(Said({path, ": too many levels of symbolic links"}));
                }
                // The link read must be the link judged: a link swapped in
                // between is not followed.
                FileFacts again;
                // Looked at again after reading, so the target used belongs to the link that was
                // judged.
                if (const std::error_code look = ops.Inspect(walked.folder, name, again)) {
                    return FileStatus::Fail(
                        Said({path, ": cannot look at ", here, ": ", look.message()}));
                }
                if (!again.exists || !again.link || again.device != facts.device ||
                    again.inode != facts.inode) {
                    return FileStatus::Fail(
                        Said({path, ": the link ", here,
                              " changed while it was being followed; not used"}));
                }
                if (target.empty()) {
                    return FileStatus::Fail(Said({path, ": the link ", here, " is empty"}));
                }
                const std::size_t targetRoot = PathRootLength(target);
                // An absolute target restarts from its own root; a relative one stays in the
                // folder holding the link, with its components queued ahead of the rest, so
                // "a/l/f" with l pointing to "../b" leaves "..", "b", "f".
                if (targetRoot > 0) {
                    if (FileStatus status = startAt(target.substr(0, targetRoot)); !status) {
                        return status;
                    }
                }
                PushComponents(target.substr(targetRoot), left, true);
                // Only a final link whose target has no components left, such as "/" or ".", gets
                // here.
                if (left.empty()) {
                    return FileStatus::Fail(
                        Said({path, ": the link ", here, " names a folder, not a file"}));
                }
                continue;
            }
        }
        // The final entry is returned whatever it is, a folder included; callers such as
        // OpenRegularFile decide whether its kind will do.
        if (last && !EndsInSeparator(path)) {
            walked.name = name;
            walked.facts = facts;
            walked.resolved = here;
            return FileStatus::Ok();
        }
        if (!facts.folder) {
            return FileStatus::Fail(Said({path, ": ", here, " is not a folder"}));
        }
        OpenFolder child;
        // The folder is opened relative to its parent; a link or non-folder in its place by now
        // shows up as too many link levels or not a directory.
        if (const std::error_code error = ops.OpenChildFolder(walked.folder, name, child)) {
            if (error == std::errc::too_many_symbolic_link_levels ||
                error == std::errc::not_a_directory) {
                return FileStatus::Fail(Said(
                    {path, ": the folder ", here, " changed while it was being opened; not used"}));
            }
            return FileStatus::Fail(
                Said({path, ": cannot open the folder ", here, ": ", error.message()}));
        }
        FileFacts opened;
        const std::error_code look = ops.InspectFolder(child, opened);
        // The parent is closed only once the child is open, and the child is stored even if
        // looking at it failed, so the destructor still closes it.
        walked.Close();
        walked.folder = child;
        if (look) {
            return FileStatus::Fail(
                Said({path, ": cannot look at the folder ", here, ": ", look.message()}));
        }
        // What was opened must be what was judged.
        if (!opened.folder || opened.device != facts.device || opened.inode != facts.inode) {
            return FileStatus::Fail(Said(
                {path, ": the folder ", here, " changed while it was being opened; not used"}));
        }
        walked.folderFacts = opened;
        walked.resolved = here;
    }
    // Reached when the components run out without an answer: a bare root, ".", or a path ending in
    // a separator after an existing folder, such as "a/".
    return FileStatus::Fail(Said({path, ": names a folder, not a file"}));
}
