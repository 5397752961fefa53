#include "CDocument.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cctype>
#include <memory>

#include "AfxFileDialog.h"
#include "AfxModal.h"
#include "AfxPath.h"
#include "PathWalk.h"
#include "AfxRes.h"
#include "AfxSaveFile.h"
#include "CArchive.h"
#include "CDocTemplate.h"
#include "CFrameWnd.h"
#include "CView.h"
#include "CWinApp.h"

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
ON_COMMAND(ID_FILE_SAVE, OnFileSave)
ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

namespace {
// A Qt error text in the local 8-bit encoding, as ReportFileError takes the
// system's texts (AfxUiText::FromSystem decodes it back).
std::string SystemErrorText(const QString& text) {
    return text.toUtf8().toStdString();
}

// A file nobody may write to counts as read-only even for a user (root)
// whom the system would let write it anyway, like the read-only attribute.
bool IsReadOnly(const QFileInfo& file) {
    const QFileDevice::Permissions writeBits =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return (file.permissions() & writeBits) == 0 || !file.isWritable();
}

// "No such file or directory" -> "No such file or directory."; Qt's error
// texts come without a full stop.
std::string Sentence(std::string reason) {
    if (reason.empty()) reason = "unknown error";
    reason[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(reason[0])));
    if (reason.back() != '.') reason += '.';
    return reason;
}
}  // namespace

CDocument::CDocument() = default;

CDocument::~CDocument() {
    // A document deleted while views still point at it leaves them without one.
    for (CView* view : m_viewList)
        view->m_pDocument = nullptr;
}

void CDocument::SetTitle(LPCTSTR lpszTitle) {
    m_strTitle = lpszTitle;
    for (CView* view : m_viewList) {
        if (CFrameWnd* frame = view->GetParentFrame()) frame->OnUpdateFrameTitle(TRUE);
    }
}

void CDocument::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU) {
    // As the system spells it: with "\" on Windows, as the recent-file list
    // and every message naming the file show it.
    const QString absolute = AfxPathToQString(AfxAbsolutePath(lpszPathName).c_str());
    m_strPathName = AfxPathFromQString(QDir::toNativeSeparators(absolute));
    SetTitle(AfxPathFromQString(QFileInfo(AfxPathToQString(m_strPathName)).fileName()).c_str());
    if (bAddToMRU) {
        if (CWinApp* app = AfxGetApp()) app->AddToRecentFileList(m_strPathName);
    }
}

void CDocument::AddView(CView* pView) {
    if (pView == nullptr) return;
    if (std::find(m_viewList.begin(), m_viewList.end(), pView) == m_viewList.end()) {
        m_viewList.push_back(pView);
    }
    pView->m_pDocument = this;
}

void CDocument::RemoveView(CView* pView) {
    if (pView == nullptr) return;
    m_viewList.erase(std::remove(m_viewList.begin(), m_viewList.end(), pView), m_viewList.end());
    if (pView->m_pDocument == this) pView->m_pDocument = nullptr;
}

void CDocument::DeleteContents() {}

void CDocument::Serialize(CArchive&) {}

