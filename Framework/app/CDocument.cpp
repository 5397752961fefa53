#include "CDocument.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cctype>
#include <cstddef>

#include "AfxFileDialog.h"
#include "AfxFileLayer.h"
#include "AfxModal.h"
#include "AfxPath.h"
#include "AfxRes.h"
#include "AtomicFile.h"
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
// A file nobody may write to counts as read-only even for a user (root)
// whom the system would let write it anyway, like the read-only attribute.
bool IsReadOnly(const QFileInfo& file) {
    const QFileDevice::Permissions writeBits =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return (file.permissions() & writeBits) == 0 || !file.isWritable();
}

}  // namespace

CDocument::CDocument() : m_pFileOps(&SystemFileOps()) {}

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
    QFile file;
    std::string reason;
    if (!AfxOpenFileForReading(lpszPathName, file, reason)) {
        ReportFileError(lpszPathName, reason, false);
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
    // The wording for a folder, and a file this user may not write: the
    // layer refuses anything but a regular file, and the file it finds is
    // checked again below, but a replace would put a new file in the place
    // of one that is not this user's to write.
    const QFileInfo named(AfxPathToQString(lpszPathName));
    if (named.isDir()) {
        ReportFileError(lpszPathName, "it is a folder", true);
        return FALSE;
    }
    if (named.exists() && IsReadOnly(named)) {
        ReportFileError(lpszPathName, "the file is read-only", true);
        return FALSE;
    }
    // The whole document in memory first: nothing on the disk is touched
    // until Serialize has stored all of it.
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    CArchive ar(&bytes, CArchive::store);
    Serialize(ar);
    if (ar.Failed()) {
        ReportFileError(lpszPathName, ar.Error(), true);
        return FALSE;
    }
    // Asked about the file the layer opened the folder of and looked at,
    // once, before anything is written: a file planted or swapped after the
    // Save As dialog is the one asked about, and one swapped after the
    // question is caught by the layer before its rename.
    bool readOnly = false;
    const ReplaceConfirm confirm = [&](const FileFacts& target) {
        if (!target.exists) return true;
        // A file nobody may write to counts as read-only even for a user
        // (root) whom the system would let replace it, like the read-only
        // attribute: the save would replace it without asking.
        if ((target.permissions & 0222u) == 0) {
            readOnly = true;
            return false;
        }
        // A document that writes nothing would silently empty a file that
        // holds data (one opened without reading it, say): ask first,
        // defaulting to No.
        if (ar.BytesStored() == 0 && target.size > 0) {
            return ConfirmEmptying(lpszPathName, static_cast<long long>(target.size)) != FALSE;
        }
        return true;
    };
    const QByteArray& data = bytes.data();
    const ByteRange range{data.constData(), static_cast<std::size_t>(data.size())};
    const FileStatus saved = ReplaceFileContents(lpszPathName, &range, 1, GetFileOps(), confirm);
    if (saved.declined()) {
        if (readOnly) ReportFileError(lpszPathName, "the file is read-only", true);
        return FALSE;
    }
    if (saved.unconfirmed()) {
        // The new bytes are in place; only the folder's sync failed. The
        // document is saved, and the user hears that it may not be on disk.
        ReportSaveUnconfirmed(lpszPathName, AfxReasonAfterPath(saved.message, lpszPathName));
    } else if (!saved) {
        ReportFileError(lpszPathName, AfxReasonAfterPath(saved.message, lpszPathName), true);
        return FALSE;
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

void CDocument::ReportSaveUnconfirmed(const char* lpszPathName, const std::string& reason) {
    const AfxUiText text = AfxUiText("\"") + AfxUiText::FromPath(lpszPathName ? lpszPathName : "") +
                           "\" was saved, but it may not be on the disk yet.\n\n" +
                           AfxUiText::FromSystem(AfxReasonSentence(reason));
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

void CDocument::ReportFileError(const char* lpszPathName, const std::string& reason, bool saving) {
    const AfxUiText text =
        (saving ? AfxUiText("Could not save \"") : AfxUiText("Could not open \"")) +
        AfxUiText::FromPath(lpszPathName ? lpszPathName : "") + "\".\n\n" +
        AfxUiText::FromSystem(AfxReasonSentence(reason));
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}
