/*
 * Gives CCmdTarget an empty message map and routes commands through the chain of maps.
 * FindMessageEntry searches the object's own map, then each base map in turn. OnCmdMsg calls the
 * handler it finds, unless it is only asked whether one exists.
 */
#include "CCmdTarget.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    // The entry with nMessage 0 ends the list; every map needs one, since the search loop stops
    // there.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, nullptr, nullptr}};
    // No base map, so the search ends here.
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
    return GetThisMessageMap();
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const {
    for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        // The first match, found in the most derived map, wins, so a derived class overrides a
        // base handler for the same message, code and id.
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nMessage != 0; ++e) {
            if (e->nMessage == nMessage && e->nCode == nCode && e->nID == nID) return e;
        }
    }
    return nullptr;
}

void CCmdTarget::CallHandler(const AFX_MSGMAP_ENTRY& entry) {
    if (entry.pfn != nullptr) (this->*entry.pfn)();
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, UINT nCode, bool queryOnly) {
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(WM_COMMAND, nCode, nID);
    if (entry == nullptr) return FALSE;
    if (!queryOnly) CallHandler(*entry);
    return TRUE;
}
