// AfxPrinting: the printers printing can use, the Print and Print Setup
// dialogs, and the print job itself.
//
// The default printer is the system's default printer, except when the
// environment variable QUILLET_PDF_PRINTER names a file: then a PDF printer
// writing that file is the default printer. Testers without a printer, and
// the tests, print to a PDF file this way.
#pragma once

#include <string>

class QPrinter;

// True when there is a default printer (see above).
bool AfxHasDefaultPrinter();
// True when printing has somewhere to go: the PDF printer above, or any
// printer the system knows. Without one the print commands say so
// (AfxNoPrinterMessage) instead of showing a dialog with nothing to choose,
// or, on Windows, no dialog at all.
bool AfxAnyPrinter();
// Shows the message box that says no printer is installed and how to print
// into a PDF file instead.
void AfxNoPrinterMessage();
// Points printer at the default printer; false when there is none (printer
// is left as it was).
bool AfxSelectDefaultPrinter(QPrinter& printer);
// Points printer at the system printer called name; false when there is no
// such printer.
bool AfxSelectNamedPrinter(QPrinter& printer, const std::string& name);

// The Print dialog (setupOnly false) or Print Setup dialog for printer,
// through the modal hooks. True for OK: printer then holds the choice.
bool AfxDoPrintDialog(QPrinter& printer, bool setupOnly);

// One print job named docName of pageCount empty pages (at least one).
// False when the job could not be started (nothing was printed).
bool AfxPrintEmptyPages(QPrinter& printer, const std::string& docName, int pageCount);

// Copies the choice of printer, output file and page layout from source.
void AfxCopyPrinterSetup(const QPrinter& source, QPrinter& target);

namespace AfxTest {
// Makes this process see no system printer (hidden true) or the system's
// own again (false), whatever the machine has: a test of printing without a
// printer then runs alike on every machine. QUILLET_PDF_PRINTER still counts.
void HideSystemPrinters(bool hidden);
}  // namespace AfxTest
