// AfxAppRun: one in-process run of an application, for tests. The constructor
// hands the framework a command line and runs InitInstance, as the entry
// point does; Finish (or the destructor) closes the main window as Exit does,
// runs the exit step and deletes the application. Test kits derive from it
// to add typed access to their own frame, view and document.
#pragma once

#include <QString>

#include <memory>
#include <string>
#include <vector>

#include "AfxTypes.h"

class CFrameWnd;
class CWinApp;
class QMainWindow;
class QMenu;

class AfxAppRun {
public:
    // Runs app (owned from here on) as program started with args.
    AfxAppRun(std::unique_ptr<CWinApp> app, const std::string& program,
              const std::vector<std::string>& args);
    virtual ~AfxAppRun();
    AfxAppRun(const AfxAppRun&) = delete;
    AfxAppRun& operator=(const AfxAppRun&) = delete;

    // What InitInstance answered.
    bool Started() const { return m_started; }
    // The main frame and its Qt window; null when there is none. Lent.
    CFrameWnd* MainFrame() const;
    QMainWindow* Window() const;
    QString Title() const;
    // The menu bar's popup titled title ("&File"), or null. Lent.
    QMenu* Popup(const QString& title) const;
    // Sends command nID through the main frame's routing, as a menu item or
    // a key does.
    void Command(UINT nID) const;
    // Ends the run; later calls do nothing.
    void Finish();

protected:
    CWinApp* BaseApp() const { return m_app.get(); }

private:
    std::unique_ptr<CWinApp> m_app;
    bool m_started = false;
    bool m_finished = false;
};

// Pages in a PDF file (0 when it is missing or not a PDF): what a test
// printer wrote.
int PdfPageCount(const QString& path);

// Deletes widgets whose deletion was deferred (windows closed from inside
// their own event handling).
void FlushDeletes();
