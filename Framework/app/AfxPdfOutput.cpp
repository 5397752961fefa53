#include "AfxPdfOutput.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <cstddef>

#include "AfxFileLayer.h"
#include "AfxPath.h"
#include "AtomicFile.h"

bool AfxPrintsToPdfFile(const QPrinter& printer) {
    return printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
}

bool AfxPrintEmptyPagesToPdf(QPrinter& printer, const std::string& docName, int pageCount,
                             FileOps& ops, std::string& reason) {
    const QString title = QString::fromLocal8Bit(docName.c_str());
    printer.setDocName(title);
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        // The same job the printer would have made: its paper, margins,
        // resolution and PDF version, the document's name as the title.
        QPdfWriter writer(&pdf);
        writer.setPdfVersion(printer.pdfVersion());
        writer.setPageLayout(printer.pageLayout());
        writer.setResolution(printer.resolution());
        writer.setTitle(title);
        writer.setCreator(printer.creator());
        QPainter painter;
        if (!painter.begin(&writer)) {
            reason = "the PDF could not be made";
            return false;
        }
        for (int page = 1; page < pageCount; ++page) {
            if (!writer.newPage()) {
                painter.end();
                reason = "the PDF could not be made";
                return false;
            }
        }
        if (!painter.end()) {
            reason = "the PDF could not be made";
            return false;
        }
    }
    const std::string path = AfxPathFromQString(printer.outputFileName());
    const QByteArray& bytes = pdf.data();
    const ByteRange range{bytes.constData(), static_cast<std::size_t>(bytes.size())};
    const FileStatus written = ReplaceFileContents(path, &range, 1, ops);
    // Only the folder's sync failed: the PDF is there, as a print job
    // handed to a printer is.
    if (written || written.unconfirmed()) return true;
    reason = AfxReasonAfterPath(written.message, path);
    return false;
}
