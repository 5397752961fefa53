// CDocTemplate: binds a document class, a frame class and a view class to a
// resource number. The resource's string is the document string: seven
// fields separated by "\n" (see DocStringIndex). CSingleDocTemplate is the
// one kind of template the framework has: one document at a time.
//
// Ownership: the application owns its templates (CWinApp::AddDocTemplate);
// a template owns the documents and frames it makes.
#pragma once

#include <memory>

#include "CCmdTarget.h"
#include "CString.h"

class CDocument;
class CFrameWnd;
class CView;
class CDocTemplate;

// What a frame needs to build its view: handed to CFrameWnd::LoadFrame and
// kept only while the frame is being created.
struct CCreateContext {
    const CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

// A new object of run-time class pClass when that class derives from pBase;
// null (and nothing left behind) otherwise.
std::unique_ptr<CObject> AfxCreateObjectOf(const CRuntimeClass* pClass, const CRuntimeClass* pBase);

// The same as a T, where pBase is T's own record (RUNTIME_CLASS(T)).
template <class T>
std::unique_ptr<T> AfxCreateObjectAs(const CRuntimeClass* pClass, const CRuntimeClass* pBase) {
    return std::unique_ptr<T>(static_cast<T*>(AfxCreateObjectOf(pClass, pBase).release()));
}

class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)
public:
    enum DocStringIndex {
        windowTitle,      // the main window's title
        docName,          // base name of new documents; empty: "Untitled"
        fileNewName,      // the type's name in a File New list
        filterName,       // the file dialogs' filter name
        filterExt,        // and its extension
        regFileTypeId,    // registry file type
        regFileTypeName,  // and its display name
    };

    ~CDocTemplate() override;

    // Field index of the document string (empty when the string or the field
    // is missing). Returns FALSE only when there is no such field.
    virtual BOOL GetDocString(CString& rString, DocStringIndex index) const;

    // New: pszPathName null; Open: the file's path. Returns the document, or
    // null after the failure was reported.
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;
    // The document this template holds now, or null. Lent.
    virtual CDocument* GetOpenDocument() const = 0;
    // Gives a new document its default title ("Untitled" or the doc name).
    virtual void SetDefaultTitle(CDocument* pDocument) = 0;
    // Closes pDoc, one of this template's documents (OnCloseDocument: its
    // frames go), then deletes it. Nothing of pDoc may be used afterwards.
    virtual void CloseDocument(CDocument* pDoc) = 0;
    // Offers every modified document for saving; FALSE when the user cancels.
    virtual BOOL SaveAllModified();
    // Closes and deletes every document (and with it its frames).
    virtual void CloseAllDocuments(BOOL bEndSession);

    // A new document of the template's class, or null.
    virtual std::unique_ptr<CDocument> CreateNewDocument();
    // A new frame (loaded from the resource, with its view made for pDoc), or
    // null when any of it could not be made.
    virtual std::unique_ptr<CFrameWnd> CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
    // Runs the views' initial update, sets the title, and shows the frame
    // when bMakeVisible.
    virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);

protected:
    CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                 const CRuntimeClass* pViewClass);

    UINT m_nIDResource;
    const CRuntimeClass* m_pDocClass;
    const CRuntimeClass* m_pFrameClass;
    const CRuntimeClass* m_pViewClass;
};
