// CSingleDocTemplate: one document, one frame and one view for the whole
// run. New and Open reuse them: the document is renewed or reopened in
// place and the view's initial update runs again.
//
// Ownership: the template owns its document and the frame it created (one
// std::unique_ptr each); the frame owns its view. Closing the document
// (CloseDocument) deletes it; the frame goes with the template, or when a
// later New or Open replaces a frame whose window was closed. The frame's
// window is owned by the frame object and may end first (closed by the
// user); the object then has no window (GetSafeHwnd() null) until replaced.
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
    CDocument* GetOpenDocument() const override { return m_pOnlyDoc.get(); }
    void SetDefaultTitle(CDocument* pDocument) override;
    void CloseDocument(CDocument* pDoc) override;

private:
    // Declared in this order so that the frame, which detaches its views from
    // the document, goes first.
    std::unique_ptr<CDocument> m_pOnlyDoc;
    std::unique_ptr<CFrameWnd> m_pFrame;
};
