#include "CFrameWnd.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <QStyle>

#include <algorithm>

#include "AfxKeys.h"
#include "AfxPath.h"
#include "AfxRes.h"
#include "AfxResources.h"
#include "CDocTemplate.h"
#include "CDocument.h"
#include "CRecentFileList.h"
#include "CView.h"
#include "CWinApp.h"

namespace {
// The Qt window of a frame. Closing it (close box, system menu, Alt+F4)
// asks the frame, which decides and destroys the window itself.
class AfxFrameWidget final : public QMainWindow {
public:
    explicit AfxFrameWidget(CFrameWnd* frame) : m_frame(frame) {}
    // The frame lets go of this window; later close events are ignored.
    void Forget() { m_frame = nullptr; }

protected:
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        if (m_frame != nullptr) m_frame->OnClose();
    }

private:
    CFrameWnd* m_frame;
};

// Titles and menu texts are UTF-8, as the resource tables' source literals
// are on every system; recent-file paths come through AfxPath.h, also UTF-8.
QString FromUtf8(const char* bytes) {
    return QString::fromUtf8(bytes ? bytes : "");
}

bool IsRecentFileCommand(UINT id) {
    return id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_LAST;
}
constexpr UINT kMaxRecentFileItems = ID_FILE_MRU_LAST - ID_FILE_MRU_FILE1 + 1;

// The size a new main window starts with, the stand-in for the window
// system's default. It is only where the fit to the view starts: a form
// view's initial update shrinks the frame to the form and never grows it.
// So the frame starts as large as the screen's free area holds, less the
// title bar and borders the window system puts around it: whenever the
// screen can hold the form, the fit then leaves a frame that holds it too.
// (Three quarters of the screen, what the original platform gives an
// overlapped window, is narrower than the form on a 1280 x 1024 screen
// scaled to 150%.)
QSize DefaultFrameSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return {640, 480};
    const QSize area = screen->availableGeometry().size();
    const QStyle* style = QApplication::style();
    const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    const int caption = style->pixelMetric(QStyle::PM_TitleBarHeight);
    return area - QSize(2 * border, caption + 2 * border);
}
}  // namespace

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_CREATE()
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd() {
    if (GetSafeHwnd() != nullptr) ReleaseWindow(false);
}

QMainWindow* CFrameWnd::GetMainWindow() const {
    return static_cast<QMainWindow*>(GetSafeHwnd());
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd*, CCreateContext* pContext) {
    if (GetSafeHwnd() != nullptr) return FALSE;
    std::string docString;
    if (AfxLoadString(nIDResource, docString))
        m_strTitle = docString.substr(0, docString.find('\n'));

    CREATESTRUCT cs;
    cs.style = dwDefaultStyle;
    cs.lpszName = m_strTitle;
    if (!PreCreateWindow(cs)) return FALSE;
    m_dwStyle = cs.style;

    auto* window = new AfxFrameWidget(this);
    Attach(window, true);
    window->setWindowTitle(AfxPathToQString(m_strTitle));
    window->resize(cs.cx > 0 && cs.cy > 0 ? QSize(cs.cx, cs.cy) : DefaultFrameSize());
    if (cs.x != 0 || cs.y != 0) window->move(cs.x, cs.y);
    LoadFrameIcon(nIDResource);
    BuildMenuBar(nIDResource);
    BuildAccelerators(nIDResource);

    m_pCreateContext = pContext;
    const int created = SendCreate(cs);
    m_pCreateContext = nullptr;
    if (created == -1) {
        ReleaseWindow(false);
        return FALSE;
    }
    return TRUE;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (!CWnd::PreCreateWindow(cs)) return FALSE;
    // A main window shows the document's title first: "Untitled - Quillet".
    if (cs.style & FWS_ADDTOTITLE) cs.style |= FWS_PREFIXTITLE;
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (!OnCreateClient(lpCreateStruct, m_pCreateContext)) return -1;
    RecalcLayout();
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
    if (pContext == nullptr || pContext->m_pNewViewClass == nullptr) return TRUE;
    return CreateView(pContext) != nullptr ? TRUE : FALSE;
}

