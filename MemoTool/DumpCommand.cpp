/*
 * Loads a database and lists its readable memos to standard output in the requested format,
 * numbering them from 1; a damaged file is still listed up to the damage, and its complaints come
 * only after the listing has been written and flushed.
 */
#include "Commands.h"

#include "Console.h"
#include "Database.h"
#include "MemoToolExitStatus.h"

#include <cstdio>

namespace memotool {

int RunDump(const Request& request) {
    Database db;
    LoadDatabase(request.file, db);
    if (db.state == Readable::kUnreadable) {
        Complain(db.reason);
        return kExitTrouble;
    }
    Output out(stdout);
    std::string& buffer = out.Buffer();
    AppendListingStart(buffer, request.format, db.count);
    for (int i = 0; i < db.count; ++i) {
        if (request.format == ListingFormat::kJson) {
            // The last flag marks the final record for the JSON form: with 3 memos, only i=2
            // passes true.
            AppendJsonRecord(buffer, i + 1, db.Id(i), db.Text(i), i + 1 == db.count);
        } else {
            AppendTextRecord(buffer, i + 1, db.Id(i), db.Text(i));
        }
        out.Drain();
    }
    AppendListingEnd(buffer, request.format);
    std::string failure;
    if (!out.Finish(failure)) {
        Complain(failure);
        return kExitTrouble;
    }
    if (db.state == Readable::kDamaged) {
        Complain(db.reason);
        Complain(request.file + ": damaged; " +
                 (db.count == 1 ? "the memo" : "the " + MemoCount(db.count)) +
                 " before the damage " + (db.count == 1 ? "is" : "are") + " listed");
        return kExitDamaged;
    }
    return kExitOk;
}

}  // namespace memotool
