/*
 * Counts the pages of a print job, and keeps an owned printer alive while lending it through the
 * same pointer as a borrowed one.
 */
#include "CPrintInfo.h"

#include <QPrinter>

CPrintInfo::CPrintInfo() = default;
CPrintInfo::~CPrintInfo() = default;

int CPrintInfo::GetPageCount() const {
    // Min 1 and max 5 give 5; a maximum below the minimum also gives 1.
    if (m_nMaxPage == kUnknownPage || m_nMaxPage < m_nMinPage) return 1;
    return static_cast<int>(m_nMaxPage - m_nMinPage + 1);
}

void CPrintInfo::SetOwnedPrinter(std::unique_ptr<QPrinter> printer) {
    m_pOwnedPrinter = std::move(printer);
    m_pPrinter = m_pOwnedPrinter.get();
}