CView* CFrameWnd::CreateView(CCreateContext* pContext, UINT) {
    if (pContext == nullptr || pContext->m_pNewViewClass == nullptr) return nullptr;
    std::unique_ptr<CView> view =
        AfxCreateObjectAs<CView>(pContext->m_pNewViewClass, RUNTIME_CLASS(CView));
    if (!view) return nullptr;
    CDocument* doc = pContext->m_pCurrentDoc;
    if (doc != nullptr) doc->AddView(view.get());
    if (!view->CreateView(this) || view->GetSafeHwnd() == nullptr) {
        if (doc != nullptr) doc->RemoveView(view.get());
        return nullptr;
    }
    GetMainWindow()->setCentralWidget(view->GetSafeHwnd());
    CView* created = view.get();
    m_views.push_back(std::move(view));
    if (m_pViewActive == nullptr) m_pViewActive = created;
    return created;
}

void CFrameWnd::RecalcLayout(BOOL) {
    AfxLayOutNow(GetSafeHwnd());
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL) {
    const bool ours =
        std::any_of(m_views.begin(), m_views.end(),
                    [&](const std::unique_ptr<CView>& v) { return v.get() == pViewNew; });
    if (pViewNew != nullptr && !ours) return;
    m_pViewActive = pViewNew;
    if (pViewNew != nullptr && pViewNew->GetSafeHwnd() != nullptr && m_pPreview == nullptr) {
        pViewNew->GetSafeHwnd()->setFocus();
    }
}

CDocument* CFrameWnd::GetActiveDocument() {
    return m_pViewActive != nullptr ? m_pViewActive->GetDocument() : nullptr;
}

void CFrameWnd::InitialUpdateFrame(CDocument*, BOOL bMakeVisible) {
    // The first frame shown is the application's main window until its
    // window is destroyed (ReleaseWindow): the frame sets and clears it.
    CWinApp* app = AfxGetApp();
    if (app != nullptr && app->m_pMainWnd == nullptr) app->m_pMainWnd = this;
    EndPreviewMode();
    if (m_pViewActive == nullptr && !m_views.empty()) SetActiveView(m_views.front().get());
    for (const std::unique_ptr<CView>& view : m_views)
        view->OnInitialUpdate();
    OnUpdateFrameTitle(TRUE);
    if (bMakeVisible) ActivateFrame();
}

void CFrameWnd::ActivateFrame(int nCmdShow) {
    QWidget* window = GetSafeHwnd();
    if (window == nullptr) return;
    if (nCmdShow == -1) {
        CWinApp* app = AfxGetApp();
        nCmdShow = app != nullptr && app->m_pMainWnd == this ? app->m_nCmdShow : SW_SHOW;
    }
    if (nCmdShow == SW_HIDE) {
        window->hide();
        return;
    }
    window->show();
    window->raise();
    window->activateWindow();
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
    QWidget* window = GetSafeHwnd();
    if (window == nullptr) return;
    CString title = m_strTitle;
    CDocument* doc = GetActiveDocument();
    if (bAddToTitle && (m_dwStyle & FWS_ADDTOTITLE) && doc != nullptr) {
        title = (m_dwStyle & FWS_PREFIXTITLE) ? doc->GetTitle() + " - " + m_strTitle
                                              : m_strTitle + " - " + doc->GetTitle();
    }
    window->setWindowTitle(AfxPathToQString(title));
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, UINT nCode, bool queryOnly) {
    if (CView* view = GetActiveView(); view != nullptr && view->OnCmdMsg(nID, nCode, queryOnly)) {
        return TRUE;
    }
    if (CWnd::OnCmdMsg(nID, nCode, queryOnly)) return TRUE;
    CWinApp* app = AfxGetApp();
    return app != nullptr && app->OnCmdMsg(nID, nCode, queryOnly) ? TRUE : FALSE;
}

void CFrameWnd::OnInitMenuPopup(QMenu* pPopupMenu) {
    for (QAction* action : pPopupMenu->actions()) {
        const UINT id = action->data().toUInt();
        if (action->isSeparator() || action->menu() != nullptr || id == 0 ||
            IsRecentFileCommand(id)) {
            continue;
        }
        action->setEnabled(OnCmdMsg(id, CN_COMMAND, true) != FALSE);
    }
    UpdateRecentFileItems(pPopupMenu);
}

