#include "ChangeConstant.h"

#include "DefinitionEdit.h"
#include "DefinitionFinder.h"
#include "HeaderFile.h"

namespace defshift {

Outcome ChangeConstant(const Request& request) {
  Outcome outcome;
  HeaderFile header;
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
  }

  Edit edit;
  if (PlanEdit(definition, request.name, request.operation, request.amount,
               &edit, &outcome.reason) != PlanResult::kReady) {
    outcome.status = kExitBadValue;
    return outcome;
  }

  const bool written =
      edit.FitsInPlace()
          ? header.OverwriteInPlace(edit.offset, edit.text, &outcome.reason) &&
                header.Close(&outcome.reason)
          : header.RewriteThroughTempFile(edit.offset, edit.old_length,
                                          edit.text, &outcome.reason);
  if (!written) outcome.status = kExitFileError;
  return outcome;
}

}  // namespace defshift
