#include "QuilletView.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "AfxModal.h"
#include "AfxRes.h"
#include "CDataExchange.h"
#include "DrivePath.h"
#include "CFrameWnd.h"
#include "AfxPlainTextEdit.h"
#include "AfxWidgetText.h"
#include "FileOps.h"
#include "FillDialog.h"
#include "MemoFileFormat.h"
#include "QuilletDoc.h"
#include "TestMemoGenerator.h"
#include "TestMemoRun.h"

namespace {

// Shown when a new memo is saved into a table that holds MAX_MEMOS already.
AfxUiText TableFullMessage() {
    return "The memo list is full: it holds " + AfxUiText::Number(MAX_MEMOS) +
           " memos, as many as it can.\nDelete a memo before saving a new one.";
}

// Where drive C: is, for each of paths whose folder on drive C: does not
// exist (each folder once, one a line); "" when every folder is there. Off
// Windows drive C: is a folder of this system, and a mistyped QUILLET_DRIVE_C
// otherwise only shows as "no such file or directory" in a folder the user
// never meant.
std::string DriveCAdvice(std::initializer_list<std::string> paths) {
    std::string advice;
    for (const std::string& path : paths) {
        const std::string line = MissingDriveCFolderAdvice(path);
        if (line.empty() || advice.find(line) != std::string::npos) continue;
        advice += (advice.empty() ? "" : "\n") + line + ".";
    }
    return advice;
}

// Tells the user that a command could not do all it should: what happened
// (one line), then the store's reason, which names the file in the
// system's spelling, then advice (such as where drive C: is), if any.
void ReportFailure(const AfxUiText& what, const std::string& reason,
                   const std::string& advice = std::string()) {
    AfxUiText text = what + "\n\n" + AfxUiText::FromSystem(reason);
    if (!advice.empty()) text = text + "\n\n" + AfxUiText::FromSystem(advice);
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

// The sentence that says how many memos a damaged file gave.
AfxUiText MemosLoadedSentence(int count) {
    if (count == 0) return "No memo was loaded.";
    if (count == 1) return "The 1 memo before the damage was loaded.";
    return "The " + AfxUiText::Number(count) + " memos before the damage were loaded.";
}

}  // namespace

IMPLEMENT_DYNCREATE(CQuilletView, CFormView)

BEGIN_MESSAGE_MAP(CQuilletView, CFormView)
ON_BN_CLICKED(IDC_SAVE_MEMO, OnSaveMemo)
ON_BN_CLICKED(IDC_STOP, OnStop)
ON_LBN_SELCHANGE(IDC_MEMO_LIST, OnSelchangeMemoList)
ON_BN_CLICKED(IDC_DELETE_MEMO, OnDeleteMemo)
ON_BN_CLICKED(IDC_SAVE_FILE, OnSaveFile)
ON_BN_CLICKED(IDC_LOAD_FILE, OnLoadFile)
ON_BN_CLICKED(IDC_FILL_IN_DATA, OnFillInData)
ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_DIRECT, CView::OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, CView::OnFilePrintPreview)
END_MESSAGE_MAP()

// ---------------------------------------------------------------------------
// Construction and destruction

CQuilletView::CQuilletView()
    : CFormView(IDD_QUILLET_FORM),
      m_memoText(""),
      m_editIndex(-1),
      m_memoCount(0),
      m_fileOps(&SystemFileOps()) {
    ResetMemoState();
}

CQuilletView::~CQuilletView() {
    FreeMemoTexts(m_memos);
}

CQuilletDoc* CQuilletView::GetDocument() const {
    ASSERT(m_pDocument == nullptr || m_pDocument->IsKindOf(RUNTIME_CLASS(CQuilletDoc)));
    return static_cast<CQuilletDoc*>(m_pDocument);
}

// ---------------------------------------------------------------------------
// Memo state and list

void CQuilletView::ResetMemoState() {
    m_memoCount = 0;
    m_editIndex = -1;
    ResetMemoTable(m_memos);
}

