#include "AfxFileDialog.h"

#include <QFileDialog>
#include <QString>

#include "AfxModal.h"

namespace {
// "*.*" matches every file on Windows only; elsewhere it would hide names
// without a dot, so the filter there is "*".
#ifdef _WIN32
constexpr const char* kAllFilesFilter = "All Files (*.*)";
#else
constexpr const char* kAllFilesFilter = "All Files (*)";
#endif
}  // namespace

bool AfxPromptFileName(bool open, const std::string& proposedName, std::string& chosenPath,
                       const std::string& startFolder) {
    const std::string title = open ? "Open" : "Save As";
    if (AfxTest::ScriptedModals()) {
        AfxTest::RecordFileDialog(title, open ? std::string() : proposedName);
        const std::optional<std::optional<std::string>> answer = AfxTest::TakeFileDialogAnswer();
        if (!answer || !*answer || (*answer)->empty()) return false;
        chosenPath = **answer;
        return true;
    }

    const AfxModalFocusGuard focus;
    QFileDialog dialog(AfxModalOwner(), QString::fromStdString(title));
    if (!startFolder.empty()) dialog.setDirectory(QString::fromLocal8Bit(startFolder.c_str()));
    dialog.setNameFilter(QString::fromLatin1(kAllFilesFilter));
    if (open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The document asks itself, and truthfully, before it empties a file
        // that holds data; the dialog's own "replace?" would make it twice.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.selectFile(QString::fromLocal8Bit(proposedName.c_str()));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    chosenPath = dialog.selectedFiles().constFirst().toLocal8Bit().toStdString();
    return !chosenPath.empty();
}
