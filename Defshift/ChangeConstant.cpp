#include "ChangeConstant.h"

#include "DefinitionEdit.h"
#include "DefinitionFinder.h"
#include "HeaderFile.h"

namespace defshift {

Outcome ChangeConstant(const Request& request, SysIo& io) {
    Outcome outcome;
    HeaderFile header(io);
    if (!header.Open(request.path, &outcome.reason)) {
        outcome.status = kExitFileError;
        return outcome;
    }

    Definition definition;
    switch (FindDefinition(header, request.name, &definition, &outcome.reason)) {
    case FindResult::kFound:
        break;
    case FindResult::kNotFound:
        outcome.status = kExitNotFound;
        return outcome;  // the header closes unchanged
    case FindResult::kReadError:
        outcome.status = kExitFileError;
        return outcome;
    case FindResult::kLineTooLong:
        outcome.status = kExitBadValue;
        return outcome;  // the header closes unchanged
    }

    Edit edit;
    if (PlanEdit(definition, request.name, request.operation, request.amount, &edit,
                 &outcome.reason) != PlanResult::kReady) {
        outcome.status = kExitBadValue;
        return outcome;
    }

    // In place, the old bytes are the start of the line: the same number of
    // bytes as the new text.
    const WriteResult written =
        edit.FitsInPlace()
            ? header.OverwriteInPlace(
                  edit.offset, std::string_view(definition.content).substr(0, edit.text.size()),
                  edit.text, &outcome.reason)
            : header.RewriteThroughTempFile(edit.offset, edit.old_length, edit.text,
                                            &outcome.reason);
    switch (written) {
    case WriteResult::kDone:
        break;
    case WriteResult::kUnchanged:
        outcome.status = kExitFileError;
        break;
    case WriteResult::kUnconfirmed:
        outcome.status = kExitUnconfirmed;
        break;
    case WriteResult::kPartlyWritten:
        outcome.status = kExitPartlyWritten;
        break;
    }
    return outcome;
}

}  // namespace defshift