void CQuilletView::ClearEditor() {
    m_editIndex = -1;
    m_memoText = "";
    UpdateData(FALSE);
}

namespace {

constexpr auto kWholeLine = static_cast<std::size_t>(CQuilletView::MEMO_LINE_LENGTH);
constexpr char kEllipsis[] = "...";
// The most a list line holds, its NUL not counted.
constexpr std::size_t kLongestLine = kWholeLine + sizeof kEllipsis - 1;

// Writes the list line of text into line (room for kLongestLine bytes) and
// returns its length. Bytes count, line breaks and tabs included: the list
// shows as much of a memo as a tester can compare at a glance. Only the
// bytes shown are read: a memo may be 32,767 bytes long.
std::size_t MemoLine(const char* text, char* line) {
    const std::size_t length = strnlen(text, kWholeLine + 1);
    const std::size_t kept = std::min(length, kWholeLine);
    std::memcpy(line, text, kept);
    if (length <= kWholeLine) return kept;
    std::memcpy(line + kept, kEllipsis, sizeof kEllipsis - 1);
    return kLongestLine;
}

}  // namespace

void CQuilletView::ShowMemoLine(int index) {
    const char* text = GetMemoText(m_memos, index);
    if (text == nullptr) return;
    // Built on the stack: no allocation per line here.
    char line[kLongestLine + 1];
    line[MemoLine(text, line)] = '\0';
    if (m_memoList.GetTextLen(index) != LB_ERR) m_memoList.DeleteString(static_cast<UINT>(index));
    m_memoList.InsertString(index, line);
}

void CQuilletView::ShowMemoLines(int first, int count) {
    // Every line into one buffer sized once, then one append.
    std::string bytes(static_cast<std::size_t>(std::max(0, count - first)) * kLongestLine, '\0');
    std::vector<std::string_view> lines;
    lines.reserve(static_cast<std::size_t>(std::max(0, count - first)));
    std::size_t used = 0;
    for (int i = first; i < count; ++i) {
        const char* text = GetMemoText(m_memos, i);
        if (text == nullptr) continue;
        const std::size_t length = MemoLine(text, bytes.data() + used);
        lines.emplace_back(bytes.data() + used, length);
        used += length;
    }
    m_memoList.AddStrings(lines);
}

void CQuilletView::ClearMemoList() {
    m_memoList.ResetContent();
}

bool CQuilletView::HoldsMemo(int index) const {
    return index >= 0 && index < m_memoCount;
}

// ---------------------------------------------------------------------------
// Command bodies

void CQuilletView::SelectMemo(int index) {
    if (!HoldsMemo(index)) return;
    m_editIndex = index;
    m_memoText = GetMemoText(m_memos, index);
    UpdateData(FALSE);
}

