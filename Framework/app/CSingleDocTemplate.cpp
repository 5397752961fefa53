/*
 * Carries out the single-document template's life cycle. OpenDocumentFile builds or reuses the one
 * document and frame in a fixed order: document, then frame, then OnNewDocument or OnOpenDocument,
 * then InitialUpdateFrame. When a step fails, it drops only what the same call created.
 * CloseDocument closes and deletes the document it holds, and SetDefaultTitle names a new one.
 */
#include "CSingleDocTemplate.h"

#include "AfxModal.h"
#include "CDocument.h"
#include "CFrameWnd.h"

IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

namespace {
void ReportCreateFailure() {
    AfxMessageBox("Failed to create empty document.", MB_OK | MB_ICONERROR);
}
}  // namespace

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass,
                                       const CRuntimeClass* pFrameClass,
                                       const CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

CSingleDocTemplate::~CSingleDocTemplate() = default;

void CSingleDocTemplate::SetDefaultTitle(CDocument* pDocument) {
    CString name;
    // A missing document name and an empty one both give "Untitled".
    if (!GetDocString(name, docName) || name.IsEmpty()) name = "Untitled";
    pDocument->SetTitle(name);
}

void CSingleDocTemplate::CloseDocument(CDocument* pDoc) {
    // A pointer the template does not hold is ignored, so closing the same document twice does
    // nothing the second time.
    if (pDoc == nullptr || pDoc != m_pOnlyDoc.get()) return;
    pDoc->OnCloseDocument();
    m_pOnlyDoc.reset();
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible) {
    // Remembered so that a failure deletes the document only when this call made it; an existing
    // document survives a failed New or Open.
    const bool docCreated = m_pOnlyDoc == nullptr;
    if (docCreated) {
        m_pOnlyDoc = CreateNewDocument();
        if (m_pOnlyDoc == nullptr) {
            ReportCreateFailure();
            return nullptr;
        }
    } else if (!m_pOnlyDoc->SaveModified()) {
        return nullptr;
    }
    CDocument* doc = m_pOnlyDoc.get();

    // The frame of an earlier run of New/Open is reused while its window
    // lives; a frame whose window was closed is replaced.
    const bool frameCreated = m_pFrame == nullptr || m_pFrame->GetSafeHwnd() == nullptr;
    if (frameCreated) {
        // The old frame object is destroyed before its replacement is made.
        m_pFrame.reset();
        m_pFrame = CreateNewFrame(doc, nullptr);
        if (m_pFrame == nullptr) {
            ReportCreateFailure();
            if (docCreated) m_pOnlyDoc.reset();
            return nullptr;
        }
    }
    CFrameWnd* frame = m_pFrame.get();

    // Drops what this call made after a failure, leaving no half-built
    // window behind.
    auto undoCreation = [&] {
        if (frameCreated) m_pFrame.reset();
        if (docCreated) m_pOnlyDoc.reset();
    };

    if (lpszPathName == nullptr) {
        SetDefaultTitle(doc);
        if (!doc->OnNewDocument()) {
            undoCreation();
            return nullptr;
        }
    } else {
        if (!doc->OnOpenDocument(lpszPathName)) {
            // Reported by the document, which keeps its path and title.
            undoCreation();
            return nullptr;
        }
        // Set only after a successful open, so a failed open keeps the document's earlier path.
        doc->SetPathName(lpszPathName);
    }

    // Runs for a reused frame too, so each successful New or Open repeats the view's initial
    // update.
    InitialUpdateFrame(frame, doc, bMakeVisible);
    return doc;
}
