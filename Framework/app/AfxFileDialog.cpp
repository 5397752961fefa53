#include "AfxFileDialog.h"

#include <algorithm>

#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLocale>
#include <QScrollBar>
#include <QString>
#include <QStyle>
#include <QTreeView>

#include "AfxModal.h"
#include "AfxPath.h"

std::string AfxAllFilesFilter(AfxFileSystemKind system) {
    return system == AfxFileSystemKind::Windows ? "All Files (*.*)" : "All Files (*)";
}

namespace {

// The width the file list needs: a name of 30 letters, and the widest size,
// type and date it commonly shows, each with the padding a cell puts around
// its text, and the vertical scroll bar.
int FileListWidth(const QTreeView& view) {
    const QFontMetrics metrics(view.font());
    const int padding =
        2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1);
    const QString date =
        QLocale().toString(QDateTime(QDate(2026, 12, 28), QTime(22, 58)), QLocale::ShortFormat);
    int width = 0;
    for (const QString& text : {QString(30, u'n'), QStringLiteral("1023.9 KiB"),
                                QStringLiteral("Folder File type"), date}) {
        width += metrics.horizontalAdvance(text) + padding;
    }
    return width + view.verticalScrollBar()->sizeHint().width() + 2 * view.frameWidth();
}

// Widens the dialog, once, when it first shows: its layout has placed the
// file list by then. Owned by the dialog.
class WidenWhenShown final : public QObject {
public:
    WidenWhenShown(QFileDialog& dialog, QTreeView& view) : QObject(&dialog), m_view(view) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show) return false;
        auto* dialog = static_cast<QWidget*>(watched);
        const int missing = FileListWidth(m_view) - m_view.width();
        if (missing > 0) dialog->resize(dialog->width() + missing, dialog->height());
        dialog->removeEventFilter(this);
        deleteLater();
        return false;
    }

private:
    QTreeView& m_view;
};

}  // namespace

void AfxFitFileDialogColumns(QFileDialog& dialog) {
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (view == nullptr) return;  // the system's own dialog
    QHeaderView* header = view->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column) {
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    dialog.installEventFilter(new WidenWhenShown(dialog, *view));
}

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
    AfxFitFileDialogColumns(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    chosenPath = AfxPathFromQString(dialog.selectedFiles().constFirst());
    return !chosenPath.empty();
}
