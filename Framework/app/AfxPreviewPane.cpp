/*
 * Builds the pane: a row of buttons over a QPrintPreviewWidget that draws through a printer the
 * pane owns, set up as a copy of the given one. Each button forwards to its Actions callback,
 * which is skipped when empty. The toggle goes through ShowPages, which keeps m_pages, the view
 * mode and the toggle's label in step. The destructor deletes the preview before the owned printer
 * is released.
 */
#include "AfxPreviewPane.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "AfxPrinting.h"

AfxPreviewPane::AfxPreviewPane(const QPrinter& setup, const std::string& docName, int pages,
                               Actions actions, QWidget* parent)
    : QWidget(parent), m_printer(std::make_unique<QPrinter>()), m_actions(std::move(actions)) {
    // The copy takes the printer, the output file and the layout; the name set after it is this
    // document's.
    AfxCopyPrinterSetup(setup, *m_printer);
    m_printer->setDocName(QString::fromLocal8Bit(docName.c_str()));

    m_print = new QPushButton(QStringLiteral("&Print..."), this);
    m_toggle = new QPushButton(this);
    auto* zoomIn = new QPushButton(QStringLiteral("Zoom &In"), this);
    auto* zoomOut = new QPushButton(QStringLiteral("Zoom &Out"), this);
    m_close = new QPushButton(QStringLiteral("&Close"), this);
    m_preview = new QPrintPreviewWidget(m_printer.get(), this);

    auto* buttons = new QHBoxLayout;
    // No button becomes an automatic default, so Return presses none of them.
    for (QPushButton* button : {m_print, m_toggle, zoomIn, zoomOut, m_close}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(buttons);
    // Stretch factor 1: the pages take all the height the button row leaves.
    layout->addWidget(m_preview, 1);

    // The view draws nothing on a printer: the job is one empty page.
    QObject::connect(m_preview, &QPrintPreviewWidget::paintRequested, this, [](QPrinter* printer) {
        QPainter painter;
        if (painter.begin(printer)) painter.end();
    });
    QObject::connect(m_print, &QPushButton::clicked, this, [this] {
        if (m_actions.print) m_actions.print();
    });
    QObject::connect(m_toggle, &QPushButton::clicked, this, [this] {
        // pagesChanged gets the new count after ShowPages has set it: 2 gives 1, and 1 gives 2.
        ShowPages(m_pages == 2 ? 1 : 2);
        if (m_actions.pagesChanged) m_actions.pagesChanged(m_pages);
    });
    QObject::connect(zoomIn, &QPushButton::clicked, m_preview, [this] { m_preview->zoomIn(); });
    QObject::connect(zoomOut, &QPushButton::clicked, m_preview, [this] { m_preview->zoomOut(); });
    QObject::connect(m_close, &QPushButton::clicked, this, [this] {
        if (m_actions.close) m_actions.close();
    });
    // Esc counts while focus is anywhere inside the pane, and it clicks Close, so both run the
    // same close callback.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(escape, &QShortcut::activated, m_close, &QPushButton::click);

    // Only 2 shows two pages; 0 or 3 shows one.
    ShowPages(pages == 2 ? 2 : 1);
}

AfxPreviewPane::~AfxPreviewPane() {
    // The preview widget keeps a pointer to the printer: it goes first.
    delete m_preview;
}

int AfxPreviewPane::PageCount() const {
    // Running the preview again first makes the count that of a fresh paintRequested job.
    m_preview->updatePreview();
    return m_preview->pageCount();
}

void AfxPreviewPane::ShowPages(int pages) {
    m_pages = pages;
    // "All pages" lays the pages out side by side from the left; with one
    // empty page the second place stays blank, as on paper.
    m_preview->setViewMode(pages == 2 ? QPrintPreviewWidget::AllPagesView
                                      : QPrintPreviewWidget::SinglePageView);
    m_preview->fitInView();
    m_toggle->setText(pages == 2 ? QStringLiteral("&One Page") : QStringLiteral("&Two Pages"));
}
