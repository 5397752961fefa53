// QuilletResources: Quillet's menus, accelerators, dialog templates, strings,
// icons and version record as data. The table is static and lives for the
// whole program; main() hands it to the framework (AfxSetResources) before
// the framework starts, so the application's name (string 57344) is there
// when the framework settles it.
#pragma once

#include "AfxResources.h"

// The program's resource set (static; never null).
const AfxResourceSet& QuilletResources();
