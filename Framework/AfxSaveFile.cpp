#include "AfxSaveFile.h"

#include "FileAccess.h"

#include <QSaveFile>

#include <cerrno>
#include <system_error>
#include <utility>

namespace {

// QSaveFile does the temporary file and the replace; it syncs the file too
// before the replace, but ignores a failed sync, and a save whose bytes may
// never have reached the disk must not be called a success. Sync does it
// first and says so.
class SystemSaveFile : public AfxSaveFile {
public:
    explicit SystemSaveFile(const QString& path) : m_file(path) {}

    bool Open() override {
        if (m_file.open(QIODevice::WriteOnly)) return true;
        m_error = m_file.errorString();
        return false;
    }
    QIODevice* Device() override { return &m_file; }
    bool Sync() override {
        if (!m_file.flush()) {
            m_error = m_file.errorString();
            return false;
        }
        const int fd = m_file.handle();
        const int error = fd < 0 ? EBADF : SyncFileData(fd);
        if (error == 0) return true;
        m_error = QString::fromLocal8Bit("the new contents could not be written to the disk: " +
                                         std::generic_category().message(error));
        return false;
    }
    bool Commit() override {
        if (m_file.commit()) return true;
        m_error = m_file.error() == QFileDevice::NoError ? QString() : m_file.errorString();
        return false;
    }
    QString ErrorString() const override { return m_error; }

private:
    QSaveFile m_file;  // drops its temporary file when destroyed uncommitted
    QString m_error;
};

AfxTest::SaveFileMaker& Maker() {
    static AfxTest::SaveFileMaker maker;
    return maker;
}

}  // namespace

std::unique_ptr<AfxSaveFile> AfxCreateSystemSaveFile(const QString& path) {
    return std::make_unique<SystemSaveFile>(path);
}

std::unique_ptr<AfxSaveFile> AfxCreateSaveFile(const QString& path) {
    if (Maker()) return Maker()(path);
    return AfxCreateSystemSaveFile(path);
}

void AfxTest::SetSaveFileMaker(SaveFileMaker maker) {
    Maker() = std::move(maker);
}
