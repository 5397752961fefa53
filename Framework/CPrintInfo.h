// CPrintInfo: one print or print preview command from start to end: how it
// was asked for (with or without the Print dialog, or preview), the pages,
// and the printer the preparation step chose.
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

    // Page range; a view that does not know its page count leaves the maximum
    // unknown, and then one page is printed.
    void SetMinPage(UINT nMinPage) { m_nMinPage = nMinPage; }
    void SetMaxPage(UINT nMaxPage) { m_nMaxPage = nMaxPage; }
    UINT GetMinPage() const { return m_nMinPage; }
    UINT GetMaxPage() const { return m_nMaxPage; }
    // Pages the job holds: max - min + 1, or 1 while the maximum is unknown.
    int GetPageCount() const;

    // The printer chosen by CView::DoPreparePrinting, or null before. Lent:
    // it is the application's printer, or one this object owns (a printer
    // named on the command line).
    QPrinter* GetPrinter() const { return m_pPrinter; }
    void SetPrinter(QPrinter* pBorrowed) { m_pPrinter = pBorrowed; }
    void SetOwnedPrinter(std::unique_ptr<QPrinter> printer);

    static constexpr UINT kUnknownPage = 0xFFFF;

    BOOL m_bDirect = FALSE;       // print without the Print dialog
    BOOL m_bPreview = FALSE;      // print preview
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    UINT m_nNumPreviewPages = 0;  // 1 or 2; 0: as the application says

private:
    UINT m_nMinPage = 1;
    UINT m_nMaxPage = kUnknownPage;
    QPrinter* m_pPrinter = nullptr;
    std::unique_ptr<QPrinter> m_pOwnedPrinter;
};