void CFrameWnd::UpdateRecentFileItems(QMenu* pPopupMenu) {
    // The items there are now, in order; item i always runs ID_FILE_MRU_FILE1 + i.
    const QList<QAction*> actions = pPopupMenu->actions();
    QAction* before = nullptr;
    std::vector<QAction*> items;
    for (qsizetype i = 0; i < actions.size(); ++i) {
        if (!actions[i]->isSeparator() && IsRecentFileCommand(actions[i]->data().toUInt())) {
            items.push_back(actions[i]);
            before = i + 1 < actions.size() ? actions[i + 1] : nullptr;
        }
    }
    if (items.empty()) return;

    // What they should say: one entry per recent file, or the grayed
    // "Recent File" while the list is empty.
    std::vector<QString> texts;
    CWinApp* app = AfxGetApp();
    const CRecentFileList* list = app != nullptr ? app->GetRecentFileList() : nullptr;
    const int count =
        list == nullptr ? 0 : std::min(list->GetCount(), static_cast<int>(kMaxRecentFileItems));
    for (int i = 0; i < count; ++i)
        texts.push_back(AfxPathToQString(list->GetMenuText(i)));
    const bool enabled = !texts.empty();
    if (texts.empty()) texts.push_back(FromUtf8(m_strRecentFileText.c_str()));

    // Items are relabelled in place; only a change in number adds or drops any.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i < items.size()) {
            items[i]->setText(texts[i]);
            items[i]->setEnabled(enabled);
            continue;
        }
        const UINT id = ID_FILE_MRU_FILE1 + static_cast<UINT>(i);
        QAction* action = pPopupMenu->addAction(texts[i]);
        action->setData(id);
        action->setEnabled(enabled);
        ConnectCommand(action, id);
        pPopupMenu->insertAction(before, action);
    }
    for (std::size_t i = texts.size(); i < items.size(); ++i) {
        pPopupMenu->removeAction(items[i]);
        delete items[i];
    }
}

void CFrameWnd::ConnectCommand(QAction* action, UINT id) {
    QObject::connect(action, &QAction::triggered, action, [this, id] {
        if (GetSafeHwnd() != nullptr) OnCmdMsg(id, CN_COMMAND, false);
    });
}

void CFrameWnd::OnClose() {
    if (CDocument* doc = GetActiveDocument(); doc != nullptr && !doc->CanCloseFrame(this)) return;
    CWinApp* app = AfxGetApp();
    if (app != nullptr && app->m_pMainWnd == this) {
        // Closing the main window closes the document, which destroys the
        // frames that show it, this one included.
        app->CloseAllDocuments(FALSE);
    } else if (CDocument* doc = GetActiveDocument()) {
        if (CDocTemplate* docTemplate = doc->GetDocTemplate()) {
            docTemplate->CloseDocument(doc);
        } else {
            doc->OnCloseDocument();
        }
    }
    if (GetSafeHwnd() != nullptr) DestroyWindow();
}

BOOL CFrameWnd::DestroyWindow() {
    if (GetSafeHwnd() == nullptr) return FALSE;
    // Usually called from inside the window's own event handling (its close
    // event, a menu command), so the window itself is deleted afterwards.
    ReleaseWindow(true);
    return TRUE;
}

void CFrameWnd::DestroyViews() {
    for (const std::unique_ptr<CView>& view : m_views) {
        if (CDocument* doc = view->GetDocument()) doc->RemoveView(view.get());
    }
    m_pViewActive = nullptr;
    m_views.clear();  // each view deletes its widget
}

void CFrameWnd::ReleaseWindow(bool deferred) {
    m_pPreview = nullptr;  // a child of the window: goes with it
    DestroyViews();
    CWinApp* app = AfxGetApp();
    const bool wasMain = app != nullptr && app->m_pMainWnd == this;
    if (wasMain) app->m_pMainWnd = nullptr;
    auto* window = static_cast<AfxFrameWidget*>(Detach());
    if (window != nullptr) {
        window->Forget();
        if (deferred) {
            window->hide();
            window->deleteLater();
        } else {
            delete window;
        }
    }
    // The main window's end is the end of the message loop.
    if (wasMain) QCoreApplication::quit();
}

