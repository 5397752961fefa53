// AfxResources: the program's resources as plain C++ tables, keyed by the
// numbers in the program's resource.h. The program hands its table set to the
// framework once at start-up (AfxSetResources); the framework builds menus,
// accelerators, dialogs and icons from it. The set is borrowed and must live
// until the program ends (a static table does).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "AfxTypes.h"

// ---- Dialog templates -------------------------------------------------------
enum class CtrlKind {
    PushButton,     // BS_PUSHBUTTON
    DefPushButton,  // BS_DEFPUSHBUTTON: the dialog's default button
    Edit,
    ListBox,
    Static,  // left-aligned static text
    Icon,    // static icon; iconId names the icon resource
};

// One control. Position and size are in dialog units; id is -1 for "none".
struct DlgItemTemplate {
    int id;
    CtrlKind kind;
    const char* text;
    int x, y, cx, cy;
    DWORD style;  // WS_TABSTOP, WS_GROUP, ES_*, LBS_*, SS_*, WS_VSCROLL, WS_BORDER
    UINT iconId = 0;
};

// A dialog or form. Controls are in template order, which is the tab order.
struct DialogTemplate {
    const char* caption;   // null for a form without caption
    int cx, cy;            // dialog units
    const char* fontName;  // "MS Sans Serif"; the system sans-serif where missing
    int pointSize;
    DWORD style;  // WS_POPUP|WS_CAPTION|... or WS_CHILD
    std::vector<DlgItemTemplate> items;
};

// ---- Menus and accelerators ------------------------------------------------
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_SEPARATOR = 0x0800;

// One item of a drop-down menu; a separator has id 0 and MF_SEPARATOR.
// A tab in text separates the key shown at the right of the item.
struct MenuItemTemplate {
    UINT id;
    const char* text;
    UINT flags;
};

struct MenuPopupTemplate {
    const char* text;
    std::vector<MenuItemTemplate> items;
};

struct MenuTemplate {
    std::vector<MenuPopupTemplate> popups;
};

// Accelerator flags and the virtual keys Quillet's table uses.
constexpr std::uint8_t FVIRTKEY = 0x01;
constexpr std::uint8_t FSHIFT = 0x04;
constexpr std::uint8_t FCONTROL = 0x08;
constexpr std::uint8_t FALT = 0x10;

constexpr std::uint16_t VK_BACK = 0x08;
constexpr std::uint16_t VK_INSERT = 0x2D;
constexpr std::uint16_t VK_DELETE = 0x2E;
constexpr std::uint16_t VK_F5 = 0x74;
constexpr std::uint16_t VK_F6 = 0x75;

struct AccelTemplate {
    std::uint8_t fVirt;  // FVIRTKEY with FSHIFT/FCONTROL/FALT
    std::uint16_t key;   // a VK_ code, or 'A'..'Z'
    UINT cmd;
};

// ---- Icons and the version record -----------------------------------------
// An icon: one image file per size, as Qt resource paths (":/...").
struct IconTemplate {
    std::vector<const char*> images;
};

struct VersionTemplate {
    std::uint16_t fileVersion[4];
    std::uint16_t productVersion[4];
    DWORD flagsMask, flags, os, fileType, fileSubtype;
    const char* stringBlock;                                   // "040904B0"
    std::vector<std::pair<const char*, const char*>> strings;  // name, value
    std::uint16_t language, codePage;
};

// ---- The whole set ----------------------------------------------------------
struct AfxResourceSet {
    std::map<UINT, DialogTemplate> dialogs;
    std::map<UINT, MenuTemplate> menus;
    std::map<UINT, std::vector<AccelTemplate>> accelerators;
    std::map<UINT, std::string> strings;
    std::map<UINT, IconTemplate> icons;
    VersionTemplate version{};
};

// Makes set the program's resources (borrowed; must outlive every window).
void AfxSetResources(const AfxResourceSet* set);
const AfxResourceSet* AfxGetResources();

// Lookups; null (or false) when the program has no such resource.
const DialogTemplate* AfxFindDialogTemplate(UINT id);
const MenuTemplate* AfxFindMenu(UINT id);
const std::vector<AccelTemplate>* AfxFindAccelerators(UINT id);
const IconTemplate* AfxFindIcon(UINT id);
bool AfxLoadString(UINT id, std::string& out);
