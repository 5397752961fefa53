// QuilletResources: Quillet's menus, accelerators, dialog templates, strings,
// icons and version record as data. The table is static and lives for the
// whole program; CQuilletApp hands it to the framework at construction.
#pragma once

#include "AfxResources.h"

// The program's resource set (static; never null).
const AfxResourceSet& QuilletResources();
