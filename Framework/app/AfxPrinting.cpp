/*
 * Decides where printing goes and runs the print dialogs and jobs. A PDF file named by
 * QUILLET_PDF_PRINTER, read anew on each call, comes before any system printer. Every
 * system-printer lookup goes through helpers that see none while g_systemPrintersHidden is set.
 * AfxDoPrintDialog takes a scripted answer instead of showing a dialog when modals are scripted.
 * AfxPrintEmptyPages runs a job of empty pages, and AfxCopyPrinterSetup carries a choice over to
 * another printer.
 */
#include "AfxPrinting.h"

#include <QAbstractButton>
#include <QAbstractPrintDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "AfxModal.h"

namespace {
QString PdfPrinterFile() {
    return qEnvironmentVariable("QUILLET_PDF_PRINTER");
}

// Process-wide, and false until AfxTest::HideSystemPrinters sets it.
bool g_systemPrintersHidden = false;

// Every lookup of the system's printers passes here, so a test can hide them.
QPrinterInfo SystemDefaultPrinter() {
    return g_systemPrintersHidden ? QPrinterInfo() : QPrinterInfo::defaultPrinter();
}
QPrinterInfo SystemPrinter(const QString& name) {
    return g_systemPrintersHidden ? QPrinterInfo() : QPrinterInfo::printerInfo(name);
}
bool AnySystemPrinter() {
    return !g_systemPrintersHidden && !QPrinterInfo::availablePrinterNames().isEmpty();
}
}  // namespace

void AfxTest::HideSystemPrinters(bool hidden) {
    g_systemPrintersHidden = hidden;
}

bool AfxHasDefaultPrinter() {
    return !PdfPrinterFile().isEmpty() || !SystemDefaultPrinter().isNull();
}

bool AfxAnyPrinter() {
    return !PdfPrinterFile().isEmpty() || AnySystemPrinter();
}

void AfxNoPrinterMessage() {
    AfxMessageBox(
        "No printer is installed, so nothing can be printed.\n\n"
        "Install a printer, or print into a PDF file: start Quillet with the environment "
        "variable QUILLET_PDF_PRINTER set to that file's path.",
        MB_OK | MB_ICONEXCLAMATION);
}

bool AfxSelectDefaultPrinter(QPrinter& printer) {
    const QString pdf = PdfPrinterFile();
    // The PDF file wins even when the system has a default printer.
    if (!pdf.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    }
    const QPrinterInfo info = SystemDefaultPrinter();
    if (info.isNull()) return false;
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(info.printerName());
    return true;
}

bool AfxSelectNamedPrinter(QPrinter& printer, const std::string& name) {
    const QPrinterInfo info = SystemPrinter(QString::fromLocal8Bit(name.c_str()));
    // An empty name is refused whatever the lookup returned.
    if (name.empty() || info.isNull()) return false;
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(info.printerName());
    return true;
}

bool AfxDoPrintDialog(QPrinter& printer, bool setupOnly) {
    if (AfxTest::ScriptedModals()) {
        const std::optional<bool> answer = AfxTest::TakePrintDialogAnswer();
        // When no answer is queued, it counts as Cancel.
        return answer.value_or(false);
    }
    const AfxModalFocusGuard focus;
    QPrintDialog dialog(&printer, AfxModalOwner());
    dialog.setWindowTitle(setupOnly ? QStringLiteral("Print Setup") : QStringLiteral("Print"));
    if (setupOnly) {
        // Print Setup chooses the printer and its paper; pages and copies
        // belong to the Print dialog.
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, false);
        // Setup only chooses; nothing is printed, so the button says OK.
        for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
            // The label is compared with its translated form, so the match holds in whatever
            // language Qt shows; other buttons keep their text.
            if (button->text() == QPrintDialog::tr("&Print")) button->setText(QStringLiteral("OK"));
        }
    }
    return dialog.exec() == QDialog::Accepted;
}

bool AfxPrintEmptyPages(QPrinter& printer, const std::string& docName, int pageCount) {
    printer.setDocName(QString::fromLocal8Bit(docName.c_str()));
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    // begin already opened the first page, so a pageCount of 3 makes two newPage calls, and 1 or
    // less makes a single page.
    for (int page = 1; page < pageCount; ++page) {
        if (!printer.newPage()) {
            // Ends the job begun above before the failure is reported.
            painter.end();
            return false;
        }
    }
    return painter.end();
}

void AfxCopyPrinterSetup(const QPrinter& source, QPrinter& target) {
    target.setOutputFormat(source.outputFormat());
    // A system printer keeps its name, and any other format keeps its output file, so a PDF setup
    // copies the file it writes.
    if (source.outputFormat() == QPrinter::NativeFormat) {
        target.setPrinterName(source.printerName());
    } else {
        target.setOutputFileName(source.outputFileName());
    }
    target.setPageLayout(source.pageLayout());
    target.setDocName(source.docName());
}
