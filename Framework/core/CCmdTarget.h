// CCmdTarget: message maps. Each class that handles commands keeps a static
// table of entries chained to its base class's table; a command or control
// notification is looked up from the most derived table down to the root.
//
//   DECLARE_MESSAGE_MAP()                      in the class
//   BEGIN_MESSAGE_MAP(CMyView, CFormView)      in the .cpp
//     ON_BN_CLICKED(IDC_SAVE_MEMO, OnSaveMemo)
//     ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
//   END_MESSAGE_MAP()
//
// A button click is a command whose notification code is 0, so a key in the
// accelerator table that sends a button's number presses that button.
#pragma once

#include "CObject.h"

class CCmdTarget;
struct CREATESTRUCT;

using AFX_PMSG = void (CCmdTarget::*)();
using AFX_PMSG_CREATE = int (CCmdTarget::*)(CREATESTRUCT*);

// Messages the maps carry.
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT CN_COMMAND = 0;  // same as BN_CLICKED

// One entry of a map: exactly one of the two handlers is set, which says
// how it is called. A table ends with an entry whose message is 0.
struct AFX_MSGMAP_ENTRY {
    UINT nMessage;
    UINT nCode;
    UINT nID;
    AFX_PMSG pfn;               // void Handler()
    AFX_PMSG_CREATE pfnCreate;  // int Handler(LPCREATESTRUCT)
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    // Offers command nID with notification code nCode to this target. When a
    // handler exists: runs it (unless queryOnly) and returns TRUE. Derived
    // classes route further (view, document, frame, application).
    virtual BOOL OnCmdMsg(UINT nID, UINT nCode, bool queryOnly = false);

    // The entry for (message, code, id) in this object's map chain, or null.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const;

    // Runs a void() handler found in the map on this object.
    void CallHandler(const AFX_MSGMAP_ENTRY& entry);

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};

#define DECLARE_MESSAGE_MAP()                     \
protected:                                        \
    static const AFX_MSGMAP* GetThisMessageMap(); \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)          \
    const AFX_MSGMAP* theClass::GetMessageMap() const { \
        return GetThisMessageMap();                     \
    }                                                   \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {   \
        using ThisClass [[maybe_unused]] = theClass;    \
        using TheBaseClass = baseClass;                 \
        static const AFX_MSGMAP_ENTRY messageEntries[] = {
#define END_MESSAGE_MAP()                                                                        \
    { 0, 0, 0, nullptr, nullptr }                                                                \
    }                                                                                            \
    ;                                                                                            \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &messageEntries[0]}; \
    return &messageMap;                                                                          \
    }

#define ON_COMMAND(id, memberFxn)                                                                 \
    {WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<AFX_PMSG>(&ThisClass::memberFxn), \
     nullptr},

#define ON_CONTROL(code, id, memberFxn)                          \
    {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), \
     static_cast<AFX_PMSG>(&ThisClass::memberFxn), nullptr},

#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)

// WM_CREATE -> int OnCreate(LPCREATESTRUCT).
#define ON_WM_CREATE()             \
    {WM_CREATE, 0, 0, nullptr,     \
     static_cast<AFX_PMSG_CREATE>( \
         static_cast<int (ThisClass::*)(CREATESTRUCT*)>(&ThisClass::OnCreate))},
