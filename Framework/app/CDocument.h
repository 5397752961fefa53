// CDocument: a document of the document/view architecture: its title, the
// path it was last opened from or saved to, its modified flag and its views.
// What it holds is the derived class's business (Serialize).
//
// Files: Open reads the file through Serialize with a loading CArchive, from
// a file the file layer opened (a regular file only; a FIFO is refused, never
// waited on). Save serializes into memory with a storing CArchive, then hands
// the bytes to the file layer's replace (ReplaceFileContents), which puts
// them in a temporary file beside the target and renames it over the target
// in one step, so a failed save leaves the old file as it was. Every failure
// is reported to the user with the file's name and the reason, and the
// document keeps its path and title.
//
// Ownership: the document template owns the document (and deletes it when it
// closes it, CDocTemplate::CloseDocument); views are borrowed (each view's
// frame owns it) and the document only lists them. The FileOps its saves and
// its views' PDF output go through is borrowed (UseFileOps).
#pragma once

#include <string>
#include <vector>

#include "CCmdTarget.h"
#include "CString.h"

class CArchive;
class CDocTemplate;
class FileOps;
class CFrameWnd;
class CView;

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument();
    ~CDocument() override;

    const CString& GetTitle() const { return m_strTitle; }
    // Sets the title and the title of every frame that shows this document.
    virtual void SetTitle(LPCTSTR lpszTitle);
    const CString& GetPathName() const { return m_strPathName; }
    // Takes path (made absolute) as the document's file: the title becomes
    // the file's name, and with bAddToMRU the path tops the recent-file list.
    virtual void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

    // Attaches pView (sets its document); RemoveView detaches it.
    void AddView(CView* pView);
    void RemoveView(CView* pView);

    // Empties the document's contents; the default has none to empty.
    virtual void DeleteContents();
    // Writes (ar.IsStoring()) or reads the contents. The default does nothing.
    virtual void Serialize(CArchive& ar);

    // New: contents emptied, no path, not modified. FALSE stops the New.
    virtual BOOL OnNewDocument();
    // Open: the file is opened for reading through the file layer, the
    // contents emptied and read through Serialize. FALSE (reported already)
    // leaves path and title.
    virtual BOOL OnOpenDocument(LPCTSTR lpszPathName);
    // Save: Serialize into memory, then one ReplaceFileContents of the bytes
    // through GetFileOps(). Before anything is written the file the layer
    // found there is looked at: a read-only one is refused, and one that
    // holds data is only emptied once the user agreed (ConfirmEmptying).
    // FALSE (reported already, or declined) leaves the target untouched and
    // no temporary file behind.
    virtual BOOL OnSaveDocument(LPCTSTR lpszPathName);
    // Destroys the frames showing this document and empties its contents.
    // The template that owns the document calls it, then deletes it.
    virtual void OnCloseDocument();
    // Called before the document is closed: a modified document is offered
    // for saving (Yes / No / Cancel). FALSE when the user cancelled.
    virtual BOOL SaveModified();
    // Whether pFrame may close: asks SaveModified.
    virtual BOOL CanCloseFrame(CFrameWnd* pFrame);

    // Saves to lpszPathName, or asks for a name with Save As when it is null.
    // With bReplace the document takes the new path and title.
    virtual BOOL DoSave(LPCTSTR lpszPathName, BOOL bReplace = TRUE);
    // Save: a document with no path, or whose file is missing or read-only,
    // is saved as by Save As.
    BOOL DoFileSave();

    // File Save and File Save As, bound in the document's message map.
    void OnFileSave();
    void OnFileSaveAs();

    // The file system the document's saves and its views' PDF output go
    // through: the real one (SystemFileOps) unless a test lent another,
    // which must outlive the document or be replaced before it goes.
    void UseFileOps(FileOps& ops) { m_pFileOps = &ops; }
    FileOps& GetFileOps() const { return *m_pFileOps; }

protected:
    // Tells the user that the file at path could not be opened or saved.
    virtual void ReportFileError(const char* lpszPathName, const std::string& reason, bool saving);
    // Tells the user that the file at path holds the saved document, but
    // that its folder could not be synced, so the save may not survive a
    // power loss.
    virtual void ReportSaveUnconfirmed(const char* lpszPathName, const std::string& reason);
    // Asks whether the file at path, holding bytes, may be replaced by the
    // empty file this document writes. The answer defaults to No.
    virtual BOOL ConfirmEmptying(const char* lpszPathName, long long bytes);

    CString m_strTitle;
    CString m_strPathName;
    CDocTemplate* m_pDocTemplate = nullptr;
    std::vector<CView*> m_viewList;
    BOOL m_bModified = FALSE;
    FileOps* m_pFileOps;  // borrowed; never null

    friend class CDocTemplate;
    friend class CSingleDocTemplate;

    DECLARE_MESSAGE_MAP()
};
