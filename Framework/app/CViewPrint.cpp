// CView's printing, print preview and command routing.
#include <QPrinter>

#include <memory>
#include <string>

#include "AfxFileLayer.h"
#include "AfxModal.h"
#include "AfxPath.h"
#include "AfxPdfOutput.h"
#include "AfxPreviewPane.h"
#include "AfxPrinting.h"
#include "AfxRes.h"
#include "AtomicFile.h"
#include "CDocument.h"
#include "CFrameWnd.h"
#include "CPrintInfo.h"
#include "CView.h"
#include "CWinApp.h"

namespace {
constexpr char kPrintStartFailed[] = "Could not start print job.";

std::string JobName(const CDocument* doc) {
    return doc != nullptr ? doc->GetTitle().str() : std::string(AfxGetAppName());
}
}  // namespace

BOOL CView::OnCmdMsg(UINT nID, UINT nCode, bool queryOnly) {
    // One handler, OnFilePrint, serves both Print and print without the
    // dialog; the command it was bound to says which.
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(WM_COMMAND, nCode, nID);
    if (!queryOnly && entry != nullptr && entry->pfn != nullptr &&
        entry->pfn == static_cast<AFX_PMSG>(&CView::OnFilePrint)) {
        PrintDocument(nID == ID_FILE_PRINT_DIRECT);
        return TRUE;
    }
    if (CWnd::OnCmdMsg(nID, nCode, queryOnly)) return TRUE;
    return m_pDocument != nullptr ? m_pDocument->OnCmdMsg(nID, nCode, queryOnly) : FALSE;
}

BOOL CView::OnPreparePrinting(CPrintInfo* pInfo) {
    return DoPreparePrinting(pInfo);
}

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo) {
    // The printer and the Print dialog's choice belong to the application.
    CWinApp* app = AfxGetApp();
    if (app == nullptr) return FALSE;

    if (pInfo->m_bDirect || pInfo->m_bPreview) {
        const CCommandLineInfo* cmdInfo = app->m_pCmdInfo;
        if (cmdInfo != nullptr && cmdInfo->m_nShellCommand == CCommandLineInfo::FilePrintTo) {
            // The printer named on the command line ("pt"); driver and port
            // only meant something to the original platform's printing.
            auto printer = std::make_unique<QPrinter>();
            if (!AfxSelectNamedPrinter(*printer, cmdInfo->m_strPrinterName.str())) {
                AfxMessageBox(kPrintStartFailed, MB_OK | MB_ICONEXCLAMATION);
                return FALSE;
            }
            pInfo->SetOwnedPrinter(std::move(printer));
            return TRUE;
        }
        if (!app->HasAnyPrinter()) {
            AfxNoPrinterMessage();
            return FALSE;
        }
        // No printer to print on without asking: ask after all.
        if (!app->GetPrinterDeviceDefaults() && app->DoPrintDialog(FALSE) != IDOK) return FALSE;
        pInfo->SetPrinter(app->GetPrinter());
        return TRUE;
    }

    if (!app->HasAnyPrinter()) {
        AfxNoPrinterMessage();
        return FALSE;
    }
    if (app->DoPrintDialog(FALSE) != IDOK) return FALSE;
    pInfo->SetPrinter(app->GetPrinter());
    return TRUE;
}

void CView::OnFilePrint() {
    PrintDocument(false);
}

void CView::PrintDocument(bool direct) {
    CPrintInfo info;
    info.m_bDirect = direct ? TRUE : FALSE;
    if (!OnPreparePrinting(&info) || info.GetPrinter() == nullptr) return;
    QPrinter& printer = *info.GetPrinter();
    // The view draws nothing on paper and sets no page range: the job is one
    // empty page. A PDF file is written through the file layer, as every
    // file the program writes.
    if (AfxPrintsToPdfFile(printer)) {
        std::string reason;
        FileOps& ops = m_pDocument != nullptr ? m_pDocument->GetFileOps() : SystemFileOps();
        if (!AfxPrintEmptyPagesToPdf(printer, JobName(m_pDocument), 1, ops, reason)) {
            AfxMessageBox("Could not print to \"" +
                              AfxUiText::FromPath(AfxPathFromQString(printer.outputFileName())) +
                              "\".\n\n" + AfxUiText::FromSystem(AfxReasonSentence(reason)),
                          MB_OK | MB_ICONEXCLAMATION);
            return;
        }
    } else if (!AfxPrintEmptyPages(printer, JobName(m_pDocument), 1)) {
        AfxMessageBox(kPrintStartFailed, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (CWinApp* app = AfxGetApp()) app->m_bPrinted = true;
}

void CView::OnFilePrintPreview() {
    CFrameWnd* frame = GetParentFrame();
    if (frame == nullptr || frame->GetPreviewWidget() != nullptr) return;
    CWinApp* app = AfxGetApp();
    CPrintInfo info;
    info.m_bPreview = TRUE;
    info.m_nNumPreviewPages = app != nullptr ? app->m_nNumPreviewPages : 0;
    if (!OnPreparePrinting(&info) || info.GetPrinter() == nullptr) return;

    AfxPreviewPane::Actions actions;
    actions.close = [frame] { frame->EndPreviewMode(); };
    actions.print = [frame] {
        frame->EndPreviewMode();
        frame->OnCmdMsg(ID_FILE_PRINT, CN_COMMAND);
    };
    actions.pagesChanged = [](int pages) {
        if (CWinApp* current = AfxGetApp()) current->m_nNumPreviewPages = static_cast<UINT>(pages);
    };
    frame->OnSetPreviewMode(std::make_unique<AfxPreviewPane>(
        *info.GetPrinter(), JobName(m_pDocument), static_cast<int>(info.m_nNumPreviewPages),
        std::move(actions)));
}
