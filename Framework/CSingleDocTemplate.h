// CSingleDocTemplate: one document, one frame and one view for the whole
// run. New and Open reuse them: the document is renewed or reopened in
// place and the view's initial update runs again.
//
// Ownership: the template owns its document and the frame it created; the
// frame owns its view. Both are deleted with the template at the latest. A
// frame whose window was destroyed stays an empty shell until then.
//
//   pDocTemplate = new CSingleDocTemplate(IDR_MAINFRAME,
//       RUNTIME_CLASS(CMyDoc), RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CMyView));
//   AddDocTemplate(pDocTemplate);    // the application owns it from here
#pragma once

#include <memory>

#include "CDocTemplate.h"

class CSingleDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CSingleDocTemplate)
public:
    CSingleDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass,
                       const CRuntimeClass* pFrameClass, const CRuntimeClass* pViewClass);
    ~CSingleDocTemplate() override;

    // New (null path) or Open. First use creates the document, then the
    // frame with its view; a failure there shows "Failed to create empty
    // document.". A file that cannot be opened is reported by the document,
    // which keeps its path and title (a frame made for it is destroyed).
    CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
    CDocument* GetOpenDocument() const override { return m_pOnlyDoc; }
    void SetDefaultTitle(CDocument* pDocument) override;
    void RemoveDocument(CDocument* pDoc) override;

    // The frame this template made, or null. Lent.
    CFrameWnd* GetFrame() const { return m_pFrame.get(); }

private:
    CDocument* m_pOnlyDoc = nullptr;        // owned; deleted by OnCloseDocument or here
    std::unique_ptr<CFrameWnd> m_pFrame;
};
