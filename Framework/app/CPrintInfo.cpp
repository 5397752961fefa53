/*
 * Gives the print info its own printer and makes that printer the one GetPrinter returns.
 */
#include "CPrintInfo.h"

#include <QPrinter>

CPrintInfo::CPrintInfo() = default;
CPrintInfo::~CPrintInfo() = default;

void CPrintInfo::SetOwnedPrinter(std::unique_ptr<QPrinter> printer) {
    m_pOwnedPrinter = std::move(printer);
    m_pPrinter = m_pOwnedPrinter.get();
}
