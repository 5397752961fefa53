/*
 * Makes a template's document and frame from run-time class records and reads fields of its
 * resource string. Creation goes through AfxCreateObjectOf, which checks the class against the
 * expected base. Saving and closing act only on the single document GetOpenDocument returns.
 */
#include "CDocTemplate.h"

#include "AfxResources.h"
#include "CDocument.h"
#include "CFrameWnd.h"
#include "CView.h"
#include "CWinApp.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)

std::unique_ptr<CObject> AfxCreateObjectOf(const CRuntimeClass* pClass,
                                           const CRuntimeClass* pBase) {
    std::unique_ptr<CObject> object(pClass != nullptr ? pClass->CreateObject() : nullptr);
    // An object of a class outside pBase's hierarchy is made and then destroyed here, so the
    // caller sees null either way.
    if (object != nullptr && !object->IsKindOf(pBase)) object.reset();
    return object;
}

CDocTemplate::CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass,
                           const CRuntimeClass* pFrameClass, const CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource),
      m_pDocClass(pDocClass),
      m_pFrameClass(pFrameClass),
      m_pViewClass(pViewClass) {}

CDocTemplate::~CDocTemplate() = default;

BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const {
    rString.Empty();
    std::string all;
    if (!AfxLoadString(m_nIDResource, all)) return FALSE;
    size_t start = 0;
    // Skips index fields, for example "Doc\n\nDoc\nFiles\n.doc" with filterName (3) starts after
    // the third newline, at "Files".
    for (int field = 0; field < static_cast<int>(index); ++field) {
        const size_t end = all.find('\n', start);
        if (end == std::string::npos) return FALSE;
        start = end + 1;
    }
    const size_t end = all.find('\n', start);
    // The last field has no trailing newline, so npos takes the rest of the string.
    rString = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return TRUE;
}

BOOL CDocTemplate::SaveAllModified() {
    CDocument* doc = GetOpenDocument();
    return doc == nullptr || doc->SaveModified();
}

void CDocTemplate::CloseAllDocuments(BOOL) {
    if (CDocument* doc = GetOpenDocument()) CloseDocument(doc);
}

std::unique_ptr<CDocument> CDocTemplate::CreateNewDocument() {
    std::unique_ptr<CDocument> doc =
        AfxCreateObjectAs<CDocument>(m_pDocClass, RUNTIME_CLASS(CDocument));
    if (doc != nullptr) doc->m_pDocTemplate = this;
    return doc;
}

std::unique_ptr<CFrameWnd> CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) {
    std::unique_ptr<CFrameWnd> frame =
        AfxCreateObjectAs<CFrameWnd>(m_pFrameClass, RUNTIME_CLASS(CFrameWnd));
    if (frame == nullptr) return nullptr;
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    // A frame that fails to load is deleted when the unique_ptr goes out of scope on return.
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) {
        return nullptr;
    }
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}