BOOL CDocument::OnNewDocument() {
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCTSTR lpszPathName) {
    QFile file(AfxPathToQString(lpszPathName));
    if (QFileInfo(file.fileName()).isDir()) {
        ReportFileError(lpszPathName, "it is a folder", false);
        return FALSE;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        ReportFileError(lpszPathName, SystemErrorText(file.errorString()), false);
        return FALSE;
    }
    DeleteContents();
    CArchive ar(&file, CArchive::load);
    Serialize(ar);
    if (ar.Failed()) {
        DeleteContents();
        ReportFileError(lpszPathName, ar.Error(), false);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCTSTR lpszPathName) {
    const QFileInfo target(AfxPathToQString(lpszPathName));
    if (target.isDir()) {
        ReportFileError(lpszPathName, "it is a folder", true);
        return FALSE;
    }
    // The temporary file would replace a read-only file without asking.
    if (target.exists() && IsReadOnly(target)) {
        ReportFileError(lpszPathName, "the file is read-only", true);
        return FALSE;
    }
    // A link or file someone else planted in a folder everyone may write to
    // is refused before anything is written (SharedFolder.h), as every other
    // save of the program does; QSaveFile would follow the link.
    WalkedPath walked;
    if (const FileStatus refused =
            WalkPath(lpszPathName, WriteWay::kReplace, SystemFileOps(), walked);
        refused.refused()) {
        const std::string prefix = std::string(lpszPathName) + ": ";
        const std::string& why = refused.message;
        ReportFileError(lpszPathName, why.rfind(prefix, 0) == 0 ? why.substr(prefix.size()) : why,
                        true);
        return FALSE;
    }
    std::unique_ptr<AfxSaveFile> file = AfxCreateSaveFile(target.filePath());
    // A failed save drops its temporary file before the user hears of it;
    // the target stays as it was.
    const auto fail = [&](const std::string& reason) {
        file.reset();
        ReportFileError(lpszPathName, reason, true);
        return FALSE;
    };
    if (!file->Open()) return fail(SystemErrorText(file->ErrorString()));
    CArchive ar(file->Device(), CArchive::store);
    Serialize(ar);
    if (ar.Failed()) return fail(ar.Error());
    // A document that writes nothing would silently empty a file that holds
    // data (one opened without reading it, say): ask first, defaulting to No.
    // What Serialize stored is counted, not measured on the file: a file
    // whose size cannot be read (or a write still buffered) is no sign of
    // an empty document.
    if (ar.BytesStored() == 0 && target.exists() && target.size() > 0 &&
        !ConfirmEmptying(lpszPathName, target.size())) {
        return FALSE;
    }
    // The bytes must be on the disk before they replace the old ones: a
    // replace whose bytes never got there could lose both.
    if (!file->Sync()) return fail(SystemErrorText(file->ErrorString()));
    if (!file->Commit()) {
        const QString reason = file->ErrorString();
        return fail(reason.isEmpty() ? "the new file could not be put in its place"
                                     : SystemErrorText(reason));
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument() {
    std::vector<CFrameWnd*> frames;
    for (CView* view : m_viewList) {
        CFrameWnd* frame = view->GetParentFrame();
        if (frame != nullptr && std::find(frames.begin(), frames.end(), frame) == frames.end()) {
            frames.push_back(frame);
        }
    }
    // The frames detach this document's views as they go.
    for (CFrameWnd* frame : frames)
        frame->DestroyWindow();
    DeleteContents();
}

BOOL CDocument::SaveModified() {
    if (!IsModified()) return TRUE;
    const std::string name = m_strPathName.IsEmpty() ? m_strTitle.str() : m_strPathName.str();
    const AfxUiText question =
        "\"" + AfxUiText::FromPath(name) + "\" has changes that are not saved.\n\nSave them now?";
    switch (AfxMessageBox(question, MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDCANCEL:
        return FALSE;
    case IDYES:
        return DoFileSave();
    default:
        return TRUE;
    }
}

BOOL CDocument::CanCloseFrame(CFrameWnd*) {
    return SaveModified();
}

BOOL CDocument::DoSave(LPCTSTR lpszPathName, BOOL bReplace) {
    std::string path = lpszPathName ? lpszPathName : "";
    if (path.empty()) {
        const std::string folder =
            m_strPathName.IsEmpty()
                ? std::string()
                : AfxPathFromQString(QFileInfo(AfxPathToQString(m_strPathName)).absolutePath());
        if (!AfxPromptFileName(false, m_strTitle.str(), path, folder)) return FALSE;
    }
    if (!OnSaveDocument(path.c_str())) return FALSE;
    if (bReplace) SetPathName(path.c_str());
    return TRUE;
}

BOOL CDocument::DoFileSave() {
    const QFileInfo file(AfxPathToQString(m_strPathName));
    if (m_strPathName.IsEmpty() || !file.exists() || IsReadOnly(file)) return DoSave(nullptr);
    return DoSave(m_strPathName);
}

void CDocument::OnFileSave() {
    DoFileSave();
}

void CDocument::OnFileSaveAs() {
    DoSave(nullptr);
}

BOOL CDocument::ConfirmEmptying(const char* lpszPathName, long long bytes) {
    const AfxUiText question = "\"" + AfxUiText::FromPath(lpszPathName ? lpszPathName : "") +
                               "\" holds " + AfxUiText::Number(bytes) +
                               " bytes. Saving this document writes an empty file in its "
                               "place, and those bytes would be lost.\n\nReplace it with an "
                               "empty file?";
    return AfxMessageBox(question, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDYES;
}

void CDocument::ReportFileError(const char* lpszPathName, const std::string& reason, bool saving) {
    const AfxUiText text =
        (saving ? AfxUiText("Could not save \"") : AfxUiText("Could not open \"")) +
        AfxUiText::FromPath(lpszPathName ? lpszPathName : "") + "\".\n\n" +
        AfxUiText::FromSystem(Sentence(reason));
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}
