/*
 * Write and Fail record errors into the archive; once an error is kept, every later Write or Fail
 * does nothing, so the first reason is the one Error() reports.
 */
#include "CArchive.h"

#include <QIODevice>

CArchive::CArchive(QIODevice* pFile, UINT nMode) : m_pFile(pFile), m_nMode(nMode) {}

void CArchive::Write(const void* lpBuf, UINT nCount) {
    if (Failed()) return;
    if (!IsStoring()) {
        m_error = "the file was opened for reading";
        return;
    }
    const qint64 written = m_pFile->write(static_cast<const char*>(lpBuf), nCount);
    if (written != static_cast<qint64>(nCount)) {
        m_error = m_pFile->errorString().toStdString();
        return;
    }
    m_stored += written;
}

void CArchive::Fail(const std::string& reason) {
    if (!Failed()) m_error = reason.empty() ? "the data could not be stored" : reason;
}
