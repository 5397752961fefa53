// AfxKeys: turns an accelerator-table entry (virtual key and Ctrl/Shift/Alt
// flags) into the Qt key combination that triggers it.
#pragma once

#include <QKeyCombination>

#include "AfxResources.h"

// The key combination of accel; false for a key this table does not know
// (an entry that is not FVIRTKEY, or a virtual key with no Qt counterpart).
bool AfxAccelToKey(const AccelTemplate& accel, QKeyCombination& key);
