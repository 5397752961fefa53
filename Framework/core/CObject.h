// CObject and CRuntimeClass: run-time class records, so the document template
// can create the document, frame and view by class, and the diagnostics hooks
// (AssertValid, Dump) every window class overrides.
#pragma once

#include <iosfwd>
#include <string>

#include "AfxTypes.h"

class CObject;

// Where Dump writes: a thin wrapper over a stream, owned by the caller.
class CDumpContext {
public:
    explicit CDumpContext(std::ostream& out) : m_out(out) {}
    CDumpContext& operator<<(const char* text);
    CDumpContext& operator<<(int value);

private:
    std::ostream& m_out;
};

// One record per class that declares DECLARE_DYNAMIC or DECLARE_DYNCREATE.
// Records are static and live for the whole process.
struct CRuntimeClass {
    const char* m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;                   // 0xFFFF: not serialisable
    CObject* (*m_pfnCreateObject)();  // null unless DYNCREATE
    const CRuntimeClass* m_pBaseClass;

    // A new object of this class (caller owns it), or null when the class
    // cannot be created dynamically.
    CObject* CreateObject() const;
    // True when this class is pClass or derives from it.
    bool IsDerivedFrom(const CRuntimeClass* pClass) const;
};

class CObject {
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    bool IsKindOf(const CRuntimeClass* pClass) const;

    // Diagnostics: check the object's invariants (debug builds) and describe it.
    virtual void AssertValid() const;
    virtual void Dump(CDumpContext& dc) const;

    static const CRuntimeClass classCObject;

protected:
    CObject() = default;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)               \
public:                                           \
    static const CRuntimeClass class##class_name; \
    const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
    DECLARE_DYNAMIC(class_name)       \
    static CObject* CreateObject();

#define AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_name, schema, pfnNew)  \
    const CRuntimeClass class_name::class##class_name = {                  \
        #class_name, static_cast<int>(sizeof(class_name)), schema, pfnNew, \
        RUNTIME_CLASS(base_name)};                                         \
    const CRuntimeClass* class_name::GetRuntimeClass() const {             \
        return RUNTIME_CLASS(class_name);                                  \
    }

#define IMPLEMENT_DYNAMIC(class_name, base_name) \
    AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_name, 0xFFFF, nullptr)

// The creation function owns nothing: if the constructor throws, new releases
// the block and the exception passes on.
#define IMPLEMENT_DYNCREATE(class_name, base_name) \
    CObject* class_name::CreateObject() {          \
        return new class_name;                     \
    }                                              \
    AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_name, 0xFFFF, class_name::CreateObject)

// Debug checks: on in debug builds, nothing in release builds.
#ifdef NDEBUG
#define ASSERT(f) ((void)0)
#define ASSERT_VALID(p) ((void)0)
#else
void AfxAssertFailed(const char* expr, const char* file, int line);
#define ASSERT(f) ((f) ? (void)0 : AfxAssertFailed(#f, __FILE__, __LINE__))
#define ASSERT_VALID(p) ((p)->AssertValid())
#endif