void CQuilletView::SaveMemo() {
    // An edit index at or beyond the count (a shorter file was loaded since
    // the selection) no longer names a memo: the text is saved as a new one.
    const bool editing = HoldsMemo(m_editIndex);
    if (!editing && m_memoCount >= MAX_MEMOS) {
        // Nothing is stored and the editor keeps the text, so no typing is lost.
        AfxMessageBox(TableFullMessage(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }

    // The exchange puts the editor's text into m_memoText as code page 1252
    // keeps it, a "?" for each character it lacks. A refused text must not
    // stay there: the next UpdateData(FALSE) (File New or Open runs the
    // form's initial update) would show that converted text in the editor,
    // and a Save Memo would then store it without asking.
    const CString exchanged = m_memoText;
    UpdateData(TRUE);
    if (!MayStoreEditorText()) {
        m_memoText = exchanged;
        return;
    }
    if (!editing) m_editIndex = m_memoCount;
    const auto id = static_cast<uint16_t>(ComputeMemoId(m_memoText) & 0xFFFFu);
    if (editing) {
        int slot = m_editIndex;  // a copy: replacing a memo leaves the count alone
        AppendMemo(m_memoText, id, slot, m_memos);
    } else {
        AppendMemo(m_memoText, id, m_memoCount, m_memos);
    }
    ShowMemoLine(m_editIndex);
    ClearEditor();
}

void CQuilletView::DeleteMemo() {
    if (HoldsMemo(m_editIndex)) {
        const int e = m_editIndex;
        for (int i = e; i <= m_memoCount - 2; ++i) {
            MoveMemo(m_memos[static_cast<std::size_t>(i) + 1],
                     m_memos[static_cast<std::size_t>(i)]);
        }
        if (e == m_memoCount - 1) {
            MemoEntry& last = m_memos[static_cast<std::size_t>(e)];
            last.text.reset();
            last.id = 0;
        }
        --m_memoCount;
        m_memoList.DeleteString(static_cast<UINT>(e));
    }
    // No memo being edited, or an index left beyond the count by a Load
    // File: there is nothing to remove, only the editor to empty.
    m_editIndex = -1;
    m_memoText = "";
    UpdateData(FALSE);
}

bool CQuilletView::MayStoreEditorText() {
    // The file's length field cannot carry a longer text; refused now, the
    // memo would only fail later, at Save File, far from the typing.
    const auto length = static_cast<std::size_t>(m_memoText.GetLength());
    if (length > memofile::kMaxTextLength) {
        AfxMessageBox("This memo is " + AfxUiText::Number(static_cast<long long>(length)) +
                          " bytes long; a memo holds at most " +
                          AfxUiText::Number(static_cast<long long>(memofile::kMaxTextLength)) +
                          " bytes.\n\nNothing was stored; the text is still in the editor.",
                      MB_OK | MB_ICONEXCLAMATION);
        ReturnToEditor();
        return false;
    }
    // Memo texts are code page 1252, the handheld's character set: a
    // character it lacks can only be stored as "?", and only if the user says so.
    CWnd* editor = GetDlgItem(IDC_MEMO_TEXT);
    const QString missing = AfxWidgetMissingCharacters(editor ? editor->GetSafeHwnd() : nullptr);
    if (!AfxAgreeToCodePageLoss("This memo", missing, "Store the memo",
                                "No goes back to the editor with the text as it is.")) {
        ReturnToEditor();
        return false;
    }
    return true;
}

void CQuilletView::ReturnToEditor() {
    if (CWnd* editor = GetDlgItem(IDC_MEMO_TEXT)) editor->SetFocus();
}

// ---------------------------------------------------------------------------
// Handlers

void CQuilletView::OnSaveMemo() {
    SaveMemo();
}

void CQuilletView::OnStop() {}

void CQuilletView::OnSelchangeMemoList() {
    SelectMemo(m_memoList.GetCurSel());
}

void CQuilletView::OnDeleteMemo() {
    DeleteMemo();
}

void CQuilletView::OnSaveFile() {
    const std::string path = MemoFilePath();
    const FileStatus saved = WriteMemoFile(path.c_str(), m_memoCount, m_memos, *m_fileOps);
    // Only the folder sync after the rename failed: the memos are in the
    // file, and the user must not be told otherwise.
    if (!saved) {
        const AfxUiText what =
            saved.unconfirmed()
                ? AfxUiText("Save File saved the memos, but they may not be on disk yet.")
                : AfxUiText("Save File could not save the memos.");
        ReportFailure(what, saved.message + ".", DriveCAdvice({path}));
    }
}

void CQuilletView::OnLoadFile() {
    const std::string path = MemoFilePath();
    ClearMemoList();
    FileStatus diagnosis;
    m_memoCount = ReadMemoFile(m_memos, path.c_str(), diagnosis);
    ShowMemoLines(0, m_memoCount);
    // No file yet is the normal state before the first Save File: silent,
    // unless its folder is missing too, which no first run leaves behind
    // (the run command creates it): then drive C: is most likely not where
    // the user thinks.
    if (const std::string advice = DriveCAdvice({path}); diagnosis.missing() && !advice.empty()) {
        AfxMessageBox("Load File found no memo file.\n\n" +
                          AfxUiText::FromSystem(diagnosis.message) + ".\n\n" +
                          AfxUiText::FromSystem(advice),
                      MB_OK | MB_ICONEXCLAMATION);
    } else if (!diagnosis && !diagnosis.missing()) {
        AfxMessageBox("Load File found a damaged or unreadable memo file.\n\n" +
                          AfxUiText::FromSystem(diagnosis.message) + ".\n\n" +
                          MemosLoadedSentence(m_memoCount),
                      MB_OK | MB_ICONEXCLAMATION);
    }
}

void CQuilletView::OnFillInData() {
    CFillDialog dialog;
    TestMemoRun run;
    // The files open before the dialog shows, so both logs are empty
    // whatever happens next, as testers comparing them expect.
    if (const FileStatus opened = run.OpenDefaultFiles(); !opened) {
        ReportFailure("Fill In Data cannot run: a file did not open.", opened.message,
                      DriveCAdvice({MapWindowsPath(ID_LOG_FILE), MapWindowsPath(MEMO_LOG_FILE)}));
    } else {
        dialog.m_numMemos = DEFAULT_NUM_MEMOS;
        dialog.m_memoSize = DEFAULT_MEMO_SIZE;
        dialog.m_numDiffs = DEFAULT_NUM_DIFFS;
        if (dialog.DoModal() == IDOK) {
            const FillParameters params{dialog.m_numMemos, dialog.m_memoSize, dialog.m_numDiffs};
            if (TooManyCharacters(params.numMemos, params.memoSize)) {
                AfxMessageBox(AfxUiText::FromCp1252(TOO_MANY_CHARACTERS_MESSAGE), MB_OKCANCEL);
            } else if (const FileStatus prepared = run.Prepare(params); !prepared) {
                // Found before the view is emptied: the old memos stay.
                ReportFailure("Fill In Data generated nothing.", prepared.message);
            } else {
                ClearMemoList();
                FreeMemoTexts(m_memos);
                ResetMemoState();
                // The lines go into the list once the memos are made (or
                // as many as were made before a failure).
                const FileStatus generated = run.Generate(m_memos, m_memoCount, {});
                ShowMemoLines(0, m_memoCount);
                if (!generated) ReportFailure("Fill In Data stopped early.", generated.message);
            }
        }
    }
    if (const FileStatus closed = run.Close(); !closed) {
        ReportFailure("Fill In Data could not write its logs.", closed.message);
    }
}

// ---------------------------------------------------------------------------
// Framework overrides

void CQuilletView::DoDataExchange(CDataExchange* pDX) {
    CFormView::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MEMO_LIST, m_memoList);
    DDX_Text(pDX, IDC_MEMO_TEXT, m_memoText);
}

BOOL CQuilletView::PreCreateWindow(CREATESTRUCT& cs) {
    return CFormView::PreCreateWindow(cs);
}

CString CQuilletView::MemoTip(int index) const {
    if (index < 0 || index >= m_memoCount) return CString();
    const char* text = GetMemoText(m_memos, index);
    if (text == nullptr) return CString();
    const std::size_t length = strnlen(text, MEMO_TIP_LENGTH + 1u);
    CString tip(text, static_cast<int>(std::min<std::size_t>(length, MEMO_TIP_LENGTH)));
    if (length > MEMO_TIP_LENGTH) tip += "...";
    return tip;
}

void CQuilletView::OnInitialUpdate() {
    CFormView::OnInitialUpdate();
    // Resting the mouse on a line shows more of its memo than the line does.
    m_memoList.SetLineTip([this](int index) { return MemoTip(index); });
    // A view shown outside a frame (a test's plain window) has no frame to
    // lay out; the window around it is still fitted to the form.
    if (CFrameWnd* frame = GetParentFrame()) frame->RecalcLayout();
    ResizeParentToFit(TRUE);
}

BOOL CQuilletView::OnPreparePrinting(CPrintInfo* pInfo) {
    return DoPreparePrinting(pInfo);
}

void CQuilletView::AssertValid() const {
    CFormView::AssertValid();
}

void CQuilletView::Dump(CDumpContext& dc) const {
    CFormView::Dump(dc);
}
