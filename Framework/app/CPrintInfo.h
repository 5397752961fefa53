// CPrintInfo: one print or print preview command from start to end: how it
// was asked for (with or without the Print dialog, or preview), the page
// being printed, and the printer the preparation step chose.
#pragma once

#include <memory>

#include "AfxTypes.h"

class QPrinter;

class CPrintInfo {
public:
    CPrintInfo();
    ~CPrintInfo();
    CPrintInfo(const CPrintInfo&) = delete;
    CPrintInfo& operator=(const CPrintInfo&) = delete;

    // The printer chosen by CView::DoPreparePrinting, or null before. Lent:
    // it is the application's printer, or one this object owns (a printer
    // named on the command line).
    QPrinter* GetPrinter() const { return m_pPrinter; }
    void SetPrinter(QPrinter* pBorrowed) { m_pPrinter = pBorrowed; }
    void SetOwnedPrinter(std::unique_ptr<QPrinter> printer);

    BOOL m_bDirect = FALSE;   // print without the Print dialog
    BOOL m_bPreview = FALSE;  // print preview
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    UINT m_nNumPreviewPages = 0;  // 1 or 2; 0: as the application says

private:
    QPrinter* m_pPrinter = nullptr;
    std::unique_ptr<QPrinter> m_pOwnedPrinter;
};
