#include "QuilletDoc.h"

#include "CArchive.h"

IMPLEMENT_DYNCREATE(CQuilletDoc, CDocument)

BEGIN_MESSAGE_MAP(CQuilletDoc, CDocument)
END_MESSAGE_MAP()

CQuilletDoc::CQuilletDoc() = default;

CQuilletDoc::~CQuilletDoc() = default;

BOOL CQuilletDoc::OnNewDocument() {
    if (!CDocument::OnNewDocument()) return FALSE;
    return TRUE;
}

void CQuilletDoc::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // Nothing to store: the memos are kept in the memo database file.
    } else {
        // Nothing to load: the file's contents are never looked at.
    }
}

void CQuilletDoc::AssertValid() const {
    CDocument::AssertValid();
}

void CQuilletDoc::Dump(CDumpContext& dc) const {
    CDocument::Dump(dc);
}
