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
