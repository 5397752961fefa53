// AfxPreviewPane: the print preview the frame shows in place of its view: a
// row of buttons (Print..., One Page / Two Pages, Zoom In, Zoom Out, Close)
// above the pages. Esc closes it like Close.
//
// The pane owns its own printer, set up like the printer the command chose,
// so it does not depend on the command's lifetime. The callbacks are called
// on the window thread; the pane must not be deleted inside them directly
// (use deleteLater), as the button that called them is its child.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QWidget>

class QPrinter;
class QPrintPreviewWidget;
class QPushButton;

class AfxPreviewPane : public QWidget {
public:
    struct Actions {
        std::function<void()> print;            // Print...: leave, then print
        std::function<void()> close;            // Close or Esc
        std::function<void(int)> pagesChanged;  // the toggle: 1 or 2
    };

    // pages: 2 shows two pages side by side, anything else one.
    AfxPreviewPane(const QPrinter& setup, const std::string& docName, int pages, Actions actions,
                   QWidget* parent = nullptr);
    ~AfxPreviewPane() override;

    // 1 or 2.
    int PagesShown() const { return m_pages; }
    // Pages of the job previewed (one empty page for a view that draws none).
    int PageCount() const;
    // The buttons, for tests and screenshots. Lent.
    QPushButton* CloseButton() const { return m_close; }
    QPushButton* PagesButton() const { return m_toggle; }
    QPushButton* PrintButton() const { return m_print; }

private:
    void ShowPages(int pages);

    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget* m_preview = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_toggle = nullptr;
    QPushButton* m_close = nullptr;
    Actions m_actions;
    int m_pages = 1;
};
