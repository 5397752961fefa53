// AfxSaveFile: the file a document's Save writes into. The bytes go to a
// temporary file beside the target, which takes the target's place in one
// step only after they reached the disk; until then the target is untouched.
//
// CDocument::OnSaveDocument takes it one step at a time (Open, writes to
// Device, Sync, Commit), so a test can put its own AfxSaveFile in place
// (AfxTest::SetSaveFileMaker) and make any one step fail. The real one is a
// QSaveFile.
//
// Ownership: whoever makes an AfxSaveFile owns it. Destroying one that was
// not committed drops its temporary file and leaves the target as it was.
#pragma once

#include <QString>

#include <functional>
#include <memory>

class QIODevice;

class AfxSaveFile {
public:
    virtual ~AfxSaveFile() = default;

    // Creates the temporary file for writing. false: ErrorString says why,
    // and nothing was created.
    virtual bool Open() = 0;
    // Where the document's bytes are written (through a CArchive). Lent; open
    // between a successful Open and the end of the save.
    virtual QIODevice* Device() = 0;
    // Writes out whatever the device still holds and waits until the file's
    // bytes are on the disk. false: ErrorString says why; the target is
    // untouched.
    virtual bool Sync() = 0;
    // Puts the temporary file in the target's place in one step. false:
    // ErrorString says why; the target is as it was and no temporary file
    // is left.
    virtual bool Commit() = 0;
    // Why the last step failed, in the system's words ("" when it gave none).
    virtual QString ErrorString() const = 0;
};

// The file a Save of path writes: the real one, or the one a test put in
// place with AfxTest::SetSaveFileMaker.
std::unique_ptr<AfxSaveFile> AfxCreateSaveFile(const QString& path);
// Always the real one (a QSaveFile); a test's maker may wrap it.
std::unique_ptr<AfxSaveFile> AfxCreateSystemSaveFile(const QString& path);

namespace AfxTest {
using SaveFileMaker = std::function<std::unique_ptr<AfxSaveFile>(const QString& path)>;
// Every Save from now on gets its file from maker; an empty maker goes back
// to the real file.
void SetSaveFileMaker(SaveFileMaker maker);
}  // namespace AfxTest
