/*
 * Implements the run-time class records and CObject's diagnostics. CreateObject calls a class's
 * stored creation function, or returns null when it has none. IsKindOf climbs the records' base
 * links. Dump names the object's class. In debug builds a failed ASSERT prints the expression and
 * its place, then aborts.
 */
#include "CObject.h"

#include <cstdio>
#include <cstdlib>
#include <ostream>

CDumpContext& CDumpContext::operator<<(const char* text) {
    m_out << text;
    return *this;
}

CDumpContext& CDumpContext::operator<<(int value) {
    m_out << value;
    return *this;
}

CObject* CRuntimeClass::CreateObject() const {
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pClass) const {
    // Walks from this record up the base links. CObject's record has a null base, so every walk
    // ends there. For example, a record whose base is classCObject answers true for itself and for
    // classCObject.
    for (const CRuntimeClass* c = this; c != nullptr; c = c->m_pBaseClass) {
        if (c == pClass) return true;
    }
    return false;
}

const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF,
                                             nullptr, nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const {
    return &classCObject;
}

bool CObject::IsKindOf(const CRuntimeClass* pClass) const {
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

void CObject::AssertValid() const {}

void CObject::Dump(CDumpContext& dc) const {
    dc << "a " << GetRuntimeClass()->m_lpszClassName << " object\n";
}

#ifndef NDEBUG
void AfxAssertFailed(const char* expr, const char* file, int line) {
    std::fprintf(stderr, "Assertion failed: %s, %s:%d\n", expr, file, line);
    std::abort();
}
#endif
