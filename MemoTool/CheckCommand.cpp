#include "Commands.h"

#include "Console.h"
#include "Database.h"
#include "MemoToolExitStatus.h"

namespace memotool {

int RunCheck(const Request& request) {
    const std::string& path = request.file;
    Database db;
    LoadDatabase(path, db);
    if (db.state == Readable::kUnreadable) {
        Complain(db.reason);
        return kExitTrouble;
    }
    Output out(stdout);
    std::string& buffer = out.Buffer();

    // Identifiers are stored, not derived, so a mismatch is no damage; but a
    // tester comparing with the handheld wants to know of each one.
    int mismatched = 0;
    for (int i = 0; i < db.count; ++i) {
        // A text lent by the database is followed by its NUL in the file.
        const auto computed = static_cast<int16_t>(ComputeMemoId(db.Text(i).data()));
        if (computed != db.Id(i)) {
            ++mismatched;
            buffer += path + ": warning: memo " + std::to_string(i + 1) + " has the identifier " +
                      std::to_string(db.Id(i)) + ", but its text gives " +
                      std::to_string(computed) + "\n";
            out.Drain();
        }
    }
    const std::string mismatches =
        mismatched == 0 ? std::string()
                        : "; " + std::to_string(mismatched) +
                              (mismatched == 1 ? " identifier does" : " identifiers do") +
                              " not match the text";
    int status = kExitOk;
    if (db.state == Readable::kSound) {
        buffer += path + ": " + MemoCount(db.count) + ", sound" + mismatches + "\n";
    } else {
        buffer += path + ": damaged: " + WithoutPath(db.reason, path) + "\n";
        buffer += path + ": " + MemoCount(db.count) + " before the damage " +
                  (db.count == 1 ? "is" : "are") + " readable" + mismatches + "\n";
        status = kExitDamaged;
    }
    std::string failure;
    if (!out.Finish(failure)) {
        Complain(failure);
        return kExitTrouble;
    }
    return status;
}

}  // namespace memotool
