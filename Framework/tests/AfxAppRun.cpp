/*
 * Runs one application in-process, the way the entry point and Exit would, and offers lookups on
 * its main window for tests. The constructor passes the program name and its arguments to
 * AfxWinInit, then runs InitInstance. Finish runs the exit steps in a fixed order: OnAppExit,
 * destroying the main window, flushing deferred deletions, ExitInstance, then deleting the
 * application. MainFrame, Window, Title, Popup and Command all go through m_app, so they answer
 * null or do nothing once Finish has reset it.
 */
#include "AfxAppRun.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>

#include "CFrameWnd.h"
#include "CWinApp.h"

int PdfPageCount(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return 0;
    const QByteArray bytes = file.readAll();
    if (!bytes.startsWith("%PDF")) return 0;
    // Matches page objects but not the "/Pages" tree node: "/Type /Pages" fails on the 's'.
    // Latin-1 keeps each byte as one character.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![s\\w])"));
    return static_cast<int>(QString::fromLatin1(bytes).count(page));
}

void FlushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

AfxAppRun::AfxAppRun(std::unique_ptr<CWinApp> app, const std::string& program,
                     const std::vector<std::string>& args)
    : m_app(std::move(app)) {
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    AfxWinInit(all);
    m_started = m_app->InitInstance() != FALSE;
    // A failed start that still left a main window must not leave a top-level widget behind.
    if (!m_started && m_app->m_pMainWnd != nullptr) m_app->m_pMainWnd->DestroyWindow();
    FlushDeletes();
}

AfxAppRun::~AfxAppRun() {
    Finish();
}

void AfxAppRun::Finish() {
    if (m_finished) return;
    m_finished = true;
    // OnAppExit needs a started run with a main window still open.
    if (m_started && m_app->m_pMainWnd != nullptr) m_app->OnAppExit();
    if (m_app->m_pMainWnd != nullptr) m_app->m_pMainWnd->DestroyWindow();
    FlushDeletes();
    m_app->ExitInstance();
    // Widgets whose deletion the application's destructor defers are removed by the flush that
    // follows.
    m_app.reset();
    FlushDeletes();
}

CFrameWnd* AfxAppRun::MainFrame() const {
    return m_app ? dynamic_cast<CFrameWnd*>(m_app->m_pMainWnd) : nullptr;
}

QMainWindow* AfxAppRun::Window() const {
    CFrameWnd* frame = MainFrame();
    return frame ? frame->GetMainWindow() : nullptr;
}

QString AfxAppRun::Title() const {
    QMainWindow* window = Window();
    return window ? window->windowTitle() : QString();
}

QMenu* AfxAppRun::Popup(const QString& title) const {
    QMainWindow* window = Window();
    if (window == nullptr) return nullptr;
    for (QAction* action : window->menuBar()->actions()) {
        // Compared exactly, '&' included: "&File", not "File".
        if (action->text() == title) return action->menu();
    }
    return nullptr;
}

void AfxAppRun::Command(UINT nID) const {
    if (CFrameWnd* frame = MainFrame()) frame->OnCmdMsg(nID, CN_COMMAND);
}
