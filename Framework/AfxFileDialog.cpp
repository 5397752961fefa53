/*
 * Asks the user for a file to open or a name to save under, and returns the chosen path through
 * chosenPath. When modals are scripted for a test, no dialog is shown: the request is recorded and
 * the queued answer is returned instead. Otherwise a native Qt file dialog is built, configured
 * for open or save, and run modally.
 */
#include "AfxFileDialog.h"

#include <QFileDialog>
#include <QString>

#include "AfxModal.h"
#include "AfxPath.h"

std::string AfxAllFilesFilter(AfxFileSystemKind system) {
    return system == AfxFileSystemKind::Windows ? "All Files (*.*)" : "All Files (*)";
}

bool AfxPromptFileName(bool open, const std::string& proposedName, std::string& chosenPath,
                       const std::string& startFolder) {
    const std::string title = open ? "Open" : "Save As";
    if (AfxTest::ScriptedModals()) {
        // The Open dialog proposes no name, so an empty name is recorded for it.
        AfxTest::RecordFileDialog(title, open ? std::string() : proposedName);
        const std::optional<std::optional<std::string>> answer = AfxTest::TakeFileDialogAnswer();
        // A missing answer, a missing path or an empty path all return false, as a cancel would,
        // and leave chosenPath untouched.
        if (!answer || !*answer || (*answer)->empty()) return false;
        chosenPath = **answer;
        return true;
    }

    const AfxModalFocusGuard focus;
    QFileDialog dialog(AfxModalOwner(), QString::fromStdString(title));
    // An empty startFolder leaves the dialog in its default directory.
    if (!startFolder.empty()) dialog.setDirectory(AfxPathToQString(startFolder.c_str()));
    dialog.setNameFilter(QString::fromStdString(AfxAllFilesFilter()));
    if (open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The document asks itself, and truthfully, before it empties a file
        // that holds data; the dialog's own "replace?" would make it twice.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.selectFile(AfxPathToQString(proposedName.c_str()));
    }
    // A rejected dialog, or one that selected nothing, returns false without touching chosenPath.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    chosenPath = AfxPathFromQString(dialog.selectedFiles().constFirst());
    // A selection that converts to an empty path counts as a cancel.
    return !chosenPath.empty();
}
