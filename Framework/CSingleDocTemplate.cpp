#include "CSingleDocTemplate.h"

#include "AfxModal.h"
#include "CDocument.h"
#include "CFrameWnd.h"
#include "CWinApp.h"

IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

namespace {
void ReportCreateFailure() { AfxMessageBox("Failed to create empty document.", MB_OK | MB_ICONERROR); }
}  // namespace

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass,
                                       const CRuntimeClass* pFrameClass,
                                       const CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

CSingleDocTemplate::~CSingleDocTemplate() {
    // The frame first: it detaches its views from the document.
    m_pFrame.reset();
    delete m_pOnlyDoc;
}

void CSingleDocTemplate::SetDefaultTitle(CDocument* pDocument) {
    CString name;
    if (!GetDocString(name, docName) || name.IsEmpty()) name = "Untitled";
    pDocument->SetTitle(name);
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc) {
    if (pDoc == m_pOnlyDoc) m_pOnlyDoc = nullptr;
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible) {
    CDocument* doc = m_pOnlyDoc;
    bool docCreated = false;
    bool frameCreated = false;
    if (doc != nullptr) {
        if (!doc->SaveModified()) return nullptr;
    } else {
        doc = CreateNewDocument();
        if (doc == nullptr) {
            ReportCreateFailure();
            return nullptr;
        }
        m_pOnlyDoc = doc;
        docCreated = true;
    }

    // The frame of an earlier run of New/Open is reused while its window
    // lives; a frame whose window was closed is replaced.
    CFrameWnd* frame = m_pFrame.get();
    if (frame == nullptr || frame->GetSafeHwnd() == nullptr) {
        m_pFrame.reset();
        frame = CreateNewFrame(doc, nullptr);
        if (frame == nullptr) {
            ReportCreateFailure();
            if (docCreated) {
                m_pOnlyDoc = nullptr;
                delete doc;
            }
            return nullptr;
        }
        m_pFrame.reset(frame);
        frameCreated = true;
    }

    // Destroys what this call made after a failure, leaving no half-built
    // window behind.
    auto undoCreation = [&] {
        if (frameCreated) {
            frame->DestroyWindow();
            m_pFrame.reset();
        }
        if (docCreated) {
            m_pOnlyDoc = nullptr;
            delete doc;
        }
    };

    if (lpszPathName == nullptr) {
        SetDefaultTitle(doc);
        if (!doc->OnNewDocument()) {
            undoCreation();
            return nullptr;
        }
    } else {
        const BOOL wasModified = doc->IsModified();
        doc->SetModifiedFlag(FALSE);
        if (!doc->OnOpenDocument(lpszPathName)) {
            if (docCreated || frameCreated) {
                undoCreation();
            } else if (!doc->IsModified()) {
                // The file was never read: the document is as it was.
                doc->SetModifiedFlag(wasModified);
            } else {
                // Reading failed half-way and emptied the document: it
                // becomes a new one rather than pretend to be the old file.
                SetDefaultTitle(doc);
                doc->OnNewDocument();
            }
            return nullptr;
        }
        doc->SetPathName(lpszPathName);
    }

    CWinApp* app = AfxGetApp();
    if (app != nullptr && app->m_pMainWnd == nullptr) app->m_pMainWnd = frame;
    InitialUpdateFrame(frame, doc, bMakeVisible);
    return doc;
}