void CFrameWnd::OnSetPreviewMode(std::unique_ptr<QWidget> preview) {
    QMainWindow* window = GetMainWindow();
    if (window == nullptr || preview == nullptr) return;
    QWidget* pPreview = preview.release();  // the window's from here
    QWidget* previous = window->takeCentralWidget();
    if (previous != nullptr) {
        // Kept as a hidden child: the view comes back, an older preview goes.
        previous->setParent(window);
        previous->hide();
        if (previous == m_pPreview) previous->deleteLater();
    }
    m_pPreview = pPreview;
    window->setCentralWidget(pPreview);
    pPreview->show();
    pPreview->setFocus();
}

void CFrameWnd::EndPreviewMode() {
    QMainWindow* window = GetMainWindow();
    if (m_pPreview == nullptr || window == nullptr) return;
    QWidget* preview = window->takeCentralWidget();
    if (preview != nullptr) {
        // Deleted later: Close is one of its own buttons.
        preview->setParent(window);
        preview->hide();
        preview->deleteLater();
    }
    m_pPreview = nullptr;
    if (m_pViewActive != nullptr && m_pViewActive->GetSafeHwnd() != nullptr) {
        QWidget* viewWidget = m_pViewActive->GetSafeHwnd();
        window->setCentralWidget(viewWidget);
        viewWidget->show();
        viewWidget->setFocus();
    }
}

void CFrameWnd::LoadFrameIcon(UINT nIDResource) {
    const IconTemplate* icon = AfxFindIcon(nIDResource);
    if (icon == nullptr) return;
    QIcon qicon;
    for (const char* image : icon->images)
        qicon.addFile(QString::fromUtf8(image));
    GetSafeHwnd()->setWindowIcon(qicon);
}

void CFrameWnd::BuildMenuBar(UINT nIDResource) {
    const MenuTemplate* menu = AfxFindMenu(nIDResource);
    if (menu == nullptr) return;
    QMenuBar* bar = GetMainWindow()->menuBar();
    for (const MenuPopupTemplate& popup : menu->popups) {
        QMenu* qmenu = bar->addMenu(FromUtf8(popup.text));
        for (const MenuItemTemplate& item : popup.items) {
            if (item.flags & MF_SEPARATOR) {
                qmenu->addSeparator();
                continue;
            }
            // A tab in the text puts the key at the right; QMenu does the same.
            QAction* action = qmenu->addAction(FromUtf8(item.text));
            action->setData(item.id);
            action->setEnabled((item.flags & MF_GRAYED) == 0);
            if (item.id == ID_FILE_MRU_FILE1) m_strRecentFileText = item.text;
            ConnectCommand(action, item.id);
        }
        QObject::connect(qmenu, &QMenu::aboutToShow, qmenu, [this, qmenu] {
            if (GetSafeHwnd() != nullptr) OnInitMenuPopup(qmenu);
        });
    }
}

void CFrameWnd::PassKeyOn(QShortcut* shortcut, QKeyCombination key) {
    // Most editing keys never get here: a focused editor claims them before
    // shortcuts are looked at. Shift+Insert is one it does not claim; handing
    // it on keeps paste working in the editor.
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr || focus->window() != GetSafeHwnd()) return;
    shortcut->setEnabled(false);  // or the key would come straight back here
    QKeyEvent press(QEvent::KeyPress, key.key(), key.keyboardModifiers());
    QCoreApplication::sendEvent(focus, &press);
    shortcut->setEnabled(true);
}

void CFrameWnd::BuildAccelerators(UINT nIDResource) {
    const std::vector<AccelTemplate>* table = AfxFindAccelerators(nIDResource);
    if (table == nullptr) return;
    std::vector<QKeyCombination> seen;
    for (const AccelTemplate& accel : *table) {
        QKeyCombination key;
        if (!AfxAccelToKey(accel, key)) continue;
        // The first entry for a key wins, as in a table looked up in order.
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
        seen.push_back(key);
        auto* shortcut = new QShortcut(QKeySequence(key), GetSafeHwnd());
        shortcut->setContext(Qt::WindowShortcut);
        const UINT id = accel.cmd;
        QObject::connect(shortcut, &QShortcut::activated, shortcut, [this, id, shortcut, key] {
            if (GetSafeHwnd() == nullptr) return;
            if (OnCmdMsg(id, CN_COMMAND, true)) {
                OnCmdMsg(id, CN_COMMAND, false);
            } else {
                PassKeyOn(shortcut, key);
            }
        });
    }
}
