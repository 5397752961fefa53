// AfxPdfOutput: a print job whose printer writes a PDF file (the PDF printer
// of QUILLET_PDF_PRINTER, or "Print to File" chosen in the Print dialog).
//
// Qt's PDF printer would open the output file by its name itself, following
// whatever link is there. Here Qt paints the job into memory (a QPdfWriter on
// a buffer) and the file layer puts the bytes at the output file in one
// replace (ReplaceFileContents), under the same rule as every other file the
// program writes: a stranger's link or file in a shared folder is refused, a
// FIFO is never waited on, and a failure leaves the old file as it was.
#pragma once

#include <string>

class FileOps;
class QPrinter;

// True when printer's jobs go to a PDF file (its output file name is set).
bool AfxPrintsToPdfFile(const QPrinter& printer);

// One print job named docName of pageCount empty pages (at least one), made
// with printer's page layout and resolution, written to printer's output
// file through ops (borrowed for the call). false: nothing was put in place
// and reason says why, in a form fit to follow the file's name.
bool AfxPrintEmptyPagesToPdf(QPrinter& printer, const std::string& docName, int pageCount,
                             FileOps& ops, std::string& reason);
