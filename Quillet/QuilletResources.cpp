/*
 * Builds Quillet's whole resource set once and hands out a reference to it. Each helper in the
 * unnamed namespace returns one kind of resource: the three dialog templates, the main menu, its
 * accelerator table, the string table and the version record. Build files them, with two icon
 * entries, into an AfxResourceSet keyed by resource ID. QuilletResources keeps the result in a
 * function-local static, so the set is built on the first call and shared by every later one.
 */
#include "QuilletResources.h"

#include "AfxRes.h"
#include "ProjectVersion.h"
#include "resource.h"

namespace {

// Every control in the three dialogs starts from these styles, a child window visible from
// creation, and adds its own kind's styles.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// The static label's text is joined at compile time from adjacent string literals, so the version
// it shows follows TOOLS_VERSION_SHORT; the icon control refers to IDR_MAINFRAME, the same ID
// under which Build registers the program's icon.
DialogTemplate AboutBox() {
    return {
        "About Quillet",
        235,
        55,
        "MS Sans Serif",
        8,
        DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT,
        {
            {IDC_STATIC, CtrlKind::Icon, nullptr, 11, 17, 20, 20, kChild | SS_ICON, IDR_MAINFRAME},
            {IDC_STATIC, CtrlKind::Static, "Quillet Version " TOOLS_VERSION_SHORT, 40, 10, 119, 8,
             kChild | SS_LEFT | SS_NOPREFIX | WS_GROUP},
            {IDOK, CtrlKind::DefPushButton, "OK", 178, 7, 50, 14,
             kChild | BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
        }};
}

// No caption and WS_CHILD without WS_POPUP, because the form is embedded in the frame as the
// view's window. LBS_NOTIFY on the list is what makes selection changes reach OnSelchangeMemoList.
// ES_WANTRETURN lets Enter put a line break into a memo rather than trigger a button.
DialogTemplate MemoForm() {
    return {nullptr,
            392,
            241,
            "MS Sans Serif",
            8,
            WS_CHILD | DS_SETFONT,
            {
                {IDC_MEMO_TEXT, CtrlKind::Edit, nullptr, 197, 24, 188, 157,
                 kChild | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_BORDER | WS_TABSTOP},
                {IDC_SAVE_MEMO, CtrlKind::PushButton, "Save Memo", 311, 188, 59, 18,
                 kChild | WS_TABSTOP},
                {IDC_STOP, CtrlKind::PushButton, "STOP", 27, 206, 62, 20, kChild | WS_TABSTOP},
                {IDC_MEMO_LIST, CtrlKind::ListBox, nullptr, 16, 24, 175, 157,
                 kChild | LBS_NOTIFY | LBS_SORT | LBS_USETABSTOPS | LBS_NOINTEGRALHEIGHT |
                     WS_VSCROLL | WS_BORDER | WS_TABSTOP},
                {IDC_DELETE_MEMO, CtrlKind::PushButton, "Delete Memo", 248, 188, 59, 18,
                 kChild | WS_TABSTOP},
                {IDC_STATIC, CtrlKind::Static, "Memo Text", 197, 14, 36, 8,
                 kChild | SS_LEFT | WS_GROUP},
                {IDC_STATIC, CtrlKind::Static, "Memos In File", 16, 14, 44, 8,
                 kChild | SS_LEFT | WS_GROUP},
                {IDC_SAVE_FILE, CtrlKind::PushButton, "Save File", 326, 216, 59, 18,
                 kChild | WS_TABSTOP},
                {IDC_LOAD_FILE, CtrlKind::PushButton, "Load File", 263, 216, 59, 18,
                 kChild | WS_TABSTOP},
                {IDC_FILL_IN_DATA, CtrlKind::PushButton, "Fill In Data", 199, 216, 59, 18,
                 kChild | WS_TABSTOP},
            }};
}

// The three edit controls carry the IDs that CFillDialog exchanges and range-checks, in its field
// order 1004, 1005 and 1006.
DialogTemplate FillDialog() {
    // ES_NUMBER keeps a minus sign out of typed input; CFillDialog's range check still rejects a
    // value above a field's maximum.
    constexpr DWORD kNumberEdit = kChild | ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
    return {"Dialog",
            186,
            117,
            "MS Sans Serif",
            8,
            DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT,
            {
                {IDOK, CtrlKind::DefPushButton, "OK", 129, 7, 50, 14,
                 kChild | BS_DEFPUSHBUTTON | WS_TABSTOP},
                {IDCANCEL, CtrlKind::PushButton, "Cancel", 129, 24, 50, 14, kChild | WS_TABSTOP},
                {IDC_STATIC, CtrlKind::Static, "Number of memos to generate:", 7, 45, 98, 8,
                 kChild | SS_LEFT | WS_GROUP},
                {IDC_MEMO_COUNT, CtrlKind::Edit, nullptr, 112, 45, 28, 12, kNumberEdit},
                {IDC_STATIC, CtrlKind::Static, "Size of each memo (number of characters):", 7, 60,
                 136, 8, kChild | SS_LEFT | WS_GROUP},
                {IDC_MEMO_SIZE, CtrlKind::Edit, nullptr, 145, 60, 28, 12, kNumberEdit},
                {IDC_STATIC, CtrlKind::Static, "# Differences from PalmPilot:", 7, 76, 92, 8,
                 kChild | SS_LEFT | WS_GROUP},
                {IDC_DIFFERENCES, CtrlKind::Edit, nullptr, 103, 75, 25, 11, kNumberEdit},
            }};
}

// The grayed Recent File item is the placeholder whose place the framework's recent-file list
// (four entries, set in InitInstance) takes.
MenuTemplate MainMenu() {
    // One separator value, reused; it has no command ID and no text.
    constexpr MenuItemTemplate kSeparator{0, nullptr, MF_SEPARATOR};
    return {{
        {"&File",
         {
             {ID_FILE_NEW, "&New\tCtrl+N", MF_STRING},
             {ID_FILE_OPEN, "&Open...\tCtrl+O", MF_STRING},
             {ID_FILE_SAVE, "&Save\tCtrl+S", MF_STRING},
             {ID_FILE_SAVE_AS, "Save &As...", MF_STRING},
             kSeparator,
             {ID_FILE_PRINT, "&Print...\tCtrl+P", MF_STRING},
             {ID_FILE_PRINT_PREVIEW, "Print Pre&view", MF_STRING},
             {ID_FILE_PRINT_SETUP, "P&rint Setup...", MF_STRING},
             kSeparator,
             {ID_FILE_MRU_FILE1, "Recent File", MF_GRAYED},
             kSeparator,
             {ID_APP_EXIT, "E&xit", MF_STRING},
         }},
        {"&Edit",
         {
             {ID_EDIT_UNDO, "&Undo\tCtrl+Z", MF_STRING},
             kSeparator,
             {ID_EDIT_CUT, "Cu&t\tCtrl+X", MF_STRING},
             {ID_EDIT_COPY, "&Copy\tCtrl+C", MF_STRING},
             {ID_EDIT_PASTE, "&Paste\tCtrl+V", MF_STRING},
         }},
        {"&Help",
         {
             {ID_APP_ABOUT, "&About Quillet...", MF_STRING},
         }},
    }};
}

// Each entry gives the flags, the key and the command it sends. Each shortcut written after a tab
// in MainMenu has its entry here. Ctrl+Insert, Shift+Insert, Shift+Delete and Alt+Backspace are
// second keys for copy, paste, cut and undo. F5 sends IDC_LOAD_FILE, the ID of the form's Load
// File button.
std::vector<AccelTemplate> MainAccelerators() {
    // Every key is given as a virtual-key code; for a letter key that code is the upper-case
    // letter, hence 'C', 'N' and the rest.
    constexpr std::uint8_t kVirt = FVIRTKEY;
    return {
        {kVirt | FCONTROL, 'C', ID_EDIT_COPY},
        {kVirt | FCONTROL, 'N', ID_FILE_NEW},
        {kVirt | FCONTROL, 'O', ID_FILE_OPEN},
        {kVirt | FCONTROL, 'P', ID_FILE_PRINT},
        {kVirt | FCONTROL, 'S', ID_FILE_SAVE},
        {kVirt | FCONTROL, 'V', ID_EDIT_PASTE},
        {kVirt | FALT, VK_BACK, ID_EDIT_UNDO},
        {kVirt | FSHIFT, VK_DELETE, ID_EDIT_CUT},
        {kVirt, VK_F5, IDC_LOAD_FILE},
        {kVirt, VK_F6, ID_NEXT_PANE},
        {kVirt | FSHIFT, VK_F6, ID_PREV_PANE},
        {kVirt | FCONTROL, VK_INSERT, ID_EDIT_COPY},
        {kVirt | FSHIFT, VK_INSERT, ID_EDIT_PASTE},
        {kVirt | FCONTROL, 'X', ID_EDIT_CUT},
        {kVirt | FCONTROL, 'Z', ID_EDIT_UNDO},
    };
}

// For a command ID, the text before the newline is its prompt and the text after it is its short
// name. IDR_MAINFRAME's string holds the document template's newline-separated fields, the first
// of which, "Quillet", is the window title.
std::map<UINT, std::string> Strings() {
    std::map<UINT, std::string> s = {
        {IDR_MAINFRAME, "Quillet\n\nQuillet\n\n\nQuillet.Document\nQuillet Document"},
        {AFX_IDS_APP_TITLE, "Quillet"},
        {AFX_IDS_IDLEMESSAGE, "Ready"},
        {ID_INDICATOR_EXT, "EXT"},
        {ID_INDICATOR_CAPS, "CAP"},
        {ID_INDICATOR_NUM, "NUM"},
        {ID_INDICATOR_SCRL, "SCRL"},
        {ID_INDICATOR_OVR, "OVR"},
        {ID_INDICATOR_REC, "REC"},
        {ID_FILE_NEW, "Create a new document\nNew"},
        {ID_FILE_OPEN, "Open an existing document\nOpen"},
        {ID_FILE_CLOSE, "Close the active document\nClose"},
        {ID_FILE_SAVE, "Save the active document\nSave"},
        {ID_FILE_SAVE_AS, "Save the active document with a new name\nSave As"},
        {ID_FILE_PAGE_SETUP, "Change the printing options\nPage Setup"},
        {ID_FILE_PRINT_SETUP, "Change the printer and printing options\nPrint Setup"},
        {ID_FILE_PRINT, "Print the active document\nPrint"},
        {ID_FILE_PRINT_PREVIEW, "Display full pages\nPrint Preview"},
        {ID_EDIT_CLEAR, "Erase the selection\nErase"},
        {ID_EDIT_CLEAR_ALL, "Erase everything\nErase All"},
        {ID_EDIT_COPY, "Copy the selection and put it on the Clipboard\nCopy"},
        {ID_EDIT_CUT, "Cut the selection and put it on the Clipboard\nCut"},
        {ID_EDIT_FIND, "Find the specified text\nFind"},
        {ID_EDIT_PASTE, "Insert Clipboard contents\nPaste"},
        {ID_EDIT_REPEAT, "Repeat the last action\nRepeat"},
        {ID_EDIT_REPLACE, "Replace specific text with different text\nReplace"},
        {ID_EDIT_SELECT_ALL, "Select the entire document\nSelect All"},
        {ID_EDIT_UNDO, "Undo the last action\nUndo"},
        {ID_EDIT_REDO, "Redo the previously undone action\nRedo"},
        {ID_WINDOW_SPLIT, "Split the active window into panes\nSplit"},
        {ID_APP_ABOUT, "Display program information, version number and copyright\nAbout"},
        {ID_APP_EXIT, "Quit the application; prompts to save documents\nExit"},
        {ID_NEXT_PANE, "Switch to the next window pane\nNext Pane"},
        {ID_PREV_PANE, "Switch back to the previous window pane\nPrevious Pane"},
        {AFX_IDS_SCSIZE, "Change the window size"},
        {AFX_IDS_SCMOVE, "Change the window position"},
        {AFX_IDS_SCMINIMIZE, "Reduce the window to an icon"},
        {AFX_IDS_SCMAXIMIZE, "Enlarge the window to full size"},
        {AFX_IDS_SCNEXTWINDOW, "Switch to the next document window"},
        {AFX_IDS_SCPREVWINDOW, "Switch to the previous document window"},
        {AFX_IDS_SCCLOSE, "Close the active window and prompts to save the documents"},
        {AFX_IDS_SCRESTORE, "Restore the window to normal size"},
        {AFX_IDS_SCTASKLIST, "Activate Task List"},
        {AFX_IDS_PREVIEW_CLOSE, "Close print preview mode\nCancel Preview"},
    };
    // The bound is inclusive, so every recent-file command from ID_FILE_MRU_FILE1 through
    // ID_FILE_MRU_LAST gets the same prompt, however many IDs lie between them.
    for (UINT id = ID_FILE_MRU_FILE1; id <= ID_FILE_MRU_LAST; ++id)
        s[id] = "Open this document";
    return s;
}

// File and product versions come from the same four macros, and both string entries use
// TOOLS_VERSION_COMMAS, so the two versions can never differ.
VersionTemplate Version() {
    // The project's version (ProjectVersion.h), as in Quillet.rc.
    return {{TOOLS_VERSION_MAJOR, TOOLS_VERSION_MINOR, TOOLS_VERSION_PATCH, TOOLS_VERSION_TWEAK},
            {TOOLS_VERSION_MAJOR, TOOLS_VERSION_MINOR, TOOLS_VERSION_PATCH, TOOLS_VERSION_TWEAK},
            0x3F,
            0x1,
            0x4,
            0x1,
            0,
            "040904B0",
            {
                {"CompanyName", ""},
                {"FileDescription", "Quillet MFC Application"},
                {"FileVersion", TOOLS_VERSION_COMMAS},
                {"InternalName", "Quillet"},
                {"LegalTrademarks", ""},
                {"OriginalFilename", "Quillet.EXE"},
                {"ProductName", "Quillet Application"},
                {"ProductVersion", TOOLS_VERSION_COMMAS},
            },
            0x0409,
            1200};
}

// Each resource is filed under the ID its user looks it up by. The dialog IDs match the IDD values
// of CAboutDlg, CFillDialog and the form view. IDR_MAINFRAME serves menu, accelerators, icon and
// title string at once, matching the single ID the document template in InitInstance is built on.
AfxResourceSet Build() {
    AfxResourceSet set;
    set.dialogs.emplace(IDD_ABOUTBOX, AboutBox());
    set.dialogs.emplace(IDD_QUILLET_FORM, MemoForm());
    set.dialogs.emplace(IDD_FILL_DIALOG, FillDialog());
    set.menus.emplace(IDR_MAINFRAME, MainMenu());
    set.accelerators.emplace(IDR_MAINFRAME, MainAccelerators());
    set.strings = Strings();
    // Each icon gives two images. A ":/" path names a file compiled into the program's Qt
    // resources, so no icon is read from disk at run time.
    set.icons.emplace(IDR_MAINFRAME,
                      IconTemplate{{":/res/Quillet-32.png", ":/res/Quillet-16.png"}});
    set.icons.emplace(IDR_QUILLETTYPE,
                      IconTemplate{{":/res/QuilletDoc-32.png", ":/res/QuilletDoc-16.png"}});
    set.version = Version();
    return set;
}

}  // namespace

// C++ initialises the local static once, even when first calls race, and keeps it until program
// exit, so the reference given to AfxSetResources stays valid for the whole run.
const AfxResourceSet& QuilletResources() {
    static const AfxResourceSet resources = Build();
    return resources;
}
