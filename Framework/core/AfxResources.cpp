/*
 * Holds the one borrowed resource set the program installs and answers lookups into its maps by
 * id. Each lookup returns a pointer into the set, or null when no set is installed or the id is
 * absent.
 */
#include "AfxResources.h"

namespace {
const AfxResourceSet* g_resources = nullptr;

template <typename Map>
const typename Map::mapped_type* FindIn(const Map AfxResourceSet::*member, UINT id) {
    if (g_resources == nullptr) return nullptr;
    const Map& map = g_resources->*member;
    const auto it = map.find(id);
    return it == map.end() ? nullptr : &it->second;
}
}  // namespace

void AfxSetResources(const AfxResourceSet* set) {
    g_resources = set;
}
const AfxResourceSet* AfxGetResources() {
    return g_resources;
}

const DialogTemplate* AfxFindDialogTemplate(UINT id) {
    return FindIn(&AfxResourceSet::dialogs, id);
}
const MenuTemplate* AfxFindMenu(UINT id) {
    return FindIn(&AfxResourceSet::menus, id);
}
const std::vector<AccelTemplate>* AfxFindAccelerators(UINT id) {
    return FindIn(&AfxResourceSet::accelerators, id);
}
const IconTemplate* AfxFindIcon(UINT id) {
    return FindIn(&AfxResourceSet::icons, id);
}

bool AfxLoadString(UINT id, std::string& out) {
    const std::string* s = FindIn(&AfxResourceSet::strings, id);
    if (s == nullptr) return false;
    out = *s;
    return true;
}
