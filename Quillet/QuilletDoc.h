// CQuilletDoc: Quillet's document, which holds nothing. The memos live in
// the view (CQuilletView) and reach disk only through Save File; the
// framework's File New, Open, Save and Save As change the window title and
// the recent-file list and write files of zero bytes.
//
// Ownership: the single-document template creates it from its run-time
// class and owns it for the main window's whole life.
#pragma once

#include "CDocument.h"

class CQuilletDoc : public CDocument {
protected:
    // Created by the framework from the run-time class (CreateObject).
    CQuilletDoc();
    DECLARE_DYNCREATE(CQuilletDoc)

public:
    ~CQuilletDoc() override;

    // Asks the archive's direction and then writes nothing when storing and
    // reads nothing when loading: the document has no contents.
    void Serialize(CArchive& ar) override;
    // The framework's new-document step; FALSE when it failed.
    BOOL OnNewDocument() override;

    void AssertValid() const override;
    void Dump(CDumpContext& dc) const override;

protected:
    // Empty: the File commands are the framework's own.
    DECLARE_MESSAGE_MAP()
};
