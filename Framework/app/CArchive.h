// CArchive: the stream a document's Serialize reads from or writes to. It
// borrows an open file (the document opens and closes it) and remembers
// the first error, so Serialize needs no error handling of its own: the
// caller checks Failed() afterwards.
#pragma once

#include <QtGlobal>

#include <string>

#include "AfxTypes.h"

class QIODevice;

class CArchive {
public:
    enum Mode : UINT { store = 0, load = 1 };

    // pFile is borrowed and must stay open while the archive is used.
    CArchive(QIODevice* pFile, UINT nMode);
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsStoring() const { return m_nMode == store ? TRUE : FALSE; }

    // Writes nCount bytes (storing archives only). A failure is remembered.
    void Write(const void* lpBuf, UINT nCount);

    // Marks the archive failed with reason: Serialize code that finds the data
    // wrong stops the load or save this way (the first reason is kept).
    void Fail(const std::string& reason);

    // Bytes Write has stored so far, counted as they were handed over (not
    // measured on the file, which may still buffer them).
    qint64 BytesStored() const { return m_stored; }

    // True once a read or write failed; Error() says why.
    bool Failed() const { return !m_error.empty(); }
    const std::string& Error() const { return m_error; }

private:
    QIODevice* m_pFile;
    UINT m_nMode;
    std::string m_error;
    qint64 m_stored = 0;
};
