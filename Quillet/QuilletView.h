// CQuilletView: Quillet's one view, the memo form (template IDD_QUILLET_FORM):
// the list of memos on the left, the memo editor on the right and the six
// command buttons. The view owns the memo store for its whole life: the
// MAX_MEMOS slots of m_memos, their count, the index of the memo being edited
// and the editor's text. Each button press or list selection is one command;
// its handler passes straight to a body (SaveMemo, SelectMemo, DeleteMemo, ...)
// that runs the memo-store operations and brings the list and the editor up
// to date.
//
// Invariants kept between commands:
//  - the list holds exactly m_memoCount lines, line k showing slot k
//    (ShowMemoLine's rule: the first 40 bytes of the text, "..." after them
//    when there are more);
//  - m_editIndex is -1 (the editor holds a new memo) or the slot last
//    selected; after a Load File it may lie at or beyond the new count, and
//    Save Memo / Delete Memo then treat the editor as holding a new memo.
//
// Texts are bytes (Windows-1252). They cross into and out of the editor
// through the framework's DDX_Text, so a memo selected and saved again
// without a change keeps its exact bytes and identifier, and a line break the
// user types is stored as CR LF.
//
// Failures the store reports (a failed Save File, a damaged memo file, a
// refused Fill In Data, a full table) are shown in message boxes; nothing is
// ever lost or half-written on the way.
//
// Ownership: the framework (the document template, through the frame)
// creates the view from its run-time class and owns it; the view owns its
// widget and every memo text. The document is borrowed (GetDocument).
#pragma once

#include "CFormView.h"
#include "CListBox.h"
#include "CString.h"
#include "MemoStore.h"
#include "resource.h"

class CQuilletDoc;
class CPrintInfo;
class FileOps;

class CQuilletView : public CFormView {
protected:
    // Created by the framework from the run-time class (CreateObject).
    CQuilletView();
    DECLARE_DYNCREATE(CQuilletView)

public:
    enum { IDD = IDD_QUILLET_FORM };

    // The form's data, in this order.
    CListBox m_memoList;  // wraps list 1003 once the first exchange ran
    CString m_memoText;   // the editor's text as last exchanged with control 1000
    int m_editIndex;      // slot being edited, -1 for a new memo
    int m_memoCount;      // slots 0..m_memoCount-1 of m_memos hold the memos
    MemoTable m_memos;    // the memos, in list order; each slot owns its text

    // Longest list line shown whole; a longer text shows this many bytes and
    // "...".
    static constexpr int MEMO_LINE_LENGTH = 40;
    // Most of a memo its line's tooltip shows; a longer text shows this many
    // bytes and "...".
    static constexpr int MEMO_TIP_LENGTH = 500;

    // The document, as this program's document class (null before the
    // framework attached one). Lent; the document outlives the view.
    CQuilletDoc* GetDocument() const;

    ~CQuilletView() override;  // releases every memo text (nothing is saved)

    // ---- Memo state and list ----------------------------------------------
    // Count 0, no memo being edited, every slot empty. Releases nothing (run
    // FreeMemoTexts first when slots may hold texts); leaves list and editor.
    void ResetMemoState();
    // No memo being edited; the editor emptied.
    void ClearEditor();
    // Puts slot index's list line at the same position: replaces the line
    // there (it loses its selection) or, at the end of the list, appends it.
    // A slot without a text has no line: nothing happens.
    void ShowMemoLine(int index);
    // Appends the list lines of slots first to count - 1 (a list being
    // filled: first is the list's count), in one append.
    void ShowMemoLines(int first, int count);
    // Removes every list line.
    void ClearMemoList();
    // The tooltip of list line index: the memo's first MEMO_TIP_LENGTH bytes,
    // "..." when there is more; empty when no memo is there.
    CString MemoTip(int index) const;

    // ---- Command bodies ---------------------------------------------------
    // Makes slot index the memo being edited and shows its text in the
    // editor, dropping whatever the editor held. An index that names no memo
    // (LB_ERR from a list without a selection, or beyond the count) reads no
    // slot and changes nothing.
    void SelectMemo(int index);
    // Stores the editor's text with a fresh identifier over the memo being
    // edited, or appends it as a new memo; then empties the editor. A new
    // memo that does not fit (MAX_MEMOS held) is not stored: the user is
    // told and the editor keeps the text. An edit index at or beyond the
    // count (left by a Load File) counts as a new memo.
    // Before anything is stored: a text longer than the memo file can carry
    // (32,767 bytes) is refused with its length; a text holding characters
    // code page 1252 lacks is stored, with "?" for each, only when the user
    // says Yes. A refused text stays in the editor, which gets the focus,
    // and m_memoText keeps what it held before.
    void SaveMemo();
    // Removes the memo being edited, moving the later memos up in the table
    // and the list, and empties the editor. With no memo being edited, or an
    // edit index at or beyond the count, it only empties the editor.
    void DeleteMemo();

    // ---- Handlers (message map) -------------------------------------------
    void OnSaveMemo();           // Save Memo: SaveMemo
    void OnStop();               // STOP: does nothing
    void OnSelchangeMemoList();  // list selection: SelectMemo(GetCurSel())
    void OnDeleteMemo();         // Delete Memo: DeleteMemo
    // Save File: writes every memo to the memo database file through a
    // temporary file; a failure is shown with the file and the reason, and
    // the old file stays as it was. List, editor and edit index are kept.
    void OnSaveFile();
    // The file-system steps Save File goes through (AtomicFile.h): the real
    // file system, unless a test lends ops that fail a step. ops is borrowed
    // and must outlive the view's last Save File.
    void UseFileOps(FileOps& ops) { m_fileOps = &ops; }
    // Load File (and F5): replaces the memos with the memo database file's,
    // one list line each. A missing file gives an empty list silently; a
    // damaged one keeps the memos before the damage and shows the diagnosis.
    // The edit index and the editor's text stay as they are.
    void OnLoadFile();
    // Fill In Data: opens the run's files, asks for N, S and D (CFillDialog),
    // then replaces the view's memos with the generated ones (TestMemoRun).
    // A cancelled or refused run leaves the view as it was; every failure
    // (a file that does not open, a source too short, a log write) is shown.
    // The editor's text is never touched.
    void OnFillInData();

    // ---- Framework overrides ----------------------------------------------
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // The form's controls from the members, then the frame fitted to the
    // form (shrinking only). Touches no memo state; runs again after each
    // File New and File Open.
    void OnInitialUpdate() override;
    // The framework's standard print preparation.
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void AssertValid() const override;
    void Dump(CDumpContext& dc) const override;

protected:
    // List 1003 <-> m_memoList (bound once), editor 1000 <-> m_memoText.
    void DoDataExchange(CDataExchange* pDX) override;

    DECLARE_MESSAGE_MAP()

private:
    FileOps* m_fileOps;  // borrowed; the real file system unless a test lent one

    // True when index names a memo in use (0..m_memoCount-1).
    bool HoldsMemo(int index) const;
    // Save Memo's checks of m_memoText (just exchanged) and of the editor,
    // with their messages; false when nothing may be stored.
    bool MayStoreEditorText();
    // Puts the focus back in the editor, whose text a refused save kept.
    void ReturnToEditor();
};
