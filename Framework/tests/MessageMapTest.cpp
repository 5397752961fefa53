/*
 * Tests four things: command dispatch through chained message maps, run-time class information,
 * view creation decided by WM_CREATE, and who owns a widget attached to a CWnd. OnCmdMsg looks an
 * id and notification code up in CMapDerived's map before CMapBase's. A derived entry for the same
 * pair therefore hides the base one, while base-only entries are still found. Handlers write to
 * the shared field last, so a test can see which one ran. With its third argument true, OnCmdMsg
 * only reports whether a handler exists.
 */
#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include "CDialog.h"
#include "CView.h"

namespace {

// A base class and a derived class whose maps share and split commands.
class CMapBase : public CCmdTarget {
public:
    // Set by whichever handler runs; it stays empty when no handler is found.
    std::string last;
    void OnBaseOnly() { last = "base only"; }
    void OnShared() { last = "base shared"; }
    void OnClicked() { last = "base clicked"; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMapBase, CCmdTarget)
ON_COMMAND(10, OnBaseOnly)
ON_COMMAND(11, OnShared)
ON_BN_CLICKED(12, OnClicked)
END_MESSAGE_MAP()

class CMapDerived : public CMapBase {
public:
    void OnSharedHere() { last = "derived shared"; }
    void OnSelChange() { last = "derived selchange"; }
    DECLARE_MESSAGE_MAP()
};

// Id 11 hides the base handler. Id 12 adds LBN_SELCHANGE beside the base's BN_CLICKED, so which
// handler runs for that id depends on the code.
BEGIN_MESSAGE_MAP(CMapDerived, CMapBase)
ON_COMMAND(11, OnSharedHere)
ON_LBN_SELCHANGE(12, OnSelChange)
END_MESSAGE_MAP()

TEST(MessageMap, DerivedHandlerWinsAndBaseHandlersAreFound) {
    struct Case {
        UINT id;
        UINT code;
        BOOL handled;
        const char* ran;
    };
    // Rows whose id matches but whose code does not, such as 10 with LBN_SELCHANGE, return FALSE
    // and run nothing.
    const Case cases[] = {
        {11, CN_COMMAND, TRUE, "derived shared"},
        {10, CN_COMMAND, TRUE, "base only"},
        {12, BN_CLICKED, TRUE, "base clicked"},
        {12, LBN_SELCHANGE, TRUE, "derived selchange"},
        {13, CN_COMMAND, FALSE, ""},
        {10, LBN_SELCHANGE, FALSE, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // A fresh target for each row means last starts empty, so a row that runs nothing really
        // expects "".
        CMapDerived target;
        EXPECT_EQ(target.OnCmdMsg(c.id, c.code), c.handled);
        EXPECT_EQ(target.last, c.ran);
    }
}

TEST(MessageMap, QueryOnlyFindsWithoutRunning) {
    CMapDerived target;
    EXPECT_TRUE(target.OnCmdMsg(10, CN_COMMAND, true));
    EXPECT_EQ(target.last, "");
}

TEST(MessageMap, ButtonNumberSentAsCommandPressesTheButton) {
    // BN_CLICKED and a command share code 0: a key bound to a button's
    // number runs the button's handler.
    CMapBase target;
    EXPECT_TRUE(target.OnCmdMsg(12, CN_COMMAND));
    EXPECT_EQ(target.last, "base clicked");
}

// Run-time classes.
class CDynView : public CView {
    DECLARE_DYNCREATE(CDynView)
public:
    // Counts constructor calls. The check after CreateObject expects exactly 1, so no other
    // CDynView may be built earlier in the process.
    static int created;
    CDynView() { ++created; }
};
int CDynView::created = 0;
IMPLEMENT_DYNCREATE(CDynView, CView)

TEST(RuntimeClass, CreatesByClassAndKnowsItsBases) {
    const CRuntimeClass* rc = RUNTIME_CLASS(CDynView);
    EXPECT_STREQ(rc->m_lpszClassName, "CDynView");
    EXPECT_EQ(rc->m_wSchema, 0xFFFFu);
    // CreateObject returns a new object owned by the caller; unique_ptr deletes it through its
    // CObject base.
    std::unique_ptr<CObject> object(rc->CreateObject());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(CDynView::created, 1);
    EXPECT_EQ(object->GetRuntimeClass(), rc);
    EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(CView)));
    EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(CWnd)));
    EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(CCmdTarget)));
    EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(object->IsKindOf(RUNTIME_CLASS(CDialog)));
    // A class without DYNCREATE cannot be made by class.
    EXPECT_EQ(RUNTIME_CLASS(CDialog)->CreateObject(), nullptr);
}

// WM_CREATE through the message map decides whether a view is created.
class CRefusingView : public CView {
public:
    // Records the style it was given and returns -1 to refuse creation or 0 to accept it. refuse
    // starts true, so a default view refuses.
    int OnCreate(LPCREATESTRUCT cs) {
        seenStyle = cs->style;
        return refuse ? -1 : 0;
    }
    bool refuse = true;
    DWORD seenStyle = 0;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CRefusingView, CView)
ON_WM_CREATE()
END_MESSAGE_MAP()

TEST(CViewCreate, CreateMessageCanRefuseCreation) {
    QWidget frameWidget;
    CWnd frame;
    frame.Attach(&frameWidget, false);

    CRefusingView refused;
    // A refused creation leaves no widget, neither on the view nor as a child of the frame's
    // widget.
    EXPECT_FALSE(refused.CreateView(&frame));
    EXPECT_EQ(refused.GetSafeHwnd(), nullptr);
    EXPECT_TRUE(refused.seenStyle & WS_CHILD);
    EXPECT_TRUE(frameWidget.findChildren<QWidget*>().isEmpty());

    CRefusingView accepted;
    accepted.refuse = false;
    ASSERT_TRUE(accepted.CreateView(&frame));
    EXPECT_EQ(accepted.GetSafeHwnd()->parentWidget(), &frameWidget);
    EXPECT_EQ(CWnd::FromHandle(accepted.GetSafeHwnd()), &accepted);
    EXPECT_EQ(accepted.GetParent(), &frame);
    // A view that already has a widget cannot be created a second time.
    EXPECT_FALSE(accepted.CreateView(&frame));  // once only
}

// The child is attached as owned, yet Qt deletes it with its parent. The CWnd then reports no
// widget, and DestroyWindow returns FALSE because there is nothing to destroy.
TEST(CWndLifetime, WidgetDestroyedByQtLeavesTheWindowEmpty) {
    auto* parent = new QWidget;
    auto* child = new QLabel(parent);
    CWnd wnd;
    wnd.Attach(child, true);
    delete parent;  // Qt deletes the child with its parent
    EXPECT_EQ(wnd.GetSafeHwnd(), nullptr);
    EXPECT_FALSE(wnd.DestroyWindow());
}

// A widget attached with false is only detached by DestroyWindow and outlives the CWnd. A widget
// attached with true is deleted when its CWnd goes away.
TEST(CWndLifetime, DestroyWindowDeletesOnlyOwnedWidgets) {
    QWidget keeper;
    {
        CWnd borrowed;
        borrowed.Attach(&keeper, false);
        EXPECT_TRUE(borrowed.DestroyWindow());
        EXPECT_EQ(CWnd::FromHandle(&keeper), nullptr);
    }
    // QPointer turns null when its widget is deleted, which lets the test see that the owner's
    // destructor deleted it.
    QPointer<QWidget> owned(new QWidget);
    {
        CWnd owner;
        owner.Attach(owned.data(), true);
    }
    EXPECT_TRUE(owned.isNull());
}

}  // namespace
